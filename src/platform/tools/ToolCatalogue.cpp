/*
 * Builds a window's menus, buttons, fields, menu bar and toolbars from a CatalogueSpec, then
 * serves every query and change by tool id. The constructor first creates every tool, then fills
 * the menus, then builds the menu bar and the toolbars, so a menu or bar may name a tool defined
 * later in the table; require throws AppError for ids it cannot find. tools_ owns the Tool records
 * in table order, while byId_ indexes them by case-folded id. A tool's one QAction serves all its
 * placements, except where setMenuCaption puts a proxy action into a single menu.
 */
#include "platform/tools/ToolCatalogue.h"

#include "platform/core/AppError.h"
#include "platform/tools/ToolIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace qx {

// One record per table entry; after createTool, action always points to the menu's own action, the
// ToolField itself, or a plain QAction.
struct ToolCatalogue::Tool {
  ToolSpec spec;
  QAction* action = nullptr;  // for a menu: the menu's own action
  QMenu* menu = nullptr;
  ToolField* field = nullptr;
  QString tooltip;
  QString tag;
  QHash<QMenu*, QAction*> menuPlacements;  // placements with a caption of their own
};

namespace {

// Keys of byId_ and groups_ are case-folded, so "FileOpen" and "FILEOPEN" reach the same entry.
QString fold(const QString& id) { return id.toCaseFolded(); }

bool isSeparator(const QString& entry) { return entry == kToolSeparator; }

// Shows a toolbar's separators that stand between two shown tools and hides the others
// (at either end, or next to another separator).
void tidySeparators(QToolBar* bar) {
  QAction* pending = nullptr;  // the first separator after the last shown tool
  bool toolBefore = false;
  // Example: for [Cut, -, Paste (hidden), -, Copy], Cut makes the first separator pending, the
  // second is hidden because one is already pending, and Copy shows the pending one, leaving Cut |
  // Copy.
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) {
      if (toolBefore && !pending) {
        pending = a;
      } else {
        a->setVisible(false);
      }
      continue;
    }
    // A hidden tool neither ends a run of separators nor counts as a tool before one.
    if (!a->isVisible()) continue;
    if (pending) pending->setVisible(true);
    pending = nullptr;
    toolBefore = true;
  }
  // A separator still pending after the last shown tool would end the bar, so it is hidden.
  if (pending) pending->setVisible(false);
}

// A menu placement with a caption of its own mirrors everything else of the tool.
void mirror(const QAction* from, QAction* to) {
  to->setEnabled(from->isEnabled());
  to->setVisible(from->isVisible());
  to->setCheckable(from->isCheckable());
  to->setChecked(from->isChecked());
  to->setIcon(from->icon());
  to->setToolTip(from->toolTip());
  to->setWhatsThis(from->whatsThis());
}

}  // namespace

ToolCatalogue::ToolCatalogue(const CatalogueSpec& spec, QObject* parent) : QObject(parent) {
  // All tools exist before any menu is filled, so a menu's members may appear after it in
  // spec.tools.
  for (const ToolSpec& tool : spec.tools) createTool(tool);
  for (auto& tool : tools_) {
    if (tool->menu) fillMenu(*tool);
  }
  buildMenuBar(spec.menuBar);
  for (const ToolBarSpec& bar : spec.toolBars) buildToolBar(bar);
}

ToolCatalogue::~ToolCatalogue() {
  // Bars not handed to a window are ours; menus never have a parent widget.
  for (const Bar& bar : bars_) {
    // QPointer turns null when a window has already destroyed the bar; a bar with a parent is left
    // to that parent.
    if (bar.bar && !bar.bar->parent()) delete bar.bar.data();
  }
  if (menuBar_ && !menuBar_->parent()) delete menuBar_.data();
  for (auto& tool : tools_) delete tool->menu;
}

