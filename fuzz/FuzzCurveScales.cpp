// The curve scales file (name|left value|right value|left position|right position|log a
// line): parsing it, then the scale line and the read-out of every record, as the curve
// value tools compute them.

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "interpretation/CurveScale.h"
#include "interpretation/CurveValue.h"
#include "platform/imaging/codecs/FileText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QList<qx::CurveScale> scales = qx::parseCurveScales(qx::imageio::textFromFile(qx::fuzz::bytesOf(data, size)));
  if (qx::curveNames(scales).size() != scales.size()) __builtin_trap();
  for (const qx::CurveScale& s : scales) {
    const bool logarithmic = !s.isLinear();
    const qx::ScaleLine line = qx::calcValMB(s.leftValue, s.rightValue, s.leftPos, s.rightPos, logarithmic);
    for (double x : {0.0, 1234.5, 1e9}) qx::curveReadout(line, logarithmic, s.scaleName, x, 300);
  }
  return 0;
}
