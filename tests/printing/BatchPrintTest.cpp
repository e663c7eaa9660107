// Printing files side by side to a PDF without a window.

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/printing/PageFigures.h"
#include "platform/printing/PdfTarget.h"
#include "platform/printing/PdfTools.h"
#include "platform/printing/PrintDocument.h"
#include "platform/printing/Printers.h"
#include "printing/BatchPrint.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <gtest/gtest.h>
#include <tiffio.h>

using namespace qx;

namespace {

// A 1-bit log of the given inches at 100 dpi saved as a G4 TIFF with a well name.
QString writeLog(const QString& path, double widthIn, double heightIn, const QString& well) {
  Raster r(int(widthIn * 100), int(heightIn * 100), 1);
  r.setResolution(100, 100);
  r.fill(qRgb(255, 255, 255));
  for (int y = 0; y < r.height(); y += 50)
    for (int x = 0; x < r.width(); ++x) r.setPixelIndex(x, y, 0);
  imageio::SaveOptions o;
  o.comments[3] = well;
  imageio::save(r, path, 29, 1, o);
  return path;
}

PrintOptions sized(int size, double percent = 100, double margin = 0) {
  PrintOptions o;
  o.size = size;
  o.percent = percent;
  o.leftMargin = margin;
  return o;
}

}  // namespace

TEST(BatchPrint, FilesSideBySideToPdf) {
  if (!test::pdfToolsPresent()) GTEST_SKIP() << "poppler-utils missing";
  test::TempFolder dir;
  const QStringList files{writeLog(dir.file("a.tif"), 2, 30, "WELL A"), writeLog(dir.file("b.tif"), 3, 12, "WELL B")};
  const QString out = dir.file("out.pdf");
  for (const PrintOptions& o : {sized(PrintOptions::FullSize), sized(PrintOptions::HalfSize),
                                sized(PrintOptions::ScaleTo, 150, 0.5)}) {
    SCOPED_TRACE(o.size);
    const BatchPrintResult r = printFilesToPdf(files, out, o);
    EXPECT_EQ(test::pdfPageCount(out), r.pages);
    const QSizeF size = test::pdfPageSizeInches(out);
    EXPECT_NEAR(size.width(), r.page.paperWidthIn(), 0.01);
    int rowsA = 0, rowsB = 0;
    for (const auto& im : test::pdfImages(out)) {
      EXPECT_EQ(im.bpc, 1);
      (im.width == 200 ? rowsA : rowsB) += im.height;
    }
    EXPECT_EQ(rowsA, 3000);
    EXPECT_EQ(rowsB, 1200);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no temporary left
}

TEST(BatchPrint, BadInputRefusedAndOutputUntouched) {
  test::TempFolder dir;
  const QString good = writeLog(dir.file("a.tif"), 2, 5, "W");
  const QString out = dir.file("out.pdf");
  test::writeBytes(out, "previous");
  test::writeBytes(dir.file("bad.tif"), QByteArray("II*\0garbage", 11));
  struct Case {
    const char* name;
    QStringList files;
    PrintOptions options;
    QString output;
  };
  const Case cases[] = {
      {"scale 0", {good}, sized(PrintOptions::ScaleTo, 0), out},
      {"scale 501", {good}, sized(PrintOptions::ScaleTo, 501), out},
      {"negative margin", {good}, sized(PrintOptions::FullSize, 100, -1), out},
      {"margin wider than the paper", {good}, sized(PrintOptions::FullSize, 100, 40), out},
      {"missing file", {good, dir.file("none.tif")}, sized(PrintOptions::FullSize), out},
      {"damaged file", {dir.file("bad.tif")}, sized(PrintOptions::FullSize), out},
      {"no files", {}, sized(PrintOptions::FullSize), out},
      {"unwritable output", {good}, sized(PrintOptions::FullSize), "/nonexistent-folder/x.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      printFilesToPdf(c.files, c.output, c.options);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(test::readBytes(out), QByteArray("previous"));
  }
}

namespace {
// A PDF printer that refuses every new page after the first few: a printer failing mid-job.
class FailingPrinter : public QPrinter {
 public:
  explicit FailingPrinter(int pages) : QPrinter(QPrinter::HighResolution), pages_(pages) {}
  bool newPage() override { return --pages_ > 0 && QPrinter::newPage(); }

 private:
  int pages_;
};

// Overwrites the last quarter of the coded data of a TIFF's last strip with zero bytes,
// which no CCITT decoder accepts.
void damageTail(const QString& path) {
  TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
  ASSERT_NE(tif, nullptr);
  const uint32_t last = TIFFNumberOfStrips(tif) - 1;
  const qint64 offset = qint64(TIFFGetStrileOffset(tif, last));
  const qint64 bytes = qint64(TIFFGetStrileByteCount(tif, last));
  TIFFClose(tif);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(offset + bytes * 3 / 4);
  f.write(QByteArray(int(bytes - bytes * 3 / 4), '\0'));
}
}  // namespace

// A printer that fails in the middle of the document: the run stops with the printer's
// failure and the file that was there stays as it was.
TEST(BatchPrint, PrinterFailingMidJobLeavesTheFileAlone) {
  test::TempFolder dir;
  const Raster log = imageio::load(writeLog(dir.file("a.tif"), 2, 40, "W"));
  const QString out = dir.file("out.pdf");
  test::writeBytes(out, "previous");
  FailingPrinter printer(2);
  Printers::select(printer, Printers::pdfPrinterName(), out);
  const PageLayout layout({PrintedImage{log, "W", 0, {}}}, PrintOptions{}, PageFigures::of(printer));
  ASSERT_GT(layout.pageCount(), 3);
  try {
    PdfTarget target(printer, out);
    PrintDocument doc(printer);
    layout.print(doc, 1, layout.pageCount());
    doc.finish();
    target.commit();
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::PrintRender);
  }
  EXPECT_EQ(test::readBytes(out), QByteArray("previous"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A log read band by band whose later strips are damaged fails while its pages are being
// written: the error names the file and the output is left as it was, with no temporary.
TEST(BatchPrint, FileDamagedPastItsFirstPagesLeavesTheOutputAlone) {
  test::TempFolder dir;
  const QString path = writeLog(dir.file("long.tif"), 2, 60, "W");
  damageTail(path);
  const QString out = dir.file("out.pdf");
  test::writeBytes(out, "previous");
  try {
    printFilesToPdf({path}, out, PrintOptions{});
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), ErrorCode::CorruptFile);
    EXPECT_TRUE(e.text().contains("long.tif")) << e.text().toStdString();
  }
  EXPECT_EQ(test::readBytes(out), QByteArray("previous"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Band by band or loaded whole, a log prints the same pages.
TEST(BatchPrint, RowsReadBandByBandAreTheImageRows) {
  test::TempFolder dir;
  const QString path = writeLog(dir.file("a.tif"), 2, 8, "W");
  const Raster whole = imageio::load(path);
  std::unique_ptr<RowSource> rows = imageio::openRows(path);
  ASSERT_EQ(rows->height(), whole.height());
  EXPECT_EQ(rows->xRes(), 100);
  // Forwards, then back to an earlier row (the strip is started again).
  for (const int top : {0, 37, 300, 799, 5}) {
    const QImage band = rows->rows(top, 64);
    const QImage expected = whole.toImage(top, 64);
    ASSERT_EQ(band.size(), expected.size()) << top;
    EXPECT_EQ(band.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32)) << top;
  }
}
