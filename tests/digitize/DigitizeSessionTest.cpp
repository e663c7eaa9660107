// The window's session keeps a trace by the command line's rule: the curve found at enough
// of the depth steps, not merely somewhere.

#include "digitize/DigitizeSession.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace qx::digitize {
namespace {

struct SessionCase {
  const char* name;
  int firstRow, lastRow;  // the rows the curve is drawn over; none when lastRow < firstRow
  const char* refusal;    // the start of the message; empty: kept
};

class SessionAcceptance : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionAcceptance, KeepsATraceByTheSharedRule) {
  const SessionCase& c = GetParam();
  QImage img(600, 1200, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setDotsPerMeterX(7874);
  img.setDotsPerMeterY(7874);
  if (c.lastRow >= c.firstRow) {
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 3));
    QPolygonF line;
    for (int y = c.firstRow; y <= c.lastRow; y += 2) line << QPointF(250 + 60 * std::sin(y / 80.0), y);
    p.drawPolyline(line);
  }
  const Raster image = Raster::fromImage(img.convertToFormat(QImage::Format_Mono), 1);
  // 10 rows a foot, 1000 ft at row 100: 1000 to 1100 ft every half foot is 201 depths.
  DigitizeSession session(image, DepthRegistration({{100, 1000}, {1100, 1100}}));
  SessionSettings s;
  s.scale = {0, 150, 0.5, 2.5, false};
  s.scaleName = QStringLiteral("Gamma Ray");
  s.from = 1000;
  s.to = 1100;
  s.step = 0.5;
  const int startRow = c.lastRow >= c.firstRow ? c.firstRow + 4 : 400;
  const QString problem = session.traceFrom(s, QPointF(250 + 60 * std::sin(startRow / 80.0) - 0.5, startRow));
  if (!*c.refusal) {
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_TRUE(session.hasCurrent());
  } else {
    EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.refusal))) << problem.toStdString();
    EXPECT_FALSE(session.hasCurrent());
  }
}

INSTANTIATE_TEST_SUITE_P(
    DigitizeSession, SessionAcceptance,
    ::testing::Values(SessionCase{"whole_curve", 0, 1199, ""},
                      SessionCase{"nothing", 1, 0, "No curve was found at that point of the track."},
                      // Three feet of curve in a hundred: found, but at too few depths.
                      SessionCase{"a_short_stroke", 400, 430,
                                  "No curve was found at that point of the track: it was read at only "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::digitize
