#pragma once
// A generated well for the digitizing tests and benchmark: gamma ray, SP and caliper every
// half foot as LAS 2.0 text, all three drawn in the left track, so that the curves cross
// one another and the depth lines many times. The gamma ray wanders to a new bed level
// now and then, with a swing and noise on top.

#include <QByteArray>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace qx::test {

inline QByteArray generatedWellLas(double top, int steps, quint32 seed) {
  const double base = top + 0.5 * (steps - 1);
  QByteArray t = "~Version\r\n VERS. 2.0 : \r\n WRAP. NO : \r\n~Well\r\n STRT.FT " + QByteArray::number(top, 'f', 2) +
                 " : \r\n STOP.FT " + QByteArray::number(base, 'f', 2) +
                 " : \r\n STEP.FT 0.5 : \r\n NULL. -999.25 : \r\n WELL. Generated 1 : \r\n~Curve\r\n DEPT.FT : \r\n"
                 " GR.GAPI : \r\n SP.MV : \r\n CALI.IN : \r\n~A\r\n";
  QRandomGenerator rng(seed);
  double gr = 60, sp = -40, cal = 9;
  for (int k = 0; k < steps; ++k) {
    const double d = top + 0.5 * k;
    if (rng.bounded(40) == 0) gr = 20 + rng.bounded(110.0);
    const double g = std::clamp(gr + 8 * std::sin(d / 3.1) + rng.bounded(6.0) - 3, 2.0, 148.0);
    sp = std::clamp(sp + rng.bounded(4.0) - 2, -110.0, 20.0);
    cal = std::clamp(cal + rng.bounded(0.2) - 0.1, 6.5, 15.5);
    t += QByteArray::number(d, 'f', 2) + ' ' + QByteArray::number(g, 'f', 3) + ' ' + QByteArray::number(sp, 'f', 3) +
         ' ' + QByteArray::number(cal, 'f', 3) + "\r\n";
  }
  return t;
}

}  // namespace qx::test
