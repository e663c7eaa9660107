// The tool catalogue machinery over a small table: lookups, state-button groups, menu
// placements, fields, visibility and the click signal.

#include "platform/core/AppError.h"
#include "platform/tools/ToolCatalogue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace qx {
namespace {

using K = ToolKind;

// A small table with each kind of tool: two menus on the bar plus a hidden pop-up, state buttons
// whose group names differ only in case, a one-member group, a combo, an edit and a label. ID_Gap
// and ID_Recent appear in several menus and bars, so one tool has several placements.
CatalogueSpec sampleSpec() {
  CatalogueSpec spec;
  spec.menuBar = {"sampleMenubar", {"ID_FileMN", "ID_ToolsMN", "ID_PopUp"}};
  spec.toolBars = {
      {"Main", {"ID_Open", "-", "ID_ModeA", "ID_ModeB", "ID_Toggle", "ID_Recent", "-", "ID_Zoom", "ID_Gap"}},
      {"Values", {"ID_Gap", "ID_Readout"}, /*hidden=*/true},
  };
  spec.tools = {
      {.id = "ID_FileMN", .caption = "&File", .kind = K::Menu, .members = {"ID_Open", "-", "ID_Recent", "ID_Gap"}},
      {.id = "ID_ToolsMN", .caption = "&Tools", .kind = K::Menu, .members = {"ID_ModeA", "ID_ModeB", "ID_Recent"}},
      {.id = "ID_PopUp", .caption = "Pop Up", .kind = K::Menu, .members = {"ID_Delete"}, .hidden = true},
      {.id = "ID_Open", .caption = "&Open", .tooltip = "Open a file", .shortcut = "Ctrl+O"},
      {.id = "ID_Recent", .caption = "Recent"},
      {.id = "ID_Delete", .caption = "&Delete"},
      {.id = "ID_ModeA", .caption = "Mode A", .kind = K::StateButton, .group = "modes"},
      {.id = "ID_ModeB", .caption = "Mode B", .kind = K::StateButton, .group = "Modes"},
      {.id = "ID_Toggle", .caption = "Toggle", .kind = K::StateButton, .group = "single"},
      {.id = "ID_Zoom", .caption = "Zoom", .kind = K::Combo, .width = 90, .items = {"10", "50", "100"}, .text = "100"},
      {.id = "ID_Gap", .caption = "&Gap", .kind = K::Edit, .text = "0"},
      {.id = "ID_Readout", .caption = "Value", .kind = K::Label},
  };
  return spec;
}

class ToolCatalogueTest : public ::testing::Test {
 protected:
  ToolCatalogueTest() {
    // Each click is logged with the state read when the signal arrives, so the log shows the state
    // the click left behind.
    QObject::connect(&tools, &ToolCatalogue::toolClicked, [this](const QString& id) {
      clicks.append(id + "=" + QString::number(tools.state(id)));
    });
  }

  QWidget* toolBarWidget(const QString& bar, const QString& id) {
    return tools.toolBar(bar)->widgetForAction(tools.action(id));
  }
  // The edit's line edit is a child of the widget the bar holds, so it is looked up with
  // findChild.
  QLineEdit* gapOnBar() { return toolBarWidget("Main", "ID_Gap")->findChild<QLineEdit*>(); }
  static void type(QWidget* target, Qt::Key key, const QString& text) {
    // Only a key press is sent, straight to the widget; text carries the character the widget
    // would insert.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
  }

