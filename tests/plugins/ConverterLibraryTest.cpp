// The converter library as a program loads it: every LAS fixture, good and awkward,
// through PlotwiseConvert; the TIFF it writes read back for its tags, its depth index
// against the LAS depths and its curves against the value tool's default scales.

#include "DefaultPlot.h"
#include "LasFile.h"
#include "LogPlotRenderer.h"
#include "PlotwiseConvert.h"
#include "platform/imaging/DepthIndex.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLibrary>
#include <gtest/gtest.h>
#include <cmath>

namespace qx {
namespace {

// Tests the converter shared library the way a host program uses it: the library is loaded once,
// its two C entry points are resolved, and every conversion goes through Library::run. Good LAS
// fixtures must yield a TIFF whose format, bit depth, size, resolution and comment fields agree
// with the run's reported size, and whose stored depth index agrees with the rows that LasFile and
// LogPlotRenderer compute in-process. A synthetic well checks that curve pixels lie where the
// value tool's default scales put them. Bad files and bad arguments must fail with a reason, leave
// an existing output untouched and leave no extra file behind.
QString fixture(const char* name) { return QStringLiteral(QX_TEST_DATA_DIR "/las/") + QLatin1String(name); }

// Holds the loaded library and its two function pointers; a pointer stays null when its symbol
// does not resolve, and ExportsOnlyItsEntryPoints asserts both before the other tests call through
// them.
struct Library {
  QLibrary lib{QStringLiteral(QX_CONVERTER_LIBRARY)};
  PlotwiseConvertFn convert = nullptr;
  PlotwiseConvertErrorFn error = nullptr;
  Library() {
    // QLibrary::resolve loads the library on first use and returns null if either the library or
    // the symbol cannot be found.
    convert = reinterpret_cast<PlotwiseConvertFn>(lib.resolve("PlotwiseConvert"));
    error = reinterpret_cast<PlotwiseConvertErrorFn>(lib.resolve("PlotwiseConvertError"));
  }
  // 0 on success, else the error number; reason gets the library's text.
  int run(const QString& in, const QString& out, int dpi, int compression, QString* reason = nullptr,
          int* width = nullptr, int* height = nullptr) {
    // w and h start at zero, so a failing call that never writes them reports a 0 by 0 size.
    int32_t w = 0, h = 0, status = 0;
    const int rc = convert(in.toUtf8().constData(), out.toUtf8().constData(), 0, 0, 0, 0, dpi, compression, &w, &h,
                           &status);
    // The error text is fetched after every call, successful ones too, so the good-case test can
    // require it to be empty; passing the buffer size lets the library bound its copy.
    char buffer[1024];
    error(buffer, sizeof buffer);
    if (reason) *reason = QString::fromUtf8(buffer);
    if (width) *width = w;
    if (height) *height = h;
    return rc;
  }
};

// A function-local static loads the library once, on first use, and every test shares it; a load
// failure therefore surfaces inside a test with errorString rather than before any test runs.
Library& library() {
  static Library l;
  return l;
}

TEST(ConverterLibrary, ExportsOnlyItsEntryPoints) {
  ASSERT_TRUE(library().convert) << qPrintable(library().lib.errorString());
  ASSERT_TRUE(library().error);
  // Any other symbol, here a C++ function name, must fail to resolve: only the two C entry points
  // may be visible to the host.
  EXPECT_FALSE(library().lib.resolve("_ZN2qx10convertLasERKNS_13LasConversionERKSt8functionIFbiEE"));
}

// compression is the code handed to the library, format and bits what queryFileInfo must report
// for the result, and well the expected comment field 3.
struct GoodCase {
  const char* file;
  int compression;
  int format;
  int bits;
  const char* well;
};

class ConvertsLas : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ConvertsLas, WritesADepthCalibratedPlot) {
  const GoodCase& c = GetParam();
  test::TempFolder folder;
  const QString out = folder.file(QStringLiteral("out.tif"));
  QString reason;
  int width = 0, height = 0;
  ASSERT_EQ(library().run(fixture(c.file), out, 150, c.compression, &reason, &width, &height), 0) << qPrintable(reason);
  EXPECT_TRUE(reason.isEmpty());

