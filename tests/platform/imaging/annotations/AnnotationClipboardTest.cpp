/*
 * Checks that selected annotations travel through QMimeData under the annotation MIME type and
 * come back equal. An empty selection must leave earlier clipboard data untouched. Damaged or
 * foreign data must yield no objects.
 */
#include "AnnFixtures.h"
#include "platform/imaging/annotations/AnnotationClipboard.h"

#include <QMimeData>
#include <gtest/gtest.h>

namespace qx {
namespace {

const QString kType = QString::fromLatin1(kAnnotationMimeType);

TEST(AnnotationClipboard, CarriesOnlyTheSelectedObjects) {
  AnnContainer objects = test::everyKind();
  objects.objects()[1].selected = true;
  objects.objects()[8].selected = true;  // the picture: its bytes travel too

  QMimeData data;
  ASSERT_TRUE(putSelectedAnnotations(data, objects));
  EXPECT_EQ(kType, QStringLiteral("application/x-quorlex-annotations"));
  EXPECT_TRUE(hasAnnotations(&data));

  const AnnContainer back = annotationsFromMimeData(&data);
  // Only the two selected fixture objects come back, index 1 first and index 8 second, and none of
  // them arrives selected.
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back.objects()[0], objects.objects()[1]);
  EXPECT_EQ(back.objects()[1], objects.objects()[8]);
  EXPECT_EQ(back.selectedCount(), 0);
}

TEST(AnnotationClipboard, NothingSelectedLeavesTheDataAlone) {
  const AnnContainer objects = test::everyKind();
  QMimeData data;
  data.setText(QStringLiteral("earlier"));
  EXPECT_FALSE(putSelectedAnnotations(data, objects));
  EXPECT_TRUE(selectedAnnotationText(objects).isEmpty());
  EXPECT_FALSE(hasAnnotations(&data));
  EXPECT_EQ(data.text(), QStringLiteral("earlier"));
}

TEST(AnnotationClipboard, ForeignOrDamagedDataGivesNoObjects) {
  QMimeData damaged;
  damaged.setData(kType, QByteArray("{\"format\": \"quorlex-annotations\", \"version\": 1, \"objects\": [{"));
  // The MIME type alone makes hasAnnotations true, so a cut-off payload still counts, yet parsing
  // it gives an empty container rather than an error.
  EXPECT_TRUE(hasAnnotations(&damaged));
  EXPECT_TRUE(annotationsFromMimeData(&damaged).isEmpty());

  QMimeData text;
  text.setText(QStringLiteral("a line"));
  EXPECT_FALSE(hasAnnotations(&text));
  EXPECT_TRUE(annotationsFromMimeData(&text).isEmpty());
  EXPECT_FALSE(hasAnnotations(nullptr));
}

}  // namespace
}  // namespace qx
