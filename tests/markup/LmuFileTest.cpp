// Log markup files: the written text, round trips, field order by header names, and hostile
// files that must end in a message or a partial table, never a crash or hang.

#include "markup/LmuFile.h"
#include "platform/core/AppError.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qx::markup;
using Status = LmuReadResult::Status;

namespace {

// Three rows, each needed by the round trip. The first is a default Top. The second is an unticked
// Perf2 whose remark mixes LF, CR LF and lone CR, with a font colour and font text set. The third
// has no tick box, a non-ASCII remark, and fill fields changed.
MarkupTable sampleTable() {
  MarkupTable t;
  MarkupItem top = MarkupItem::ofType("Top");
  top.shallowDepth = "1000";
  t << top;
  MarkupItem perf = MarkupItem::ofType("Perf2");
  perf.use = UseState::NotTicked;
  perf.shallowDepth = "1020.5";
  perf.deepDepth = "1030";
  perf.remark = "first line\nsecond line\r\nthird\rfourth";
  perf.fontColor = rgb(0, 128, 255);
  perf.fontProperties = "Courier New, 14 pt, Normal";
  t << perf;
  MarkupItem free = MarkupItem::ofType("Other");
  free.use = UseState::None;
  free.remark = QString::fromUtf8("Bohrkern Ölsand");
  free.fillStyle = "Diagonal Cross";
  free.fillColor = rgb(12, 34, 56);
  t << free;
  return t;
}

// Builds file text as the reader expects: marker line, header names, data marker, then one CR LF
// line per row. The rows stay raw bytes so a test can feed malformed lines. For example,
// lmu("Use|Type", {"1|Top|"}) gives "~Header\r\nUse|Type\r\n~Markup Data\r\n1|Top|\r\n".
QByteArray lmu(const QByteArray& header, const QList<QByteArray>& lines) {
  QByteArray b = "~Header\r\n" + header + "\r\n~Markup Data\r\n";
  for (const QByteArray& l : lines) b += l + "\r\n";
  return b;
}

}  // namespace

// Only one row is written, so every column after Shallow Depth shows what
// MarkupItem::ofType("Top") fills in. Each data line ends with a bar after its last field, and
// each line ends in CR LF.
TEST(LmuFile, WritesTheSpecifiedLines) {
  MarkupItem top = MarkupItem::ofType("Top");
  top.shallowDepth = "1000";
  // Splitting on LF alone leaves the CR at the end of each piece, which is why every expected line
  // ends in "\r".
  const QList<QByteArray> lines = lmuText({top}).split('\n');
  ASSERT_EQ(lines.size(), 5);  // four lines and the empty text after the last CR LF
  EXPECT_EQ(lines[0], "~Header\r");
  EXPECT_EQ(lines[1],
            "Use|Type|Shallow Depth|Deep Depth|Remark|LineStyle|LineColor|LineThickness|FillStyle|FillColor|Left|"
            "Right|Font Properties|Remark Position|Font Color\r");
  EXPECT_EQ(lines[2], "~Markup Data\r");
  // The Deep Depth field is empty because a top has none. 16711680 is rgb(0, 0, 255), the Top line
  // colour from DefaultsByType, and 65793 is 1 * 65536 + 1 * 256 + 1, the kNearBlack fill.
  EXPECT_EQ(lines[3], "1|Top|1000||Formation Top|Solid|16711680|Medium|Solid|65793|0|8.25|Arial, 10 pt, Bold|"
                      "Above Left|65793|\r");
}

