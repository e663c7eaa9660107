#pragma once
// JPEG files through libjpeg: 8-bit grey or 24-bit colour, the JFIF density as the
// resolution and the comment segment as comment field 3.

#include "platform/imaging/FileFormat.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QString>

class QIODevice;

namespace qx::imageio {

// With comment, the comment segments (as readJpegComment gives them) from the same read.
FileInfo jpegFileInfo(const QString& path, QString* comment = nullptr);
// The same read from file, already open for reading (path names it in messages).
FileInfo jpegFileInfo(QIODevice* file, const QString& path, QString* comment);
Raster loadJpeg(const QString& path, const ProgressFn& progress);
// The text of the comment segments (joined when there are several); empty when none.
QString readJpegComment(const QString& path);
// Writes the image as 8-bit grey or 24-bit colour JPEG at the toolkit quality factor
// (2 = best quality .. 255 = smallest file) to path (a fresh temporary file).
void saveJpeg(const Raster& image, const QString& path, int bits, int qualityFactor, const QString& comment,
              const ProgressFn& progress);
// libjpeg quality (1..100) of a toolkit quality factor.
int jpegQuality(int qualityFactor);

}  // namespace qx::imageio
