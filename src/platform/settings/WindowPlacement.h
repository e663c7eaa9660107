#pragma once
// The stored position of a tool window: state, left, top, width, height (twips) joined by
// "|", and the rules that turn such a text back into a placement on the current screen.

#include <QRect>
#include <QString>

namespace qx {

struct WindowPlacement {
  enum class Action {
    Maximize,  // show maximised
    Normal,    // normal state at rect
    Center,    // normal state, centred by the caller (the text was not usable)
  };
  Action action = Action::Center;
  QRect rect;  // twips, for Action::Normal
  // What restoreWindowPlacement returns: true when the window was placed from the text.
  bool placed() const { return action != Action::Center; }
};

// state 0 normal, 1 minimised, 2 maximised; the rect in twips.
QString windowPlacementText(int state, const QRect& twips);

// Applies the stored text to a screen of the given size in twips.
WindowPlacement placementFromText(const QString& text, int screenWidth, int screenHeight);

// Twips of one pixel at the given logical dots per inch.
inline double twipsPerPixel(double dpi) { return dpi > 0 ? 1440.0 / dpi : 15.0; }

}  // namespace qx
