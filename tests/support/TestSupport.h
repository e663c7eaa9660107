#pragma once
// Shared helpers of the test programs.

#include "platform/core/Prompts.h"
#include "platform/imaging/Raster.h"

#include <QString>
#include <QTemporaryDir>

namespace qx::test {

// A folder removed when the test program ends; QUORLEX_HOME points at it.
QString programFolder();

// A fresh empty folder for one test.
class TempFolder {
 public:
  TempFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

// A small image of the given depth with a known pattern: each pixel's value depends on
// x and y so that any shift, flip or lost row shows.
Raster patternRaster(int width, int height, int bits, double dpi = 200);

// True when both images have the same size, depth and pixel colours.
bool sameImage(const Raster& a, const Raster& b);

// The answer of a file dialog in which the user chose one file with the given type entry.
FileDialogResult chosenFile(const QString& path, int filterIndex = 1);

// Writes bytes to a file (fixtures of damaged files).
void writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

}  // namespace qx::test
