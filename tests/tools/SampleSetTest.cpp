// The sample images as written: format, depth, size, resolution, the comments the
// program reads back (logical size, well name), and pixels that survive the encoding.

#include "DefaultPlot.h"
#include "LasFile.h"
#include "LogPlotRenderer.h"
#include "PlotTiffWriter.h"
#include "SampleSet.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace qx {
namespace {

// Expectations matched to SampleSet::samples() by position: the output file name, the well name
// expected in comment 3, the bit depth and a lower bound on the row count.
struct Expected {
  const char* output;
  const char* well;
  int bits;
  int minRows;
};

TEST(SampleSet, WritesTheSampleImages) {
  const Expected expected[] = {
      {"scorpio-e1.tif", "Scorpio E1", 1, 5000},
      {"kansas-1001178549.tif", "COLLINGWOOD 1-28", 1, 500},
      {"sample-2.0.tif", "AAAAA_2", 8, 300},
  };
  const QVector<SampleSpec> samples = SampleSet::samples();
  // The expected table has three rows, so the set must hold exactly three samples for the indexing
  // below.
  ASSERT_EQ(samples.size(), 3);
  qx::test::TempFolder folder;
  for (int i = 0; i < samples.size(); ++i) {
    SampleSpec spec = samples[i];
    const Expected& e = expected[i];
    ASSERT_EQ(spec.output, QLatin1String(e.output));
    // The same LAS files the sample maker has built in, read from the source tree.
    spec.source = QStringLiteral(QX_SAMPLE_LAS_DIR "/") + QFileInfo(spec.source).fileName();
    SampleSet::write(spec, folder.path());

    const QString path = folder.file(spec.output);
    const FileInfo info = imageio::queryFileInfo(path);
    // The format follows the spec's compression: a G4 spec must give TIFF G4, any other spec TIFF
    // PackBits.
    EXPECT_EQ(info.format, spec.compression == PlotTiffWriter::kG4 ? FileFormat::TiffG4 : FileFormat::TiffPackBits)
        << e.output;
    EXPECT_EQ(info.bits, e.bits) << e.output;
    EXPECT_EQ(info.width, 1650) << e.output;
    // Height depends on the depth range of the log, so only a minimum is checked; width and both
    // resolutions are fixed.
    EXPECT_GE(info.height, e.minRows) << e.output;
    EXPECT_DOUBLE_EQ(info.xRes, 200) << e.output;
    EXPECT_DOUBLE_EQ(info.yRes, 200) << e.output;

    const imageio::CommentFields comments = imageio::readComments(path);
    // Comment 0 must hold the logical size text derived from the pixel size at 200 dpi, and
    // comment 3 the well name.
    EXPECT_EQ(comments[0], LogPlotLayout::logicalSizeText(info.width, info.height, 200)) << e.output;
    EXPECT_EQ(comments[3], QLatin1String(e.well)) << e.output;

    // What is read back is what was drawn.
    const LasFile las = LasFile::read(spec.source);
    // The plot is drawn again with the options and band height the writer used, so the decoded
    // file must match it pixel for pixel.
    LogPlotOptions plot = DefaultPlot::options(las, SampleSet::kDpi, spec.scale);
    plot.oneBit = spec.oneBit;
    const Raster drawn = LogPlotRenderer(las, plot).render(PlotTiffWriter::kBandRows);
    EXPECT_TRUE(qx::test::sameImage(imageio::load(path), drawn)) << e.output;
  }
}

TEST(DefaultPlot, TitleNamesTheWellCompanyAndScale) {
  // The title lines come from the header of this LAS file: well name, company, then the scale and
  // depth unit.
  const LasFile kansas = LasFile::read(QStringLiteral(QX_SAMPLE_LAS_DIR "/1001178549.las"));
  const QStringList lines = DefaultPlot::titleLines(kansas, 5);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("COLLINGWOOD 1-28"));
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("AMOCO PROD"))) << qPrintable(lines[1]);
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Scale 1:5    Depth in FT"))) << qPrintable(lines[2]);
}

}  // namespace
}  // namespace qx
