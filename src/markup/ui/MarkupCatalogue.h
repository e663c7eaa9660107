#pragma once
// The tool catalogue of the markup window: its menu bar ("&File", "&Edit" and the two
// hidden context menus "Pop Up" and "popup2") and its toolbar "markuptoolbar".

#include "platform/tools/ToolDefinitions.h"

namespace qx {

CatalogueSpec markupCatalogueSpec();

}  // namespace qx