  ToolCatalogue tools{sampleSpec()};
  QStringList clicks;
};

TEST_F(ToolCatalogueTest, IdsAndGroupNamesCompareWithoutCase) {
  EXPECT_TRUE(tools.contains("id_open"));
  EXPECT_EQ(tools.action("ID_OPEN"), tools.action("ID_Open"));
  tools.setEnabled("Id_oPeN", false);
  EXPECT_FALSE(tools.isEnabled("ID_Open"));
  EXPECT_FALSE(tools.action("ID_Open")->isEnabled());
  // "modes" and "Modes" are one group.
  tools.setState("id_modea", 1);
  // The second member pressed through setState releases the first, so only ModeB is left pressed.
  tools.setState("ID_MODEB", 1);
  EXPECT_EQ(tools.state("ID_ModeA"), 0);
  EXPECT_EQ(tools.state("ID_ModeB"), 1);
  // Unknown ids are ignored.
  EXPECT_FALSE(tools.contains("ID_Nothing"));
  tools.setVisible("ID_Nothing", false);
  tools.setCaption("ID_Nothing", "x");
  EXPECT_EQ(tools.state("ID_Nothing"), 0);
  EXPECT_EQ(tools.selectedIndex("ID_Nothing"), -1);
}

TEST_F(ToolCatalogueTest, StateButtonGroupsReleaseTheOthersAndAllowAllReleased) {
  tools.action("ID_ModeA")->trigger();
  tools.action("ID_ModeB")->trigger();  // releases ID_ModeA without a click of its own
  tools.action("ID_ModeB")->trigger();  // the pressed one is released: nothing pressed
  tools.action("ID_Toggle")->trigger();
  tools.action("ID_Toggle")->trigger();
  EXPECT_EQ(clicks, QStringList({"ID_ModeA=1", "ID_ModeB=1", "ID_ModeB=0", "ID_Toggle=1", "ID_Toggle=0"}));
  EXPECT_EQ(tools.state("ID_ModeA"), 0);
  EXPECT_EQ(tools.state("ID_ModeB"), 0);
  // Setting a state is not a click.
  clicks.clear();
  tools.setState("ID_ModeA", 1);
  tools.setState("ID_ModeA", 0);
  EXPECT_TRUE(clicks.isEmpty());
  EXPECT_EQ(tools.state("ID_Open"), 0);  // a plain button has no state
}

TEST_F(ToolCatalogueTest, EveryPlacementReportsItsToolId) {
  qobject_cast<QToolButton*>(toolBarWidget("Main", "ID_Open"))->click();
  qobject_cast<QToolButton*>(toolBarWidget("Main", "ID_ModeB"))->click();
  tools.menuPlacement("ID_FileMN", "ID_Open")->trigger();
  // ModeB, pressed from the bar, is released through its Tools menu placement, so the log reads
  // ID_ModeB=1 and then ID_ModeB=0. Plain buttons report state 0.
  tools.menuPlacement("ID_ToolsMN", "ID_ModeB")->trigger();
  // The hidden pop-up menu's only action is ID_Delete.
  tools.menu("ID_PopUp")->actions().first()->trigger();
  EXPECT_EQ(clicks, QStringList({"ID_Open=0", "ID_ModeB=1", "ID_Open=0", "ID_ModeB=0", "ID_Delete=0"}));
  // Menus themselves report their opening, not a click.
  QStringList opened;
  QObject::connect(&tools, &ToolCatalogue::menuAboutToShow, [&](const QString& id) { opened.append(id); });
  // The signal is emitted by hand, so the menu never has to open.
  emit tools.menu("ID_ToolsMN")->aboutToShow();
  EXPECT_EQ(opened, QStringList{"ID_ToolsMN"});
}

TEST_F(ToolCatalogueTest, MenuCaptionChangesOnlyThatPlacement) {
  tools.setMenuCaption("ID_FileMN", "id_recent", "1 C:/logs/a.tif");
  EXPECT_EQ(tools.menuCaption("ID_FileMN", "ID_Recent"), "1 C:/logs/a.tif");
  EXPECT_EQ(tools.menuPlacement("ID_FileMN", "ID_Recent")->text(), "1 C:/logs/a.tif");
  // Only the File menu placement changes; the Tools menu placement, the tool's own caption and its
  // toolbar button keep "Recent".
  EXPECT_EQ(tools.menuCaption("ID_ToolsMN", "ID_Recent"), "Recent");
  EXPECT_EQ(tools.caption("ID_Recent"), "Recent");
  EXPECT_EQ(qobject_cast<QToolButton*>(toolBarWidget("Main", "ID_Recent"))->text(), "Recent");

  // The placement keeps its position in the menu and follows the tool otherwise.
  QAction* placement = tools.menuPlacement("ID_FileMN", "ID_Recent");
  // The File menu's actions are Open, the separator and Recent, so Recent sits at index 2.
  EXPECT_EQ(tools.menu("ID_FileMN")->actions().indexOf(placement), 2);
  tools.setEnabled("ID_Recent", false);
  EXPECT_FALSE(placement->isEnabled());
  tools.setEnabled("ID_Recent", true);
  placement->trigger();
  EXPECT_EQ(clicks, QStringList{"ID_Recent=0"});

  // A caption for all placements replaces the menu's own one.
  tools.setCaption("ID_Recent", "Again");
  EXPECT_EQ(tools.menuCaption("ID_FileMN", "ID_Recent"), "Again");
  EXPECT_EQ(tools.menuCaption("ID_ToolsMN", "ID_Recent"), "Again");

  // State buttons keep their state in sync through a placement of their own.
  tools.setMenuCaption("ID_ToolsMN", "ID_ModeA", "Mode A in progress...");
  QAction* modeA = tools.menuPlacement("ID_ToolsMN", "ID_ModeA");
  modeA->trigger();
  EXPECT_EQ(tools.state("ID_ModeA"), 1);
  EXPECT_TRUE(modeA->isChecked());
  // ModeB shares ModeA's group, so pressing it releases ModeA and unchecks the menu entry.
  tools.setState("ID_ModeB", 1);
  EXPECT_FALSE(modeA->isChecked());
}

TEST_F(ToolCatalogueTest, HiddenMenuLeavesTheMenuBarButStillPopsUp) {
  QList<QAction*> bar = tools.menuBar()->actions();
  // The bar holds all three menus of spec.menuBar; the hidden pop-up keeps an entry that is made
  // invisible.
  ASSERT_EQ(bar.size(), 3);
  EXPECT_TRUE(bar[0]->isVisible());
  EXPECT_FALSE(bar[2]->isVisible());
  EXPECT_FALSE(tools.isVisible("ID_PopUp"));
  tools.setVisible("ID_ToolsMN", false);
  EXPECT_FALSE(bar[1]->isVisible());

  QMenu* popup = tools.menu("ID_PopUp");
  // The pop-up opens at the point although its bar entry is hidden; the id is matched without
  // regard to case.
  tools.popupMenu("id_popup", QPoint(50, 50));
  EXPECT_TRUE(popup->isVisible());
  popup->close();
}

TEST_F(ToolCatalogueTest, EditTextFollowsEveryPlacementAndReportsUserChanges) {
  QStringList changes;
  QObject::connect(&tools, &ToolCatalogue::textChanged,
                   [&](const QString& id, const QString& text) { changes.append(id + ":" + text); });
  QLineEdit* onBar = gapOnBar();
  // The File menu lists ID_Gap, so it holds a line edit of its own, separate from the bar's.
  QLineEdit* inMenu = tools.menu("ID_FileMN")->findChild<QLineEdit*>();
  ASSERT_TRUE(onBar && inMenu);
  EXPECT_NE(onBar, inMenu);
  EXPECT_EQ(onBar->text(), "0");

  tools.setText("id_gap", "1.5");
  EXPECT_EQ(tools.text("ID_Gap"), "1.5");
  EXPECT_EQ(onBar->text(), "1.5");
  EXPECT_EQ(inMenu->text(), "1.5");
  EXPECT_TRUE(changes.isEmpty());  // only the user's changes are reported

  // setText leaves the cursor at the end, so typing 2 gives 1.52. The change is reported once,
  // under the tool id, and copied to the toolbar edit.
  type(inMenu, Qt::Key_2, "2");
  EXPECT_EQ(changes, QStringList{"ID_Gap:1.52"});
  EXPECT_EQ(tools.text("ID_Gap"), "1.52");
  EXPECT_EQ(onBar->text(), "1.52");
}

TEST_F(ToolCatalogueTest, KeyFilterDropsKeysBeforeTheyReachTheField) {
  QList<int> keys;
  QObject::connect(&tools, &ToolCatalogue::keyPressed, [&](const QString&, int key) { keys.append(key); });
  // The filter gets the field's current text and the key; it returns the key to let it through or
  // 0 to drop it.
  tools.setKeyFilter("ID_Gap", [](const QString& text, int key) {
    if (key == '.' && text.contains('.')) return 0;
    return (key == 8 || key == 13 || key == '.' || (key >= '0' && key <= '9')) ? key : 0;
  });
  QLineEdit* edit = gapOnBar();
  edit->clear();
  // Traced: 1 passes, a is dropped, the first dot passes, the second is dropped because the text
  // already has one, 5 passes and Return (13) passes. keyPressed fires only for keys that passed.
  type(edit, Qt::Key_1, "1");
  type(edit, Qt::Key_A, "a");
  type(edit, Qt::Key_Period, ".");
  type(edit, Qt::Key_Period, ".");
  type(edit, Qt::Key_5, "5");
  type(edit, Qt::Key_Return, "\r");
  EXPECT_EQ(edit->text(), "1.5");
  EXPECT_EQ(tools.text("ID_Gap"), "1.5");
  EXPECT_EQ(keys, QList<int>({'1', '.', '5', 13}));
}

TEST_F(ToolCatalogueTest, ComboListSelectionAndText) {
  QComboBox* combo = toolBarWidget("Main", "ID_Zoom")->findChild<QComboBox*>();
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->width(), 90);
  EXPECT_EQ(tools.text("ID_Zoom"), "100");
  EXPECT_EQ(tools.itemCount("ID_Zoom"), 3);
  // The starting text 100 matches an item but selects none, so the index is -1.
  EXPECT_EQ(tools.selectedIndex("ID_Zoom"), -1);

