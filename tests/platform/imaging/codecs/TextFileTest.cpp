// The text files of the text-to-image window: CR LF written after the text, any line end
// and Windows-1252 read, a cut that never splits a character, and a failed write that
// leaves the old file whole.

#include "platform/imaging/codecs/TextFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

TEST(TextFileTest, WrittenWithCrLfAfterEveryLineAndReadBackWithTheTrailingBreak) {
  struct Case {
    QString text;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"", "\r\n"},
      {"one line", "one line\r\n"},
      {"a\nb\nc", "a\r\nb\r\nc\r\n"},
      {"a\r\nb\rc", "a\r\nb\r\nc\r\n"},
      {"ends\n", "ends\r\n\r\n"},
      {QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"), "caf\xc3\xa9 \xe2\x82\xac\r\n"},
  };
  TempFolder dir;
  const QString path = dir.file("texttoTiff.txt");
  for (const Case& c : cases) {
    ASSERT_TRUE(writeTextFile(path, c.text)) << c.text.toStdString();
    EXPECT_EQ(readBytes(path), c.bytes) << c.text.toStdString();
    EXPECT_EQ(readTextFile(path), normalizeLineBreaks(c.text) + "\n") << c.text.toStdString();
  }
}

TEST(TextFileTest, ReadsAnyLineEndsAndWindows1252) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  const Case cases[] = {
      {"a\r\nb\nc\rd", "a\nb\nc\nd"},
      {"\r\r\n\n", "\n\n\n"},
      {"caf\xe9 \x80 5\xb0", QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac 5\xc2\xb0")},
      {"caf\xc3\xa9\r\n", QString::fromUtf8("caf\xc3\xa9\n")},
      {QByteArray("x\0y", 3), QString::fromUtf8("x\0y", 3)},
  };
  TempFolder dir;
  const QString path = dir.file("in.txt");
  for (const Case& c : cases) {
    writeBytes(path, c.bytes);
    EXPECT_EQ(readTextFile(path), c.text) << c.bytes.toHex().toStdString();
  }
  EXPECT_EQ(readTextFile(dir.file("missing.txt")), QString());
  EXPECT_EQ(readTextFile(dir.path()), QString());
  EXPECT_EQ(readTextFile(QString()), QString());
}

TEST(TextFileTest, ACutTextKeepsItsUtf8Characters) {
  TempFolder dir;
  const QString path = dir.file("long.txt");
  const QString e = QString::fromUtf8("\xc3\xa9");
  writeBytes(path, e.repeated(40000).toUtf8());
  const QString cut = readTextFile(path, 32767);
  EXPECT_EQ(cut.size(), 32767);
  EXPECT_EQ(cut, e.repeated(32767));
  // Three-byte characters: the read stops inside one, which is dropped, not misread.
  const QString euro = QString::fromUtf8("\xe2\x82\xac");
  writeBytes(path, euro.repeated(50000).toUtf8());
  EXPECT_EQ(readTextFile(path, 32767), euro.repeated(32767));
  EXPECT_EQ(readTextFile(path, 0), QString());
}

TEST(TextFileTest, AFailedWriteLeavesTheOldFileWhole) {
  TempFolder dir;
  EXPECT_FALSE(writeTextFile(dir.file("no/such/folder/t.txt"), "text"));
  // A target that is a folder cannot be replaced by a file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
  EXPECT_FALSE(writeTextFile(dir.file("taken"), "text"));
  EXPECT_TRUE(QFileInfo(dir.file("taken")).isDir());
  const QString path = dir.file("t.txt");
  ASSERT_TRUE(writeTextFile(path, "old"));
  ASSERT_TRUE(writeTextFile(path, "new"));
  EXPECT_EQ(readBytes(path), QByteArray("new\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"t.txt"});
}

}  // namespace
}  // namespace qx::test