  const FileInfo info = imageio::queryFileInfo(out);
  EXPECT_EQ(info.format, c.format);
  EXPECT_EQ(info.bits, c.bits);
  EXPECT_EQ(info.width, width);
  EXPECT_EQ(info.height, height);
  // The width depends only on DefaultPlot::kWidthInches and the dpi, rounded to whole pixels,
  // whatever the well.
  EXPECT_EQ(width, int(std::lround(DefaultPlot::kWidthInches * 150)));
  EXPECT_DOUBLE_EQ(info.xRes, 150);

  const imageio::CommentFields comments = imageio::readComments(out);
  EXPECT_EQ(comments[3], QLatin1String(c.well));
  // Field 0 must match the text the layout builds for the same pixel size at 150 dpi.
  EXPECT_EQ(comments[0], LogPlotLayout::logicalSizeText(width, height, 150));

  // The stored index maps every LAS depth to the row the plot drew it at.
  const DepthIndex index = depthIndexFromText(comments[1], height);
  // rowOfDepth is dereferenced below, so the test stops unless both ends of the index were parsed
  // from field 1.
  ASSERT_TRUE(index.bothSet()) << qPrintable(comments[1]);
  const LasFile las = LasFile::read(fixture(c.file));
  // The renderer is built in-process with the same default options and dpi, so its layout gives
  // the row each depth should have been drawn at.
  const LogPlotRenderer renderer(las, DefaultPlot::options(las, 150));
  for (int row = 0; row < las.rowCount(); ++row) {
    const double depth = las.value(row, 0);
    // A twentieth of a row is the allowed difference between the stored index and the in-process
    // layout.
    EXPECT_NEAR(*index.rowOfDepth(depth), renderer.layout().rowOfDepth(depth), 0.05) << depth;
  }
  // Nothing but the result is left in the folder.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.tif")});
}

// The compression codes are TIFF's: 4 gives Group 4, 32773 PackBits and 1 no compression, each
// checked against the format read back.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ConvertsLas,
    ::testing::Values(GoodCase{"sample.las", 4, FileFormat::TiffG4, 1, "ANY ET AL OIL WELL #12"},
                      GoodCase{"sample_2.0.las", 32773, FileFormat::TiffPackBits, 1, "AAAAA_2"},
                      GoodCase{"sample_2.0_wrapped.las", 1, FileFormat::Tiff, 1, "ANY ET AL 12-34-12-34"},
                      GoodCase{"encodings_cp1252.las", 4, FileFormat::TiffG4, 1, "ANY ET AL OIL WELL #12"},
                      GoodCase{"1001178549.las", 4, FileFormat::TiffG4, 1, "COLLINGWOOD 1-28"}),
    [](const auto& info) {
      // Names drop the extension and turn every non-alphanumeric byte into '_', as gtest requires;
      // "sample_2.0_wrapped.las" becomes "sample_2_0_wrapped".
      std::string n = info.param.file;
      n = n.substr(0, n.rfind('.'));
      for (char& ch : n)
        if (!isalnum(uchar(ch))) ch = '_';
      return n;
    });

