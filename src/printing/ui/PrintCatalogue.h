#pragma once
// The tools of the "Print Preview" window: menu bar "printMenu", toolbars "printBar" and
// "messagebar".

#include "platform/tools/ToolDefinitions.h"

namespace qx {

CatalogueSpec printCatalogue();

}  // namespace qx
