#pragma once
// Texts and figures of the workspace that need no window.

#include "platform/imaging/Raster.h"

#include <QString>

namespace qx {

// " Image Properties : ..." line of the status panel; empty for no image.
QString imagePropertiesText(const Raster& image);

// "Insufficient Memory To Load Image!" text for a file needing `bytes`.
QString insufficientMemoryText(const QString& fileName, qint64 bytes);
// The "is a 'Large' file" question for a file needing `bytes`.
QString largeFileQuestion(const QString& path, qint64 bytes);

// How the workspace's memory check treats a large file: it asks the question, or refuses
// the file without asking. When it does not ask, it reports what it found: a large file it
// refused, or a file whose needs it could not read (which it lets through).
enum class LargeFileCheck { Ask, DoNotAsk, FoundLarge, Unreadable };

// Pixels of the gap between panes for a screen of the given width in pixels, in twips.
inline int paneGapTwips(int screenWidthPixels) { return 2 * (screenWidthPixels / 50); }

// The zoom list rule: the text's number, 10 for zero or less, 0 when it is no number.
// `fixedText` receives the text the field should then show (unchanged when empty).
double zoomListPercent(const QString& text, QString* fixedText = nullptr);

}  // namespace qx
