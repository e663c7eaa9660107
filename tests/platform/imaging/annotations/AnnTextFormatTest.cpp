/*
 * Tests the JSON text form of an annotation container. toText writes a root object with a format
 * name, version 1 and an objects array, and fromText reads it back or throws AppError. The fixture
 * must round-trip to equal objects and identical bytes. Unknown kinds and fields are skipped, and
 * absent optional fields take AnnObject defaults. Every damaged input in the table must fail with
 * InvalidFormat. The file also covers colour strings, tool code mapping and the container's
 * selection helpers.
 */
#include "AnnFixtures.h"
#include "platform/core/AppError.h"
#include "platform/imaging/annotations/AnnContainer.h"
#include "platform/imaging/annotations/AnnTextFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace qx;

namespace {

// The version is pasted in raw, so a caller can pass a quoted, fractional or huge value; for
// example, wrap("", "2") yields {"format":...,"version":2,"objects":[]}.
QByteArray wrap(const QByteArray& objects, const QByteArray& version = "1") {
  return R"({"format":"quorlex-annotations","version":)" + version + R"(,"objects":[)" + objects + "]}";
}

// Returns the number of the thrown error and checks that the error has a message; it returns 0
// when parsing succeeds.
int errorOf(const QByteArray& text) {
  try {
    AnnContainer::fromText(text);
  } catch (const AppError& e) {
    EXPECT_FALSE(e.text().isEmpty());
    return e.number();
  }
  return 0;
}

}  // namespace

TEST(AnnTextFormat, EveryKindSurvivesTheRoundTrip) {
  AnnContainer original = test::everyKind();
  // Index 2 is the fixture's rectangle; it is selected to show that the flag reads back as false.
  original.objects()[2].selected = true;  // selection is not stored
  const AnnContainer back = AnnContainer::fromText(original.toText());
  ASSERT_EQ(back.count(), 11);
  for (int i = 0; i < original.count(); ++i) {
    EXPECT_EQ(back.objects()[i], original.objects()[i]) << "object " << i << " ("
                                                       << annKindName(original.objects()[i].kind).toStdString() << ")";
    EXPECT_FALSE(back.objects()[i].selected);
  }
  // A second round gives the same bytes: nothing drifts.
  EXPECT_EQ(back.toText(), original.toText());
}

TEST(AnnTextFormat, EmptyContainerRoundTrips) {
  const QByteArray text = AnnContainer().toText();
  EXPECT_TRUE(AnnContainer::fromText(text).isEmpty());
}

TEST(AnnTextFormat, WritesTheDocumentedFields) {
  const QJsonObject root = QJsonDocument::fromJson(test::everyKind().toText()).object();
  EXPECT_EQ(root.value("format").toString(), "quorlex-annotations");
  EXPECT_EQ(root.value("version").toInt(), 1);
  const QJsonObject rect = root.value("objects").toArray().at(2).toObject();
  EXPECT_EQ(rect.value("kind").toString(), "rectangle");
  // Colours are written as #RRGGBBAA in lowercase hex with alpha last: the pen (10,20,30,200)
  // becomes 0a, 14, 1e, c8, and the fill (0,0,255,128) becomes #0000ff80.
  EXPECT_EQ(rect.value("pen").toString(), "#0a141ec8");
  EXPECT_EQ(rect.value("fill").toString(), "#0000ff80");
  EXPECT_EQ(rect.value("points").toArray().at(1).toArray().at(0).toDouble(), 50);
  const QJsonObject picture = root.value("objects").toArray().at(8).toObject();
  // The picture, object 8, is stored as base64 of the exact PNG bytes.
  EXPECT_EQ(QByteArray::fromBase64(picture.value("picture").toString().toLatin1()), test::solidPng(4, 3, Qt::green));
}

TEST(AnnTextFormat, ColourText) {
  // Six hex digits give alpha 255 and eight give an explicit alpha; a missing '#', a wrong length,
  // a non-hex digit, a sign or a colour name all give an invalid colour.
  EXPECT_EQ(AnnTextFormat::colourText(QColor(1, 2, 3, 4)), "#01020304");
  EXPECT_EQ(AnnTextFormat::colourFromText("#0a0b0c").rgba(), qRgba(10, 11, 12, 255));
  EXPECT_EQ(AnnTextFormat::colourFromText("#0a0b0c0d").rgba(), qRgba(10, 11, 12, 13));
  for (const char* bad : {"", "#", "#12345", "#1234567", "0a0b0c0d", "#0a0b0g0d", "#-1020304", "red"}) {
    EXPECT_FALSE(AnnTextFormat::colourFromText(bad).isValid()) << bad;
  }
}

