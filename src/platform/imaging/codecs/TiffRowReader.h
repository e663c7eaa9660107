#pragma once
// The rows of a 1-bit TIFF decoded band by band as they are asked for, so that a long log
// can be gone through (printed) without holding the whole image: only the band asked for
// is in memory. Strips of a modest size are decoded whole, the last one kept for the next
// band; a file of one huge strip is decoded row by row through libtiff's scanline
// interface, which starts the strip again when an earlier row is asked for.

#include "platform/imaging/RowSource.h"
#include "platform/imaging/codecs/TiffHandle.h"
#include "platform/imaging/codecs/TiffReader.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace qx::imageio {

class TiffRowReader : public RowSource {
 public:
  // Opens page 1 of a TIFF with the checks of every decode. Returns nullptr when the page
  // is not a 1-bit image in strips (those are loaded whole instead); throws AppError as
  // load() does for a file it refuses.
  static std::unique_ptr<TiffRowReader> open(const QString& path);

  int width() const override { return layout_.width; }
  int height() const override { return layout_.height; }
  int bits() const override { return 1; }
  double xRes() const override { return xRes_; }
  double yRes() const override { return yRes_; }
  // Throws AppError(CorruptFile) when the rows do not decode.
  QImage rows(int top, int rows) override;

 private:
  explicit TiffRowReader(const QString& path);

  QString path_;
  TiffHandle tif_;
  TiffLayout layout_;
  QVector<QRgb> palette_;
  qint64 scanline_ = 0;
  uint32_t rowsPerStrip_ = 0;  // 0: read row by row
  std::vector<uchar> strip_;   // the last strip decoded
  qint64 stripIndex_ = -1;
  double xRes_ = 0;
  double yRes_ = 0;
};

}  // namespace qx::imageio