// Goes through a real file on disk, so the temporary-file step of writeLmuFile and the byte-level
// reader are both exercised, not only lmuText and parseLmuText.
TEST(LmuFile, RoundTripFieldByFieldThroughTheFile) {
  qx::test::TempFolder dir;
  const QString path = dir.file("log.lmu");
  MarkupTable table = sampleTable();
  writeLmuFile(path, table);
  const LmuReadResult r = readLmuFile(path);
  ASSERT_EQ(r.status, Status::Loaded) << r.error.toStdString();
  ASSERT_EQ(r.table.size(), table.size());
  table[1].remark = "first line\nsecond line\nthird\nfourth";  // every line break reads back as LF
  for (int i = 0; i < table.size(); ++i) {
    // text(c) is empty for Use, LineColor and FillColor (see TextByColumn), so those values and
    // the font colour are compared field by field below.
    for (int c = 0; c < Column::Count; ++c) EXPECT_EQ(r.table[i].text(c), table[i].text(c)) << i << " " << c;
    EXPECT_EQ(r.table[i].use, table[i].use) << i;
    EXPECT_EQ(r.table[i].lineColor, table[i].lineColor) << i;
    EXPECT_EQ(r.table[i].fillColor, table[i].fillColor) << i;
    EXPECT_EQ(r.table[i].fontColor, table[i].fontColor) << i;
  }
  // Written again, the file is the same bytes.
  EXPECT_EQ(lmuText(r.table), qx::test::readBytes(path));
  // The Hidden flag also counts dot-files, so a hidden temporary left behind by the write would be
  // caught too.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left
}

// The same item is written twice so that the second row proves the separators in the first row did
// not shift any field. Right still holds the Core default "3.25".
TEST(LmuFile, SeparatorsInsideFieldsKeepTheLineStructure) {
  MarkupItem item = MarkupItem::ofType("Core");
  item.remark = "a|b^c";
  item.left = "1|2\n";
  const LmuReadResult r = parseLmuText(lmuText({item, item}));
  ASSERT_EQ(r.status, Status::Loaded);
  ASSERT_EQ(r.table.size(), 2);
  // A bar inside a field is written as a broken bar and a caret as a modifier caret, because a
  // plain caret in the file reads back as a line break (see FieldsFoundByHeaderNames).
  EXPECT_EQ(r.table[1].remark, QString::fromUtf8("a¦bˆc"));
  // In Left the line break comes back as a space. Only the remark keeps its breaks.
  EXPECT_EQ(r.table[1].left, QString::fromUtf8("1¦2 "));
  EXPECT_EQ(r.table[1].right, "3.25");
}

// The old file must survive two failed writes: the target path is a folder, and the folder cannot
// take a new file.
TEST(LmuFile, FailedWriteLeavesTheOldFileWhole) {
  qx::test::TempFolder dir;
  const QString path = dir.file("kept.lmu");
  writeLmuFile(path, sampleTable());
  const QByteArray before = qx::test::readBytes(path);
  // A folder where the file should be, and a folder that cannot be written.
  EXPECT_THROW(writeLmuFile(dir.path(), {}), qx::AppError);
  // Read and execute only: no new entry, such as a temporary file, can be made in the folder.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  // Root can create files whatever the permissions, so the second failure is checked only when the
  // probe cannot be opened.
  if (!QFile(dir.file("probe")).open(QIODevice::WriteOnly)) {  // not running as root
    EXPECT_THROW(writeLmuFile(path, {}), qx::AppError);
  }
  // Write permission is given back so the folder and its files can be read and removed at the end
  // of the test.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(qx::test::readBytes(path), before);
}

TEST(LmuFile, FieldsFoundByHeaderNames) {
  // Reordered, missing and extra fields; a name in another case is not a key.
  const LmuReadResult r = parseLmuText(lmu("Remark|Extra|Type|Shallow Depth|LineColor|Font Color|use",
                                           {"Two^lines|x|top|1200|0|255|1|", "R|x|Marker|abc|-255|16777215|1|"}));
  ASSERT_EQ(r.status, Status::Loaded);
  ASSERT_EQ(r.table.size(), 2);
  // A caret in a remark field is read as a line break.
  EXPECT_EQ(r.table[0].remark, "Two\nlines");
  // "top" is kept as written because checkMUType ignores case, while the unknown "Marker" on the
  // next row becomes "Other".
  EXPECT_EQ(r.table[0].type, "top");
  EXPECT_EQ(r.table[0].shallowDepth, "1200");
  // A colour of 0 is read as kNearBlack, as fixBlackColor(0) gives rgb(1, 1, 1).
  EXPECT_EQ(r.table[0].lineColor, kNearBlack);
  EXPECT_EQ(r.table[0].fontColor, 255);
  EXPECT_EQ(r.table[0].use, UseState::None);  // "use" is no key
  EXPECT_EQ(r.table[0].left, "");             // missing fields stay empty
  EXPECT_EQ(r.table[1].type, "Other");
  EXPECT_EQ(r.table[1].shallowDepth, "abc");  // kept as text; drawing skips it
  // "-255" comes back as 255, without its sign.
  EXPECT_EQ(r.table[1].lineColor, 255);
}

