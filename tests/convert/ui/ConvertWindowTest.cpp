// The conversion window driven through its controls, with scripted prompts and a
// scripted converter: options and their settings, the high-resolution question, the
// progress text, Esc during a run, and the messages after it.

#include "convert/ui/ConvertWindow.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/settings/SettingsStore.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace qx {
namespace {

// Shared state for a window and its scripted converter. Settings are kept in an ini file inside
// the temporary folder. Every job handed to the converter is appended to jobs, so tests count
// conversions and read their dpi and compression. The outcome field decides what each conversion
// returns.
struct Fixture {
  test::TempFolder folder;
  SettingsStore settings{folder.file(QStringLiteral("settings.ini"))};
  ConversionList list;
  QList<ConversionJob> jobs;
  // Set by a test after the window exists, so it can inspect the window mid-run; it may capture
  // the window by reference.
  std::function<void(const ConversionJob&)> during;  // runs inside each conversion
  // Defaults to success with an empty error, so every file converts unless a test replaces it.
  ConversionOutcome outcome{true, {}};

  // With files = 2 this writes w0.las and w1.las, each holding the bytes "las". It queues them to
  // become w0.tif and w1.tif, which exist only once a successful conversion writes them.
  Fixture(int files = 1) {
    for (int i = 0; i < files; ++i) {
      const QString las = folder.file(QStringLiteral("w%1.las").arg(i));
      test::writeBytes(las, "las");
      list.rows.append({las, folder.file(QStringLiteral("w%1.tif").arg(i))});
    }
  }
  // The lambda captures this, so the Fixture must outlive the window. The second argument is
  // ignored. The output file is written only on success, which lets the Esc test see that outputs
  // already written are gone after a cancel.
  ConvertOne converter() {
    return [this](const ConversionJob& job, const std::function<bool()>&) {
      jobs << job;
      if (during) during(job);
      if (outcome.ok) test::writeBytes(job.output, "tif");
      return outcome;
    };
  }
};

// Stored settings are read when the window is built; later clicks and edits write back to the same
// store.
TEST(ConvertWindow, OptionsFollowAndWriteTheSettings) {
  Fixture f;
  f.settings.save(ConvertSetting::Which, QStringLiteral("4"));
  f.settings.save(ConvertSetting::User, QStringLiteral("180"));
  f.settings.save(ConvertSetting::Compression, QStringLiteral("32773"));
  ConvertWindow w(f.settings, f.list, f.converter(), true);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("PDS to TIFF Converter"));
  // With one queued file the label names its output; with two it shows a general title instead.
  EXPECT_EQ(w.labTitle()->text(), QStringLiteral("Properties for: w0.tif"));
  EXPECT_TRUE(w.resolutionOption(4)->isChecked());
  EXPECT_TRUE(w.compressionOption(32773)->isChecked());
  EXPECT_EQ(w.txtResolution()->text(), QStringLiteral("180"));
  EXPECT_TRUE(w.txtResolution()->isEnabled());
  EXPECT_TRUE(w.resolutionOption(5)->text().startsWith(QStringLiteral("Printer (")));
  EXPECT_EQ(w.resolutionOption(7)->toolTip(), QStringLiteral("Approx Monitor Resolution"));

  // The resolution is chosen with every compression, G4 as well.
  w.compressionOption(4)->click();
  EXPECT_EQ(f.settings.get(ConvertSetting::Compression), QStringLiteral("4"));
  // Option indices run from 0 to 7; the index is streamed so a failure names the option.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(w.resolutionOption(i)->isEnabled()) << i;
  EXPECT_TRUE(w.txtResolution()->isEnabled());
  w.compressionOption(1)->click();
  EXPECT_TRUE(w.txtResolution()->isEnabled());
  // Option 2 disables the text box that option 4 enabled, and its index is saved as the Which
  // setting.
  w.resolutionOption(2)->click();
  EXPECT_EQ(f.settings.get(ConvertSetting::Which), QStringLiteral("2"));
  EXPECT_FALSE(w.txtResolution()->isEnabled());

