// Printing files side by side to a PDF without a window.

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/printing/PdfTools.h"
#include "printing/BatchPrint.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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
