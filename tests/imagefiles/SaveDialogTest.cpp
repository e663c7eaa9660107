// The save dialog's file types in order and the variant preselected for a format and depth.

#include <gtest/gtest.h>

#include "imagefiles/SaveDialog.h"
#include "platform/core/ScriptedPrompts.h"
#include "platform/imaging/FileFormat.h"

namespace qx {
namespace {

// Each choice's entry number may never go below the one before it, so all variants of a type sit
// together in the list, and the distinct entries, in first-seen order, must be exactly 1 to 8.
// splitFilter of the dialog's filter must then give one pair per choice, the first TIFF and the
// last WMF.
TEST(SaveDialog, FilterListsTheEightTypesInOrder) {
  const QList<SaveChoice>& choices = saveChoices();
  // Starts at 0, so the first choice passes whatever its entry is, as long as it is not negative.
  int previous = 0;
  QList<int> entries;
  for (const SaveChoice& c : choices) {
    EXPECT_GE(c.entry, previous);  // each type's variants together
    previous = c.entry;
    if (!entries.contains(c.entry)) entries << c.entry;
  }
  EXPECT_EQ(entries, QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
  const auto pairs = splitFilter(saveDialogFilter());
  // ASSERT rather than EXPECT, so pairs[0] and pairs.last() are never read from a list of the
  // wrong size or an empty one.
  ASSERT_EQ(pairs.size(), choices.size());
  EXPECT_EQ(pairs[0].second, "*.tif;*.tiff");
  EXPECT_EQ(pairs.last().second, "*.wmf");
}

struct PreselectCase {
  int format;
  int bits;
  int entry;  // 0: no preselection
};

class Preselection : public ::testing::TestWithParam<PreselectCase> {};

// An expected entry of 0 means preselectedChoice must return 0. Otherwise the returned index must
// resolve through choiceAt to a choice with the same format and bits and the expected entry. For
// example, {TiffPackBits, 8, 2} must land on a PackBits 8-bit choice under entry 2.
TEST_P(Preselection, PicksTheVariantOfTheFormatAndBits) {
  const PreselectCase c = GetParam();
  const int index = preselectedChoice(c.format, c.bits);
  if (c.entry == 0) {
    EXPECT_EQ(index, 0);
    return;
  }
  const SaveChoice* choice = choiceAt(index);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->entry, c.entry);
  EXPECT_EQ(choice->format, c.format);
  EXPECT_EQ(choice->bits, c.bits);
}

using namespace FileFormat;
// Several formats can share one entry, such as Tiff and TiffG4 at 1 bit under entry 1, yet each
// keeps its own choice. A format with a depth the table lacks, such as TiffPackBits at 1 bit,
// gives 0.
INSTANTIATE_TEST_SUITE_P(SaveDialog, Preselection,
                         ::testing::Values(PreselectCase{Tiff, 1, 1}, PreselectCase{TiffG4, 1, 1},
                                           PreselectCase{Tiff, 8, 2}, PreselectCase{TiffPackBits, 8, 2},
                                           PreselectCase{TiffPackBits, 24, 3}, PreselectCase{JpegColor, 24, 4},
                                           PreselectCase{JpegGrey, 8, 5}, PreselectCase{BmpWindows, 24, 6},
                                           PreselectCase{BmpWindows, 8, 7}, PreselectCase{Wmf, 8, 8},
                                           // not in the table: the dialog keeps its own default
                                           PreselectCase{TiffG3_2D, 1, 0}, PreselectCase{TiffPackBits, 1, 0},
                                           PreselectCase{Tiff, 24, 0}, PreselectCase{TiffG4, 8, 0}));

// The typed name has no extension, so the answer takes the chosen variant's extension, format,
// bits and entry, not the TiffG4 at 1 bit the dialog was shown with. An empty proposed name
// reaches the dialog as an empty initialName.
TEST(SaveDialog, NameWithoutExtensionGetsTheVariantsOne) {
  ScopedScriptedPrompts p;
  FileDialogResult r;
  r.accepted = true;
  r.paths = {"/tmp/x/log"};
  r.filterIndex = preselectedChoice(JpegGrey, 8);
  p.planFiles(r);
  const SaveDialogAnswer a = showSaveDialog(kSaveImageTitle, QString(), TiffG4, 1);
  EXPECT_FALSE(a.cancelled);
  EXPECT_EQ(a.path, "/tmp/x/log.jpg");
  EXPECT_EQ(a.format, JpegGrey);
  EXPECT_EQ(a.bits, 8);
  EXPECT_EQ(a.entry, 5);
  EXPECT_TRUE(p.records()[0].file.initialName.isEmpty());

  // An entry outside the list keeps the format the dialog was shown with and the name.
  r.paths = {"/tmp/x/log.bmp"};
  // Index 99 matches no choice: the path stays exactly as typed, .bmp included, and entry is 0.
  r.filterIndex = 99;
  p.planFiles(r);
  const SaveDialogAnswer b = showSaveDialog(kSaveImageTitle, "/tmp/x/log.tif", TiffG4, 1);
  EXPECT_EQ(b.path, "/tmp/x/log.bmp");
  EXPECT_EQ(b.format, TiffG4);
  EXPECT_EQ(b.entry, 0);
}

}  // namespace
}  // namespace qx
