#pragma once
// Where an image file keeps its depth registration pairs: inside a TIFF in a private tag
// (kDepthPairsTag), beside any other format in a side file named after the whole image
// file name plus ".qxdepth" ("log.jpg" keeps "log.jpg.qxdepth"), so that images of the
// same name in different formats never share one. The text itself is opaque here.

#include "platform/imaging/UnreadStoredText.h"

#include <QByteArray>
#include <QString>

namespace qx::imageio {

// Stored pairs texts longer than this are not depth pairs and are not read.
constexpr qint64 kMaxDepthPairsBytes = 4 * 1024 * 1024;

QString depthPairsSideFile(const QString& imagePath);

// Depth pairs stored with an image file that could not be read (also a text too long to
// be depth pairs).
using UnreadDepthPairs = UnreadStoredText;

// The stored bytes as they are, whatever their length up to kMaxKeptDepthPairsBytes
// (longer side files give nothing). Sets *error when a side file that exists cannot be
// read. A TIFF that cannot be opened gives nothing.
constexpr qint64 kMaxKeptDepthPairsBytes = qint64(256) * 1024 * 1024;
QByteArray readStoredDepthPairsBytes(const QString& imagePath, bool tiffFamily, QString* error);

// The stored text (empty when there is none, it cannot be read or it is too long to be
// depth pairs). tiffFamily: the tag of the file, else its side file.
QByteArray readDepthPairsText(const QString& imagePath, bool tiffFamily);

// Stores the text: in the TIFF's tag in place, else in the side file through a temporary
// file and a rename. An empty text removes the tag or the side file. Throws AppError
// when the file cannot be written.
void writeDepthPairsText(const QString& imagePath, bool tiffFamily, const QByteArray& text);

}  // namespace qx::imageio
