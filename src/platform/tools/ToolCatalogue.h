#pragma once
// A window's catalogue of tools: every menu entry, toolbar button, toolbar field and
// context menu of the window, addressed by tool id (ids compare without regard to case).
// Built from a table (ToolSpec); one QAction per tool, shared by all its placements.
// Operations on an id the catalogue does not hold do nothing; queries return empty values.

#include "platform/tools/ToolField.h"
#include "platform/tools/ToolDefinitions.h"

#include <QHash>
#include <QMainWindow>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QBoxLayout;
class QMenu;
class QPoint;

namespace qx {

class ToolCatalogue : public QObject {
  Q_OBJECT

 public:
  // Throws AppError when the table names an unknown or duplicate id.
  explicit ToolCatalogue(const CatalogueSpec& spec, QObject* parent = nullptr);
  ~ToolCatalogue() override;

  // Puts the menu bar and the toolbars (in table order, object names = names) on a main
  // window, which takes them over.
  void install(QMainWindow* window);
  // For windows that are not main windows: the menu bar becomes the layout's menu bar and
  // the toolbars its first widgets. The layout must already be set on its window.
  void install(QBoxLayout* layout);
  // Docks a toolbar of the installed main window again, after the other toolbars.
  void dockToolBar(const QString& name);

  bool contains(const QString& id) const;
  const ToolSpec* toolSpec(const QString& id) const;
  QStringList ids() const;  // in table order
  QAction* action(const QString& id) const;
  QMenu* menu(const QString& id) const;
  QMenuBar* menuBar() const { return menuBar_; }
  QToolBar* toolBar(const QString& name) const;
  QStringList toolBarNames() const;

  bool isEnabled(const QString& id) const;
  void setEnabled(const QString& id, bool enabled);
  bool isVisible(const QString& id) const;
  // Hiding a menu of the menu bar removes it from the bar; it still pops up as a context menu.
  void setVisible(const QString& id, bool visible);
  // State buttons: 1 pressed, 0 up. Pressing one of a group releases the others.
  int state(const QString& id) const;
  void setState(const QString& id, int state);

  QString caption(const QString& id) const;
  // Sets the caption of every placement of the tool.
  void setCaption(const QString& id, const QString& caption);
  // Sets the caption of the tool's placement in one menu only.
  void setMenuCaption(const QString& menuId, const QString& toolId, const QString& caption);
  QString menuCaption(const QString& menuId, const QString& toolId) const;
  // The action shown for the tool in that menu (differs from action() after setMenuCaption).
  QAction* menuPlacement(const QString& menuId, const QString& toolId) const;

  QString tooltip(const QString& id) const;
  void setTooltip(const QString& id, const QString& tooltip);
  QString tag(const QString& id) const;
  void setTag(const QString& id, const QString& tag);

  // Edit and combo boxes (labels: their caption).
  QString text(const QString& id) const;
  void setText(const QString& id, const QString& text);
  int selectedIndex(const QString& id) const;
  void setSelectedIndex(const QString& id, int index);
  void addItem(const QString& id, const QString& item);
  // Replaces a combo box's list at once; nothing is selected afterwards.
  void setItems(const QString& id, const QStringList& items);
  void clearItems(const QString& id);
  int itemCount(const QString& id) const;
  QStringList items(const QString& id) const;
  // Typed keys of an edit or combo box pass this filter first (0 drops the key).
  void setKeyFilter(const QString& id, ToolKeyFilter filter);

  bool isToolBarVisible(const QString& name) const;
  void setToolBarVisible(const QString& name, bool visible);

  // Shows a menu tool at a screen position.
  void popupMenu(const QString& id, const QPoint& globalPos);

 signals:
  // A button, state button (after its state changed) or menu entry was clicked.
  void toolClicked(const QString& id);
  // A menu is about to open.
  void menuAboutToShow(const QString& id);
  // The user changed the text of an edit or combo box.
  void textChanged(const QString& id, const QString& text);
  // A key reached an edit or combo box (8 Backspace, 9 Tab, 13 Enter, 27 Esc, 127 Delete,
  // else the character).
  void keyPressed(const QString& id, int key);
  // The user chose an item of a combo box.
  void selectionChanged(const QString& id, int index);
  // An edit or combo box lost the keyboard focus.
  void fieldLeft(const QString& id);

 private:
  struct Tool;
  struct Bar {
    QString name;
    QPointer<QToolBar> bar;
    bool visible = true;
  };

  Tool* find(const QString& id) const;
  Tool& require(const QString& id, const QString& where) const;
  void createTool(const ToolSpec& spec);
  void fillMenu(Tool& menuTool);
  void buildMenuBar(const MenuBarSpec& spec);
  void buildToolBar(const ToolBarSpec& spec);
  QAction* proxyFor(Tool& menuTool, Tool& tool);
  const Bar* findBar(const QString& name) const;

  std::vector<std::unique_ptr<Tool>> tools_;
  QHash<QString, Tool*> byId_;
  QHash<QString, QActionGroup*> groups_;
  QPointer<QMenuBar> menuBar_;
  QList<Bar> bars_;
  QPointer<QMainWindow> window_;
};

}  // namespace qx
