#pragma once
// The frame's table of commands: every tool of the frame is bound here, once, by the command
// group that owns it, to the action its click runs (or to none: menus, fields and state
// buttons whose state others read). Tool ids compare without regard to case. The tools that
// need an image are those the registrations mark so; the frame switches them together.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace qx {

class CommandRegistry {
 public:
  enum class Needs { Nothing, Image };

  // A button: the action runs on every click.
  void bind(const QString& id, std::function<void()> action, Needs needs = Needs::Nothing);
  // A state button: the action gets the state after the click (pressed or released).
  void bindToggle(const QString& id, std::function<void(bool pressed)> action, Needs needs = Needs::Nothing);
  // A tool without an action of its own: a menu, a field, a state read elsewhere.
  void declare(const QString& id, Needs needs = Needs::Nothing);

  bool contains(const QString& id) const;
  // Runs the action bound to the id with the tool's state (1 pressed); false when the id is
  // not bound at all.
  bool run(const QString& id, int state) const;

  // Every bound id as spelled when bound, in the order of binding.
  QStringList ids() const { return ids_; }
  // The ids bound as needing an image, in the order of binding.
  QStringList imageToolIds() const;

 private:
  struct Entry {
    std::function<void(int)> action;  // empty: no action
    Needs needs = Needs::Nothing;
  };
  void add(const QString& id, Entry entry);

  QHash<QString, Entry> entries_;  // by lower-case id
  QStringList ids_;
};

}  // namespace qx