void ToolCatalogue::createTool(const ToolSpec& spec) {
  // Rejected ids: an empty one, the separator "-", or one equal after case folding to an earlier
  // id, such as "Open" after "open".
  if (spec.id.isEmpty() || isSeparator(spec.id) || byId_.contains(fold(spec.id)))
    throw AppError(ErrorCode::MissingObject, QStringLiteral("Tool id \"%1\" is empty or not unique").arg(spec.id));
  auto tool = std::make_unique<Tool>();
  tool->spec = spec;
  tool->tooltip = spec.tooltip;
  Tool* t = tool.get();
  const QString id = spec.id;

  switch (spec.kind) {
    case ToolKind::Menu:
      // Created without a parent; the destructor deletes it.
      t->menu = new QMenu();
      t->menu->setObjectName(id);
      t->menu->setTitle(spec.caption);
      t->action = t->menu->menuAction();
      // The id is captured as spelled in the table, so each signal reports that spelling whatever
      // case a caller uses to look the tool up.
      connect(t->menu, &QMenu::aboutToShow, this, [this, id] { emit menuAboutToShow(id); });
      break;
    case ToolKind::Edit:
    case ToolKind::Combo:
    case ToolKind::Label:
      // ToolField is a QWidgetAction, so the field serves as the tool's action and creates a
      // widget for each menu or toolbar it is placed on.
      t->field = new ToolField(spec, this);
      t->action = t->field;
      t->action->setText(spec.caption);
      connect(t->field, &ToolField::edited, this, [this, id](const QString& text) { emit textChanged(id, text); });
      connect(t->field, &ToolField::keyTyped, this, [this, id](int key) { emit keyPressed(id, key); });
      connect(t->field, &ToolField::selected, this, [this, id](int index) { emit selectionChanged(id, index); });
      connect(t->field, &ToolField::left, this, [this, id] { emit fieldLeft(id); });
      break;
    case ToolKind::Button:
    case ToolKind::StateButton:
      t->action = new QAction(spec.caption, this);
      if (spec.kind == ToolKind::StateButton) {
        t->action->setCheckable(true);
        if (!spec.group.isEmpty()) {
          // A reference into groups_: the first state button of a group creates the group in
          // place, and later ones, matched after case folding, join it. ExclusiveOptional lets the
          // pressed button be released, leaving none pressed.
          QActionGroup*& group = groups_[fold(spec.group)];
          if (!group) {
            group = new QActionGroup(this);
            group->setObjectName(spec.group);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
          }
          group->addAction(t->action);
        }
      }
      connect(t->action, &QAction::triggered, this, [this, id] { emit toolClicked(id); });
      break;
  }

  QAction* a = t->action;
  a->setObjectName(id);
  a->setToolTip(spec.tooltip);
  a->setWhatsThis(spec.description);
  // PortableText parses the table's form, such as "Ctrl+O", independently of platform and
  // language.
  if (!spec.shortcut.isEmpty()) a->setShortcut(QKeySequence(spec.shortcut, QKeySequence::PortableText));
  if (!spec.icon.isEmpty()) a->setIcon(toolIcon(spec.icon));
  if (!spec.iconText.isEmpty()) a->setIconText(spec.iconText);
  if (spec.hidden) a->setVisible(false);

  // Registration comes last; the only throw is at the top, before anything is created.
  byId_.insert(fold(id), t);
  tools_.push_back(std::move(tool));
}

ToolCatalogue::Tool* ToolCatalogue::find(const QString& id) const { return byId_.value(fold(id), nullptr); }

ToolCatalogue::Tool& ToolCatalogue::require(const QString& id, const QString& where) const {
  Tool* tool = find(id);
  if (!tool) throw AppError(ErrorCode::MissingObject, QStringLiteral("Unknown tool \"%1\" in %2").arg(id, where));
  return *tool;
}

void ToolCatalogue::fillMenu(Tool& menuTool) {
  for (const QString& member : menuTool.spec.members) {
    if (isSeparator(member)) {
      menuTool.menu->addSeparator();
      continue;
    }
    Tool& tool = require(member, menuTool.spec.id);
    // A submenu is added through its own menu; every other tool adds its shared action, so one
    // QAction may stand in several menus and toolbars at once.
    if (tool.menu) {
      menuTool.menu->addMenu(tool.menu);
    } else {
      menuTool.menu->addAction(tool.action);
    }
  }
}

void ToolCatalogue::buildMenuBar(const MenuBarSpec& spec) {
  // Created without a parent: install hands it to a window or layout, and otherwise the destructor
  // deletes it.
  menuBar_ = new QMenuBar();
  menuBar_->setObjectName(spec.name);
  for (const QString& id : spec.menus) {
    Tool& tool = require(id, spec.name);
    // Only menu tools may stand on the menu bar; any other kind throws.
    if (!tool.menu) throw AppError(ErrorCode::MissingObject, QStringLiteral("\"%1\" on %2 is not a menu").arg(id, spec.name));
    menuBar_->addMenu(tool.menu);
  }
}