// A synthetic well whose gamma ray climbs 0..150 and whose deep resistivity climbs a
// decade a metre: the value tool, reading at the drawn pixel, gives the LAS value back.
TEST(ConverterLibrary, CurvesSitWhereTheValueToolReadsTheirValues) {
  // STRT 100 to STOP 110 at STEP 0.5 gives 21 depth steps, matching the loop from 0 to 20 below.
  QByteArray las =
      "~VERSION\n VERS. 2.0 : v\n WRAP. NO : w\n~WELL\n STRT.M 100 : s\n STOP.M 110 : s\n STEP.M 0.5 : s\n"
      " NULL. -999.25 : n\n WELL. VALUE TEST : w\n~CURVE\n DEPT.M : d\n GR.GAPI : g\n ILD.OHMM : r\n~A\n";
  // GR is i * 7.5, so 0 to 150; ILD is 0.2 * 10^(i/5), a tenfold rise every five steps (2.5 m),
  // reaching 2000 at i = 20.
  for (int i = 0; i <= 20; ++i)
    las += QByteArray::number(100 + i * 0.5) + ' ' + QByteArray::number(i * 7.5) + ' ' +
           QByteArray::number(0.2 * std::pow(10.0, i / 5.0)) + '\n';
  test::TempFolder folder;
  test::writeBytes(folder.file(QStringLiteral("w.las")), las);
  const QString out = folder.file(QStringLiteral("w.tif"));
  QString reason;
  ASSERT_EQ(library().run(folder.file(QStringLiteral("w.las")), out, 200, 4, &reason), 0) << qPrintable(reason);
  const Raster image = imageio::load(out);
  const DepthIndex index = depthIndexFromText(imageio::readComments(out)[1], image.height());
  // Looks for any pixel darker than grey 128 in a 5 by 5 window around the rounded point, skipping
  // pixels outside the image, so a line a pixel or two off still counts.
  const auto blackNear = [&](double x, double y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int px = int(std::lround(x)) + dx, py = int(std::lround(y)) + dy;
        if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && qGray(image.pixel(px, py)) < 128)
          return true;
      }
    return false;
  };
  // Steps 2, 6, 10, 14 and 18 sample the inside of the range, away from the first and last depths.
  for (int i = 2; i <= 18; i += 4) {
    const double y = *index.rowOfDepth(100 + i * 0.5);
    // Gamma Ray: 0..150 over 0..2.50 in; Resistivity Log: 0.2..2000 over 3.25..8.25 in;
    // the tool reads pixel x at x / dpi inches.
    const double grX = (i * 7.5 / 150 * 2.5) * 200;
    // log10 of the ILD ratio to 0.2 is i / 5 decades, and four decades span 5 in; at i = 10 that
    // is 3.25 + 2.5 = 5.75 in, 1150 px.
    const double ildX = (3.25 + std::log10(std::pow(10.0, i / 5.0)) / 4 * 5) * 200;
    EXPECT_TRUE(blackNear(grX, y)) << "GR at step " << i;
    EXPECT_TRUE(blackNear(ildX, y)) << "ILD at step " << i;
  }
}

// name is either a fixture to read or the file written into the temporary folder; inReason must
// appear in the library's error text.
struct BadCase {
  const char* name;
  QByteArray bytes;  // empty: the fixture of that name
  const char* inReason;
};

class RefusesBadInput : public ::testing::TestWithParam<BadCase> {};

// A refused file leaves an existing output whole and no temporary file behind.
TEST_P(RefusesBadInput, WithAReasonAndNothingWritten) {
  const BadCase& c = GetParam();
  test::TempFolder folder;
  const QString in = c.bytes.isEmpty() ? fixture(c.name) : folder.file(QLatin1String(c.name));
  if (!c.bytes.isEmpty()) test::writeBytes(in, c.bytes);
  const QString out = folder.file(QStringLiteral("old.tif"));
  // A known output already in place proves that a refused conversion does not overwrite it.
  test::writeBytes(out, "previous contents");
  QString reason;
  EXPECT_NE(library().run(in, out, 200, 4, &reason), 0);
  EXPECT_TRUE(reason.contains(QLatin1String(c.inReason))) << qPrintable(reason);
  EXPECT_EQ(test::readBytes(out), QByteArray("previous contents"));
  QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
  // The input the test wrote itself is removed from the listing, so only the old output may
  // remain.
  left.removeAll(QLatin1String(c.name));
  EXPECT_EQ(left, QStringList{QStringLiteral("old.tif")});
}

