// The corrections of the print window's fields and the pages a print run prints.

#include "printing/PrintFieldRules.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(PrintFieldRules, ScalePercentOnLeaving) {
  const struct { const char* typed; const char* kept; } cases[] = {
      {"0", "10"}, {"", "10"}, {"750", "500"}, {"500", "500"}, {"1", "1"}, {"75", "75"}};
  for (const auto& c : cases) EXPECT_EQ(PrintRules::correctedPercent(c.typed), c.kept) << c.typed;
}

TEST(PrintFieldRules, PageRangeCorrectedAndPrinted) {
  const struct { const char* from; const char* to; const char* fromAfter; const char* toAfter; } cases[] = {
      {"1", "4", "1", "4"}, {"0", "4", "1", "4"}, {"9", "2", "1", "2"}, {"3", "9", "3", "4"},
      {"4", "2", "2", "4"}, {"x", "", "1", "4"}, {"-2", "-1", "1", "4"}};
  for (const auto& c : cases) {
    QString from = c.from, to = c.to;
    PrintRules::correctPageRange(from, to, 4);
    EXPECT_EQ(from, c.fromAfter) << c.from << " " << c.to;
    EXPECT_EQ(to, c.toAfter) << c.from << " " << c.to;
  }
  // The last entry of "To Page" prints to the end of the run, which may have more pages
  // than the paper-height count of the lists; an earlier entry stops there.
  const struct { int from, to, n1, pages, first, last; } runs[] = {
      {1, 4, 4, 5, 1, 5}, {2, 3, 4, 5, 2, 3}, {1, 1, 1, 1, 1, 1}, {3, 4, 4, 4, 3, 4}};
  for (const auto& r : runs) {
    int first = 0, last = 0;
    PrintRules::printedPages(r.from, r.to, r.n1, r.pages, first, last);
    EXPECT_EQ(first, r.first);
    EXPECT_EQ(last, r.last);
  }
}

TEST(PrintFieldRules, LeftMarginWarning) {
  EXPECT_EQ(PrintRules::leftMarginWarning(8.5, 8.5), "");
  EXPECT_EQ(PrintRules::leftMarginWarning(9, 8.5),
            "The Left Margin setting is greater than current page width. Set the left margin to something less than "
            "8.50 inches.");
}
