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

TEST(CommandLine, SpliceForm) {
  using F = BatchCommand::Form;
  const struct { QStringList args; F form; QStringList files; const char* output; double gap; } cases[] = {
      {{"--splice", "-o", "/o.tif", "/a.tif", "/b.tif"}, F::Splice, {"/a.tif", "/b.tif"}, "/o.tif", 0},
      {{"--splice", "/a.tif", "--gap", "0.5", "-o", "/o.tif"}, F::Splice, {"/a.tif"}, "/o.tif", 0.5},
      {{"--splice", "/a.tif"}, F::Error, {}, "", 0},
      {{"--splice", "-o", "/o.tif"}, F::Error, {}, "/o.tif", 0},
      {{"--splice", "--gap", "x", "-o", "/o.tif", "/a.tif"}, F::Error, {}, "", 0},
      {{"--splice", "--gap", "-1", "-o", "/o.tif", "/a.tif"}, F::Error, {}, "", 0},
      {{"--splice", "/a.tif", "-o"}, F::Error, {}, "", 0},
  };
  for (const auto& c : cases) {
    const BatchCommand command = parseBatchCommand(c.args);
    EXPECT_EQ(command.form, c.form) << c.args.join(' ').toStdString();
    EXPECT_EQ(command.files, c.files) << c.args.join(' ').toStdString();
    if (c.form == F::Splice) {
      EXPECT_EQ(command.output, c.output);
      EXPECT_DOUBLE_EQ(command.gap, c.gap);
    }
  }
  EXPECT_TRUE(usageText().contains("--splice [--gap INCHES] -o OUT.tif FILE..."));
}