// A minimal header with STEP 0 and two curves, DEPT and GR; each case appends its own ~A data or
// edits a mnemonic.
const QByteArray kHeader =
    "~VERSION\n VERS. 2.0 : v\n WRAP. NO : w\n~WELL\n STRT.FT 1 : s\n STOP.FT 2 : s\n STEP.FT 0 : s\n"
    " NULL. -999.25 : n\n WELL. W : w\n~CURVE\n DEPT.FT : d\n GR.GAPI : g\n";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RefusesBadInput,
    ::testing::Values(BadCase{"not_a_las_file.las", {}, "not a LAS file"},
                      BadCase{"header_only.las", {}, "data section (~A) is missing"},
                      BadCase{"missing_a_section.las", {}, "holds no values"},
                      BadCase{"binary.las", QByteArray("\x7f" "ELF\2\1\1\0\0\0\0\0\0\0\0\0\3\0", 18), "not a LAS file"},
                      BadCase{"null_depth.las", kHeader + "~A\n 1 10\n -999.25 20\n", "has no depth"},
                      BadCase{"furlongs.las",
                              QByteArray(kHeader).replace("DEPT.FT", "DEPT.FUR") + "~A\n 1 10\n 2 20\n",
                              "neither feet nor metres"}),
    [](const auto& info) {
      // Names keep the part before the first dot, so "null_depth.las" becomes "null_depth".
      std::string n = info.param.name;
      return n.substr(0, n.find('.'));
    });

// reason is reused across the three calls; each run overwrites it with that call's text.
TEST(ConverterLibrary, RefusesBadArguments) {
  test::TempFolder folder;
  const QString out = folder.file(QStringLiteral("o.tif"));
  QString reason;
  // The compression must be one of the codes the library accepts, and 5 is not.
  EXPECT_NE(library().run(fixture("sample.las"), out, 200, 5, &reason), 0);
  EXPECT_TRUE(reason.contains(QLatin1String("compression 5"))) << qPrintable(reason);
  EXPECT_NE(library().run(fixture("sample.las"), out, 5000, 4, &reason), 0);
  EXPECT_TRUE(reason.contains(QLatin1String("5000 dpi"))) << qPrintable(reason);
  EXPECT_NE(library().run(folder.file(QStringLiteral("absent.las")), out, 200, 4, &reason), 0);
  EXPECT_TRUE(reason.contains(QLatin1String("cannot be opened"))) << qPrintable(reason);
  // None of the three refused calls may create the output.
  EXPECT_FALSE(QFile::exists(out));
}

// Awkward but readable wells: one depth step, depths going up the hole, a zero step,
// null values and curves the plot does not know.
TEST(ConverterLibrary, AwkwardWellsStillConvert) {
  // One row only; depths going up the hole with a null GR; an unknown curve with a trailing null;
  // an unknown curve that is null in every row. All of them keep STEP 0 from kHeader.
  const QByteArray cases[] = {
      kHeader + "~A\n 1500 55\n",
      kHeader + "~A\n 1503 10\n 1502 -999.25\n 1501 30\n 1500 40\n",
      QByteArray(kHeader).replace("GR.GAPI", "XYZ.UNK") + "~A\n 1 10\n 2 20\n 3 -999.25\n",
      QByteArray(kHeader).replace("GR.GAPI", "XYZ.UNK") + "~A\n 1 -999.25\n 2 -999.25\n",
  };
  test::TempFolder folder;
  int i = 0;
  for (const QByteArray& bytes : cases) {
    const QString in = folder.file(QStringLiteral("a%1.las").arg(i));
    const QString out = folder.file(QStringLiteral("a%1.tif").arg(i++));
    test::writeBytes(in, bytes);
    QString reason;
    ASSERT_EQ(library().run(in, out, 200, 4, &reason), 0) << i << qPrintable(reason);
    // Each result is only required to carry a stored depth index with both ends set.
    EXPECT_TRUE(depthIndexFromText(imageio::readComments(out)[1], imageio::queryFileInfo(out).height).bothSet());
  }
}

}  // namespace
}  // namespace qx
