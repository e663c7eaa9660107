/*
 * Builds the status and message texts from an image or a byte count, and bounds a typed zoom
 * percentage; the functions are independent and keep no state.
 */
#include "workspace/MemoryCheck.h"

namespace qx {

namespace {
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }
}  // namespace

QString imagePropertiesText(const Raster& image) {
  if (image.isNull()) return {};
  // A resolution of 0 or less is taken as 1, so the inch figures never divide by zero; the DPI
  // shown is still the raw xRes, rounded.
  const double xr = image.xRes() > 0 ? image.xRes() : 1;
  const double yr = image.yRes() > 0 ? image.yRes() : 1;
  return QStringLiteral(" Image Properties : ") + QLatin1Char(' ') + fixed(image.width() / xr, 2) + QStringLiteral(" W x ") +
         fixed(image.height() / yr, 2) + QStringLiteral(" H (in) : ") + QLatin1Char(' ') + QString::number(image.width()) +
         QStringLiteral(" W x ") + QString::number(image.height()) + QStringLiteral(" H (dots)  : ") +
         QString::number(qRound(image.xRes())) + QStringLiteral(" DPI : ") + QString::number(image.bits()) +
         QStringLiteral(" bit color");
}

QString insufficientMemoryText(const QString& fileName, qint64 bytes) {
  // Megabytes here are decimal (1000000 bytes) and the sign is dropped; below 2 MB three decimals
  // show, e.g. 1500000 bytes gives 1.500, while 25400000 gives 25.
  const double mb = double(qAbs(bytes)) / 1000000.0;
  const QString amount = mb < 2 ? fixed(mb, 3) : fixed(mb, 0);
  return fileName + QStringLiteral(" requires ~") + amount +
         QStringLiteral(" Mbytes of memory, which is more than is currently available. ") + QStringLiteral("\r\r") +
         QStringLiteral("Hint: Create the image file again, reduce DPI resolution or use Black and White (G4 compression). ");
}

QString largeFileQuestion(const QString& path, qint64 bytes) {
  return path + QStringLiteral("\r\n\r\n") + QStringLiteral("is a 'Large' file, requiring ") + fixed(double(bytes) / 1000000.0, 0) +
         QStringLiteral(" Mbytes of memory. Do you want to continue loading it? ");
}

double zoomListPercent(const QString& text, QString* fixedText) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Text that is no number gives 0 and leaves fixedText untouched.
  if (!ok) return 0;
  if (v <= 0) {
    if (fixedText) *fixedText = QStringLiteral("10");
    return 10;
  }
  if (v >= 400) {
    // The field gives way and the largest zoom is applied.
    if (fixedText) *fixedText = QStringLiteral("100");
    return 400;
  }
  return v;
}

}  // namespace qx
