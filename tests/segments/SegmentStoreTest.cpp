// The segment store: numbered names, the order file, and the file operations, on real
// files in a temporary folder. No operation may write over a file that exists.

#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/SettingsStore.h"
#include "segments/OrderFile.h"
#include "segments/SegmentNaming.h"
#include "segments/SegmentStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qx;
using qx::test::TempFolder;

namespace {

// Creates the parent folders before writing, so a test can drop a file into a segment folder that
// does not exist yet; the bytes default to a single "x", enough for the naming and order code,
// which only look at names.
void touch(const QString& path, const QByteArray& bytes = "x") {
  QDir().mkpath(QFileInfo(path).path());
  test::writeBytes(path, bytes);
}

// Writes a real image file from a test pattern, unlike touch, for the code that reads width,
// height, bits and resolution back from the file; format code 87 is the same value the listed rows
// later report as their type.
void writeTiff(const QString& path, int width = 8, int height = 6, int bits = 1) {
  QDir().mkpath(QFileInfo(path).path());
  imageio::save(test::patternRaster(width, height, bits, 100), path, 87, 0);
}

// Collects the file names in row order, so a test can compare both the membership and the order of
// a row list in one check.
QStringList names(const SegmentRows& rows) {
  QStringList out;
  for (const SegmentRow& r : rows) out << r.fileName;
  return out;
}

}  // namespace

// Numbering takes the lowest free number: with 001 and 003 present the proposal is 002; once 002
// exists, 003 counts as taken even in upper case, so the next is 004.
TEST(SegmentNaming, NumbersTheFirstFreeName) {
  TempFolder t;
  const QString seg = t.path() + "/segment/";
  const QString well = t.path() + "/well.tif";
  EXPECT_EQ(setsequentialFileNames(well), "well_segment_001.tif");
  touch(seg + "well_segment_001.tif");
  touch(seg + "WELL_SEGMENT_003.TIF");
  EXPECT_EQ(setsequentialFileNames(well), "well_segment_002.tif");
  touch(seg + "well_segment_002.tif");
  EXPECT_EQ(setsequentialFileNames(well), "well_segment_004.tif");  // 003 taken whatever its case
  EXPECT_EQ(setsequentialFileNames(t.path() + "/well.jpg"), "well_segment_001.jpg");
  // A source without an extension cannot be given a segment name, so the result is empty rather
  // than a name with no suffix.
  EXPECT_EQ(setsequentialFileNames(t.path() + "/noextension"), "");
  // Only the last dot splits the extension; earlier dots stay in the base name.
  EXPECT_EQ(setsequentialFileNames(t.path() + "/a.b.tif"), "a.b_segment_001.tif");
  // The splice name is numbered in the folder itself, whether or not the path ends in a slash.
  EXPECT_EQ(spliceFileName(t.path()), "file_splice_001.tif");
  touch(t.path() + "/file_splice_001.tif");
  EXPECT_EQ(spliceFileName(t.path() + "/"), "file_splice_002.tif");
  EXPECT_EQ(imageFolderOfSegmentFolder(seg), t.path() + "/");
}

// With every number from 001 to 999 taken, the unnumbered proposal comes back unchanged, so a
// caller must still check that it is free before writing.
TEST(SegmentNaming, AllNineHundredNinetyNineTakenGivesTheProposalWhichIsNotFree) {
  TempFolder t;
  const QString seg = t.path() + "/segment/";
  QDir().mkpath(seg);
  for (int n = 1; n <= 999; ++n) touch(seg + QString("well_segment_%1.tif").arg(n, 3, 10, QChar('0')));
  EXPECT_EQ(nextNumberedName(seg + "well_segment.tif"), seg + "well_segment.tif");
  EXPECT_TRUE(isFreeName(seg + "well_segment.tif"));
  // The freeness check ignores case, so a file differing only in case makes the proposal taken.
  touch(seg + "Well_Segment.TIF");
  EXPECT_FALSE(isFreeName(seg + "well_segment.tif"));
}

