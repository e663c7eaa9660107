/*
 * Implements the test prompts. Each dialog method first appends a Record of its kind, title and
 * request to records_, then takes the next planned answer from the queue for that kind. When
 * nothing is planned, a message gets the request's default button, a file dialog gets a default
 * FileDialogResult (not accepted, no paths), and a colour or font chooser returns false with its
 * argument untouched. Queues are read front first, so answers must be planned in the order the
 * code under test asks.
 */
#include "platform/core/ScriptedPrompts.h"

namespace qx {

Answer ScriptedPrompts::message(const MessageRequest& request) {
  Record r;
  r.kind = QStringLiteral("message");
  r.text = request.text;
  r.title = request.title;
  r.message = request;
  records_.append(r);
  // One planned answer is used per message, whatever its buttons: planning Yes then No answers the
  // first two messages in that order.
  if (!answers_.empty()) {
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  return request.defaultAnswer;
}

FileDialogResult ScriptedPrompts::openFiles(const FileDialogRequest& request) {
  Record r;
  r.kind = QStringLiteral("open");
  r.title = request.title;
  r.file = request;
  records_.append(r);
  if (files_.empty()) return {};
  FileDialogResult f = files_.front();
  files_.pop_front();
  return f;
}

FileDialogResult ScriptedPrompts::saveFile(const FileDialogRequest& request) {
  Record r;
  r.kind = QStringLiteral("save");
  r.title = request.title;
  r.file = request;
  records_.append(r);
  if (files_.empty()) return {};
  FileDialogResult f = files_.front();
  files_.pop_front();
  return f;
}

bool ScriptedPrompts::chooseColor(QColor& color, const QString& title) {
  Record r;
  r.kind = QStringLiteral("color");
  r.title = title;
  records_.append(r);
  if (colors_.empty()) return false;
  color = colors_.front();
  colors_.pop_front();
  return true;
}

bool ScriptedPrompts::chooseFont(QFont& font, const QString& title) {
  Record r;
  r.kind = QStringLiteral("font");
  r.title = title;
  records_.append(r);
  if (fonts_.empty()) return false;
  font = fonts_.front();
  fonts_.pop_front();
  return true;
}

QStringList ScriptedPrompts::titles() const {
  QStringList out;
  for (const Record& r : records_) out << r.title;
  return out;
}

QStringList ScriptedPrompts::texts() const {
  QStringList out;
  for (const Record& r : records_) out << r.text;
  return out;
}

// Planned answers are dropped along with the records, so a test that clears between steps must
// plan again.
void ScriptedPrompts::clear() {
  records_.clear();
  answers_.clear();
  files_.clear();
  colors_.clear();
  fonts_.clear();
}

// Keeps whatever prompts() returns now, the installed set or the silent fallback, and the
// destructor puts it back; nested scopes therefore restore correctly only when they end in reverse
// order.
ScopedScriptedPrompts::ScopedScriptedPrompts() : previous_(&prompts()) { setPrompts(this); }

ScopedScriptedPrompts::~ScopedScriptedPrompts() { setPrompts(previous_); }

}  // namespace qx