TEST(LmuFile, UseStatesAndColourRounding) {
  const LmuReadResult r =
      parseLmuText(lmu("Use|LineColor|FillColor", {"1|1.5|2.5|", "-1|0|7|", "0|x|", "2|||", "abc|3|3|", "1.0|3|3|"}));
  // Line three fails: "x" is not a colour number; the rows before it stay.
  EXPECT_EQ(r.status, Status::Failed);
  ASSERT_EQ(r.table.size(), 2);
  EXPECT_EQ(r.table[0].use, UseState::Ticked);
  // 1.5 and 2.5 both give 2, because ties go to the even whole number.
  EXPECT_EQ(r.table[0].lineColor, 2);  // halves to even
  EXPECT_EQ(r.table[0].fillColor, 2);
  // -1 unticks the box, and colour 0 becomes near black as in the header-name test.
  EXPECT_EQ(r.table[1].use, UseState::NotTicked);
  EXPECT_EQ(r.table[1].lineColor, kNearBlack);
  EXPECT_TRUE(r.error.contains("Line 6")) << r.error.toStdString();
  // Only Use values are read here. A number equal to 1 (also "1.0") ticks, other numbers such as 2
  // untick, and text that is no number leaves no tick box.
  const LmuReadResult u = parseLmuText(lmu("Use|Type", {"abc|Top|", "1.0|Top|", "2|Top|"}));
  ASSERT_EQ(u.table.size(), 3);
  EXPECT_EQ(u.table[0].use, UseState::None);
  EXPECT_EQ(u.table[1].use, UseState::Ticked);
  EXPECT_EQ(u.table[2].use, UseState::NotTicked);
}

