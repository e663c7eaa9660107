/*
 * Writes a window placement as "state|left|top|width|height" text and reads one back, fitting the
 * stored rect to the current screen or falling back to maximised or centred when the text does not
 * fit.
 */
#include "platform/settings/WindowPlacement.h"

#include "platform/settings/SettingsStore.h"

#include <QStringList>

namespace qx {

QString windowPlacementText(int state, const QRect& r) {
  return QStringLiteral("%1|%2|%3|%4|%5").arg(state).arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

WindowPlacement placementFromText(const QString& text, int screenWidth, int screenHeight) {
  WindowPlacement p;
  if (text.isEmpty()) return p;
  const QStringList f = text.split(QLatin1Char('|'));
  // Text that does not split into five fields, such as "2|0|0", maximises.
  if (f.size() != 5) {
    p.action = WindowPlacement::Action::Maximize;
    return p;
  }
  const int state = int(leadingNumber(f[0]));
  int left = int(leadingNumber(f[1]));
  int top = int(leadingNumber(f[2]));
  int width = int(leadingNumber(f[3]));
  int height = int(leadingNumber(f[4]));
  if (left > screenWidth || left < 0) left = 0;
  if (top > screenHeight || top < 0) top = 0;
  // Checked after the origin fix: a width or height under 500 twips centres the window, even for a
  // maximised state.
  if (width < 500 || height < 500) return p;  // normal and centred by the caller
  // Example: a width of 30000 on a screen 19200 twips wide becomes 19200 from left 0.
  if (width > screenWidth) {
    width = screenWidth;
    left = 0;
  }
  if (height > screenHeight) {
    height = screenHeight;
    top = 0;
  }
  // Any nonzero state maximises, so a minimised window (1) comes back maximised like 2.
  if (state != 0) {
    p.action = WindowPlacement::Action::Maximize;
    return p;
  }
  p.action = WindowPlacement::Action::Normal;
  p.rect = QRect(left, top, width, height);
  return p;
}

}  // namespace qx
