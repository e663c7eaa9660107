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
    FileSet list;
    parseCommand(c.text, list);
    EXPECT_EQ(list.paths, c.paths) << c.text;
    EXPECT_EQ(list.folder, c.folder) << c.text;
  }
  EXPECT_EQ(rebuildCommandLine({"/a.tif", "/my logs/b.tif"}), "/a.tif \"/my logs/b.tif\"");
  FileSet list;
  parseCommand(rebuildCommandLine({"/my logs/b.tif", "/a.tif"}), list);
  EXPECT_EQ(list.paths, QStringList({"/my logs/b.tif", "/a.tif"}));
}

TEST(CommandLine, ArgumentsTheTextCannotCarryStayWhole) {
  const struct { QStringList args; QStringList paths; const char* folder; } cases[] = {
      // Through the text: quoted paths first, as always.
      {{"/a.tif", "/my logs/b.tif"}, {"/my logs/b.tif", "/a.tif"}, "/my logs/"},
      // A double quote, or a blank at an end, cannot pass through it: each argument is one path.
      {{"/x/say \"hi\".tif", "/x/b.tif"}, {"/x/say \"hi\".tif", "/x/b.tif"}, "/x/"},
      {{"/x/a.tif", "/x/\"/q.tif"}, {"/x/a.tif", "/x/\"/q.tif"}, "/x/"},
      {{"/x/trailing .tif ", "/y/two  blanks.tif"}, {"/x/trailing .tif ", "/y/two  blanks.tif"}, "/x/"},
  };
  for (const auto& c : cases) {
    FileSet list;
    fileListFromArguments(c.args, list);
    EXPECT_EQ(list.paths, c.paths) << c.args.join('|').toStdString();
    EXPECT_EQ(list.folder, c.folder) << c.args.join('|').toStdString();
  }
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

TEST(CommandLine, PrintForm) {
  using F = BatchCommand::Form;
  const struct {
    QStringList args;
    F form;
    QStringList files;
    QString output, size;
    double margin;
  } cases[] = {
      {{"--print", "out.pdf", "a.tif", "b.tif"}, F::Print, {"a.tif", "b.tif"}, "out.pdf", "full", 0},
      {{"--print", "out.pdf", "--size", "half", "--margin", "0.5", "a.tif"}, F::Print, {"a.tif"}, "out.pdf", "half", 0.5},
      {{"--print", "out.pdf", "--size", "Fit", "a.tif"}, F::Print, {"a.tif"}, "out.pdf", "fit", 0},
      {{"--print", "out.pdf", "a.tif", "--size", "75%"}, F::Print, {"a.tif"}, "out.pdf", "75%", 0},
      {{"--print", "out.pdf", "--size", "0", "a.tif"}, F::Error, {}, "", "", 0},
      {{"--print", "out.pdf", "--size", "501", "a.tif"}, F::Error, {}, "", "", 0},
      {{"--print", "out.pdf", "--size", "big", "a.tif"}, F::Error, {}, "", "", 0},
      {{"--print", "out.pdf", "--margin", "-1", "a.tif"}, F::Error, {}, "", "", 0},
      {{"--print", "out.pdf", "--margin", "x", "a.tif"}, F::Error, {}, "", "", 0},
      {{"--print", "out.pdf", "a.tif", "--margin"}, F::Error, {}, "", "", 0},
      {{"--print", "out.pdf"}, F::Error, {}, "", "", 0},
      {{"--print"}, F::Error, {}, "", "", 0},
      {{"--print", "--size", "half", "a.tif"}, F::Error, {}, "", "", 0},
      // The PDF is known by its name: a forgotten one would make the first image the output.
      {{"--print", "a.tif", "b.tif"}, F::Error, {}, "", "", 0},
      {{"--print", "a.pdf.tif", "b.tif"}, F::Error, {}, "", "", 0},
      {{"--print", "OUT.PDF", "a.tif"}, F::Print, {"a.tif"}, "OUT.PDF", "full", 0},
      {{"--print", "--overwrite", "out.pdf", "a.tif"}, F::Print, {"a.tif"}, "out.pdf", "full", 0},
  };
  for (const auto& c : cases) {
    const std::string trace = c.args.join(' ').toStdString();
    const BatchCommand command = parseBatchCommand(c.args);
    EXPECT_EQ(command.form, c.form) << trace;
    EXPECT_EQ(command.error.isEmpty(), c.form != F::Error) << trace;
    if (c.form != F::Print) continue;
    EXPECT_EQ(command.files, c.files) << trace;
    EXPECT_EQ(command.printOutput, c.output) << trace;
    EXPECT_EQ(command.printSize, c.size) << trace;
    EXPECT_DOUBLE_EQ(command.printMargin, c.margin) << trace;
  }
  EXPECT_TRUE(usageText().contains("--print OUT.pdf"));
}

TEST(CommandLine, CombineForm) {
  const BatchCommand ok = parseBatchCommand({"--combine", "--gap", "0.5", "-o", "/out.tif", "/a.tif", "/b.tif"});
  EXPECT_EQ(ok.form, BatchCommand::Form::Combine);
  EXPECT_EQ(ok.files, QStringList({"/a.tif", "/b.tif"}));
  EXPECT_EQ(ok.output, "/out.tif");
  EXPECT_DOUBLE_EQ(ok.gapInches, 0.5);
  EXPECT_FALSE(ok.overwrite);
  const BatchCommand noGap = parseBatchCommand({"--combine", "/a.tif", "-o", "/out.tif", "--overwrite"});
  EXPECT_EQ(noGap.form, BatchCommand::Form::Combine);
  EXPECT_DOUBLE_EQ(noGap.gapInches, 0);
  EXPECT_EQ(noGap.files, QStringList({"/a.tif"}));
  EXPECT_TRUE(noGap.overwrite);
  EXPECT_TRUE(parseBatchCommand({"--convert", "--overwrite", "/a.las"}).convert.overwrite);
  for (const QStringList& bad : {QStringList{"--combine", "/a.tif"}, QStringList{"--combine", "-o", "/o.tif"},
                                 QStringList{"--combine", "--gap", "x", "-o", "/o.tif", "/a.tif"},
                                 QStringList{"--combine", "--gap", "-1", "-o", "/o.tif", "/a.tif"},
                                 QStringList{"--combine", "-o"}, QStringList{"--combine", "--fast", "-o", "/o.tif", "/a.tif"}}) {
    const BatchCommand c = parseBatchCommand(bad);
    EXPECT_EQ(c.form, BatchCommand::Form::Error) << bad.join(' ').toStdString();
    EXPECT_FALSE(c.error.isEmpty());
  }
  EXPECT_TRUE(usageText().contains("--combine [--gap INCHES] -o OUT.tif FILE..."));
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
      EXPECT_DOUBLE_EQ(command.gapInches, c.gap);
    }
  }
  EXPECT_TRUE(usageText().contains("--splice [--gap INCHES] -o OUT.tif FILE..."));
}

