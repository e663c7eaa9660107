// The one rule by which the command line and the window keep a trace: the curve found at
// enough of the depth steps.

#include "digitize/DigitizedCurve.h"
#include "digitize/TraceAcceptance.h"

#include <gtest/gtest.h>

namespace qx::digitize {
namespace {

struct AcceptCase {
  const char* name;
  int samples, found;
  bool accepted;
  const char* message;  // when refused
};

class TraceAcceptance : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(TraceAcceptance, NeedsTheShareOfSamplesFound) {
  const AcceptCase& c = GetParam();
  std::vector<double> values(size_t(c.samples), kNullValue);
  // The values found spread over the depths, one of them a real 0.
  for (int k = 0; k < c.found; ++k) values[size_t(k * c.samples / c.found)] = k == 0 ? 0.0 : 42.5;
  QString refusal = QStringLiteral("untouched");
  EXPECT_EQ(traceAccepted(values, &refusal), c.accepted);
  EXPECT_EQ(refusal, c.accepted ? QStringLiteral("untouched") : QString::fromUtf8(c.message));
  EXPECT_EQ(traceAccepted(values), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Digitize, TraceAcceptance,
    ::testing::Values(
        AcceptCase{"nothing_found", 400, 0, false, "No curve was found at that point of the track."},
        AcceptCase{"no_depths", 0, 0, false, "No curve was found at that point of the track."},
        AcceptCase{"just_under_the_share", 400, 19, false,
                   "No curve was found at that point of the track: it was read at only 19 of 400 depths."},
        AcceptCase{"the_share", 400, 20, true, ""},
        AcceptCase{"all", 400, 400, true, ""},
        // Few depths: one found is enough.
        AcceptCase{"one_of_ten", 10, 1, true, ""},
        AcceptCase{"one_alone", 1, 1, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx::digitize
