/*
 * Judges a trace by the values read at its depth steps and, when too few were read, fills the
 * refusal message with how many depths were read out of how many.
 */
#include "digitize/TraceAcceptance.h"

#include "digitize/DigitizedCurve.h"

#include <algorithm>

namespace qx::digitize {

bool traceAccepted(const std::vector<double>& values, QString* refusal) {
  const auto samples = qsizetype(values.size());
  const auto found = samples - qsizetype(std::count(values.begin(), values.end(), kNullValue));
  // At least one value is always needed. With 10 samples, 0.05 × 10 = 0.5, so one found is enough.
  // With 200 samples, ten are needed.
  if (double(found) >= std::max(1.0, kMinFound * double(samples))) return true;
  if (refusal) {
    *refusal = found == 0 ? QStringLiteral("No curve was found at that point of the track.")
                          : QStringLiteral("No curve was found at that point of the track: it was read at only %1 of %2 depths.")
                                .arg(found)
                                .arg(samples);
  }
  return false;
}

}  // namespace qx::digitize