void ToolCatalogue::buildToolBar(const ToolBarSpec& spec) {
  auto* bar = new QToolBar(spec.name);
  bar->setObjectName(spec.name);
  for (const QString& entry : spec.placements) {
    if (isSeparator(entry)) {
      bar->addSeparator();
    } else {
      bar->addAction(require(entry, spec.name).action);
    }
  }
  // A separator shows only between two shown tools, so that tools hidden in a state
  // leave no run of separators behind.
  for (QAction* a : bar->actions())
    if (!a->isSeparator()) connect(a, &QAction::visibleChanged, bar, [bar] { tidySeparators(bar); });
  // Runs once now for tools hidden from the start; later visibility changes rerun it through the
  // connections above, which are dropped with the bar because it is their context.
  tidySeparators(bar);
  // An explicit hide of a widget without a parent creates no window, and it outlasts
  // the move into a window.
  if (spec.hidden) bar->hide();
  // visible records the wished state, which install and isToolBarVisible use until the bar has a
  // parent.
  bars_.append(Bar{spec.name, bar, !spec.hidden});
}

void ToolCatalogue::install(QMainWindow* window) {
  window_ = window;
  window->setMenuBar(menuBar_);
  // Every toolbar on a row of its own: a bar that grows (fields shown) never squeezes
  // another behind its overflow arrow.
  for (const Bar& bar : bars_) {
    // Entries are compared by address: every bar after the first gets a break before it, so each
    // one stands on its own top row.
    if (&bar != &bars_.first()) window->addToolBarBreak(Qt::TopToolBarArea);
    window->addToolBar(Qt::TopToolBarArea, bar.bar);
    // Applied after adding, when the bar has a parent and showing it opens no window of its own.
    bar.bar->setVisible(bar.visible);
  }
}

void ToolCatalogue::install(QBoxLayout* layout) {
  layout->setMenuBar(menuBar_);
  int position = 0;
  for (const Bar& bar : bars_) {
    // Positions 0, 1, 2 and so on put the bars above whatever the layout already holds, in table
    // order.
    layout->insertWidget(position++, bar.bar);
    bar.bar->setVisible(bar.visible);
  }
}

void ToolCatalogue::dockToolBar(const QString& name) {
  const Bar* bar = findBar(name);
  // Does nothing for an unknown name, a destroyed bar, or before install(QMainWindow*) has been
  // called.
  if (!bar || !bar->bar || !window_) return;
  QToolBar* b = bar->bar;
  // Already docked on a row of its own at the top: it stays where it is.
  const bool first = b == bars_.first().bar;
  if (window_->toolBarArea(b) == Qt::TopToolBarArea && !b->isFloating() && (first || window_->toolBarBreak(b))) return;
  // Read before removeToolBar, which hides the bar, so the visibility can be restored afterwards.
  const bool visible = !b->isHidden();
  window_->removeToolBar(b);
  // The new break puts the bar on a fresh row after the existing ones.
  window_->addToolBarBreak(Qt::TopToolBarArea);
  window_->addToolBar(Qt::TopToolBarArea, b);
  b->setVisible(visible);
}

bool ToolCatalogue::contains(const QString& id) const { return find(id) != nullptr; }

const ToolSpec* ToolCatalogue::toolSpec(const QString& id) const {
  const Tool* tool = find(id);
  return tool ? &tool->spec : nullptr;
}

QStringList ToolCatalogue::ids() const {
  QStringList list;
  // tools_ keeps table order, which byId_, being a hash, does not.
  for (const auto& tool : tools_) list.append(tool->spec.id);
  return list;
}

QAction* ToolCatalogue::action(const QString& id) const {
  const Tool* tool = find(id);
  return tool ? tool->action : nullptr;
}

QMenu* ToolCatalogue::menu(const QString& id) const {
  const Tool* tool = find(id);
  return tool ? tool->menu : nullptr;
}

const ToolCatalogue::Bar* ToolCatalogue::findBar(const QString& name) const {
  for (const Bar& bar : bars_) {
    if (bar.name.compare(name, Qt::CaseInsensitive) == 0) return &bar;
  }
  return nullptr;
}

