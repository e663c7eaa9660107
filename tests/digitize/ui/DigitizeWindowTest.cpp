// The digitizing window over a pane: a click starts a trace drawn on the pane's layer, a
// dragged point pins it, a second curve is kept beside the first and both go into one LAS
// file through the save dialog; Esc leaves the tool.

#include "../LasReading.h"
#include "digitize/ui/DigitizeOverlay.h"
#include "digitize/ui/DigitizeWindow.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/view/ImagingControl.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <cmath>

namespace qx::digitize {
namespace {

double curveA(double row) { return 150 + 60 * std::sin(row / 80.0); }
double curveB(double row) { return 380 + 30 * std::sin(row / 50.0); }

Raster drawLog() {
  QImage img(600, 1200, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setDotsPerMeterX(7874);
  img.setDotsPerMeterY(7874);
  QPainter p(&img);
  p.setPen(QPen(Qt::black, 3));
  QPolygonF a, b;
  for (int y = 0; y <= 1200; y += 2) a << QPointF(curveA(y), y), b << QPointF(curveB(y), y);
  p.drawPolyline(a);
  p.setPen(QPen(Qt::black, 3, Qt::DashLine));
  p.drawPolyline(b);
  p.end();
  return Raster::fromImage(img.convertToFormat(QImage::Format_Mono), 1);
}

struct Fixture {
  ImagingControl pane;
  std::unique_ptr<DigitizeWindow> window;
  explicit Fixture(const QString& imagePath = QStringLiteral("/logs/well.tif")) {
    pane.resize(400, 300);
    pane.setBitmap(drawLog());
    const QList<CurveScale> scales = parseCurveScales(defaultCurveScalesText());
    // 10 rows a foot, 1000 ft at row 100.
    window = std::make_unique<DigitizeWindow>(&pane, DepthRegistration({{100, 1000}, {1100, 1100}}), scales,
                                              imagePath, QStringLiteral("Well 7"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->fromField()->setText(QStringLiteral("1000"));
    window->toField()->setText(QStringLiteral("1100"));
    window->stepField()->setText(QStringLiteral("0.5"));
    window->depthUnitField()->setText(QStringLiteral("FT"));
  }
};

TEST(DigitizeWindow, TracesPinsKeepsAndSavesTwoCurves) {
  Fixture f;
  ScopedScriptedPrompts prompts;
  // Image points are pixel edges: the click lands on the curve's centre line.
  ASSERT_EQ(f.window->startAt(QPointF(curveA(400.5) + 0.5, 400.5)), QString());
  const DigitizeSession& s = f.window->session();
  ASSERT_TRUE(s.hasCurrent());
  EXPECT_GT(s.current().trace.coverage(), 0.98);
  EXPECT_EQ(s.current().mnemonic, "GR");
  EXPECT_NEAR(s.current().trace.at(900), curveA(900.5) - 0.5, 1.5);

  // Dragging the point of row 600 twenty pixels right pins the trace there.
  const QPointF from(s.current().trace.at(600) + 0.5, 600.5);
  ASSERT_EQ(f.window->dragPoint(from, from + QPointF(20, 0)), QString());
  EXPECT_NEAR(s.current().trace.at(600), from.x() + 20 - 0.5, 1e-3);
  EXPECT_EQ(s.pins().size(), 1u);
  EXPECT_NEAR(s.current().trace.at(900), curveA(900.5) - 0.5, 1.5);  // the curve farther on is still its own

  f.window->keepCurve();
  f.window->chooseScale(1);  // SP 1: -120 .. 30 mV over the same track
  ASSERT_EQ(f.window->startAt(QPointF(curveB(200.5) + 0.5, 200.5)), QString());
  EXPECT_EQ(s.curves().size(), 2);

  test::TempFolder dir;
  const QString out = dir.file(QStringLiteral("well"));  // the suffix is added
  prompts.planFiles(test::chosenFile(out));
  ASSERT_TRUE(f.window->saveLasAs());
  EXPECT_EQ(prompts.records().last().file.initialName, "well.las");
  const test::LasRead las = test::readLas(test::readBytes(out + QStringLiteral(".las")));
  ASSERT_TRUE(las.error.isEmpty()) << las.error.toStdString();
  EXPECT_EQ(las.curves, (QStringList{"DEPT", "GR", "SP"}));
  EXPECT_EQ(las.well.value("WELL"), "Well 7");
  // The depth unit field was left empty: the depths are written in the default unit, so
  // that the file can be converted back into a plot.
  EXPECT_EQ(las.wellUnits.value("STRT"), "FT");
  ASSERT_EQ(las.rows.size(), 201u);
  for (const auto& row : las.rows) {
    const double r = 100 + (row[0] - 1000) * 10;
    // GR: 0..150 over 0..2.5 in; SP 1: -120..30, read where the line was drawn.
    const double gr = curveA(r + 0.5) / 500 * 150, sp = -120 + curveB(r + 0.5) / 500 * 150;
    if (std::fabs(r - 600) > 40) {
      EXPECT_NEAR(row[1], gr, 1.5) << row[0];
    }
    EXPECT_NEAR(row[2], sp, 1.5) << row[0];
  }
}


TEST(DigitizeWindow, SaveDoesNotOfferTheNameOfTheLasFileTheLogWasDrawnFrom) {
  // A log converted from well.las lies beside it as well.tif: the offered name leaves the
  // LAS file alone.
  test::TempFolder dir;
  test::writeBytes(dir.file(QStringLiteral("well.las")), "~Version\n");
  Fixture f(dir.file(QStringLiteral("well.tif")));
  ScopedScriptedPrompts prompts;
  ASSERT_EQ(f.window->startAt(QPointF(curveA(400.5) + 0.5, 400.5)), QString());
  f.window->keepCurve();
  prompts.planFiles(test::chosenFile(dir.file(QStringLiteral("out.las"))));
  ASSERT_TRUE(f.window->saveLasAs());
  EXPECT_EQ(prompts.records().last().file.initialName, "well digitized.las");
  EXPECT_EQ(test::readBytes(dir.file(QStringLiteral("well.las"))), "~Version\n");
}
TEST(DigitizeWindow, ClosingWithUnsavedTracesAsksToSaveThem) {
  test::TempFolder dir;
  const QString out = dir.file(QStringLiteral("kept.las"));
  enum class Then { Stays, Closes };
  const struct {
    const char* name;
    Answer answer;
    bool fileChosen;
    Then then;
    bool written;
  } cases[] = {{"Cancel keeps the window and its traces", Answer::Cancel, false, Then::Stays, false},
               {"No drops them", Answer::No, false, Then::Closes, false},
               {"Yes saves through Save LAS", Answer::Yes, true, Then::Closes, true},
               {"Yes with the save dialog cancelled keeps the window", Answer::Yes, false, Then::Stays, false}};
  for (const auto& c : cases) {
    QFile::remove(out);
    Fixture f;
    ScopedScriptedPrompts prompts;
    ASSERT_EQ(f.window->startAt(QPointF(curveA(400.5) + 0.5, 400.5)), QString());
    f.window->keepCurve();
    f.window->chooseScale(1);  // SP 1
    ASSERT_EQ(f.window->startAt(QPointF(curveB(200.5) + 0.5, 200.5)), QString());
    f.window->show();
    bool closed = false;
    QObject::connect(f.window.get(), &DigitizeWindow::closed, [&] { closed = true; });
    prompts.planAnswer(c.answer);
    if (c.fileChosen) prompts.planFiles(test::chosenFile(out));
    // The close box, Close and Esc all close the window.
    QTest::keyClick(f.window.get(), Qt::Key_Escape);
    ASSERT_FALSE(prompts.records().isEmpty()) << c.name;
    const auto& question = prompts.records().first();
    EXPECT_EQ(question.text, "Save the traced curves?") << c.name;
    EXPECT_EQ(question.title, "Digitize Curve") << c.name;
    EXPECT_EQ(question.message.buttons, Buttons::YesNoCancel) << c.name;
    EXPECT_EQ(question.message.owner, f.window.get()) << c.name << ": the question opens over the window";
    EXPECT_EQ(closed, c.then == Then::Closes) << c.name;
    EXPECT_EQ(f.window->isVisible(), c.then == Then::Stays) << c.name;
    EXPECT_EQ(f.window->session().curves().size(), 2) << c.name;
    EXPECT_EQ(QFile::exists(out), c.written) << c.name;
    if (c.written) {
      const test::LasRead las = test::readLas(test::readBytes(out));
      EXPECT_EQ(las.curves, (QStringList{"DEPT", "GR", "SP"})) << c.name;
    }
    if (c.then == Then::Stays) {
      // Nothing changed since: asked again; once saved, the window closes without a word.
      prompts.clear();
      prompts.planAnswer(Answer::Yes);
      prompts.planFiles(test::chosenFile(out));
      EXPECT_TRUE(f.window->close()) << c.name;
      EXPECT_EQ(prompts.texts().first(), "Save the traced curves?") << c.name;
      EXPECT_TRUE(QFile::exists(out)) << c.name;
    }
  }
  // Saved, then closed: no question.
  Fixture f;
  ScopedScriptedPrompts prompts;
  ASSERT_EQ(f.window->startAt(QPointF(curveA(400.5) + 0.5, 400.5)), QString());
  prompts.planFiles(test::chosenFile(out));
  ASSERT_TRUE(f.window->saveLasAs());
  prompts.clear();
  EXPECT_TRUE(f.window->close());
  EXPECT_TRUE(prompts.records().isEmpty());
}

TEST(DigitizeWindow, FromAndToStartAtTheRowsInView) {
  // The rows the pane shows, not the header above the log nor the repeat section below.
  ImagingControl pane;
  pane.resize(400, 300);
  pane.setBitmap(drawLog());
  pane.setDstTop(-500);
  const QList<CurveScale> scales = parseCurveScales(defaultCurveScalesText());
  DigitizeWindow window(&pane, DepthRegistration({{100, 1000}, {1100, 1100}}), scales, "/logs/well.tif", "W");
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  const double top = pane.viewToImage(QPointF(0, 0)).y(),
               bottom = pane.viewToImage(QPointF(0, pane.scaleHeight())).y();
  ASSERT_GT(top, 400);
  ASSERT_LT(bottom, 1100) << "the log's last rows are out of view";
  EXPECT_EQ(window.fromField()->text(), QString::number(std::ceil(1000 + (top - 100) / 10), 'f', 2));
  EXPECT_EQ(window.toField()->text(), QString::number(std::floor(1000 + (bottom - 1 - 100) / 10), 'f', 2));
}

TEST(DigitizeWindow, RefusesWhatItCannotTraceAndEscLeaves) {
  Fixture f;
  ScopedScriptedPrompts prompts;
  EXPECT_FALSE(f.window->saveLasAs());
  EXPECT_EQ(prompts.texts().last(), "There is no traced curve to save.");
  f.window->stepField()->setText(QStringLiteral("0"));
  EXPECT_FALSE(f.window->startAt(QPointF(curveA(400) + 0.5, 400.5)).isEmpty());
  f.window->stepField()->setText(QStringLiteral("0.5"));
  EXPECT_TRUE(f.window->startAt(QPointF(560, 400.5)).contains(QStringLiteral("outside the track")));
  EXPECT_FALSE(f.window->session().hasCurrent());

  QPointer<DigitizeOverlay> overlay = f.window->overlay();
  ASSERT_TRUE(overlay);
  f.window->show();
  bool closed = false;
  QObject::connect(f.window.get(), &DigitizeWindow::closed, [&] { closed = true; });
  QTest::keyClick(overlay.data(), Qt::Key_Escape);
  EXPECT_TRUE(closed);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(overlay);
}

}  // namespace
}  // namespace qx::digitize