// Reading keeps only lines that name an existing file in a segment folder with the exact path, so
// of the eight lines just the 003 line and the b line survive.
TEST(OrderFile, KeepsOnlyLinesOfExistingSegmentsAndAppliesThemInOrder) {
  TempFolder t;
  const QString seg = t.path() + "/segment/";
  for (const char* n : {"a_segment_001.tif", "a_segment_002.tif", "a_segment_003.tif", "b_segment_001.tif"})
    touch(seg + n);
  touch(t.path() + "/other/x.tif");
  SegmentRows rows;
  for (const char* n : {"a_segment_001.tif", "a_segment_002.tif", "a_segment_003.tif"}) rows << SegmentRow{seg, n};
  const QString order = t.path() + "/order.lst";
  QByteArray text;
  text += (seg + "a_segment_003.tif\r\n").toUtf8();
  text += (seg + "deleted_segment_009.tif\r\n").toUtf8();          // gone: dropped
  text += (t.path() + "/other/x.tif\n").toUtf8();                   // not in a segment folder
  text += QByteArray(20000, 'j') + "\n";                            // junk, very long
  text += QByteArray("\xff\xfe/segment/\x80.tif\r\n");              // not UTF-8, no such file
  text += (seg + "b_segment_001.tif\r\n").toUtf8();                 // exists, not listed: uses position 2
  text += (seg.toUpper() + "A_SEGMENT_001.TIF\n").toUtf8();         // other case of the folder: no such file here
  text += (seg + "A_segment_001.TIF\r\n").toUtf8();                 // file name in another case
  test::writeBytes(order, text);
  const QStringList kept = getTable(order);
  EXPECT_EQ(kept, QStringList({seg + "a_segment_003.tif", seg + "b_segment_001.tif"}))
      << kept.join("\n").toStdString();
  // Rows named in the list move to its front; the expected result pins 003 first, then the
  // unlisted rows as 002, 001.
  orderTable(rows, kept);
  EXPECT_EQ(names(rows), QStringList({"a_segment_003.tif", "a_segment_002.tif", "a_segment_001.tif"}));

  // Written: the rows, then every line that names none of them, byte for byte (lines naming
  // a row in another case are the row's own and go).
  saveTable(order, rows);
  // On save the rows come first with CRLF endings, then each other line byte for byte with its own
  // ending, including the 20000-byte junk and the non-UTF-8 line; both lines naming a_segment_001
  // in another case are dropped as the row's own.
  QByteArray expected =
      (seg + "a_segment_003.tif\r\n" + seg + "a_segment_002.tif\r\n" + seg + "a_segment_001.tif\r\n").toUtf8();
  expected += (seg + "deleted_segment_009.tif\r\n").toUtf8();
  expected += (t.path() + "/other/x.tif\n").toUtf8();
  expected += QByteArray(20000, 'j') + "\n";
  expected += QByteArray("\xff\xfe/segment/\x80.tif\r\n");
  expected += (seg + "b_segment_001.tif\r\n").toUtf8();
  EXPECT_EQ(test::readBytes(order), expected);
  // Written after a segment was renamed: the line of its old name goes.
  saveTable(order, rows, {seg + "b_segment_001.tif"});
  // Passing the old name of a renamed segment removes its line even though that file still exists.
  EXPECT_FALSE(test::readBytes(order).contains("b_segment_001"));
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"order.lst"}));
  // A missing file and a folder both give an empty list rather than an error.
  EXPECT_TRUE(getTable(t.path() + "/missing.lst").isEmpty());
  EXPECT_TRUE(getTable(t.path()).isEmpty());  // a folder, not a file
}

// Matching a list line to a row ignores the case of the file name, so the upper-case line still
// moves w_segment_002 to the front.
TEST(OrderFile, CaseOfTheFileNameInTheListDoesNotMatter) {
  TempFolder t;
  const QString seg = t.path() + "/segment/";
  touch(seg + "w_segment_001.tif");
  touch(seg + "w_segment_002.tif");
  SegmentRows rows{SegmentRow{seg, "w_segment_001.tif"}, SegmentRow{seg, "w_segment_002.tif"}};
  orderTable(rows, {seg + "W_SEGMENT_002.TIF"});
  EXPECT_EQ(names(rows), QStringList({"w_segment_002.tif", "w_segment_001.tif"}));
}