  // The Other text: digits only, brought into 25..600 when left.
  w.resolutionOption(4)->click();
  // Worked cases: "10" is raised to 25, "900" is lowered to 600, and "2x5y0" keeps only its
  // digits, giving 250, which is already in range. Return commits the text, and the kept value is
  // also saved as the User setting.
  for (const auto& [typed, kept] : {std::pair{"10", "25"}, {"900", "600"}, {"2x5y0", "250"}}) {
    w.txtResolution()->clear();
    QTest::keyClicks(w.txtResolution(), QLatin1String(typed));
    QTest::keyClick(w.txtResolution(), Qt::Key_Return);
    EXPECT_EQ(w.txtResolution()->text(), QLatin1String(kept)) << typed;
    EXPECT_EQ(f.settings.get(ConvertSetting::User), QLatin1String(kept)) << typed;
  }
}

// Empty settings give G4 (4), option 4 and 200 dpi. At 200 dpi no prompt appears, so no prompt is
// recorded.
TEST(ConvertWindow, WithoutStoredChoicesALogIsConvertedAt200DpiInG4) {
  ScopedScriptedPrompts p;
  Fixture f;
  ConvertWindow w(f.settings, f.list, f.converter(), true);
  EXPECT_TRUE(w.compressionOption(4)->isChecked());
  EXPECT_TRUE(w.resolutionOption(4)->isChecked());
  EXPECT_TRUE(w.resolutionOption(4)->isEnabled());
  EXPECT_EQ(w.txtResolution()->text(), QStringLiteral("200"));
  EXPECT_TRUE(w.txtResolution()->isEnabled());
  w.cmdConvert()->click();
  ASSERT_EQ(f.jobs.size(), 1);
  EXPECT_EQ(f.jobs[0].dpi, 200);
  EXPECT_EQ(f.jobs[0].compression, 4);
  EXPECT_TRUE(p.records().isEmpty());
}

TEST(ConvertWindow, ConvertsWithTheChosenResolutionAndAsksOnceAbove210) {
  // Clears the once-per-run answer, so this test asks regardless of which tests ran before it.
  resetHighResolutionQuestion();
  ScopedScriptedPrompts p;
  Fixture f(2);
  f.settings.save(ConvertSetting::Which, QStringLiteral("3"));  // 300 dpi
  f.settings.save(ConvertSetting::Compression, QStringLiteral("1"));
  QStringList progress;
  {
    // The inner scope destroys the window before the checks below. The during hook captures w by
    // reference, so it must only run inside this scope.
    ConvertWindow w(f.settings, f.list, f.converter(), true);
    EXPECT_EQ(w.labTitle()->text(), QStringLiteral("TIF Conversion Properties"));
    f.during = [&](const ConversionJob&) {
      EXPECT_TRUE(w.isConverting());
      EXPECT_FALSE(w.cmdConvert()->isVisible());
      progress << w.progressLabel()->text();
    };
    // Answering No leaves the job list empty and the queue untouched.
    p.planAnswer(Answer::No);  // not at 300 dpi after all: nothing happens
    w.cmdConvert()->click();
    EXPECT_TRUE(f.jobs.isEmpty());
    EXPECT_EQ(p.titles(), QStringList{QStringLiteral("Warning!")});
    EXPECT_TRUE(p.texts()[0].contains(QStringLiteral("Are you sure you want to use 300 dpi ?")));
    // No answer is planned here; the window must not ask again. The record count checked below
    // stays at 1.
    w.cmdConvert()->click();  // asked once per run of the program: converts now
  }
  EXPECT_EQ(p.records().size(), 1);
  ASSERT_EQ(f.jobs.size(), 2);
  EXPECT_EQ(f.jobs[0].dpi, 300);
  EXPECT_EQ(f.jobs[0].compression, 1);
  // A completed run leaves the list as it was, unlike a cancel.
  EXPECT_EQ(f.list.rows.size(), 2);
  ASSERT_EQ(progress.size(), 2);
  // The progress text for each file names the source and target, separated by CRLF pairs.
  EXPECT_TRUE(progress[1].contains(QStringLiteral("w1.las\r\n\r\nto\r\n\r\nw1.tif")));
}

