#pragma once
// The frame's open dialog for raster files and the save dialog that names a converted PDS
// file. Both go through prompts(), so tests answer them from a script.

#include "platform/core/Prompts.h"

#include <QString>
#include <QStringList>

namespace qx {

class SettingsStore;

// The open dialog's answer: the chosen files as full paths in the dialog's order.
struct OpenAnswer {
  bool cancelled = false;  // cancelled, or too many files chosen
  QStringList paths;       // empty after a cancel or an error

  // The answer as text: " " when cancelled, empty when nothing was chosen, else the
  // dialog text of answerText().
  QString text() const;
};

// The longest answer the dialog can hold; an answer that reaches it counts as too many files.
constexpr int kMaxOpenAnswerLength = 32767;

// The answer in the dialog's text form: the single path, or for several files the folder
// (without its trailing "/") and each name, separated by NUL characters.
QString answerText(const QStringList& paths);

// "TIFF Files|*.tif;*.tiff|" (with PDS files when the converter is known) followed by the
// JPG, BMP and metafile rows of the save-format table.
QString openFilter(bool converterKnown);

// The filter entry an extension selects (1 TIFF/PDS, 2 JPG, 3 BMP, 4 metafiles), 0 for any
// other extension.
int filterEntryForExtension(const QString& extension);

// The request the open dialog is shown with. tifFile is the file last opened or saved: its
// extension selects the file type (another extension keeps the dialog's current one) and
// it is proposed when it exists.
FileDialogRequest openDialogRequest(int maxOpen, const QString& tifFile, bool converterKnown);

// Shows the open dialog: one file when maxOpen is 1, otherwise several. The proposal comes
// from the setting "tifFile" (default: the program folder's "tvk.tif").
OpenAnswer open_Raster(int maxOpen, const SettingsStore& settings, bool converterKnown);

// Asks where a converted PDS file goes, proposing the given path. " " when cancelled; the
// empty text after an error.
QString askConvertedTiffName(const QString& proposal);

}  // namespace qx
