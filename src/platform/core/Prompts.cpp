#include "platform/core/Prompts.h"

#include "platform/core/ScriptedPrompts.h"

namespace qx {

namespace {
// Until the application installs its dialogs, answers come from a silent scripted set,
// so that code run without a window (command-line reports, tests) never blocks.
ScriptedPrompts& fallbackPrompts() {
  static ScriptedPrompts fallback;
  return fallback;
}
Prompts* current = nullptr;
}  // namespace

Prompts& prompts() { return current ? *current : fallbackPrompts(); }

void setPrompts(Prompts* p) { current = p; }

QList<QPair<QString, QString>> splitFilter(const QString& filter) {
  QList<QPair<QString, QString>> out;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) continue;
    out.append({parts[i], parts[i + 1]});
  }
  return out;
}

}  // namespace qx