TEST(ConvertWindow, EscDuringARunAsksAndCancelsAfterTheFile) {
  ScopedScriptedPrompts p;
  Fixture f(5);
  f.settings.save(ConvertSetting::Which, QStringLiteral("1"));
  ConvertWindow w(f.settings, f.list, f.converter(), true);
  f.during = [&](const ConversionJob&) {
    // jobs reaching 2 means the second file is being converted.
    if (f.jobs.size() != 2) return;
    // The Yes answer must be planned before Esc, because the window asks synchronously inside the
    // key press.
    p.planAnswer(Answer::Yes);
    QTest::keyClick(&w, Qt::Key_Escape);
  };
  w.cmdConvert()->click();
  // The file in progress finishes, no third job starts, the queue is emptied, and both outputs
  // already written are removed.
  EXPECT_EQ(f.jobs.size(), 2);
  EXPECT_TRUE(f.list.rows.isEmpty());
  EXPECT_FALSE(QFile::exists(f.folder.file(QStringLiteral("w0.tif"))));
  EXPECT_FALSE(QFile::exists(f.folder.file(QStringLiteral("w1.tif"))));
  ASSERT_EQ(p.records().size(), 1);
  EXPECT_EQ(p.records()[0].title, QStringLiteral("Cancel Requested By User"));
  EXPECT_EQ(p.records()[0].text, QStringLiteral("Do want to cancel the PDS to TIFF conversion now? "));
}

TEST(ConvertWindow, CancelBeforeARunEmptiesTheList) {
  Fixture f(2);
  ConvertWindow w(f.settings, f.list, f.converter(), true);
  // Cancel before any run empties the queue without calling the converter.
  w.cmdCancel()->click();
  EXPECT_TRUE(f.list.rows.isEmpty());
  EXPECT_TRUE(f.jobs.isEmpty());
}

TEST(ConvertWindow, MessagesForAMissingConverterAndForFailedFiles) {
  ScopedScriptedPrompts p;
  {
    Fixture f(2);
    f.settings.save(ConvertSetting::Which, QStringLiteral("1"));
    // Building the window with false marks the converter as unavailable; warnWhenUnavailable then
    // shows the first prompt.
    ConvertWindow w(f.settings, f.list, f.converter(), false);
    w.warnWhenUnavailable();
    EXPECT_EQ(p.titles(), QStringList{QStringLiteral("Converter Not Available!")});
    // With the last field true, the run stops after the first file and shows an error with the
    // code followed by the message.
    f.outcome = {false, {53, QStringLiteral("File not found: libplotwiseconv.so"), true}};
    w.cmdConvert()->click();
    EXPECT_EQ(f.jobs.size(), 1);
    EXPECT_TRUE(f.list.rows.isEmpty());
    ASSERT_EQ(p.records().size(), 2);
    EXPECT_EQ(p.records()[1].title, QStringLiteral("Unexpected Error"));
    EXPECT_EQ(p.records()[1].message.icon, Icon::Error);
    EXPECT_TRUE(p.records()[1].text.startsWith(QStringLiteral("PDS to TIFF converter error occurred, 53\r\n, File not")));
  }
  // Clears the recorded prompts so the next block indexes them from 0.
  p.clear();
  {
    Fixture f(2);
    f.settings.save(ConvertSetting::Which, QStringLiteral("1"));
    ConvertWindow w(f.settings, f.list, f.converter(), true);
    // With the last field false, every file is tried, and one closing message names the last
    // failed input before its error.
    f.outcome = {false, {75, QStringLiteral("w.las: not a LAS file"), false}};
    w.cmdConvert()->click();
    EXPECT_EQ(f.jobs.size(), 2);
    EXPECT_TRUE(f.list.rows.isEmpty());
    ASSERT_EQ(p.records().size(), 1);
    EXPECT_EQ(p.records()[0].title, QStringLiteral("Conversion Failed"));
    EXPECT_TRUE(p.records()[0].text.contains(QStringLiteral("w1.las: w.las: not a LAS file")));
  }
}

}  // namespace
}  // namespace qx
