/*
 * Reads facts back from a PDF by running the poppler tools pdfinfo, pdfimages and pdftoppm as
 * child processes and parsing their text output. Every query goes through run. When run fails it
 * returns an empty result, and the parsers then fall back to -1, an empty size, an empty list or a
 * null image.
 */
#include "platform/printing/PdfTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace qx::test {

namespace {
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // Allows two minutes; a timeout or a non-zero exit gives an empty string instead of partial
  // output.
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

bool pdfToolsPresent() {
  return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

int pdfPageCount(const QString& path) {
  const QString out = run(QStringLiteral("pdfinfo"), {path});
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSizeInches(const QString& path) {
  const QString out = run(QStringLiteral("pdfinfo"), {path});
  const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
  if (!m.hasMatch()) return {};
  // pdfinfo reports points, 72 to the inch: 612 x 792 pts gives 8.5 x 11 in.
  return QSizeF(m.captured(1).toDouble() / 72.0, m.captured(2).toDouble() / 72.0);
}

QList<PdfImageInfo> pdfImages(const QString& path) {
  QList<PdfImageInfo> out;
  const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split('\n');
  // Starts at 2 to pass the header line and its rule of dashes. Rows with fewer than 8 fields,
  // such as the empty last line, are skipped.
  for (int i = 2; i < lines.size(); ++i) {
    const QStringList f = lines[i].split(' ', Qt::SkipEmptyParts);
    if (f.size() < 8) continue;
    PdfImageInfo info;
    info.page = f[0].toInt();
    info.type = f[2];
    info.width = f[3].toInt();
    info.height = f[4].toInt();
    info.color = f[5];
    info.bpc = f[7].toInt();
    out << info;
  }
  return out;
}

QImage pdfPage(const QString& path, int page, int dpi) {
  QTemporaryDir dir;
  const QString stem = dir.filePath(QStringLiteral("page"));
  run(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                   QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                   QString::number(page), QStringLiteral("-singlefile"), path, stem});
  // With -singlefile and -gray, pdftoppm writes stem.pgm without a page number. The image is
  // loaded before the temporary folder is removed on return.
  return QImage(stem + QStringLiteral(".pgm"));
}

}  // namespace qx::test