QToolBar* ToolCatalogue::toolBar(const QString& name) const {
  const Bar* bar = findBar(name);
  return bar ? bar->bar.data() : nullptr;
}

QStringList ToolCatalogue::toolBarNames() const {
  QStringList names;
  for (const Bar& bar : bars_) names.append(bar.name);
  return names;
}

bool ToolCatalogue::isEnabled(const QString& id) const {
  const Tool* tool = find(id);
  // Every Tool has an action, so only the lookup can fail; unknown ids read false.
  return tool && tool->action->isEnabled();
}

void ToolCatalogue::setEnabled(const QString& id, bool enabled) {
  if (Tool* tool = find(id)) tool->action->setEnabled(enabled);
}

bool ToolCatalogue::isVisible(const QString& id) const {
  const Tool* tool = find(id);
  return tool && tool->action->isVisible();
}

void ToolCatalogue::setVisible(const QString& id, bool visible) {
  if (Tool* tool = find(id)) tool->action->setVisible(visible);
}

int ToolCatalogue::state(const QString& id) const {
  const Tool* tool = find(id);
  // Tools that cannot be checked always read 0.
  return tool && tool->action->isCheckable() && tool->action->isChecked() ? 1 : 0;
}

void ToolCatalogue::setState(const QString& id, int state) {
  Tool* tool = find(id);
  // Any nonzero state presses the button, and within a group the QActionGroup releases the others;
  // tools that cannot be checked ignore the call.
  if (tool && tool->action->isCheckable()) tool->action->setChecked(state != 0);
}

QString ToolCatalogue::caption(const QString& id) const {
  const Tool* tool = find(id);
  return tool ? tool->action->text() : QString();
}

void ToolCatalogue::setCaption(const QString& id, const QString& caption) {
  Tool* tool = find(id);
  if (!tool) return;
  tool->action->setText(caption);
  // Overwriting the proxies and clearing the field's per-container captions undoes every earlier
  // setMenuCaption, so all placements show the new caption.
  for (QAction* placement : std::as_const(tool->menuPlacements)) placement->setText(caption);
  if (tool->field) tool->field->clearCaptionOverrides();
}

// Gives the tool an action of its own in one menu: an existing proxy is reused, and nullptr comes
// back when the tool is not a direct member of that menu.
QAction* ToolCatalogue::proxyFor(Tool& menuTool, Tool& tool) {
  QMenu* menu = menuTool.menu;
  if (QAction* proxy = tool.menuPlacements.value(menu)) return proxy;
  if (!menu->actions().contains(tool.action)) return nullptr;
  auto* proxy = new QAction(tool.action->text(), this);
  proxy->setObjectName(tool.spec.id);
  mirror(tool.action, proxy);
  // Inserting before the main action and then removing it keeps the entry at the same position in
  // the menu.
  menu->insertAction(tool.action, proxy);
  menu->removeAction(tool.action);
  QAction* main = tool.action;
  // Changes to the main action, its checked state included, reach the proxy; a click on the proxy
  // triggers the main action, which emits toolClicked.
  connect(main, &QAction::changed, proxy, [main, proxy] { mirror(main, proxy); });
  connect(main, &QAction::toggled, proxy, [main, proxy] { mirror(main, proxy); });
  connect(proxy, &QAction::triggered, main, [main] { main->trigger(); });
  tool.menuPlacements.insert(menu, proxy);
  return proxy;
}

void ToolCatalogue::setMenuCaption(const QString& menuId, const QString& toolId, const QString& caption) {
  Tool* menuTool = find(menuId);
  Tool* tool = find(toolId);
  if (!menuTool || !menuTool->menu || !tool) return;
  if (tool->field) {
    tool->field->setCaptionIn(menuTool->menu, caption);
  } else if (tool->menu) {
    tool->action->setText(caption);  // a submenu has a single placement
  } else if (QAction* proxy = proxyFor(*menuTool, *tool)) {
    proxy->setText(caption);
  }
}

QString ToolCatalogue::menuCaption(const QString& menuId, const QString& toolId) const {
  const Tool* menuTool = find(menuId);
  const Tool* tool = find(toolId);
  if (!menuTool || !menuTool->menu || !tool) return {};
  if (tool->field) return tool->field->captionIn(menuTool->menu);
  if (QAction* proxy = tool->menuPlacements.value(menuTool->menu)) return proxy->text();
  // Without a proxy, the menu shows the main action's own text.
  return tool->action->text();
}

