// The frame's catalogue: its menus and toolbars in order, the exact texts of its tools,
// the field settings and the groups of its state buttons.

#include "app/FrameCatalogue.h"
#include "platform/tools/ToolCatalogue.h"
#include "platform/tools/ToolIcons.h"

#include <QAction>
#include <QImage>
#include <QImageReader>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <gtest/gtest.h>

namespace qx {
namespace {

// The ids of a list of placements, "-" for separators.
QStringList placements(const QList<QAction*>& actions) {
  // Separators have no object name of their own, so each becomes "-"; comparing these lists then
  // checks both the order of the tools and where the separators fall.
  QStringList ids;
  for (const QAction* a : actions) ids.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
  return ids;
}

// Each test builds a fresh catalogue from frameCatalogue(), so button states set by triggers in
// one test do not carry over into the next.
class FrameCatalogueTest : public ::testing::Test {
 protected:
  ToolCatalogue tools{frameCatalogue()};
};

TEST_F(FrameCatalogueTest, MenuBarHoldsTheMenusInOrderWithTheContextMenuHidden) {
  // The menu bar is looked up by this object name elsewhere, so the name itself is part of what is
  // checked.
  EXPECT_EQ(tools.menuBar()->objectName(), "QuorlexMenu");
  const QList<QAction*> menus = tools.menuBar()->actions();
  EXPECT_EQ(placements(menus), QStringList({"ID_FileMN", "ID_Editmn", "ID_Viewmn", "ID_OptionsMN", "ID_Toolsmn",
                                            "ID_Helpmn", "ID_PopUpImage"}));
  QStringList titles;
  for (const QAction* a : menus) titles.append(a->text());
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Options", "&Tools", "&Help", "Pop Up Image"}));
  // The first six entries are the menus the user sees; the seventh, the pane menu, sits on the bar
  // but stays hidden.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(menus[i]->isVisible()) << i;
  EXPECT_FALSE(menus[6]->isVisible());
}

TEST_F(FrameCatalogueTest, MenusListTheirMembersInOrder) {
  const struct {
    const char* menu;
    QStringList members;
  } cases[] = {
      {"ID_FileMN",
       {"ID_Open", "-", "ID_Save", "ID_SaveAs", "ID_SaveAllAs", "-", "ID_Preferences", "-", "ID_Print",
        "ID_PrintPreview", "-", "ID_Exit", "-", "ID_MRU1", "ID_MRU2", "ID_MRU3", "ID_MRU4"}},
      {"ID_Editmn", {"ID_Copy", "ID_Paste"}},
      {"ID_Viewmn", {"ID_ViewPanWindow", "ID_ViewMagnifier", "-", "ID_ShowStatusLine"}},
      {"ID_OptionsMN", {"ID_DPIComp", "ID_SegmentGap", "ID_Palette"}},
      {"ID_Toolsmn",
       {"ID_Combine", "-", "ID_SendTo", "-", "ID_SegWide", "ID_SegHigh", "ID_SegRect", "ID_SegFree", "-",
        "ID_Resize", "ID_ImageFlip", "-", "ID_Values", "ID_depthIndex", "ID_DepthPairs", "ID_index", "ID_Digitize", "-", "ID_textToTiff", "-",
        "ID_PROP", "-", "ID_Refresh"}},
      {"ID_Helpmn", {"ID_Help", "ID_TechnicalSupport", "-", "ID_WWWLinks", "-", "ID_About"}},
      {"ID_PopUpImage",
       {"ID_OpenImage", "ID_AddImage", "ID_DeleteImage", "ID_MoveLeft", "ID_MoveRight", "-", "ID_TopDepth",
        "ID_BaseDepth", "ID_DepthPair"}},
  };
  // SCOPED_TRACE names the menu in any failure; ASSERT_NE keeps a missing menu from being
  // dereferenced, though it also ends the test, leaving later menus unchecked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    ASSERT_NE(tools.menu(c.menu), nullptr);
    EXPECT_EQ(placements(tools.menu(c.menu)->actions()), c.members);
  }
}

TEST_F(FrameCatalogueTest, ToolbarsListTheirToolsInOrder) {
  // toolBarNames() gives the bars in the order the catalogue creates them; the install test below
  // relies on the same order.
  EXPECT_EQ(tools.toolBarNames(), QStringList({"QUORLEX Tools", "Annotations", "Curve Values"}));
  EXPECT_EQ(placements(tools.toolBar("QUORLEX Tools")->actions()),
            QStringList({"ID_New", "ID_Open", "ID_SaveAs", "-", "ID_Print", "-", "ID_Combine", "-", "ID_SendTo",
                         "ID_SegWide", "ID_SegHigh", "ID_SegRect", "ID_SegFree", "-", "ID_Values",
                         "ID_ViewMagnifier", "ID_ViewPanWindow", "ID_PROP", "-", "ID_Refresh", "ID_Rotate",
                         "ID_ColorBW", "-", "ID_DPIComp", "ID_ZoomList", "-", "ID_ScrollLock",
                         "ID_ScrollByDepth", "-", "ID_Transparent"}));
  EXPECT_EQ(placements(tools.toolBar("Annotations")->actions()),
            QStringList({"ID_AnnSelect", "-", "ID_annLine", "ID_annArrow", "ID_annRect", "ID_annText",
                         "ID_annCircle", "ID_annPolyO", "ID_annPolyC", "ID_annDoodle", "ID_annStamp",
                         "ID_annSticky", "ID_annhilite", "-", "ID_BurnInAnnos", "-", "ID_index"}));
  EXPECT_EQ(placements(tools.toolBar("Curve Values")->actions()),
            QStringList({"ID_Value", "-", "ID_Curve", "ID_ScaleLeft", "ID_ScaleRight", "-", "ID_LeftPos",
                         "ID_RightPos", "ID_Inch", "-", "ID_LogLin"}));
}

// Texts are compared character for character, so the spellings, doubled spaces and ampersands
// given here are exactly what the catalogue must return; an empty string means the tool has no
// caption or tooltip.
TEST_F(FrameCatalogueTest, ExactCaptionsAndTooltips) {
  const struct {
    const char* id;
    const char* caption;
    const char* tooltip;
  } cases[] = {
      {"ID_annhilite", "Hilighter  Tool", "Hi-lighter Tool"},
      {"ID_SegHigh", "&Horizontal Segmentation", "Horizonal Segmentation"},
      {"ID_LogLin", "Linear/Log", "Linear or Logrithmic Scales"},
      {"ID_PrintPreview", "Print Pre&view", "Print Pre&view"},
      {"ID_Open", "&Open Image File(s)", "Open Image File"},
      {"ID_Help", "&Help Topics", "Office Assistant"},
      {"ID_annPolyC", "Closed Polygon Tool", "Closed polygon tool"},
      {"ID_Resize", "Image &Adjustment", "Change Color, Size etc."},
      {"ID_SegmentGap", "Combine &Whitespace (in)", "gap between spliced or combined segments"},
      {"ID_MRU1", "", "mru 1 button"},
      {"ID_MRU2", "", ""},
      {"ID_annRect", "Rectangle Tool", ""},
      {"ID_Exit", "E&xit", ""},
      {"ID_DeleteImage", "&Close Image", ""},
      {"ID_Inch", "Position(in)", "Logical Inches from left edge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(tools.caption(c.id), c.caption);
    EXPECT_EQ(tools.tooltip(c.id), c.tooltip);
  }
}

// An empty group means the button belongs to no group; a named group such as "anno" or "scroll1"
// ties the button to its fellow members.
TEST_F(FrameCatalogueTest, KindsGroupsAndCategories) {
  const struct {
    const char* id;
    ToolKind kind;
    const char* group;
    const char* category;
  } cases[] = {
      {"ID_Open", ToolKind::Button, "", "File"},           {"ID_SaveAllAs", ToolKind::Button, "", "General"},
      {"ID_SegFree", ToolKind::StateButton, "isCopyBut", "General"},
      {"ID_Palette", ToolKind::StateButton, "", "General"}, {"ID_depthIndex", ToolKind::StateButton, "", "General"},
      {"ID_Transparent", ToolKind::StateButton, "", "scrollbar"},
      {"ID_ScrollLock", ToolKind::StateButton, "scroll1", "scrollbar"},
      {"ID_annStamp", ToolKind::StateButton, "anno", "anno"}, {"ID_BurnInAnnos", ToolKind::Button, "", "anno"},
      {"ID_TopDepth", ToolKind::Edit, "", "popup"},         {"ID_ZoomList", ToolKind::Combo, "", "General"},
      {"ID_Value", ToolKind::Label, "", "digi"},            {"ID_Curve", ToolKind::Combo, "", "digi"},
      {"ID_PopUpImage", ToolKind::Menu, "", "menus"},       {"ID_Copy", ToolKind::Button, "", "Edit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const ToolSpec* spec = tools.toolSpec(c.id);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->kind, c.kind);
    EXPECT_EQ(spec->group, c.group);
    EXPECT_EQ(spec->category, c.category);
  }
  // Every tool's category must be one of these; "menus" and "Menus" are both listed because the
  // comparison is case-sensitive.
  const QSet<QString> categories{"File", "Edit", "General", "menus", "popup", "anno", "digi", "scrollbar", "Menus"};
  for (const QString& id : tools.ids()) EXPECT_TRUE(categories.contains(tools.toolSpec(id)->category)) << id.toStdString();
}

TEST_F(FrameCatalogueTest, FieldsStartWithTheirWidthsListsAndTexts) {
  // The ZoomList starts at "100", one of its seven items, while Curve starts with no items and is
  // filled only once the value tools are used.
  EXPECT_EQ(tools.toolSpec("ID_ZoomList")->width, 90);
  EXPECT_EQ(tools.toolSpec("ID_Curve")->width, 125);
  EXPECT_EQ(tools.toolSpec("ID_ScaleLeft")->width, 75);
  EXPECT_EQ(tools.items("ID_ZoomList"), QStringList({"10", "25", "50", "75", "100", "150", "200"}));
  EXPECT_EQ(tools.text("ID_ZoomList"), "100");
  EXPECT_EQ(tools.itemCount("ID_Curve"), 0);
  EXPECT_EQ(tools.text("ID_SegmentGap"), "0");
  EXPECT_EQ(tools.text("ID_TopDepth"), "");
  EXPECT_EQ(tools.text("ID_Value"), "Curve Value");
}

TEST_F(FrameCatalogueTest, DescriptionsAndShortcuts) {
  QStringList described;
  for (const QString& id : tools.ids()) {
    if (!tools.toolSpec(id)->description.isEmpty()) described.append(id);
  }
  // The order follows tools.ids(), so this list pins that order as well, with ID_New last.
  EXPECT_EQ(described, QStringList({"ID_Open", "ID_Save", "ID_Print", "ID_Exit", "ID_Copy", "ID_Paste", "ID_New"}));
  EXPECT_EQ(tools.toolSpec("ID_New")->description, "Creates a new document based on the NORMAL template");
  EXPECT_EQ(tools.toolSpec("ID_Paste")->description,
            "Inserts the contents of the Clipboard at the insertion point, and replaces any selection.");

  // An empty QKeySequence means the tool must have no shortcut at all, not merely a shortcut other
  // than the one listed.
  const struct {
    const char* id;
    QKeySequence keys;
  } cases[] = {{"ID_Open", Qt::CTRL | Qt::Key_O}, {"ID_Save", Qt::CTRL | Qt::Key_S},  {"ID_Print", Qt::CTRL | Qt::Key_P},
               {"ID_Copy", Qt::CTRL | Qt::Key_C}, {"ID_Paste", Qt::CTRL | Qt::Key_V}, {"ID_Help", QKeySequence()},
               {"ID_Exit", Qt::CTRL | Qt::Key_Q}, {"ID_SaveAs", QKeySequence()}};
  for (const auto& c : cases) EXPECT_EQ(tools.action(c.id)->shortcut(), c.keys) << c.id;
}

TEST_F(FrameCatalogueTest, EveryToolbarButtonHasAnIconOfTheSet) {
  const QStringList set = toolIconNames();
  for (const QString& bar : tools.toolBarNames()) {
    for (const QAction* a : tools.toolBar(bar)->actions()) {
      if (a->isSeparator()) continue;
      const ToolSpec* spec = tools.toolSpec(a->objectName());
      // Only buttons and state buttons must have an icon; combos, edit fields and labels on the
      // bars are skipped.
      if (spec->kind != ToolKind::Button && spec->kind != ToolKind::StateButton) continue;
      EXPECT_TRUE(set.contains(spec->icon)) << spec->id.toStdString() << " has no icon of the set";
      EXPECT_FALSE(a->icon().isNull()) << spec->id.toStdString();
      // At most ten characters of icon text keep the label under the icon short.
      EXPECT_LE(a->iconText().size(), 10) << spec->id.toStdString();
    }
  }
  // Menu entries that carry an icon take it from the same set.
  for (const QString& id : tools.ids())
    if (!tools.toolSpec(id)->icon.isEmpty()) EXPECT_TRUE(set.contains(tools.toolSpec(id)->icon)) << id.toStdString();
}

TEST_F(FrameCatalogueTest, TheIconSetIsReadByTheSvgImagePlugin) {
  // Without Qt's SVG plugin every icon would fail to load, so the test stops here with a single
  // clear message.
  ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg")) << "Qt's SVG image-format plugin is missing";
  const QStringList set = toolIconNames();
  // A lower bound on the size keeps an empty set from passing the loop without checking anything.
  ASSERT_GE(set.size(), 36);
  for (const QString& name : set) {
    QImageReader reader(toolIconPath(name), "svg");
    reader.setScaledSize(QSize(24, 24));
    // Each icon is drawn at 24 x 24 and converted to ARGB32 so that qAlpha can read the coverage
    // of each pixel.
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull()) << name.toStdString() << ": " << reader.errorString().toStdString();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) > 128;
    // More than 12 pixels above half opacity out of 576 counts as a visible drawing; an SVG that
    // parses but draws nothing fails here.
    EXPECT_GT(ink, 12) << name.toStdString() << " draws nothing";
    EXPECT_FALSE(toolIcon(name).pixmap(24, 24).isNull()) << name.toStdString();
  }
  // An unknown name gives a null icon rather than a fallback picture.
  EXPECT_TRUE(toolIcon(QStringLiteral("no-such-icon")).isNull());
}

TEST_F(FrameCatalogueTest, GroupsReleaseTheirOtherMembers) {
  // SegWide and SegRect are expected to share a group: triggering the second releases the first,
  // leaving SegWide at state 0.
  tools.action("ID_SegWide")->trigger();
  tools.action("ID_SegRect")->trigger();
  EXPECT_EQ(tools.state("ID_SegWide"), 0);
  EXPECT_EQ(tools.state("ID_SegRect"), 1);

  tools.setState("ID_AnnSelect", 1);
  // Ids are looked up regardless of case: "id_AnnLine" and "ID_Annline" both reach ID_annLine, as
  // the check on ID_DepthIndex below also shows.
  tools.action("id_AnnLine")->trigger();
  EXPECT_EQ(tools.state("ID_AnnSelect"), 0);
  EXPECT_EQ(tools.state("ID_Annline"), 1);
  // SegRect, pressed above in another group, stays pressed, so releasing members never crosses
  // group lines.
  EXPECT_EQ(tools.state("ID_SegRect"), 1);  // other groups are untouched

  // One-member groups are plain toggles.
  tools.action("ID_Values")->trigger();
  // ID_Values is alone in its group, so a second trigger releases it instead of holding it
  // pressed.
  EXPECT_EQ(tools.state("ID_Values"), 1);
  tools.action("ID_Values")->trigger();
  EXPECT_EQ(tools.state("ID_Values"), 0);
  EXPECT_EQ(tools.action("ID_DepthIndex"), tools.action("ID_depthIndex"));
}

TEST_F(FrameCatalogueTest, InstalledOnTheFrameWithCurveValuesHidden) {
  // The QMainWindow is a local owner for the installed bars; show() is needed because isVisible()
  // is false for any widget whose window was never shown.
  QMainWindow frame;
  tools.install(&frame);
  frame.show();
  // findChildren is taken to return the bars in creation order, matching toolBarNames(), so
  // bars[2] is Curve Values.
  const QList<QToolBar*> bars = frame.findChildren<QToolBar*>();
  ASSERT_EQ(bars.size(), 3);
  EXPECT_EQ(bars[2]->objectName(), "Curve Values");
  EXPECT_TRUE(bars[0]->isVisible());
  EXPECT_TRUE(bars[1]->isVisible());
  EXPECT_FALSE(bars[2]->isVisible());
  // Making the bar visible alone is not enough; dockToolBar also places it, and the last check
  // expects it in the top area.
  tools.setToolBarVisible("Curve Values", true);
  tools.dockToolBar("Curve Values");
  EXPECT_TRUE(bars[2]->isVisible());
  EXPECT_EQ(frame.toolBarArea(bars[2]), Qt::TopToolBarArea);
}

}  // namespace
}  // namespace qx