  tools.setSelectedIndex("ID_Zoom", 1);
  EXPECT_EQ(tools.text("ID_Zoom"), "50");
  EXPECT_EQ(combo->currentText(), "50");
  // Text outside the list is shown without becoming an item, so the count is still 3 before
  // addItem.
  tools.setText("ID_Zoom", "33");
  EXPECT_EQ(combo->currentText(), "33");
  tools.addItem("ID_Zoom", "200");
  EXPECT_EQ(tools.items("ID_Zoom"), QStringList({"10", "50", "100", "200"}));
  EXPECT_EQ(combo->count(), 4);

  // The user picks an entry with the keyboard.
  QList<int> picks;
  QObject::connect(&tools, &ToolCatalogue::selectionChanged, [&](const QString&, int index) { picks.append(index); });
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  // Down moves the selection to the next entry, index 2, and the catalogue reports it as a
  // selection change.
  QApplication::sendEvent(combo, &down);
  EXPECT_EQ(picks, QList<int>{2});
  EXPECT_EQ(tools.selectedIndex("ID_Zoom"), 2);
  EXPECT_EQ(tools.text("ID_Zoom"), "100");

  // Clearing empties the combo widget too and leaves nothing selected.
  tools.clearItems("ID_Zoom");
  EXPECT_EQ(tools.itemCount("ID_Zoom"), 0);
  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(tools.selectedIndex("ID_Zoom"), -1);
}

