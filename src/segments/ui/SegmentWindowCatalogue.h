#pragma once
// The menus, toolbars and tools of the "Segment Handling" window.

#include "platform/tools/ToolDefinitions.h"

namespace qx {

CatalogueSpec segmentWindowCatalogue();

}  // namespace qx