TEST(CommandLine, DigitizeForm) {
  using F = BatchCommand::Form;
  const BatchCommand ok = parseBatchCommand({"--digitize", "/log.tif", "--scale", "Gamma Ray", "--from", "1000",
                                             "--to", "1500.5", "--step", "0.5", "--start-x", "1.25", "--mnemonic",
                                             "GR2", "--unit", "API", "--depth-unit", "FT", "-o", "/out.las"});
  ASSERT_EQ(ok.form, F::Digitize) << ok.error.toStdString();
  EXPECT_EQ(ok.digitize.image, "/log.tif");
  EXPECT_EQ(ok.digitize.scaleName, "Gamma Ray");
  EXPECT_DOUBLE_EQ(ok.digitize.from, 1000);
  EXPECT_DOUBLE_EQ(ok.digitize.to, 1500.5);
  EXPECT_DOUBLE_EQ(ok.digitize.step, 0.5);
  ASSERT_TRUE(ok.digitize.startX.has_value());
  EXPECT_DOUBLE_EQ(*ok.digitize.startX, 1.25);
  EXPECT_EQ(ok.digitize.mnemonic, "GR2");
  EXPECT_EQ(ok.digitize.unit, "API");
  EXPECT_EQ(ok.digitize.depthUnit, "FT");
  EXPECT_EQ(ok.digitize.output, "/out.las");
  const BatchCommand noStart =
      parseBatchCommand({"--digitize", "--scale", "SP 1", "--from", "1", "--to", "2", "--step", "0.1", "-o", "/o.las", "/a.tif"});
  EXPECT_EQ(noStart.form, F::Digitize);
  EXPECT_FALSE(noStart.digitize.startX.has_value());
  const QStringList bad[] = {
      {"--digitize", "--scale", "Gamma Ray", "--from", "1", "--to", "2", "--step", "0.1", "-o", "/o.las"},  // no image
      {"--digitize", "/a.tif", "--from", "1", "--to", "2", "--step", "0.1", "-o", "/o.las"},                // no scale
      {"--digitize", "/a.tif", "--scale", "Gamma Ray", "--to", "2", "--step", "0.1", "-o", "/o.las"},       // no from
      {"--digitize", "/a.tif", "--scale", "Gamma Ray", "--from", "1", "--to", "2", "--step", "0.1"},        // no -o
      {"--digitize", "/a.tif", "--scale", "Gamma Ray", "--from", "x", "--to", "2", "--step", "0.1", "-o", "/o.las"},
      {"--digitize", "/a.tif", "--scale", "Gamma Ray", "--from", "1", "--to", "nan", "--step", "0.1", "-o", "/o.las"},
      {"--digitize", "/a.tif", "/b.tif", "--scale", "Gamma Ray", "--from", "1", "--to", "2", "--step", "0.1", "-o", "/o.las"},
      {"--digitize", "/a.tif", "--scale", "Gamma Ray", "--from", "1", "--to", "2", "--step", "0.1", "--bogus", "-o", "/o.las"},
      {"--digitize", "/a.tif", "--scale"},
  };
  for (const QStringList& args : bad) {
    const BatchCommand c = parseBatchCommand(args);
    EXPECT_EQ(c.form, F::Error) << args.join(' ').toStdString();
    EXPECT_TRUE(c.error.startsWith("--digitize: ")) << c.error.toStdString();
  }
  EXPECT_TRUE(usageText().contains("--digitize IMAGE --scale NAME --from D1 --to D2 --step S [--start-x INCHES]"));
}
