/*
 * Builds the frame's catalogue as plain data: a menu bar naming seven menus, three toolbars, and
 * one list of tool specs that both of them refer to by id. Every id a menu or a toolbar names,
 * apart from the "-" entries, is defined once among the menus, the menu entries or the
 * toolbar-only tools, and frameCatalogue joins those three lists in that order. Nothing here binds
 * actions; the id lists at the end give the segmentation and annotation tools as groups for code
 * that switches them together.
 */
#include "app/FrameCatalogue.h"

namespace qx {

namespace {

using K = ToolKind;

// Each of the seven ids is a spec of kind Menu from menus(); the pop-up menu is listed with the
// others, though its spec is marked hidden.
MenuBarSpec menuBar() {
  return {kFrameMenuBar,
          {"ID_FileMN", "ID_Editmn", "ID_Viewmn", "ID_OptionsMN", "ID_Toolsmn", "ID_Helpmn", "ID_PopUpImage"}};
}

QList<ToolBarSpec> toolBars() {
  // The main toolbar mixes tools also placed in menus (Open, Print, Combine, the four segmentation
  // buttons) with tools placed only on bars (New, Rotate, the zoom list). The curve values bar is
  // built hidden, and its ids are the "digi" tools from barTools, apart from ID_Values, which is
  // the menu button in menuTools. The "-" entries have no spec of their own.
  return {
      {kMainToolBar,
       {"ID_New", "ID_Open", "ID_SaveAs", "-", "ID_Print", "-", "ID_Combine", "-", "ID_SendTo", "ID_SegWide",
        "ID_SegHigh", "ID_SegRect", "ID_SegFree", "-", "ID_Values", "ID_ViewMagnifier", "ID_ViewPanWindow",
        "ID_PROP", "-", "ID_Refresh", "ID_Rotate", "ID_ColorBW", "-", "ID_DPIComp", "ID_ZoomList",
        "-", "ID_ScrollLock", "ID_ScrollByDepth", "-", "ID_Transparent"}},
      {kAnnotationsToolBar,
       {"ID_AnnSelect", "-", "ID_annLine", "ID_annArrow", "ID_annRect", "ID_annText", "ID_annCircle",
        "ID_annPolyO", "ID_annPolyC", "ID_annDoodle", "ID_annStamp", "ID_annSticky", "ID_annhilite", "-",
        "ID_BurnInAnnos", "-", "ID_index"}},
      {kCurveValuesToolBar,
       {"ID_Value", "-", "ID_Curve", "ID_ScaleLeft", "ID_ScaleRight", "-", "ID_LeftPos", "ID_RightPos",
        "ID_Inch", "-", "ID_LogLin"},
       /*hidden=*/true},
  };
}

QList<ToolSpec> menus() {
  // Every menu here has kind Menu and category "menus", and its members name tools from menuTools.
  // A tool may sit in a menu and on a toolbar at once, as ID_Combine and ID_Print do, yet it keeps
  // a single spec. The Tools menu also holds ID_index, which the annotations bar shows too.
  return {
      {.id = "ID_FileMN", .caption = "&File", .kind = K::Menu, .category = "menus",
       .members = {"ID_Open", "-", "ID_Save", "ID_SaveAs", "ID_SaveAllAs", "-", "ID_Preferences", "-", "ID_Print",
                   "ID_PrintPreview", "-", "ID_Exit", "-", "ID_MRU1", "ID_MRU2", "ID_MRU3", "ID_MRU4"}},
      {.id = "ID_Editmn", .caption = "&Edit", .kind = K::Menu, .category = "menus",
       .members = {"ID_Copy", "ID_Paste"}},
      {.id = "ID_Viewmn", .caption = "&View", .kind = K::Menu, .category = "menus",
       .members = {"ID_ViewPanWindow", "ID_ViewMagnifier", "-", "ID_ShowStatusLine"}},
      {.id = "ID_OptionsMN", .caption = "&Options", .kind = K::Menu, .category = "menus",
       .members = {"ID_DPIComp", "ID_SegmentGap", "ID_Palette"}},
      {.id = "ID_Toolsmn", .caption = "&Tools", .kind = K::Menu, .category = "menus",
       .members = {"ID_Combine", "-", "ID_SendTo", "-", "ID_SegWide", "ID_SegHigh", "ID_SegRect", "ID_SegFree",
                   "-", "ID_Resize", "ID_ImageFlip", "-", "ID_Values", "ID_depthIndex", "ID_DepthPairs", "ID_index", "ID_Digitize", "-",
                   "ID_textToTiff", "-", "ID_PROP", "-", "ID_Refresh"}},
      {.id = "ID_Helpmn", .caption = "&Help", .kind = K::Menu, .category = "menus",
       .members = {"ID_Help", "ID_TechnicalSupport", "-", "ID_WWWLinks", "-", "ID_About"}},
      {.id = "ID_PopUpImage", .caption = "Pop Up Image", .kind = K::Menu, .category = "menus",
       .members = {"ID_OpenImage", "ID_AddImage", "ID_DeleteImage", "ID_MoveLeft", "ID_MoveRight", "-",
                   "ID_TopDepth", "ID_BaseDepth", "ID_DepthPair"},
       .hidden = true},
  };
}

// Menu entries, in the order of their first placement.
QList<ToolSpec> menuTools() {
  // Entries with no .kind take ToolSpec's default kind. The four segmentation buttons share the
  // state group "isCopyBut", the only group given to more than one tool in this list; every other
  // group here has a single member, and ID_depthIndex and ID_Palette have none. The Edit tools
  // start empty except for ID_SegmentGap, whose text is "0". ID_MRU1 to ID_MRU4 have no caption.
  // The pop-up entries use the category "popup".
  return {
      {.id = "ID_Open", .caption = "&Open Image File(s)", .category = "File", .tooltip = "Open Image File",
       .description = "Opens an existing document.", .shortcut = "Ctrl+O", .icon = "document-open",
       .iconText = "Open"},
      {.id = "ID_Save", .caption = "&Save Image", .category = "File", .tooltip = "Save current image",
       .description = "Saves the active document.", .shortcut = "Ctrl+S", .icon = "document-save"},
      {.id = "ID_SaveAs", .caption = "Save Image &As...", .category = "File", .tooltip = "Save Current Image As",
       .icon = "document-save-as", .iconText = "Save As"},
      {.id = "ID_SaveAllAs", .caption = "Save All &Images As...", .category = "General"},
      {.id = "ID_Preferences", .caption = "P&references", .category = "File"},
      {.id = "ID_Print", .caption = "&Print", .category = "File", .tooltip = "Open Print Window",
       .description = "Prints the selected text to the default printer.", .shortcut = "Ctrl+P",
       .icon = "document-print", .iconText = "Print"},
      {.id = "ID_PrintPreview", .caption = "Print Pre&view", .category = "File", .tooltip = "Print Pre&view",
       .icon = "document-print-preview"},
      {.id = "ID_Exit", .caption = "E&xit", .category = "File", .description = "Exits the application.",
       .shortcut = "Ctrl+Q", .icon = "application-exit"},
      {.id = "ID_MRU1", .category = "File", .tooltip = "mru 1 button"},
      {.id = "ID_MRU2", .category = "File"},
      {.id = "ID_MRU3", .category = "File"},
      {.id = "ID_MRU4", .category = "File"},
      {.id = "ID_Copy", .caption = "&Copy", .category = "Edit",
       .description = "Copies the selected text to the Clipboard.", .shortcut = "Ctrl+C", .icon = "edit-copy"},
      {.id = "ID_Paste", .caption = "&Paste", .category = "Edit",
       .description = "Inserts the contents of the Clipboard at the insertion point, and replaces any selection.",
       .shortcut = "Ctrl+V", .icon = "edit-paste"},
      {.id = "ID_ViewPanWindow", .caption = "&Pan Window", .kind = K::StateButton, .group = "pan",
       .category = "General", .tooltip = "Show Pan Window", .icon = "pan-window", .iconText = "Pan"},
      {.id = "ID_ViewMagnifier", .caption = "&Magnifier", .kind = K::StateButton, .group = "mag",
       .category = "General", .tooltip = "Turn Magnifier On", .icon = "magnifier", .iconText = "Magnify"},
      {.id = "ID_ShowStatusLine", .caption = "Show Status Bar", .kind = K::StateButton, .group = "showStat",
       .category = "General"},
      {.id = "ID_DPIComp", .caption = "Fit to Width", .kind = K::StateButton, .group = "dpidpi",
       .category = "General", .tooltip = "Fit Images to Full Screen Width", .icon = "fit-width",
       .iconText = "Fit"},
      {.id = "ID_SegmentGap", .caption = "Combine &Whitespace (in)", .kind = K::Edit, .category = "General",
       .tooltip = "gap between spliced or combined segments", .text = "0"},
      {.id = "ID_Palette", .caption = "Combine with Fixed Palette", .kind = K::StateButton,
       .category = "General"},
      {.id = "ID_Combine", .caption = "&Combine Images", .category = "General",
       .tooltip = "Combine All Images Into One", .icon = "combine", .iconText = "Combine"},
      {.id = "ID_SendTo", .caption = "Open &Segment Window", .category = "File", .tooltip = "Open Segment Window",
       .icon = "segments", .iconText = "Segments"},
      {.id = "ID_SegWide", .caption = "&Vertical Segmentation", .kind = K::StateButton, .group = "isCopyBut",
       .category = "General", .tooltip = "Vertical segmentation", .icon = "segment-vertical", .iconText = "V-Seg"},
      {.id = "ID_SegHigh", .caption = "&Horizontal Segmentation", .kind = K::StateButton, .group = "isCopyBut",
       .category = "General", .tooltip = "Horizonal Segmentation", .icon = "segment-horizontal", .iconText = "H-Seg"},
      {.id = "ID_SegRect", .caption = "&Rectangular Segmentation", .kind = K::StateButton, .group = "isCopyBut",
       .category = "General", .tooltip = "Turn Rectangular Segmentation On", .icon = "segment-rectangle", .iconText = "R-Seg"},
      {.id = "ID_SegFree", .caption = "&Freehand Segmentation", .kind = K::StateButton, .group = "isCopyBut",
       .category = "General", .tooltip = "Turn Freehand Segmentation On", .icon = "segment-freehand", .iconText = "F-Seg"},
      {.id = "ID_Resize", .caption = "Image &Adjustment", .category = "General",
       .tooltip = "Change Color, Size etc."},
      {.id = "ID_ImageFlip", .caption = "&Reverse Log Direction", .category = "General",
       .tooltip = "Reverse direction"},
      {.id = "ID_Values", .caption = "Get Curve Values", .kind = K::StateButton, .group = "values",
       .category = "General", .tooltip = "Open Curve Values Tool bar", .icon = "curve-values", .iconText = "Values"},
      {.id = "ID_depthIndex", .caption = "Apply Depth &Indexing", .kind = K::StateButton, .category = "General"},
      {.id = "ID_index", .caption = "Open &Markup Table", .category = "General", .tooltip = "Open Markup Table",
       .icon = "markup-table", .iconText = "Markup"},
      {.id = "ID_Digitize", .caption = "&Digitize Curve", .category = "General",
       .tooltip = "Trace a curve of the log into a LAS file"},
      {.id = "ID_textToTiff", .caption = "Convert Text to &Image", .category = "General",
       .tooltip = "Make Tiff image from text strings"},
      {.id = "ID_PROP", .caption = "&File Properties", .category = "General",
       .tooltip = "View File/Image Properties", .icon = "document-properties", .iconText = "Properties"},
      {.id = "ID_Refresh", .caption = "&Refresh!", .category = "General", .tooltip = "Refresh Images",
       .icon = "view-refresh", .iconText = "Refresh"},
      {.id = "ID_Help", .caption = "&Help Topics", .category = "General", .tooltip = "Office Assistant",
       .icon = "help-contents"},
      {.id = "ID_TechnicalSupport", .caption = "Technical Support", .category = "General"},
      {.id = "ID_WWWLinks", .caption = "&Links", .category = "General"},
      {.id = "ID_About", .caption = "&About Quorlex", .category = "General", .icon = "help-about"},
      {.id = "ID_OpenImage", .caption = "Open Image", .category = "popup"},
      {.id = "ID_AddImage", .caption = "Add Image", .category = "popup"},
      {.id = "ID_DeleteImage", .caption = "&Close Image", .category = "popup"},
      {.id = "ID_MoveLeft", .caption = "Move &Left", .category = "popup"},
      {.id = "ID_MoveRight", .caption = "Move &Right", .category = "popup"},
      {.id = "ID_TopDepth", .caption = "Top Depth", .kind = K::Edit, .category = "popup"},
      {.id = "ID_BaseDepth", .caption = "Base Depth", .kind = K::Edit, .category = "popup"},
      {.id = "ID_DepthPair", .caption = "Depth Pair", .kind = K::Edit, .category = "popup"},
      {.id = "ID_DepthPairs", .caption = "Depth &Pairs...", .category = "General"},
  };
}

// Tools placed only on toolbars, in the order of their first placement.
QList<ToolSpec> barTools() {
  // Every annotation button built here has kind StateButton, group "anno" and category "anno".
  // Only id, caption, tooltip, icon and short text differ, and the rectangle and text tools get an
  // empty tooltip.
  const auto anno = [](const char* id, const char* caption, const char* tooltip, const char* icon, const char* shortText) {
    return ToolSpec{.id = id, .caption = caption, .kind = K::StateButton, .group = "anno", .category = "anno",
                    .tooltip = tooltip, .icon = icon, .iconText = shortText};
  };
  // ID_ZoomList is a combo 90 wide whose starting text "100" is one of its seven items.
  // ID_BurnInAnnos shares the "anno" category but is a plain entry, not built through anno, so it
  // has neither the StateButton kind nor the "anno" group. The "digi" entries feed the curve
  // values bar: two labels, a combo, four edits and the log/linear state button. ID_Value, a
  // label, is a different tool from ID_Values in menuTools.
  return {
      {.id = "ID_New", .caption = "&New", .category = "General", .tooltip = "Clear all images",
       .description = "Creates a new document based on the NORMAL template", .icon = "document-new",
       .iconText = "New"},
      {.id = "ID_Rotate", .caption = "Rotate", .category = "General", .tooltip = "Rotate Image 90 deg",
       .icon = "rotate-right", .iconText = "Rotate"},
      {.id = "ID_ColorBW", .caption = "&Convert to Black and White", .category = "General",
       .tooltip = "Convert Image to B/W", .icon = "black-white", .iconText = "B/W"},
      {.id = "ID_ZoomList", .caption = "Zoom", .kind = K::Combo, .category = "General",
       .tooltip = "Image Zoom Level", .width = 90, .items = {"10", "25", "50", "75", "100", "150", "200"},
       .text = "100"},
      {.id = "ID_ScrollLock", .caption = "Scroll Lock", .kind = K::StateButton, .group = "scroll1",
       .category = "scrollbar", .tooltip = "Lock Window Scrolling", .icon = "scroll-lock", .iconText = "Lock"},
      {.id = "ID_ScrollByDepth", .caption = "Scroll by Depth", .kind = K::StateButton, .group = "scrollDepth",
       .category = "scrollbar", .tooltip = "Scroll Lock Keeps Depths in Line", .icon = "scroll-by-depth",
       .iconText = "By Depth"},
      {.id = "ID_Transparent", .caption = "Transparent Overlay", .kind = K::StateButton, .category = "scrollbar",
       .tooltip = "Overlay Images With Transparency", .icon = "overlay", .iconText = "Overlay"},
      anno("ID_AnnSelect", "Select Annotation", "Select Annotation Objects", "annotation-select", "Select"),
      anno("ID_annLine", "Line Tool", "Line Tool", "annotation-line", "Line"),
      anno("ID_annArrow", "Arrow Tool", "Arrow Tool", "annotation-arrow", "Arrow"),
      anno("ID_annRect", "Rectangle Tool", "", "annotation-rectangle", "Rect"),
      anno("ID_annText", "Text Tool", "", "annotation-text", "Text"),
      anno("ID_annCircle", "Circle Tool", "Circle Tool", "annotation-ellipse", "Circle"),
      anno("ID_annPolyO", "Open Polygon Tool", "Open Polygon Tool", "annotation-polyline", "Poly"),
      anno("ID_annPolyC", "Closed Polygon Tool", "Closed polygon tool", "annotation-polygon", "Closed"),
      anno("ID_annDoodle", "Freehand Tool", "Freehand Tool", "annotation-freehand", "Free"),
      anno("ID_annStamp", "Picture Tool", "Picture Tool", "annotation-picture", "Picture"),
      anno("ID_annSticky", "Sticky Note Tool", "Sticky Note Tool", "annotation-note", "Note"),
      anno("ID_annhilite", "Hilighter  Tool", "Hi-lighter Tool", "annotation-highlighter", "Hilite"),
      {.id = "ID_BurnInAnnos", .caption = "&Burn In Annotations", .category = "anno",
       .tooltip = "Burn Annotations into Image", .icon = "burn-in", .iconText = "Burn In"},
      {.id = "ID_Value", .caption = "Curve Value", .kind = K::Label, .category = "digi",
       .tooltip = "Mouse Position Value"},
      {.id = "ID_Curve", .caption = "Curve", .kind = K::Combo, .category = "digi", .tooltip = "Curve Name",
       .width = 125},
      {.id = "ID_ScaleLeft", .caption = "Scale Left", .kind = K::Edit, .category = "digi",
       .tooltip = "Scale at left edge"},
      {.id = "ID_ScaleRight", .caption = "Scale Right", .kind = K::Edit, .category = "digi",
       .tooltip = "Scale at right edge"},
      {.id = "ID_LeftPos", .caption = "Left (in)", .kind = K::Edit, .category = "digi",
       .tooltip = "Left Track Position"},
      {.id = "ID_RightPos", .caption = "Right (in)", .kind = K::Edit, .category = "digi",
       .tooltip = "Right Track Position"},
      {.id = "ID_Inch", .caption = "Position(in)", .kind = K::Label, .category = "digi",
       .tooltip = "Logical Inches from left edge"},
      {.id = "ID_LogLin", .caption = "Linear/Log", .kind = K::StateButton, .group = "loglin", .category = "digi",
       .tooltip = "Linear or Logrithmic Scales", .icon = "log-linear", .iconText = "Log"},
  };
}

}  // namespace

CatalogueSpec frameCatalogue() {
  CatalogueSpec spec;
  // Menus come first in tools, then the menu entries, then the toolbar-only tools; each id is
  // defined in just one of the three lists.
  spec.menuBar = menuBar();
  spec.toolBars = toolBars();
  spec.tools = menus() + menuTools() + barTools();
  return spec;
}

// These are the four state buttons of the "isCopyBut" group in menuTools, in the order the main
// toolbar shows them.
QStringList segmentationToolIds() { return {"ID_SegWide", "ID_SegHigh", "ID_SegRect", "ID_SegFree"}; }

QStringList annotationToolIds() {
  // These are the twelve ids built through anno in barTools. ID_BurnInAnnos is not among them,
  // although it is on the same bar and in the same category.
  return {"ID_AnnSelect", "ID_annLine",  "ID_annArrow", "ID_annRect",   "ID_annText",   "ID_annCircle",
          "ID_annPolyO",  "ID_annPolyC", "ID_annDoodle", "ID_annStamp", "ID_annSticky", "ID_annhilite"};
}

}  // namespace qx
