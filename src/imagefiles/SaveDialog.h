#pragma once
// The save dialog of image files: eight file types, each offered in one or more variants
// (compression, depth). Every variant is one entry of the dialog's type filter, so the
// chosen filter entry alone tells the format code and bits to write.

#include <QList>
#include <QString>

#include "platform/core/Prompts.h"

namespace qx {

// One variant of the dialog: a filter entry.
struct SaveChoice {
  int entry = 0;      // the file type, 1..8 (TIFF 1 bit, 8 bit, 24 bit, JPEG colour,
                      // JPEG grey, BMP 24 bit, BMP 8 bit, WMF)
  QString name;       // the filter entry's caption
  QString pattern;    // "*.tif;*.tiff"
  int format = 0;     // FileFormat code written
  int bits = 0;       // bits per pixel written
  QString extension;  // "tif", "jpg", "bmp", "wmf": added to a name without one, and
                      // the extension of every file written by "save all"
};

// The variants in the order of the filter: the eight types in order, each type's variants
// together.
const QList<SaveChoice>& saveChoices();

// The filter of the dialog: "caption|pattern|caption|pattern..." of every variant.
QString saveDialogFilter();

// The 1-based filter entry preselected for an image to be saved with the format code and
// bits, or 0 when the combination has no preselection (the dialog keeps its own default).
int preselectedChoice(int format, int bits);

// The variant of a 1-based filter entry; null for an entry outside the list.
const SaveChoice* choiceAt(int filterIndex);

inline const QString kSaveImageTitle = QStringLiteral("Save Image File");
inline const QString kSaveAllTitle = QStringLiteral("Save All Image Files As New Format");
inline const QString kSaveAllProposal = QStringLiteral("new format file");

// The request the dialog is shown with: title, Help button (save dialog topic), the
// proposed name when not empty, the filter and the preselection for format and bits.
FileDialogRequest saveDialogRequest(const QString& title, const QString& proposedName, int format, int bits);

// What the user chose.
struct SaveDialogAnswer {
  bool cancelled = true;
  QString path;       // the chosen name; the variant's extension added when it had none
  int format = 0;     // the chosen variant's format and bits; the ones the dialog was shown
  int bits = 0;       // with when it reported an entry outside the list
  int entry = 0;      // the file type 1..8 of the chosen variant; 0 outside the list
  QString extension;  // the chosen variant's extension; empty outside the list
};

// Shows the dialog through prompts().
SaveDialogAnswer showSaveDialog(const QString& title, const QString& proposedName, int format, int bits);

}  // namespace qx