TEST(AnnTextFormat, UnknownKindsAndFieldsAreSkipped) {
  const QByteArray text = wrap(R"({"kind":"hologram","points":[[0,0]],"depth":3},)"
                               R"({"kind":"line","points":[[1,2],[3,4]],"pen":"#00ff00ff","glow":true})");
  // mid(1) drops the opening brace, so an unknown field is inserted at the front of the root
  // object.
  const AnnContainer c = AnnContainer::fromText(R"({"savedBy":"a later Quorlex",)" + text.mid(1));
  // The unknown kind is dropped along with its points, while the line is kept and its unknown
  // field ignored.
  ASSERT_EQ(c.count(), 1);
  EXPECT_EQ(c.objects()[0].kind, AnnKind::Line);
  EXPECT_EQ(c.objects()[0].points, QPolygonF({QPointF(1, 2), QPointF(3, 4)}));
  EXPECT_EQ(c.objects()[0].pen.rgba(), qRgba(0, 255, 0, 255));
}

TEST(AnnTextFormat, MissingOptionalFieldsTakeDefaults) {
  const AnnContainer c = AnnContainer::fromText(wrap(R"({"kind":"note"})"));
  ASSERT_EQ(c.count(), 1);
  const AnnObject defaults;
  EXPECT_TRUE(c.objects()[0].points.isEmpty());
  EXPECT_EQ(c.objects()[0].pen.rgba(), defaults.pen.rgba());
  EXPECT_EQ(c.objects()[0].penWidth, defaults.penWidth);
  EXPECT_EQ(c.objects()[0].fill.rgba(), defaults.fill.rgba());
}

TEST(AnnTextFormat, RefusesDamagedAndForeignText) {
  const QByteArray good = test::everyKind().toText();
  struct Case {
    const char* name;
    QByteArray text;
  };
  // Covers empty, cut-short and non-JSON input, wrong roots and versions, badly typed fields,
  // out-of-range numbers such as 1e300 and 100000 nested brackets; each must yield InvalidFormat,
  // not another error.
  const Case cases[] = {
      {"empty", ""},
      {"truncated", good.left(good.size() / 2)},
      {"truncated by one byte", good.chopped(1)},
      {"garbage", QByteArray("\x00\xff\x13GIF89a\x01\x02", 11)},
      {"not an object", "[1,2,3]"},
      {"other JSON", R"({"objects":[]})"},
      {"wrong format name", R"({"format":"lead-annotations","version":1,"objects":[]})"},
      {"no version", R"({"format":"quorlex-annotations","objects":[]})"},
      {"version as text", wrap("", "\"1\"")},
      {"version zero", wrap("", "0")},
      {"fractional version", wrap("", "1.5")},
      {"newer version", wrap("", "2")},
      {"absurd version", wrap("", "1e300")},
      {"objects not a list", R"({"format":"quorlex-annotations","version":1,"objects":{}})"},
      {"object not an object", wrap("42")},
      {"object without kind", wrap(R"({"points":[]})")},
      {"points not a list", wrap(R"({"kind":"line","points":"0,0"})")},
      {"point not a pair", wrap(R"({"kind":"line","points":[[1,2,3]]})")},
      {"point not numbers", wrap(R"({"kind":"line","points":[["a","b"]]})")},
      {"bad colour", wrap(R"({"kind":"line","pen":"#zzzzzzzz"})")},
      {"colour not text", wrap(R"({"kind":"line","fill":255})")},
      {"negative pen width", wrap(R"({"kind":"line","penWidth":-1})")},
      {"absurd pen width", wrap(R"({"kind":"line","penWidth":1e300})")},
      {"absurd coordinate", wrap(R"({"kind":"line","points":[[0,0],[1e300,5]]})")},
      {"deep nesting", QByteArray(100000, '[')},
      {"text not text", wrap(R"({"kind":"text","text":7})")},
      {"bad base64", wrap(R"({"kind":"picture","picture":"@@@not base64@@@"})")},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), ErrorCode::InvalidFormat) << c.name;
}

TEST(AnnTextFormat, NewerVersionMessageNamesTheVersion) {
  try {
    AnnContainer::fromText(wrap("", "7"));
    FAIL() << "version 7 was accepted";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.text().contains("version 7")) << e.text().toStdString();
  }
}

TEST(AnnTextFormat, ToolCodesMatchTheFrameTools) {
  // Every pair must map both ways, and each kind's name must read back as that kind; codes 0 and 9
  // map to no kind.
  const std::pair<int, AnnKind> codes[] = {
      {1, AnnKind::Line},         {2, AnnKind::Rectangle}, {3, AnnKind::Ellipse}, {4, AnnKind::Polyline},
      {5, AnnKind::Polygon},      {6, AnnKind::Arrow},     {7, AnnKind::Freehand}, {8, AnnKind::Highlighter},
      {10, AnnKind::Text},        {11, AnnKind::Note},     {12, AnnKind::Picture},
  };
  for (const auto& [code, kind] : codes) {
    EXPECT_EQ(annKindFromToolCode(code), kind) << code;
    EXPECT_EQ(annToolCode(kind), code);
    EXPECT_EQ(annKindFromName(annKindName(kind)), kind);
  }
  EXPECT_FALSE(annKindFromToolCode(0));
  EXPECT_FALSE(annKindFromToolCode(9));
}

TEST(AnnContainer, SelectionHelpers) {
  AnnContainer c = test::everyKind();
  c.objects()[1].selected = true;
  c.objects()[4].selected = true;
  EXPECT_EQ(c.selectedCount(), 2);
  // Removing the arrow at 1 and the ellipse at 4 leaves 9 objects, and the rectangle moves from
  // index 2 to index 1.
  c.removeSelected();
  EXPECT_EQ(c.count(), 9);
  EXPECT_EQ(c.objects()[1].kind, AnnKind::Rectangle);
  c.setAllSelected(true);
  EXPECT_EQ(c.selectedCount(), 9);
}