// Of the files in the segment folder only the two readable TIFFs are listed; the text file, the
// truncated TIFF header, the subfolder and the hidden save file all drop out.
TEST(SegmentStore, ListsTheSegmentsOfAllImagesOnceAndSkipsWhatIsNoImage) {
  TempFolder t;
  ScopedScriptedPrompts prompts;
  const QString seg = t.path() + "/segment/";
  writeTiff(seg + "a_segment_001.tif", 30, 20, 1);
  writeTiff(seg + "a_segment_002.tif", 40, 10, 8);
  touch(seg + "notes.txt", "hello, this is not an image");
  touch(seg + "broken_segment_001.tif", QByteArray("II*\0", 4) + QByteArray(10, '\0'));
  QDir().mkpath(seg + "subfolder");
  touch(seg + ".a_segment_003.tif.quorlex-save-abcdef");
  QDir().mkpath(t.path() + "/empty/segment");
  const QStringList images{t.path() + "/a.tif", t.path() + "/b.tif", t.path() + "/empty/c.tif"};
  const SegmentRows rows = buildSegmentList(images, QString());
  ASSERT_EQ(names(rows), QStringList({"a_segment_001.tif", "a_segment_002.tif"}));
  EXPECT_EQ(rows[0].width, 30);
  EXPECT_EQ(rows[0].height, 20);
  EXPECT_EQ(rows[0].bits, 1);
  EXPECT_EQ(rows[1].bits, 8);
  EXPECT_DOUBLE_EQ(rows[1].dpiY, 100);
  EXPECT_EQ(rows[1].type, 87);
  EXPECT_GT(rows[1].fileSize, 0);
  // The segment folder of the image with no segments is removed while listing.
  EXPECT_FALSE(QFileInfo::exists(t.path() + "/empty/segment"));  // an empty segment folder goes
  // A file the format check cannot identify drops out without a word, as when opening.
  EXPECT_TRUE(prompts.titles().isEmpty()) << prompts.titles().join(",").toStdString();
}

// Import copies the file unchanged under a numbered .tif name beside the target image, skipping a
// missing source without an entry, and numbers a second import of the same file 002.
TEST(SegmentStore, ImportNeverReplacesAFileAndNumbersEachCopy) {
  TempFolder t;
  const QString photo = t.path() + "/outside/core photo.jpg";
  QDir().mkpath(t.path() + "/outside");
  imageio::save(test::patternRaster(12, 8, 8, 100), photo, 10, 0);
  const QString well = t.path() + "/logs/well.tif";
  const QStringList first = openFileToSegments({photo, t.path() + "/missing.tif"}, well);
  ASSERT_EQ(first, QStringList({t.path() + "/logs/segment/core photo_segment_001.tif"}));
  // The copy is byte-identical to the JPEG source despite its .tif name, so import does not
  // re-encode.
  EXPECT_EQ(test::readBytes(first[0]), test::readBytes(photo));
  const QStringList second = openFileToSegments({t.path() + "/outside/core photo.jpg"}, well);
  EXPECT_EQ(second, QStringList({t.path() + "/logs/segment/core photo_segment_002.tif"}));
}

// Rename keeps the file in its segment folder and answers the new file name, or an empty string
// when nothing was renamed.
TEST(SegmentStore, RenameStaysInTheFolderAndNeverReplacesAnotherSegment) {
  TempFolder t;
  ScopedScriptedPrompts prompts;
  const QString seg = t.path() + "/segment/";
  touch(seg + "w_segment_001.tif", "ONE");
  touch(seg + "w_segment_002.tif", "TWO");
  SegmentRow row{seg, "w_segment_001.tif"};
  // Another folder: the message, then the name is used in the segment folder.
  EXPECT_EQ(renameSegment(row, t.path() + "/elsewhere/top.tif"), "top.tif");
  // A target in another folder brings one message, and the file keeps its contents under the new
  // name in the segment folder.
  EXPECT_EQ(prompts.titles(), QStringList({"Cannot Move Segment Files"}));
  EXPECT_TRUE(prompts.texts()[0].contains("was written to " + seg));
  EXPECT_EQ(test::readBytes(seg + "top.tif"), "ONE");
  row.fileName = "top.tif";
  prompts.clear();
  // The name of another segment: refused, both files whole.
  EXPECT_EQ(renameSegment(row, seg + "W_segment_002.tif"), "");
  // Refusing a name held by another segment, compared without case, leaves both files with their
  // contents.
  EXPECT_EQ(prompts.titles(), QStringList({"Cannot Rename Segment"}));
  EXPECT_EQ(test::readBytes(seg + "top.tif"), "ONE");
  EXPECT_EQ(test::readBytes(seg + "w_segment_002.tif"), "TWO");
  // The same name in another case: nothing to do.
  EXPECT_EQ(renameSegment(row, seg + "TOP.tif"), "");
  // Through the dialog: a cancel renames nothing.
  EXPECT_EQ(getNewFileName(row), "");
  // Scripts the save dialog to choose base.tif, so the second call answers that name where the
  // first, unscripted, was cancelled.
  prompts.planFiles(test::chosenFile(seg + "base.tif"));
  EXPECT_EQ(getNewFileName(row), "base.tif");
  EXPECT_EQ(prompts.records().last().file.title, "Save Segment/Splice File As (Same Folder!)");
}

