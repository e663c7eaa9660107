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