QAction* ToolCatalogue::menuPlacement(const QString& menuId, const QString& toolId) const {
  const Tool* menuTool = find(menuId);
  const Tool* tool = find(toolId);
  if (!menuTool || !menuTool->menu || !tool) return nullptr;
  if (QAction* proxy = tool->menuPlacements.value(menuTool->menu)) return proxy;
  // nullptr when the tool is not a direct member of that menu.
  return menuTool->menu->actions().contains(tool->action) ? tool->action : nullptr;
}

QString ToolCatalogue::tooltip(const QString& id) const {
  const Tool* tool = find(id);
  return tool ? tool->tooltip : QString();
}

void ToolCatalogue::setTooltip(const QString& id, const QString& tooltip) {
  Tool* tool = find(id);
  if (!tool) return;
  // The text is also kept in the record, and tooltip() returns that copy.
  tool->tooltip = tooltip;
  tool->action->setToolTip(tooltip);
}

QString ToolCatalogue::tag(const QString& id) const {
  const Tool* tool = find(id);
  return tool ? tool->tag : QString();
}

void ToolCatalogue::setTag(const QString& id, const QString& tag) {
  if (Tool* tool = find(id)) tool->tag = tag;
}

QString ToolCatalogue::text(const QString& id) const {
  const Tool* tool = find(id);
  // Only fields have text; a label's text is its caption.
  return tool && tool->field ? tool->field->fieldText() : QString();
}

void ToolCatalogue::setText(const QString& id, const QString& text) {
  Tool* tool = find(id);
  if (tool && tool->field) tool->field->setFieldText(text);
}

int ToolCatalogue::selectedIndex(const QString& id) const {
  const Tool* tool = find(id);
  // Non-fields read -1, the same as a field with nothing selected.
  return tool && tool->field ? tool->field->selectedIndex() : -1;
}

void ToolCatalogue::setSelectedIndex(const QString& id, int index) {
  Tool* tool = find(id);
  if (tool && tool->field) tool->field->setSelectedIndex(index);
}

void ToolCatalogue::addItem(const QString& id, const QString& item) {
  Tool* tool = find(id);
  if (tool && tool->field) tool->field->addItem(item);
}

void ToolCatalogue::setItems(const QString& id, const QStringList& items) {
  Tool* tool = find(id);
  if (tool && tool->field) tool->field->setItems(items);
}

void ToolCatalogue::clearItems(const QString& id) {
  Tool* tool = find(id);
  if (tool && tool->field) tool->field->clearItems();
}

// Counted from a copy of the list; 0 for non-fields and unknown ids.
int ToolCatalogue::itemCount(const QString& id) const { return int(items(id).size()); }

QStringList ToolCatalogue::items(const QString& id) const {
  const Tool* tool = find(id);
  return tool && tool->field ? tool->field->items() : QStringList();
}

void ToolCatalogue::setKeyFilter(const QString& id, ToolKeyFilter filter) {
  Tool* tool = find(id);
  if (tool && tool->field) tool->field->setKeyFilter(std::move(filter));
}

bool ToolCatalogue::isToolBarVisible(const QString& name) const {
  const Bar* bar = findBar(name);
  // Once the bar is placed, isHidden is asked rather than isVisible, which would read false for
  // every bar of a window not yet shown.
  if (!bar || !bar->bar) return false;
  // Before the bar is placed in a window only the wish is known.
  return bar->bar->parentWidget() ? !bar->bar->isHidden() : bar->visible;
}

void ToolCatalogue::setToolBarVisible(const QString& name, bool visible) {
  const Bar* found = findBar(name);
  if (!found || !found->bar) return;
  // findBar returns a const pointer into bars_; its offset from the start gives the index of the
  // entry to change.
  Bar& bar = bars_[found - bars_.constData()];
  // The wish is always stored, so install and isToolBarVisible see it even when the bar itself is
  // not touched below.
  bar.visible = visible;
  // Showing a bar without a parent would open it as a window of its own.
  if (bar.bar->parentWidget() || !visible) bar.bar->setVisible(visible);
}

void ToolCatalogue::popupMenu(const QString& id, const QPoint& globalPos) {
  Tool* tool = find(id);
  // Only menu tools pop up; globalPos is in screen coordinates.
  if (tool && tool->menu) tool->menu->popup(globalPos);
}

}  // namespace qx
