/*
 * Builds the markup window's tool catalogue as plain data; nothing runs here. The menu bar and
 * toolbar name tool ids, "-" marks a separator, and each menu lists its member ids in display
 * order. Every id named in those lists appears as an entry in the tools list below, where its
 * caption, tooltip, shortcut and icon are given.
 */
#include "markup/ui/MarkupCatalogue.h"

namespace qx {

CatalogueSpec markupCatalogueSpec() {
  using K = ToolKind;
  CatalogueSpec spec;
  // Both context menus are listed on the menu bar but carry hidden = true below.
  spec.menuBar = {QStringLiteral("markupMenubar"), {"ID_FileMN", "ID_Editmn", "ID_PopUp", "ID_popup2"}};
  // ID_NoDepthIndexing is of kind Label, so that toolbar slot holds the text "Depth Indexing Not
  // Complete" rather than a command.
  spec.toolBars = {{QStringLiteral("markuptoolbar"),
                    {"ID_Open", "ID_Save", "-", "ID_AddItem", "ID_CopyItem", "ID_DeleteItem", "-",
                     "ID_DrawMarkupItems", "ID_TableToTiff", "-", "ID_NoDepthIndexing", "ID_HelpDI"}}};
  // Designated initialisers must follow the member order of the tool struct, a C++20 rule, so
  // fields may be left out but not reordered. Ids keep their mixed case as written (ID_FileMN,
  // ID_Editmn, ID_MoveImagetoDepth), and each member list spells them the same way. An "&" in a
  // caption marks the Qt mnemonic letter.
  spec.tools = {
      {.id = "ID_FileMN", .caption = "&File", .kind = K::Menu,
       .members = {"ID_New", "-", "ID_Open", "ID_Save", "-", "ID_Exit"}},
      {.id = "ID_Editmn", .caption = "&Edit", .kind = K::Menu, .members = {"ID_Undo", "-", "ID_Copy", "ID_Paste"}},
      {.id = "ID_PopUp", .caption = "Pop Up", .kind = K::Menu,
       .members = {"ID_AddItem", "ID_CopyItem", "ID_DeleteItem", "-", "ID_ApplyToAll", "ID_ApplyToSelected", "-",
                   "ID_MoveImagetoDepth"},
       .hidden = true},
      {.id = "ID_popup2", .caption = "popup2", .kind = K::Menu,
       .members = {"ID_CheckAll", "ID_CheckJustThisOne", "ID_CheckNone"}, .hidden = true},
      {.id = "ID_New", .caption = "New", .tooltip = "New markup table", .icon = "document-new"},
      {.id = "ID_Open", .caption = "&Open Markup Data", .tooltip = "Open Markup Data", .shortcut = "Ctrl+O",
       .icon = "document-open"},
      {.id = "ID_Save", .caption = "&Save Markup Data As...", .tooltip = "Save Markup Data As",
       .shortcut = "Ctrl+S", .icon = "document-save-as"},
      {.id = "ID_Exit", .caption = "E&xit"},
      {.id = "ID_Undo", .caption = "&Undo", .shortcut = "Ctrl+Z"},
      {.id = "ID_Copy", .caption = "&Copy", .icon = "edit-copy"},
      {.id = "ID_Paste", .caption = "&Paste", .icon = "edit-paste"},
      {.id = "ID_AddItem", .caption = "&Add Item", .tooltip = "Add Item", .iconText = "Add"},
      {.id = "ID_CopyItem", .caption = "C&opy Item", .tooltip = "Copy Item", .iconText = "Copy"},
      {.id = "ID_DeleteItem", .caption = "&Delete Item", .tooltip = "Delete Item", .iconText = "Delete"},
      {.id = "ID_ApplyToAll", .caption = "Apply To All"},
      {.id = "ID_ApplyToSelected", .caption = "Apply To Selected"},
      {.id = "ID_MoveImagetoDepth", .caption = "Move Image to Depth"},
      {.id = "ID_CheckAll", .caption = "Check All"},
      {.id = "ID_CheckJustThisOne", .caption = "Check Just This One"},
      {.id = "ID_CheckNone", .caption = "Check None"},
      {.id = "ID_DrawMarkupItems", .caption = "Draw Markup Items", .tooltip = "Draw Markup Items",
       .iconText = "Draw"},
      {.id = "ID_TableToTiff", .caption = "Table To Tiff", .tooltip = "Table To Tiff", .iconText = "Table To Tiff"},
      {.id = "ID_NoDepthIndexing", .caption = "Depth Indexing Not Complete", .kind = K::Label},
      {.id = "ID_HelpDI", .caption = "&Help", .tooltip = "Depth indexing", .icon = "help-contents"},
  };
  // The spec is returned by value and holds no state, so every call builds a fresh, identical
  // catalogue.
  return spec;
}

}  // namespace qx
