/*
 * Describes the print window's menus, toolbars and tools as data for the tool framework to build.
 * The menu bar and the two toolbars list tool ids in order, with "-" as a separator. Every id they
 * name has an entry in spec.tools, which gives its caption, kind, group, icon, width, items and
 * starting text as needed.
 */
#include "printing/ui/PrintCatalogue.h"

namespace qx {

CatalogueSpec printCatalogue() {
  using K = ToolKind;
  CatalogueSpec spec;
  // These are the four top-level menus; the entries of each come from the members of its Menu tool
  // below.
  spec.menuBar = {"printMenu", {"ID_FileMN", "ID_EditMN", "ID_OptionMN", "ID_Helpmn"}};
  // printBar holds the actions and the size, margin and selection fields; messagebar holds the two
  // labels.
  spec.toolBars = {
      {"printBar",
       {"ID_Print", "-", "ID_PrintPreview", "-", "ID_FullSize", "ID_HalfSize", "ID_ScaleTo", "ID_ScaleToBy",
        "ID_FittoWidth", "-", "ID_LeftMargin", "ID_PrintWhich", "-", "ID_Close"}},
      {"messagebar", {"ID_message", "ID_toowide"}},
  };
  // Full Size, Half Size and Scale To share the group "scale", while Fit to Width and Black and
  // White each have a group of their own. The combos start at the text given: 100 for the scale, 1
  // for the first page and <All Images> for Select. To Page has no items or text here. Entries
  // such as ID_Next, ID_Zoom or ID_About carry only an id and appear in no menu or toolbar list.
  spec.tools = {
      {.id = "ID_FileMN", .caption = "&File", .kind = K::Menu, .category = "menus",
       .members = {"ID_PrinterSetup", "ID_PrintPreview", "ID_Print", "-", "ID_Exit"}},
      {.id = "ID_EditMN", .caption = "&Edit", .kind = K::Menu, .category = "menus", .members = {"ID_Copy"}},
      {.id = "ID_OptionMN", .caption = "&Options", .kind = K::Menu, .category = "menus",
       .members = {"ID_FullSize", "ID_HalfSize", "ID_ScaleTo", "ID_FittoWidth", "-", "ID_BW", "ID_PageFrom",
                   "ID_PageTo"}},
      {.id = "ID_Helpmn", .caption = "&Help", .kind = K::Menu, .category = "menus", .members = {"ID_Help"}},
      {.id = "ID_Print", .caption = "&Print", .icon = "document-print", .iconText = "Print"},
      {.id = "ID_PrintPreview", .caption = "Print Pre&view", .icon = "document-print-preview",
       .iconText = "Preview"},
      {.id = "ID_FullSize", .caption = "Full Size", .kind = K::StateButton, .group = "scale"},
      {.id = "ID_HalfSize", .caption = "Half Size", .kind = K::StateButton, .group = "scale"},
      {.id = "ID_ScaleTo", .caption = "Scale To...", .kind = K::StateButton, .group = "scale"},
      {.id = "ID_ScaleToBy", .caption = "Scale By (%)", .kind = K::Combo, .width = 60,
       .items = {"10", "25", "50", "75", "100", "150"}, .text = "100"},
      {.id = "ID_FittoWidth", .caption = "Fit to Width", .kind = K::StateButton, .group = "optScale",
       .tooltip = "fit to width of page", .icon = "fit-width", .iconText = "Fit to Width"},
      {.id = "ID_LeftMargin", .caption = "Left Margin (in)", .kind = K::Edit, .width = 55, .text = "0"},
      {.id = "ID_PrintWhich", .caption = "Select", .kind = K::Combo, .width = 150, .items = {"<All Images>"},
       .text = "<All Images>"},
      {.id = "ID_BW", .caption = "Black and White", .kind = K::StateButton, .group = "bw",
       .tooltip = "Force Black and White", .icon = "black-white"},
      {.id = "ID_PrinterSetup", .caption = "Printer S&etup"},
      {.id = "ID_Help", .caption = "&Help Topics", .icon = "help-contents"},
      {.id = "ID_Close", .caption = "&Close"},
      {.id = "ID_Exit", .caption = "E&xit", .icon = "application-exit"},
      {.id = "ID_Copy", .caption = "&Copy Page Image to Clipboard", .icon = "edit-copy"},
      {.id = "ID_PageFrom", .caption = "Print From Page", .kind = K::Combo, .width = 60, .text = "1"},
      {.id = "ID_PageTo", .caption = "To Page", .kind = K::Combo, .width = 60},
      {.id = "ID_message", .kind = K::Label},
      {.id = "ID_toowide", .caption = "toowide", .kind = K::Label},
      {.id = "ID_Next"},
      {.id = "ID_Previous"},
      {.id = "ID_Zoom"},
      {.id = "ID_PageOf"},
      {.id = "ID_PrintCurrent"},
      {.id = "ID_About"},
  };
  return spec;
}

}  // namespace qx