// A file of the same name already in the image folder is kept; the moved segment gets _001 after
// its whole base name.
TEST(SegmentStore, MoveIntoTheImageFolderKeepsAFileOfTheSameName) {
  TempFolder t;
  const QString seg = t.path() + "/segment/";
  touch(seg + "w_segment_001.tif", "SEGMENT");
  touch(t.path() + "/w_segment_001.tif", "ALREADY THERE");
  const QString moved = moveSegmentToImageFolder(SegmentRow{seg, "w_segment_001.tif"});
  EXPECT_EQ(moved, t.path() + "/w_segment_001_001.tif");
  EXPECT_EQ(test::readBytes(moved), "SEGMENT");
  EXPECT_EQ(test::readBytes(t.path() + "/w_segment_001.tif"), "ALREADY THERE");
  EXPECT_FALSE(QFileInfo::exists(seg + "w_segment_001.tif"));
  touch(seg + "w_segment_002.tif", "TWO");
  // Without a clash the segment keeps its own name in the image folder.
  EXPECT_EQ(moveSegmentToImageFolder(SegmentRow{seg, "w_segment_002.tif"}), t.path() + "/w_segment_002.tif");
}

// The count is of files actually removed: with nothing selected it is 0, and deleting all after b
// has gone counts only a, since vanished.tif never existed.
TEST(SegmentStore, DeleteSelectedOrAll) {
  TempFolder t;
  ScopedScriptedPrompts prompts;
  const QString seg = t.path() + "/segment/";
  touch(seg + "a.tif");
  touch(seg + "b.tif");
  SegmentRows rows{SegmentRow{seg, "a.tif"}, SegmentRow{seg, "b.tif"}, SegmentRow{seg, "vanished.tif"}};
  EXPECT_EQ(deleteTableRows(rows, false), 0);  // nothing selected: nothing deleted
  rows[1].selected = true;
  EXPECT_EQ(deleteTableRows(rows, false), 1);
  EXPECT_TRUE(QFileInfo::exists(seg + "a.tif"));
  EXPECT_EQ(deleteTableRows(rows, true), 1);
  // Neither a missing file nor a full delete brings a prompt.
  EXPECT_TRUE(prompts.titles().isEmpty());
}

// Cleanup matches the closed image's name without case and with any extension, but only when
// _segment follows it, so wellbore segments never count.
TEST(SegmentStore, CleanUpAsksAndDeletesOnlyTheClosedImagesSegments) {
  TempFolder t;
  ScopedScriptedPrompts prompts;
  SettingsStore settings(t.file("settings.ini"));
  const QString seg = t.path() + "/segment/";
  const QString well = t.path() + "/Well.tif";
  // Only other images' segments: no question.
  touch(seg + "other_segment_001.tif");
  touch(seg + "wellbore_segment_001.tif");
  // With no matching segment nothing is asked and 0 is answered.
  EXPECT_EQ(doCleanUpOption(well, settings), 0);
  EXPECT_TRUE(prompts.records().isEmpty());
  touch(seg + "WELL_segment_001.tif");
  touch(seg + "well_segment_002.jpg");
  prompts.planAnswer(Answer::No);
  // Answering No deletes nothing; Yes then removes both matching files and answers 2.
  EXPECT_EQ(doCleanUpOption(well, settings), 0);
  ASSERT_EQ(prompts.records().size(), 1);
  EXPECT_EQ(prompts.records()[0].text, "Clean up ALL segment files of Well.tif now?");
  EXPECT_EQ(prompts.records()[0].title, "Please Confirm Segment Cleanup");
  prompts.planAnswer(Answer::Yes);
  EXPECT_EQ(doCleanUpOption(well, settings), 2);
  EXPECT_TRUE(QFileInfo::exists(seg + "other_segment_001.tif"));
  EXPECT_TRUE(QFileInfo::exists(seg + "wellbore_segment_001.tif"));
  // Keep All: nothing asked, nothing deleted; the folder goes once it is empty.
  settings.save("DEF_FileMaint", "Keep All");
  touch(seg + "well_segment_003.tif");
  // Under Keep All the new well segment stays and 0 is answered.
  EXPECT_EQ(doCleanUpOption(well, settings), 0);
  settings.save("DEF_FileMaint", "Delete All Segments");
  QFile::remove(seg + "other_segment_001.tif");
  QFile::remove(seg + "wellbore_segment_001.tif");
  prompts.planAnswer(Answer::Yes);
  // Under Delete All Segments the last segment goes and, the folder then being empty, the folder
  // goes too.
  EXPECT_EQ(doCleanUpOption(well, settings), 1);
  EXPECT_FALSE(QFileInfo::exists(seg));
}