TEST_F(ToolCatalogueTest, HidingAToolHidesEveryPlacement) {
  QMainWindow window;
  tools.install(&window);
  tools.setToolBarVisible("Values", true);
  window.resize(1200, 400);  // wide enough that no tool overflows into the bar's extension menu
  window.show();
  // Its own menu caption gives ID_Recent a separate File menu placement, which hiding must also
  // reach.
  tools.setMenuCaption("ID_FileMN", "ID_Recent", "1 a.tif");
  const auto shownOnBars = [&](const QString& id) {
    QApplication::processEvents();  // toolbars lay out their items on a posted request
    QWidget* values = tools.toolBar("Values")->widgetForAction(tools.action(id));
    // ID_Recent is not on the Values bar, where widgetForAction gives null, so only the Main bar
    // counts for it.
    return toolBarWidget("Main", id)->isVisible() && (!values || values->isVisible());
  };
  for (const QString id : {"ID_Gap", "ID_Recent"}) {
    SCOPED_TRACE(id.toStdString());
    ASSERT_TRUE(shownOnBars(id));
    tools.setVisible(id, false);
    EXPECT_FALSE(tools.isVisible(id));
    EXPECT_FALSE(shownOnBars(id));
    // isHidden reads the widget's own hidden flag, whether or not its window is shown.
    EXPECT_TRUE(toolBarWidget("Main", id)->isHidden());
    EXPECT_FALSE(tools.menuPlacement("ID_FileMN", id)->isVisible());
    tools.setVisible(id, true);
    EXPECT_TRUE(shownOnBars(id));
    EXPECT_TRUE(tools.menuPlacement("ID_FileMN", id)->isVisible());
  }
}

TEST_F(ToolCatalogueTest, AHiddenFieldLeavesNoWidgetInItsMenu) {
  // A menu does not hide the widget of an action it stops showing; left alone, the field
  // would be drawn over the first entry when the menu opens.
  QMenu* menu = tools.menu("ID_FileMN");
  // The menu has to be open for its field to be visible; processing events lets it show.
  menu->popup(QPoint(10, 10));
  QApplication::processEvents();
  const QList<QLineEdit*> fields = menu->findChildren<QLineEdit*>();
  ASSERT_FALSE(fields.isEmpty());
  EXPECT_TRUE(fields.first()->isVisible());
  // Hiding the edit tool must also hide its line edit inside the open menu, not only the menu
  // entry.
  tools.setVisible("ID_Gap", false);
  QApplication::processEvents();
  EXPECT_FALSE(fields.first()->isVisible());
  menu->close();
}

