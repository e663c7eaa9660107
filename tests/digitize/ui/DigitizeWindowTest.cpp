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
