#pragma once
// Whether a trace holds the curve: the one rule by which the command line and the window
// keep a trace, judged on the values read from it at the depth steps.

#include <QString>
#include <vector>

namespace qx::digitize {

// Share of samples a trace must find for the track to count as holding the curve.
constexpr double kMinFound = 0.05;

// Whether the values of a trace at the depth steps (kNullValue where the curve was not
// found) hold the curve: at least kMinFound of them, and one at least, were found. When
// not, refusal (if given) is set to the message that says so.
bool traceAccepted(const std::vector<double>& values, QString* refusal = nullptr);

}  // namespace qx::digitize
