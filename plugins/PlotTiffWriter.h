#pragma once
// Writes a rendered log plot as a TIFF file a band of rows at a time: each band is drawn,
// reduced to 1 bit (or 8-bit grey) and compressed as one strip before the next is drawn,
// so the whole image is never held in memory. The file goes through a temporary file in
// the same folder and a rename: a failed or abandoned conversion leaves no file behind
// and an existing file whole.

#include "LogPlotRenderer.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QString>
#include <functional>

namespace qx {

class PlotTiffWriter {
 public:
  // TIFF compression codes the converter accepts.
  static constexpr int kNone = 1;
  static constexpr int kG4 = 4;
  static constexpr int kPackBits = 32773;
  static bool isKnownCompression(int code) { return code == kNone || code == kG4 || code == kPackBits; }

  // Throws AppError (WriteFailed, FileAccess, UnsupportedFeature for an unknown
  // compression). G4 plots are always 1 bit per pixel; the others follow the plot's
  // options. progress(percent) may return false to stop (AppError Cancelled).
  static void write(const LogPlotRenderer& renderer, const QString& path, int compression,
                    const imageio::CommentFields& comments, const std::function<bool(int)>& progress = {});

  static constexpr int kBandRows = 128;
};

}  // namespace qx
