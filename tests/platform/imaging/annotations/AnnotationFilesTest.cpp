/*
 * Tests how annotations reach disk and come back. They are stored either in a side file named
 * after the image with an .ann extension, or, for TIFFs, in a private tag inside the image.
 * Missing, empty and damaged sources are told apart by the AppError number thrown. Tag tests skip
 * while the TIFF writer refuses the tag.
 */
#include "AnnFixtures.h"
#include "platform/core/AppError.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// Returns the number of the AppError that f throws, or 0 when f returns normally; other exceptions
// pass through.
int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AppError& e) {
    return e.number();
  }
  return 0;
}

// Writes a small TIFF with the text in its private annotation tag. False (with the
// reason) while the TIFF writer does not handle that tag.
bool writeTaggedTiff(const QString& path, const QByteArray& text, std::string* reason) {
  try {
    imageio::save(test::patternRaster(40, 30, 1), path, 87, 0);
    imageio::writeAnnotationTag(path, text);
  } catch (const AppError& e) {
    // Only an unsupported-feature error becomes a skip with its text; any other failure is
    // rethrown so the test fails.
    if (e.number() != ErrorCode::UnsupportedFeature) throw;
    *reason = e.text().toStdString();
    return false;
  }
  return true;
}

}  // namespace

TEST(AnnotationFiles, SideFileName) {
  // Only a dot in the file name marks an extension: "/logs.v2/scan" gains .ann, "scan.v2.bmp"
  // keeps ".v2", and a trailing bare dot is dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"/logs/scan.tif", "/logs/scan.ann"},   {"/logs/scan.JPG", "/logs/scan.ann"},
      {"/logs/scan", "/logs/scan.ann"},       {"/logs.v2/scan", "/logs.v2/scan.ann"},
      {"/logs/scan.v2.bmp", "/logs/scan.v2.ann"}, {"scan.wmf", "scan.ann"},
      {"/logs/scan.", "/logs/scan.ann"},
  };
  for (const auto& [image, side] : cases) EXPECT_EQ(annotationSideFile(image), side) << image;
}

TEST(AnnotationFiles, SideFileRoundTrip) {
  test::TempFolder dir;
  const QString image = dir.file("log.jpg");
  const AnnContainer annotations = test::everyKind();
  saveAnnotationSideFile(annotationSideFile(image), annotations);
  EXPECT_TRUE(QFileInfo::exists(dir.file("log.ann")));
  // With false, loadAnnotationsFor reads the side file beside the image, so log.jpg maps to
  // log.ann.
  EXPECT_EQ(loadAnnotationsFor(image, false), annotations);

  // Saving again replaces the whole file (no leftovers of a longer text).
  AnnContainer one;
  one.append(annotations.objects().first());
  saveAnnotationSideFile(annotationSideFile(image), one);
  EXPECT_EQ(loadAnnotationsFor(image, false), one);
}

TEST(AnnotationFiles, NoSideFileMeansNoAnnotations) {
  test::TempFolder dir;
  EXPECT_TRUE(loadAnnotationsFor(dir.file("log.bmp"), false).isEmpty());
  // An empty side file counts as no annotations, not as damage.
  test::writeBytes(dir.file("log.ann"), "");
  EXPECT_TRUE(loadAnnotationsFor(dir.file("log.bmp"), false).isEmpty());
}

TEST(AnnotationFiles, DamagedSideFileIsReported) {
  test::TempFolder dir;
  const QByteArray good = test::everyKind().toText();
  QByteArray newer = good;
  newer.replace("\"version\":1", "\"version\":9");
  // Each case must give InvalidFormat: text cut ten bytes short, PNG signature bytes instead of
  // text, and version 9 where 1 was written.
  const QByteArray damaged[] = {good.left(good.size() - 10), QByteArray("\x89PNG\r\n\x1a\n", 8), newer};
  for (const QByteArray& bad : damaged) {
    test::writeBytes(dir.file("log.ann"), bad);
    EXPECT_EQ(errorOf([&] { loadAnnotationsFor(dir.file("log.jpg"), false); }), ErrorCode::InvalidFormat);
  }
}

TEST(AnnotationFiles, SaveIntoMissingFolderFails) {
  test::TempFolder dir;
  EXPECT_EQ(errorOf([&] { saveAnnotationSideFile(dir.file("nowhere/log.ann"), test::everyKind()); }),
            ErrorCode::WriteFailed);
}

TEST(AnnotationFiles, TiffTagRoundTrip) {
  test::TempFolder dir;
  const QString path = dir.file("log.tif");
  const AnnContainer annotations = test::everyKind();
  std::string reason;
  if (!writeTaggedTiff(path, annotations.toText(), &reason)) GTEST_SKIP() << reason;
  // A side file beside a TIFF is not where its annotations are.
  saveAnnotationSideFile(dir.file("log.ann"), AnnContainer());
  // With true, the tag is read, so the empty side file beside it does not mask the tagged
  // annotations.
  EXPECT_EQ(loadAnnotationsFor(path, true), annotations);
}

TEST(AnnotationFiles, TiffWithoutTagHasNoAnnotations) {
  test::TempFolder dir;
  const QString path = dir.file("plain.tif");
  imageio::save(test::patternRaster(16, 16, 8), path, 87, 0);
  // A TIFF saved without the tag gives an empty container, not an error.
  EXPECT_TRUE(loadAnnotationsFor(path, true).isEmpty());
}

TEST(AnnotationFiles, DamagedTiffTagIsReported) {
  test::TempFolder dir;
  const QString path = dir.file("bad.tif");
  std::string reason;
  if (!writeTaggedTiff(path, "{\"format\":\"quorlex-annotations\",\"vers", &reason)) GTEST_SKIP() << reason;
  EXPECT_EQ(errorOf([&] { loadAnnotationsFor(path, true); }), ErrorCode::InvalidFormat);
}