TEST_F(ToolCatalogueTest, LabelsShowTheirCaption) {
  QLabel* label = qobject_cast<QLabel*>(toolBarWidget("Values", "ID_Readout"));
  ASSERT_TRUE(label);
  tools.setCaption("ID_Readout", "GR =12.50");
  EXPECT_EQ(label->text(), "GR =12.50");
  EXPECT_EQ(tools.text("ID_Readout"), "GR =12.50");
  tools.setTooltip("ID_Readout", "Mouse Position Value");
  EXPECT_EQ(label->toolTip(), "Mouse Position Value");
  // The tag is stored as given, so a single space is kept.
  tools.setTag("id_readout", " ");
  EXPECT_EQ(tools.tag("ID_Readout"), " ");
}

TEST_F(ToolCatalogueTest, InstallsOnAMainWindowAndOnAPlainWindow) {
  // Visibility set before install survives it: Main stays hidden, and Values, hidden in the table,
  // is shown.
  tools.setToolBarVisible("Main", false);
  tools.setToolBarVisible("Values", true);
  QMainWindow window;
  tools.install(&window);
  window.show();
  EXPECT_EQ(window.menuBar(), tools.menuBar());
  // The two bars are found in table order.
  QList<QToolBar*> bars = window.findChildren<QToolBar*>();
  ASSERT_EQ(bars.size(), 2);
  EXPECT_EQ(bars[0]->objectName(), "Main");
  EXPECT_EQ(bars[1]->objectName(), "Values");
  EXPECT_FALSE(tools.isToolBarVisible("Main"));
  EXPECT_TRUE(tools.isToolBarVisible("values"));
  EXPECT_TRUE(bars[1]->isVisible());
  tools.setToolBarVisible("Main", true);
  EXPECT_TRUE(bars[0]->isVisible());
  tools.dockToolBar("Values");
  EXPECT_EQ(window.toolBarArea(bars[1]), Qt::TopToolBarArea);

  ToolCatalogue other(sampleSpec());
  QWidget plain;
  auto* layout = new QVBoxLayout(&plain);
  // On a plain widget the layout takes the menu bar, and the bars keep the table's visibility,
  // with Values hidden.
  other.install(layout);
  plain.show();
  EXPECT_EQ(layout->menuBar(), other.menuBar());
  EXPECT_TRUE(other.toolBar("Main")->isVisible());
  EXPECT_FALSE(other.toolBar("Values")->isVisible());

  // A catalogue may end before its window: the window keeps working without the tools.
  auto* early = new ToolCatalogue(sampleSpec());
  QMainWindow laterWindow;
  early->install(&laterWindow);
  laterWindow.show();
  // Deleting the catalogue first leaves the window with an empty menu bar. Events are processed
  // afterwards so that queued work runs against the window without the catalogue.
  delete early;
  EXPECT_TRUE(laterWindow.menuBar()->actions().isEmpty());
  QApplication::processEvents();
}

// Each spec below breaks one rule of the table: a menu member or toolbar placement naming no tool,
// an id repeated in another case, or a menu bar entry that is not a menu. Building from any of
// them throws AppError.
TEST(ToolCatalogueTable, UnknownOrDuplicateIdsAreRefused) {
  CatalogueSpec unknownMember = sampleSpec();
  unknownMember.tools[0].members.append("ID_Missing");
  CatalogueSpec unknownOnBar = sampleSpec();
  unknownOnBar.toolBars[0].placements.append("ID_Missing");
  CatalogueSpec duplicate = sampleSpec();
  duplicate.tools.append(ToolSpec{.id = "id_OPEN", .caption = "Again"});
  CatalogueSpec notAMenu = sampleSpec();
  notAMenu.menuBar.menus.append("ID_Open");
  for (const CatalogueSpec& spec : {unknownMember, unknownOnBar, duplicate, notAMenu}) {
    EXPECT_THROW(ToolCatalogue{spec}, AppError);
  }
}

}  // namespace
}  // namespace qx