TEST(LmuFile, HostileFiles) {
  QByteArray junk;
  // 100,000 bytes. Since the multiplier is odd, each run of 256 bytes holds every byte value once,
  // CR, LF, bar and NUL included.
  for (int i = 0; i < 100000; ++i) junk += char((i * 7919) % 256);
  // The full header from lmuHeaderLine lets the cases below fill every column.
  const QByteArray header = lmuHeaderLine().toUtf8();
  struct Case {
    const char* name;
    QByteArray bytes;
    Status status;
    int rows;
  } cases[] = {
      {"empty", "", Status::NoItems, 0},
      {"header only Use", "~Header\r\nUse\r\n~Markup Data\r\n1|\r\n", Status::NoItems, 0},
      {"no markup data line", "~Header\r\n" + header + "\r\n1|Top|1000|\r\n", Status::NoItems, 0},
      {"header is the last line", "~header", Status::NoItems, 0},
      {"truncated in a line", lmu(header, {"1|Top|1000||Formation Top|Solid|16711680|Medium|So"}), Status::Failed, 0},
      {"too few fields after good rows",
       lmu("Use|Type|Shallow Depth", {"1|Top|10|", "1|Top|20|", "1|Top|", "1|Top"}), Status::Failed, 3},
      {"too many fields", lmu("Use|Type", {"1|Top|x|y|z|w|"}), Status::Loaded, 1},
      {"colour too large", lmu("Use|LineColor", {"1|99999999999|"}), Status::Failed, 0},
      {"colour not finite", lmu("Use|FillColor", {"1|nan|", "1|inf|"}), Status::Failed, 0},
      {"font colour not a number", lmu("Use|Font Color", {"1|blue|"}), Status::Failed, 0},
      {"lines without bars skipped", lmu("Use|Type", {"garbage", "", "   ", "1|DST|"}), Status::Loaded, 1},
      {"any line ends", "~HEADER\rUse|Type\n~markup data\n\r1|Core|\r1|Core|", Status::Loaded, 2},
      {"binary junk", junk, Status::NoItems, 0},
      {"junk after the data line", lmu("Use|LineColor", {"1|5|"}) + junk, Status::Failed, 1},
      {"a line too long", lmu("Use|Remark", {"1|" + QByteArray(kMaxLmuLineChars + 1, 'a') + "|"}), Status::Failed, 0},
      {"NUL bytes", lmu("Use|Remark", {QByteArray("1|a\0b|", 6)}), Status::Loaded, 1},
  };
  // Each case states the status and the number of rows kept. For example, "too few fields after
  // good rows" keeps "1|Top|" because its trailing bar gives an empty third field, then stops at
  // "1|Top", which has only two. Other cases show that marker lines match in any case, that CR, LF
  // and LF CR each end a line, that lines without a bar are skipped, and that extra fields are
  // ignored.
  for (const Case& c : cases) {
    const LmuReadResult r = parseLmuText(c.bytes);
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.error.toStdString();
    EXPECT_EQ(r.table.size(), c.rows) << c.name;
    // A failure must always come with a message, also when rows before it were kept.
    if (r.status == Status::Failed) {
      EXPECT_FALSE(r.error.isEmpty()) << c.name;
    }
  }
}

TEST(LmuFile, Windows1252Text) {
  // The bytes are not valid UTF-8. 0xE9 and 0x80 come back as the é and € of the expected text,
  // the Windows-1252 reading.
  const LmuReadResult r = parseLmuText(lmu("Use|Remark", {"1|Caf\xe9 \x80 5|"}));
  ASSERT_EQ(r.table.size(), 1);
  EXPECT_EQ(r.table[0].remark, QString::fromUtf8("Café € 5"));
}

TEST(LmuFile, BoundedReading) {
  qx::test::TempFolder dir;
  // A file far beyond any table is refused without being read; a sparse file costs no disk.
  const QString huge = dir.file("huge.lmu");
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 3 << 30 is 3,221,225,472 bytes. resize makes a sparse file, so the test costs no disk space,
    // and the reader must refuse it by its size before reading it.
    ASSERT_TRUE(f.resize(qint64(3) << 30));
  }
  LmuReadResult r = readLmuFile(huge);
  EXPECT_EQ(r.status, Status::Failed);
  EXPECT_EQ(r.errorNumber, qx::ErrorCode::InvalidFormat);
  // The size refusal is reported in MB and as InvalidFormat, not FileAccess.
  EXPECT_TRUE(r.error.contains("MB")) << r.error.toStdString();

  // More rows than a table holds: the first ones stay, then a message.
  QByteArray many = "~Header\r\nUse|Type\r\n~Markup Data\r\n";
  // The loop bound <= writes kMaxLmuRows + 1 rows, one over the limit. Each "1|" has two fields,
  // enough for the two header names.
  for (int i = 0; i <= kMaxLmuRows; ++i) many += "1|\r\n";
  r = parseLmuText(many);
  EXPECT_EQ(r.status, Status::Failed);
  EXPECT_EQ(r.table.size(), kMaxLmuRows);

  // A path that does not exist is a FileAccess error, and a folder path also fails rather than
  // reading as empty.
  r = readLmuFile(dir.file("missing.lmu"));
  EXPECT_EQ(r.status, Status::Failed);
  EXPECT_EQ(r.errorNumber, qx::ErrorCode::FileAccess);
  r = readLmuFile(dir.path());
  EXPECT_EQ(r.status, Status::Failed);
}
