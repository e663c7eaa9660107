/*
 * Keeps each tool twice: in a hash by lower-case id, for lookups without regard to case, and in a
 * list in binding order with the id's own spelling. bind and bindToggle both wrap their action
 * into one that takes an int, so run calls every entry the same way.
 */
#include "app/CommandRegistry.h"

#include <stdexcept>

namespace qx {

void CommandRegistry::add(const QString& id, Entry entry) {
  const QString key = id.toLower();
  // A second binding would silently take the first one's clicks.
  if (entries_.contains(key)) throw std::logic_error("tool bound twice: " + id.toStdString());
  entries_.insert(key, std::move(entry));
  ids_.append(id);
}

void CommandRegistry::bind(const QString& id, std::function<void()> action, Needs needs) {
  add(id, {[action = std::move(action)](int) { action(); }, needs});
}

void CommandRegistry::bindToggle(const QString& id, std::function<void(bool)> action, Needs needs) {
  // Only state 1 counts as pressed; 0 or any other value reaches the action as released.
  add(id, {[action = std::move(action)](int state) { action(state == 1); }, needs});
}

void CommandRegistry::declare(const QString& id, Needs needs) { add(id, {{}, needs}); }

bool CommandRegistry::contains(const QString& id) const { return entries_.contains(id.toLower()); }

bool CommandRegistry::run(const QString& id, int state) const {
  const auto it = entries_.constFind(id.toLower());
  if (it == entries_.constEnd()) return false;
  // A declared tool has no action, yet run still returns true because the id is bound.
  if (it->action) it->action(state);
  return true;
}

QStringList CommandRegistry::imageToolIds() const {
  QStringList ids;
  for (const QString& id : ids_)
    if (entries_.value(id.toLower()).needs == Needs::Image) ids.append(id);
  return ids;
}

}  // namespace qx
