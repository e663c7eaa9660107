#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(CommandLine, SplittingIntoTheFileList) {
  const struct { const char* text; QStringList paths; const char* folder; } cases[] = {
      {"", {}, ""},
      {"\"/logs/well a.tif\"", {"/logs/well a.tif"}, "/logs/"},
      {"/a.tif \"/my logs/b.tif\" /c.tif", {"/my logs/b.tif", "/a.tif", "/c.tif"}, "/my logs/"},
      {"/x/a.tif /x/b.tif", {"/x/a.tif", "/x/b.tif"}, "/x/"},
      {"/x/a.tif", {"/x/a.tif"}, "/x/"},
      {"a.tif  b.tif", {"a.tif", "b.tif"}, ""},
  };
  for (const auto& c : cases) {
    FileList list;
    parseCommand(c.text, list);
    EXPECT_EQ(list.paths(), c.paths) << c.text;
    EXPECT_EQ(list.folder(), c.folder) << c.text;
  }
  EXPECT_EQ(rebuildCommandLine({"/a.tif", "/my logs/b.tif"}), "/a.tif \"/my logs/b.tif\"");
  FileList list;
  parseCommand(rebuildCommandLine({"/my logs/b.tif", "/a.tif"}), list);
  EXPECT_EQ(list.paths(), QStringList({"/my logs/b.tif", "/a.tif"}));
}


TEST(CommandLine, BatchFormsShareOneParser) {
  using F = BatchCommand::Form;
  const struct { QStringList args; F form; QStringList files; } cases[] = {
      {{}, F::Window, {}},
      {{"/a.tif", "/b c.tif"}, F::Window, {"/a.tif", "/b c.tif"}},
      {{"--help"}, F::Help, {}},
      {{"--version"}, F::Version, {}},
      {{"--info", "/a.tif", "/b.tif"}, F::Info, {"/a.tif", "/b.tif"}},
      {{"--info"}, F::Error, {}},
      {{"--help", "/a.tif"}, F::Error, {}},
      {{"--frobnicate"}, F::Error, {}},
      {{"/a.tif", "--help"}, F::Window, {"/a.tif", "--help"}},
  };
  for (const auto& c : cases) {
    const BatchCommand command = parseBatchCommand(c.args);
    EXPECT_EQ(command.form, c.form) << c.args.join(' ').toStdString();
    EXPECT_EQ(command.files, c.files) << c.args.join(' ').toStdString();
    EXPECT_EQ(command.error.isEmpty(), c.form != F::Error) << c.args.join(' ').toStdString();
  }
  EXPECT_TRUE(usageText().contains("--info FILE..."));
}

TEST(CommandLine, MarkupForm) {
  using F = BatchCommand::Form;
  const struct { QStringList args; F form; QStringList files; QString output; } cases[] = {
      {{"--markup", "/t.lmu", "-o", "/out.tif", "/in.tif"}, F::Markup, {"/t.lmu", "/in.tif"}, "/out.tif"},
      {{"--markup", "-o", "/o b.tif", "/t.lmu", "/in.tif"}, F::Markup, {"/t.lmu", "/in.tif"}, "/o b.tif"},
      {{"--markup", "/t.lmu", "/in.tif", "-o", "/in.tif"}, F::Markup, {"/t.lmu", "/in.tif"}, "/in.tif"},
      {{"--markup", "/t.lmu", "/in.tif"}, F::Error, {}, ""},
      {{"--markup", "/t.lmu", "-o", "/out.tif"}, F::Error, {}, "/out.tif"},
      {{"--markup", "/t.lmu", "/in.tif", "-o"}, F::Error, {}, ""},
      {{"--markup", "/t.lmu", "-o", "/o.tif", "/a.tif", "/b.tif"}, F::Error, {}, "/o.tif"},
      {{"--markup"}, F::Error, {}, ""},
  };
  for (const auto& c : cases) {
    const BatchCommand command = parseBatchCommand(c.args);
    EXPECT_EQ(command.form, c.form) << c.args.join(' ').toStdString();
    EXPECT_EQ(command.files, c.files) << c.args.join(' ').toStdString();
    if (c.form == F::Markup) {
      EXPECT_EQ(command.output, c.output) << c.args.join(' ').toStdString();
    }
  }
  EXPECT_TRUE(usageText().contains("--markup TABLE.lmu -o OUT IMAGE"));
}

namespace qx {
namespace {

TEST(CommandLine, ConvertForm) {
  using F = BatchCommand::Form;
  const struct {
    QStringList args;
    F form;
    int dpi, compression;
    QString output;
    QStringList files;
    const char* error;
  } cases[] = {
      {{"--convert", "/a.las"}, F::Convert, 200, 4, {}, {"/a.las"}, ""},
      {{"--convert", "--dpi", "300", "--compression", "PackBits", "/a.las", "/b.LAS"}, F::Convert, 300, 32773, {},
       {"/a.las", "/b.LAS"}, ""},
      {{"--convert", "--compression", "none", "-o", "/o.tif", "/a.las"}, F::Convert, 200, 1, "/o.tif", {"/a.las"}, ""},
      {{"--convert"}, F::Error, 0, 0, {}, {}, "no file"},
      {{"--convert", "--dpi", "9", "/a.las"}, F::Error, 0, 0, {}, {}, "10 to 2400"},
      {{"--convert", "--dpi", "abc", "/a.las"}, F::Error, 0, 0, {}, {}, "10 to 2400"},
      {{"--convert", "--compression", "lzw", "/a.las"}, F::Error, 0, 0, {}, {}, "none, packbits or g4"},
      {{"--convert", "-o", "/o.tif", "/a.las", "/b.las"}, F::Error, 0, 0, {}, {}, "single file"},
      {{"--convert", "/a.las", "--dpi"}, F::Error, 0, 0, {}, {}, "needs a value"},
  };
  for (const auto& c : cases) {
    const BatchCommand command = parseBatchCommand(c.args);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(command.form, c.form) << what;
    EXPECT_TRUE(command.error.contains(QLatin1String(c.error))) << what << ": " << command.error.toStdString();
    if (c.form != F::Convert) continue;
    EXPECT_EQ(command.convert.dpi, c.dpi) << what;
    EXPECT_EQ(command.convert.compression, c.compression) << what;
    EXPECT_EQ(command.convert.output, c.output) << what;
    EXPECT_EQ(command.convert.files, c.files) << what;
  }
  EXPECT_TRUE(usageText().contains("--convert [--dpi N] [--compression none|packbits|g4] [-o OUT.tif] FILE.las..."));
}

}  // namespace
}  // namespace qx
