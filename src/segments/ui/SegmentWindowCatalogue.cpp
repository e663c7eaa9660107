/*
 * Builds the window's tool catalogue as data: a menu bar naming four menus, two toolbars given as
 * ordered tool ids, and the tool list that gives each id its caption, kind, tooltip and starting
 * value. The window code refers to tools only by these ids, reading and setting them through its
 * ToolCatalogue, so an id renamed here must also be renamed where the window uses it. Menus list
 * their members by id, and one tool can sit in both a menu and a toolbar, as Print, Fixed Palette
 * and Show Thumbnails do.
 */
#include "segments/ui/SegmentWindowCatalogue.h"

namespace qx {

CatalogueSpec segmentWindowCatalogue() {
  using K = ToolKind;
  CatalogueSpec spec;
  spec.menuBar = {QStringLiteral("senderMenubar"), {"ID_FileMN", "ID_Editmn", "ID_OptionsMN", "ID_PopUp"}};
  spec.toolBars = {{QStringLiteral("sendertoolbar"),
                    {"ID_AddImage", "-", "ID_Open", "ID_Save", "-", "ID_Print", "-", "ID_Palette", "ID_ShowThumb", "-",
                     "ID_ZoomList", "-", "ID_Splice", "ID_KeepSplice"}},
                   {QStringLiteral("propertyBar"), {"ID_propLab"}}};
  QStringList zooms;
  // Each listed zoom lies between 10 and 400, the range zoomBoxPercent accepts, so none of them
  // falls back to 100; "100" is also the starting text and the value doSpliceBut resets the box
  // to.
  for (int z : {10, 25, 50, 75, 100, 125, 150, 200}) zooms << QString::number(z);
  spec.tools = {
      {.id = "ID_FileMN", .caption = "&File", .kind = K::Menu,
       .members = {"ID_AddImage", "-", "ID_Open", "ID_Save", "-", "ID_Print", "-", "ID_Exit"}},
      {.id = "ID_Editmn", .caption = "&Edit", .kind = K::Menu, .members = {"ID_Copy"}},
      {.id = "ID_OptionsMN", .caption = "&Options", .kind = K::Menu,
       .members = {"ID_SegmentGap", "ID_Palette", "ID_ShowThumb"}},
      {.id = "ID_PopUp", .caption = "Pop Up", .kind = K::Menu,
       .members = {"ID_DeleteFile", "ID_DeleteAllofType", "-", "ID_PROP"}, .hidden = true},
      {.id = "ID_AddImage", .caption = "Add Image", .tooltip = "Add selected segments to main window",
       .iconText = "Add Image"},
      {.id = "ID_Open", .caption = "&Open Image As Segment", .tooltip = "Open Image As Segment", .iconText = "Open"},
      {.id = "ID_Save", .caption = "&Save Segment As...", .tooltip = "Save Segment As...", .iconText = "Save As"},
      {.id = "ID_Print", .caption = "&Print", .tooltip = "Print Image now", .iconText = "Print"},
      {.id = "ID_Exit", .caption = "E&xit"},
      {.id = "ID_Copy", .caption = "&Copy"},
      {.id = "ID_SegmentGap", .caption = "Splicing Whitespace (in)", .kind = K::Edit, .width = 50, .text = "0"},
      {.id = "ID_Palette", .caption = "Splice with Fixed Palette", .kind = K::StateButton,
       .tooltip = "Use Same Pallete for all when splicing", .iconText = "Fixed Palette"},
      {.id = "ID_ShowThumb", .caption = "&Show Thumbnails", .kind = K::StateButton, .group = "thumb",
       .tooltip = "Show Thumbnails", .iconText = "Thumbnails"},
      {.id = "ID_ZoomList", .caption = "Zoom", .kind = K::Combo, .tooltip = "Image Zoom Level", .width = 90,
       .items = zooms, .text = "100"},
      {.id = "ID_Splice", .caption = "Splice!", .tooltip = "Splice selected segments now", .iconText = "Splice!"},
      {.id = "ID_KeepSplice", .caption = "Keep Splice", .tooltip = "Keep Splice", .iconText = "Keep Splice"},
      {.id = "ID_DeleteFile", .caption = "&Delete File"},
      {.id = "ID_DeleteAllofType", .caption = "Delete All of Type"},
      {.id = "ID_PROP", .caption = "&Properties", .tooltip = "View File/Image Properties"},
      {.id = "ID_MarkAsInsert", .caption = "Mark As Insert"},
      {.id = "ID_DeleteAllFiles", .caption = "Delete All Files"},
      {.id = "ID_MakeCurrent", .caption = "Make Current"},
      {.id = "ID_propLab", .caption = "", .kind = K::Label},
  };
  return spec;
}

}  // namespace qx
