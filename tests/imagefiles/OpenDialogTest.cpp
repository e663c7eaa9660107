// The open dialog's request, its answers and the converted-name dialog.

#include "platform/settings/SettingsStore.h"
#include "imagefiles/OpenDialog.h"
#include "platform/core/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace qx {
namespace {

// An accepted answer with these paths; the filter index defaults to the first entry.
FileDialogResult chosen(const QStringList& paths, int filterIndex = 1) {
  FileDialogResult r;
  r.accepted = true;
  r.paths = paths;
  r.filterIndex = filterIndex;
  return r;
}

// Runs the open dialog (cancelled) with the setting tifFile and returns its request.
FileDialogRequest requestFor(const QString* tifFile, int maxOpen = 0, bool converterKnown = false) {
  test::TempFolder dir;
  SettingsStore settings(dir.file("q.ini"));
  // A null pointer leaves the setting unstored, which is the case of no last file.
  if (tifFile) settings.save(QStringLiteral("tifFile"), *tifFile);
  ScopedScriptedPrompts p;
  // Nothing is planned, so the scripted dialog answers as cancelled and only its request is
  // recorded.
  open_Raster(maxOpen, settings, converterKnown);
  EXPECT_EQ(p.records().size(), 1);
  // value(0) returns an empty record when none was made, so a failed count above does not crash
  // here.
  return p.records().value(0).file;
}

TEST(OpenDialog, FileTypeAndProposalFollowTheLastFile) {
  test::TempFolder dir;
  struct Case {
    QString name;
    bool exists;
    int entry;
  };
  // Entries are 1 TIFF, 2 JPG, 3 BMP and 4 metafiles; the extension is matched whatever its case,
  // and a LAS or PDS file falls under the TIFF entry.
  const Case cases[] = {{"a.tif", true, 1},    {"B.TIFF", true, 1}, {"c.pds", true, 1},     {"d.jpg", true, 2}, {"w.LAS", true, 1},
                        {"e.bmp", true, 3},    {"f.wmf", true, 4},  {"g.EMF", true, 4},     {"gone.bmp", false, 3},
                        {"gone.jpg", false, 2}, {"h.TIF", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString path = dir.file(c.name);
    // Files left unwritten still choose the entry by extension but are not proposed as the initial
    // name.
    if (c.exists) test::writeBytes(path, "x");
    const FileDialogRequest r = requestFor(&path);
    EXPECT_EQ(r.filterIndex, c.entry);
    EXPECT_EQ(r.initialName, c.exists ? path : QString());
  }

  // A folder that exists is never proposed as a file name.
  const QString folder = dir.path() + "/";
  // The path ends in a slash and names an existing folder, so the proposal is empty.
  EXPECT_EQ(requestFor(&folder).initialName, QString());

  // Without a stored file the program folder's "tvk.tif" is the proposal.
  EXPECT_EQ(requestFor(nullptr).filterIndex, 1);
  // Before tvk.tif exists nothing is proposed.
  EXPECT_EQ(requestFor(nullptr).initialName, QString());
  test::writeBytes(test::programFolder() + "/tvk.tif", "x");
  // Both sides go through cleanPath because the proposal may differ from the built path in doubled
  // or trailing separators.
  EXPECT_EQ(QDir::cleanPath(requestFor(nullptr).initialName), QDir::cleanPath(test::programFolder() + "/tvk.tif"));
  // Removed so that later calls without a stored file get no proposal.
  QFile::remove(test::programFolder() + "/tvk.tif");
}

TEST(OpenDialog, OtherExtensionsKeepTheTypeChosenLast) {
  test::TempFolder dir;
  const QString jpg = dir.file("a.jpg"), bmp = dir.file("a.bmp"), png = dir.file("a.png");
  // A PNG has no entry of its own and keeps the entry of the call before: 2 after the JPG, 3 after
  // the BMP.
  EXPECT_EQ(requestFor(&jpg).filterIndex, 2);
  EXPECT_EQ(requestFor(&png).filterIndex, 2);
  EXPECT_EQ(requestFor(&bmp).filterIndex, 3);
  EXPECT_EQ(requestFor(&png).filterIndex, 3);

  // The type the user picked in the dialog stays chosen for the next time.
  SettingsStore settings(dir.file("q.ini"));
  settings.save(QStringLiteral("tifFile"), png);
  ScopedScriptedPrompts p;
  // Only the first call has a planned answer; the second is cancelled, and its request shows the
  // entry the user chose in the first.
  p.planFiles(chosen({dir.file("x.wmf")}, 4));
  open_Raster(0, settings, false);
  open_Raster(0, settings, false);
  EXPECT_EQ(p.records().value(1).file.filterIndex, 4);
}

TEST(OpenDialog, FilterTitleHelpAndSelectionMode) {
  const QString none;
  const FileDialogRequest several = requestFor(&none, 0, false);
  EXPECT_EQ(several.title, "Open Raster File");
  // Name and pattern pairs separated by pipes, with a closing pipe.
  EXPECT_EQ(several.filter, "TIFF Files|*.tif;*.tiff|JPG|*.jpg|BMP|*.bmp|Metafiles WMF/EMF|*.wmf;*.emf|");
  EXPECT_EQ(several.helpTopic, 1036);
  EXPECT_TRUE(several.multiple);
  // A limit of 0 and a limit of 5 both allow several files.
  EXPECT_TRUE(requestFor(&none, 5).multiple);  // only 1 limits the choice

  // With a converter known the first entry also takes PDS and LAS files and is renamed.
  const FileDialogRequest one = requestFor(&none, 1, true);
  EXPECT_FALSE(one.multiple);
  EXPECT_EQ(one.filter,
            "TIFF Files and Tarvek PDS Files|*.tif;*.tiff;*.pds;*.las|JPG|*.jpg|BMP|*.bmp|Metafiles WMF/EMF|*.wmf;*.emf|");
  // Four entries: the closing pipe adds none.
  EXPECT_EQ(splitFilter(one.filter).size(), 4);
}

TEST(OpenDialog, AnswersCancelAndChosenFiles) {
  test::TempFolder dir;
  SettingsStore settings(dir.file("q.ini"));
  ScopedScriptedPrompts p;

  const OpenAnswer cancelled = open_Raster(0, settings, false);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(cancelled.paths.isEmpty());
  // A cancelled answer's text is a single space, which sets it apart from the empty text of an
  // accepted answer with no files.
  EXPECT_EQ(cancelled.text(), " ");

  p.planFiles(chosen({"/logs/b.tif", "/logs/a.tif"}));
  const OpenAnswer two = open_Raster(0, settings, false);
  EXPECT_FALSE(two.cancelled);
  EXPECT_EQ(two.paths, QStringList({"/logs/b.tif", "/logs/a.tif"}));
  // Several files: the folder without its slash, then each name after a NUL, in the dialog's
  // order.
  EXPECT_EQ(two.text(), QString("/logs") + QChar(0) + "b.tif" + QChar(0) + "a.tif");

  p.planFiles(chosen({"/logs/a.tif"}));
  // A single file's text is its full path.
  EXPECT_EQ(open_Raster(1, settings, false).text(), "/logs/a.tif");

  // Accepted with no paths: not cancelled, and the text is empty.
  p.planFiles(chosen({}));
  const OpenAnswer nothing = open_Raster(0, settings, false);
  EXPECT_FALSE(nothing.cancelled);
  EXPECT_EQ(nothing.text(), "");

  for (const auto& r : p.records()) EXPECT_EQ(r.kind, "open");
}

TEST(OpenDialog, AnAnswerReachingTheLimitIsTooManyFiles) {
  test::TempFolder dir;
  SettingsStore settings(dir.file("q.ini"));
  // "/d" and 327 names of 99 characters, each after a NUL: 2 + 327 * 100 = 32702 characters;
  // a last name of 63 characters makes 32766, one of 64 makes 32767.
  QStringList paths;
  // Each path is the folder "/d/" plus a 99-character name of 95 zero-padded digits and ".tif".
  for (int i = 0; i < 327; ++i) paths << "/d/" + QString::number(i).rightJustified(95, '0') + ".tif";
  const QStringList under = paths + QStringList{"/d/" + QString(59, 'u') + ".tif"};
  const QStringList limit = paths + QStringList{"/d/" + QString(60, 'v') + ".tif"};
  // The last name is 59 plus 4 characters, so its NUL and name add 64 to 32702.
  ASSERT_EQ(answerText(under).size(), 32766);
  ASSERT_EQ(answerText(limit).size(), 32767);

  ScopedScriptedPrompts p;
  p.planFiles(chosen(under));
  const OpenAnswer ok = open_Raster(0, settings, false);
  EXPECT_FALSE(ok.cancelled);
  EXPECT_EQ(ok.paths.size(), 328);
  // Under the limit only the dialog itself is recorded.
  EXPECT_EQ(p.records().size(), 1);

  p.planFiles(chosen(limit));
  const OpenAnswer tooMany = open_Raster(0, settings, false);
  // At the limit the answer is turned into a cancel and the error below is shown.
  EXPECT_TRUE(tooMany.cancelled);
  EXPECT_TRUE(tooMany.paths.isEmpty());
  // The records are the two dialogs and then the error message.
  ASSERT_EQ(p.records().size(), 3);
  EXPECT_EQ(p.records()[2].title, "Too Many Files!");
  EXPECT_EQ(p.records()[2].text, "Too many files selected. Select fewer and try again.");
}

TEST(OpenDialog, ConvertedTiffName) {
  ScopedScriptedPrompts p;
  // Unplanned, so cancelled, which gives a single space.
  EXPECT_EQ(askConvertedTiffName("/logs/well.tif"), " ");
  ASSERT_EQ(p.records().size(), 1);
  const FileDialogRequest& r = p.records()[0].file;
  EXPECT_EQ(p.records()[0].kind, "save");
  EXPECT_EQ(r.title, "Save Converted TIFF File As");
  EXPECT_EQ(r.filter, "TIFF Files|*.tif;*.tiff");
  EXPECT_EQ(r.filterIndex, 1);
  EXPECT_EQ(r.helpTopic, 1050);
  EXPECT_TRUE(r.confirmOverwrite);
  // The proposed name is the path passed in, unchanged.
  EXPECT_EQ(r.initialName, "/logs/well.tif");

  p.planFiles(chosen({"/out/other.tif"}));
  // A chosen file comes back as its path.
  EXPECT_EQ(askConvertedTiffName("/logs/well.tif"), "/out/other.tif");
}

}  // namespace
}  // namespace qx
