/*
 * Tests the command-line parser in two parts. The first part splits a typed command text, or a
 * list of arguments, into a FileSet holding paths and the folder of the first path. The second
 * part has parseBatchCommand turn an argument list into a BatchCommand: a form, its files, an
 * options variant holding one struct per form, and error(), which is non-empty only for the Error
 * form. Table-driven cases run each argument list through the parser and compare the form, the
 * fields or one rendered line. They also check that usageText() documents each form's syntax.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace qx;

// Quoted paths are moved ahead of the unquoted ones, which keep their order. The folder is the
// directory of the first path in the result, so "/a.tif \"/my logs/b.tif\" /c.tif" gives "/my
// logs/". Bare names like "a.tif" give an empty folder. The double blank between them yields no
// empty entry.
TEST(CommandLine, SplittingIntoTheFileList) {
  // Each case gives the typed text, the paths expected in order and the expected folder; the empty
  // text gives no paths and an empty folder.
  const struct { const char* text; QStringList paths; const char* folder; } cases[] = {
      {"", {}, ""},
      {"\"/logs/well a.tif\"", {"/logs/well a.tif"}, "/logs/"},
      {"/a.tif \"/my logs/b.tif\" /c.tif", {"/my logs/b.tif", "/a.tif", "/c.tif"}, "/my logs/"},
      {"/x/a.tif /x/b.tif", {"/x/a.tif", "/x/b.tif"}, "/x/"},
      {"/x/a.tif", {"/x/a.tif"}, "/x/"},
      {"a.tif  b.tif", {"a.tif", "b.tif"}, ""},
  };
  // A fresh FileSet for each case, so nothing carries over from the case before; the text is
  // streamed so a failure names its case.
  for (const auto& c : cases) {
    FileSet list;
    parseCommand(c.text, list);
    EXPECT_EQ(list.paths, c.paths) << c.text;
    EXPECT_EQ(list.folder, c.folder) << c.text;
  }
  // Only the path with a blank is wrapped in double quotes, and the paths are joined by one blank.
  EXPECT_EQ(rebuildCommandLine({"/a.tif", "/my logs/b.tif"}), "/a.tif \"/my logs/b.tif\"");
  FileSet list;
  // The quoted path is put first here because parsing moves quoted paths ahead; with this order,
  // rebuilding and parsing again returns the list unchanged.
  parseCommand(rebuildCommandLine({"/my logs/b.tif", "/a.tif"}), list);
  EXPECT_EQ(list.paths, QStringList({"/my logs/b.tif", "/a.tif"}));
}

// Arguments that can be written as text go through the text parser, so a quoted path still comes
// first. An argument holding a double quote, or a blank at either end, would change meaning in
// text, so the arguments are kept as given.
TEST(CommandLine, ArgumentsTheTextCannotCarryStayWhole) {
  // Either way, the folder comes from the first resulting path: "/my logs/" in the first row,
  // "/x/" in the others.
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
    // The arguments are joined by '|' in the trace because the paths themselves contain blanks.
    EXPECT_EQ(list.paths, c.paths) << c.args.join('|').toStdString();
    EXPECT_EQ(list.folder, c.folder) << c.args.join('|').toStdString();
  }
}

// An option is recognised only as the first argument. "/a.tif --help" opens a window with "--help"
// taken as a second file, while "--help /a.tif" is refused. --info needs at least one file, and an
// unknown leading option is an error.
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
    // Info keeps its files inside InfoOptions; the window form keeps them in the command's own
    // files list.
    EXPECT_EQ(command.form == F::Info ? command.get<InfoOptions>().files : command.files, c.files)
        << c.args.join(' ').toStdString();
    // error() is empty exactly when the form is not Error, in every row.
    EXPECT_EQ(command.error().isEmpty(), c.form != F::Error) << c.args.join(' ').toStdString();
  }
  EXPECT_TRUE(usageText().contains("--info FILE..."));
}

TEST(CommandLine, MarkupForm) {
  using F = BatchCommand::Form;
  // Markup needs a table, -o with its value, and one image, with -o allowed before, between or
  // after the two files. The output may name the input image itself.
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
    if (c.form == F::Markup) {
      const MarkupOptions& m = command.get<MarkupOptions>();
      // The first file read is the table and the second is the image, compared here as a two-item
      // list.
      EXPECT_EQ(QStringList({m.table, m.image}), c.files) << c.args.join(' ').toStdString();
      EXPECT_EQ(m.output, c.output) << c.args.join(' ').toStdString();
    } else {
      // Every refused markup line gives this same message, whatever piece is missing or extra.
      EXPECT_EQ(command.error(), "--markup needs a markup table, -o and the file to write, and one image");
    }
  }
  EXPECT_TRUE(usageText().contains("--markup TABLE.lmu -o OUT IMAGE"));
}

TEST(CommandLine, ConvertForm) {
  using F = BatchCommand::Form;
  // Without options, a conversion uses 200 dpi and compression 4. The names none, packbits and g4
  // map to the TIFF compression codes 1, 32773 and 4, and "PackBits" shows the name is matched
  // without regard to case.
  const struct {
    QStringList args;
    F form;
    int dpi, compression;
    QString output;
    QStringList files;
    // A piece of the expected error text: the dpi range 10 to 2400 is refused below 10 and for
    // non-numbers, and -o is refused with more than one file.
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
    // An empty expected text is contained in any string, so the successful rows are checked by
    // their form and fields alone.
    EXPECT_TRUE(command.error().contains(QLatin1String(c.error))) << what << ": " << command.error().toStdString();
    if (c.form != F::Convert) continue;
    // get<T> is reached only for the Convert form, whose variant holds ConvertBatchOptions.
    const ConvertBatchOptions& convert = command.get<ConvertBatchOptions>();
    EXPECT_EQ(convert.dpi, c.dpi) << what;
    EXPECT_EQ(convert.compression, c.compression) << what;
    EXPECT_EQ(convert.output, c.output) << what;
    EXPECT_EQ(convert.files, c.files) << what;
  }
  EXPECT_TRUE(usageText().contains("--convert [--dpi N] [--compression none|packbits|g4] [-o OUT.tif] FILE.las..."));
}

// The PDF output comes right after --print, optionally behind --overwrite, and is recognised by a
// ".pdf" ending in any case, so "a.pdf.tif" is not taken. --size accepts full, half or fit in any
// case, or a percentage from 1 to 500 with an optional '%'. The margin must be a number not below
// zero.
TEST(CommandLine, PrintForm) {
  using F = BatchCommand::Form;
  // The size as the print window holds it: full, half, fit or the percentage.
  constexpr int Full = PrintOptions::FullSize, Half = PrintOptions::HalfSize, Scale = PrintOptions::ScaleTo, Fit = -1;
  // Fit is a test-only marker (-1): a fit request is stored as fitToWidth with the size left at
  // full, and percent stays 100 unless a percentage is given.
  const struct {
    QStringList args;
    F form;
    QStringList files;
    QString output;
    int size;
    double percent, margin;
  } cases[] = {
      {{"--print", "out.pdf", "a.tif", "b.tif"}, F::Print, {"a.tif", "b.tif"}, "out.pdf", Full, 100, 0},
      {{"--print", "out.pdf", "--size", "half", "--margin", "0.5", "a.tif"}, F::Print, {"a.tif"}, "out.pdf", Half, 100, 0.5},
      {{"--print", "out.pdf", "--size", "Fit", "a.tif"}, F::Print, {"a.tif"}, "out.pdf", Fit, 100, 0},
      {{"--print", "out.pdf", "a.tif", "--size", "75%"}, F::Print, {"a.tif"}, "out.pdf", Scale, 75, 0},
      {{"--print", "out.pdf", "--size", "0", "a.tif"}, F::Error, {}, "", 0, 0, 0},
      {{"--print", "out.pdf", "--size", "501", "a.tif"}, F::Error, {}, "", 0, 0, 0},
      {{"--print", "out.pdf", "--size", "big", "a.tif"}, F::Error, {}, "", 0, 0, 0},
      {{"--print", "out.pdf", "--margin", "-1", "a.tif"}, F::Error, {}, "", 0, 0, 0},
      {{"--print", "out.pdf", "--margin", "x", "a.tif"}, F::Error, {}, "", 0, 0, 0},
      {{"--print", "out.pdf", "a.tif", "--margin"}, F::Error, {}, "", 0, 0, 0},
      {{"--print", "out.pdf"}, F::Error, {}, "", 0, 0, 0},
      {{"--print"}, F::Error, {}, "", 0, 0, 0},
      {{"--print", "--size", "half", "a.tif"}, F::Error, {}, "", 0, 0, 0},
      // The PDF is known by its name: a forgotten one would make the first image the output.
      {{"--print", "a.tif", "b.tif"}, F::Error, {}, "", 0, 0, 0},
      {{"--print", "a.pdf.tif", "b.tif"}, F::Error, {}, "", 0, 0, 0},
      {{"--print", "OUT.PDF", "a.tif"}, F::Print, {"a.tif"}, "OUT.PDF", Full, 100, 0},
      {{"--print", "--overwrite", "out.pdf", "a.tif"}, F::Print, {"a.tif"}, "out.pdf", Full, 100, 0},
  };
  for (const auto& c : cases) {
    const std::string trace = c.args.join(' ').toStdString();
    const BatchCommand command = parseBatchCommand(c.args);
    EXPECT_EQ(command.form, c.form) << trace;
    EXPECT_EQ(command.error().isEmpty(), c.form != F::Error) << trace;
    if (c.form != F::Print) continue;
    const PrintFormOptions& print = command.get<PrintFormOptions>();
    EXPECT_EQ(print.files, c.files) << trace;
    EXPECT_EQ(print.output, c.output) << trace;
    // "fit" sets only the flag, so the size checked against a Fit row is FullSize.
    EXPECT_EQ(print.layout.fitToWidth, c.size == Fit) << trace;
    EXPECT_EQ(print.layout.size, c.size == Fit ? Full : c.size) << trace;
    EXPECT_DOUBLE_EQ(print.layout.percent, c.percent) << trace;
    EXPECT_DOUBLE_EQ(print.layout.leftMargin, c.margin) << trace;
  }
  EXPECT_TRUE(usageText().contains("--print OUT.pdf"));
}

TEST(CommandLine, CombineForm) {
  // The gap may come before -o, and overwrite stays false unless --overwrite appears.
  const BatchCommand ok = parseBatchCommand({"--combine", "--gap", "0.5", "-o", "/out.tif", "/a.tif", "/b.tif"});
  ASSERT_EQ(ok.form, BatchCommand::Form::Combine);
  EXPECT_EQ(ok.get<CombineOptions>().files, QStringList({"/a.tif", "/b.tif"}));
  EXPECT_EQ(ok.get<CombineOptions>().output, "/out.tif");
  EXPECT_DOUBLE_EQ(ok.get<CombineOptions>().gapInches, 0.5);
  EXPECT_FALSE(ok.get<CombineOptions>().overwrite);
  // Options may follow the files, and without --gap the gap is 0 inches.
  const BatchCommand noGap = parseBatchCommand({"--combine", "/a.tif", "-o", "/out.tif", "--overwrite"});
  ASSERT_EQ(noGap.form, BatchCommand::Form::Combine);
  EXPECT_DOUBLE_EQ(noGap.get<CombineOptions>().gapInches, 0);
  EXPECT_EQ(noGap.get<CombineOptions>().files, QStringList({"/a.tif"}));
  EXPECT_TRUE(noGap.get<CombineOptions>().overwrite);
  // --overwrite is also read by the convert form.
  EXPECT_TRUE(parseBatchCommand({"--convert", "--overwrite", "/a.las"}).get<ConvertBatchOptions>().overwrite);
  // Refused in turn: no -o, no file, a non-numeric gap, a negative gap, -o without its value and
  // an unknown option.
  for (const QStringList& bad : {QStringList{"--combine", "/a.tif"}, QStringList{"--combine", "-o", "/o.tif"},
                                 QStringList{"--combine", "--gap", "x", "-o", "/o.tif", "/a.tif"},
                                 QStringList{"--combine", "--gap", "-1", "-o", "/o.tif", "/a.tif"},
                                 QStringList{"--combine", "-o"}, QStringList{"--combine", "--fast", "-o", "/o.tif", "/a.tif"}}) {
    const BatchCommand c = parseBatchCommand(bad);
    EXPECT_EQ(c.form, BatchCommand::Form::Error) << bad.join(' ').toStdString();
    EXPECT_FALSE(c.error().isEmpty());
  }
  EXPECT_TRUE(usageText().contains("--combine [--gap INCHES] -o OUT.tif FILE..."));
}

TEST(CommandLine, SpliceForm) {
  using F = BatchCommand::Form;
  // Splice reads the same options as combine: -o, --gap in inches (0 by default) and at least one
  // file. A missing or bad piece gives the Error form with a message.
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
    if (c.form == F::Splice) {
      const SpliceOptions& splice = command.get<SpliceOptions>();
      EXPECT_EQ(splice.files, c.files) << c.args.join(' ').toStdString();
      // The expected output is a C string, compared against the QString field.
      EXPECT_EQ(splice.output, c.output);
      EXPECT_DOUBLE_EQ(splice.gapInches, c.gap);
    } else {
      EXPECT_FALSE(command.error().isEmpty()) << c.args.join(' ').toStdString();
    }
  }
  EXPECT_TRUE(usageText().contains("--splice [--gap INCHES] -o OUT.tif FILE..."));
}

TEST(CommandLine, DigitizeForm) {
  using F = BatchCommand::Form;
  // A full digitize line: the image stands right after --digitize, and each named option carries
  // one value, with --start-x read as inches.
  const BatchCommand ok = parseBatchCommand({"--digitize", "/log.tif", "--scale", "Gamma Ray", "--from", "1000",
                                             "--to", "1500.5", "--step", "0.5", "--start-x", "1.25", "--mnemonic",
                                             "GR2", "--unit", "API", "--depth-unit", "FT", "-o", "/out.las"});
  ASSERT_EQ(ok.form, F::Digitize) << ok.error().toStdString();
  const digitize::DigitizeRequest& d = ok.get<DigitizeOptions>().request;
  EXPECT_EQ(d.image, "/log.tif");
  EXPECT_EQ(d.scaleName, "Gamma Ray");
  EXPECT_DOUBLE_EQ(d.from, 1000);
  EXPECT_DOUBLE_EQ(d.to, 1500.5);
  EXPECT_DOUBLE_EQ(d.step, 0.5);
  ASSERT_TRUE(d.startX.has_value());
  EXPECT_DOUBLE_EQ(*d.startX, 1.25);
  EXPECT_EQ(d.mnemonic, "GR2");
  EXPECT_EQ(d.unit, "API");
  EXPECT_EQ(d.depthUnit, "FT");
  EXPECT_EQ(d.output, "/out.las");
  // The image may also come after the options, and without --start-x the request holds no start
  // value at all.
  const BatchCommand noStart =
      parseBatchCommand({"--digitize", "--scale", "SP 1", "--from", "1", "--to", "2", "--step", "0.1", "-o", "/o.las", "/a.tif"});
  ASSERT_EQ(noStart.form, F::Digitize);
  EXPECT_FALSE(noStart.get<DigitizeOptions>().request.startX.has_value());
  // Each row misses a required piece (image, scale, from, -o) or holds a non-number, "nan", a
  // second image or an unknown option. The last row ends in --scale without its value.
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
    // Every digitize refusal is prefixed with the form's name.
    EXPECT_TRUE(c.error().startsWith("--digitize: ")) << c.error().toStdString();
  }
  EXPECT_TRUE(usageText().contains("--digitize IMAGE --scale NAME --from D1 --to D2 --step S [--start-x INCHES]"));
}

namespace {

// A command in one line: the form's options as read, or the error.
struct Shown {
  // The command itself is needed for the window form's files and to tell splice from combine,
  // whose options reach the same overload.
  const BatchCommand& c;
  // Adds " overwrite" only when the flag is set, so expected lines without the flag end right
  // after the last field.
  static QString yes(bool b) { return b ? QStringLiteral(" overwrite") : QString(); }
  // A form without options of its own shows the command's files, joined by commas.
  QString operator()(const std::monostate&) const { return QStringLiteral("files=") + c.files.join(','); }
  QString operator()(const UsageError& e) const { return QStringLiteral("error: ") + e.message; }
  QString operator()(const InfoOptions& o) const { return QStringLiteral("info files=") + o.files.join(','); }
  QString operator()(const MarkupOptions& o) const {
    return QStringLiteral("markup %1 %2 -o %3").arg(o.table, o.image, o.output) + yes(o.overwrite);
  }
  QString operator()(const ConvertBatchOptions& o) const {
    // dir= shows the converter folder, which is empty unless --converter-dir is given.
    return QStringLiteral("convert files=%1 -o %2 dpi=%3 compression=%4 dir=%5")
               .arg(o.files.join(','), o.output)
               .arg(o.dpi)
               .arg(o.compression)
               .arg(o.converterFolder) +
           yes(o.overwrite);
  }
  QString operator()(const PrintFormOptions& o) const {
    return QStringLiteral("print %1 files=%2 size=%3 percent=%4 fit=%5 margin=%6")
               .arg(o.output, o.files.join(','))
               .arg(o.layout.size)
               .arg(o.layout.percent)
               .arg(o.layout.fitToWidth)
               .arg(o.layout.leftMargin) +
           yes(o.overwrite);
  }
  // Splice options also land in this overload, so the command's form picks the word shown.
  QString operator()(const CombineOptions& o) const {
    return QStringLiteral("%1 files=%2 -o %3 gap=%4")
               .arg(c.form == BatchCommand::Form::Splice ? "splice" : "combine", o.files.join(','), o.output)
               .arg(o.gapInches) +
           yes(o.overwrite);
  }
  QString operator()(const DigitizeOptions& o) const {
    const digitize::DigitizeRequest& d = o.request;
    // Each chained arg fills the lowest remaining placeholders in order. A missing start shows as
    // "auto", and an empty mnemonic and unit leave the run of blanks seen before "FT" in the
    // expected lines.
    return QStringLiteral("digitize %1 scale=%2 %3..%4 step %5 x=%6 %7 %8 %9")
               .arg(d.image, d.scaleName)
               .arg(d.from)
               .arg(d.to)
               .arg(d.step)
               .arg(d.startX ? QString::number(*d.startX) : QStringLiteral("auto"), d.mnemonic, d.unit, d.depthUnit) +
           QStringLiteral(" -o ") + d.output + yes(o.overwrite);
  }
};

QString shown(const QStringList& args) {
  // The command must outlive the visit because Shown holds a reference to it.
  const BatchCommand c = parseBatchCommand(args);
  return std::visit(Shown{c}, c.options);
}

}  // namespace

// Each form reads its options through its own table: an option given twice, an option of
// another form and an option without its value at the end.
TEST(CommandLine, EachFormReadsOnlyItsOwnOptions) {
  // A digitize line without -o, so each case can add its own ending. Mnemonic and unit are left
  // unset, and the depth unit shows as FT.
  const QStringList digitize = {"--digitize", "/a.tif", "--scale", "Gamma Ray", "--from", "1", "--to", "2", "--step", "0.1"};
  // Markup refusals always carry this one message, even for -o given twice.
  const char* markupUsage = "error: --markup needs a markup table, -o and the file to write, and one image";
  // Convert, print, splice and info take another form's option as a file, while combine and
  // digitize refuse it. The missing-value messages of convert, combine and digitize name their
  // form, unlike those of print and splice. The first refusal met is the one reported, and
  // --overwrite is taken even where a value is expected, so the value is read from the next
  // argument.
  const struct {
    QStringList args;
    const char* shown;
  } cases[] = {
      // Given twice: the later value counts (for the print size all of it, not only the part
      // it sets), but a markup takes one -o.
      {{"--convert", "--dpi", "100", "--dpi", "300", "-o", "/x.tif", "-o", "/y.tif", "/a.las"},
       "convert files=/a.las -o /y.tif dpi=300 compression=4 dir="},
      {{"--print", "o.pdf", "--size", "fit", "--size", "half", "--margin", "1", "--margin", "2", "a.tif"},
       "print o.pdf files=a.tif size=1 percent=100 fit=0 margin=2"},
      {{"--print", "o.pdf", "--size", "50", "--size", "full", "a.tif"},
       "print o.pdf files=a.tif size=0 percent=100 fit=0 margin=0"},
      {{"--combine", "--gap", "1", "--gap", "2", "-o", "/x.tif", "-o", "/y.tif", "/a.tif"},
       "combine files=/a.tif -o /y.tif gap=2"},
      {{"--splice", "--gap", "1", "--gap", "2", "-o", "/x.tif", "-o", "/y.tif", "/a.tif"},
       "splice files=/a.tif -o /y.tif gap=2"},
      {digitize + QStringList{"--from", "1.5", "-o", "/x.las", "-o", "/y.las"},
       "digitize /a.tif scale=Gamma Ray 1.5..2 step 0.1 x=auto   FT -o /y.las"},
      {{"--markup", "-o", "/x.tif", "-o", "/y.tif", "/t.lmu", "/i.tif"}, markupUsage},
      {{"--markup", "-o", "/x.tif", "-o", "/t.lmu"}, markupUsage},
      // Another form's option: refused by the forms that know their options, a file to the others.
      {{"--combine", "--dpi", "300", "-o", "/o.tif", "/a.tif"}, "error: --combine: unknown option --dpi"},
      {digitize + QStringList{"--gap", "1", "-o", "/o.las"}, "error: --digitize: unknown option --gap"},
      {{"--convert", "--gap", "1", "/a.las"}, "convert files=--gap,1,/a.las -o  dpi=200 compression=4 dir="},
      {{"--splice", "--dpi", "300", "-o", "/o.tif", "/a.tif"}, "splice files=--dpi,300,/a.tif -o /o.tif gap=0"},
      {{"--print", "o.pdf", "--gap", "1", "a.tif"}, "print o.pdf files=--gap,1,a.tif size=0 percent=100 fit=0 margin=0"},
      {{"--markup", "/t.lmu", "--gap", "-o", "/o.tif", "/i.tif"}, markupUsage},
      {{"--info", "--dpi", "-o"}, "info files=--dpi,-o"},
      {{"--help", "--overwrite"}, "error: --help takes no arguments"},
      {{"--version", "-o", "/o.tif"}, "error: --version takes no arguments"},
      // A value missing at the end.
      {{"--convert", "/a.las", "--compression"}, "error: --convert: --compression needs a value"},
      {{"--convert", "/a.las", "--converter-dir"}, "error: --convert: --converter-dir needs a value"},
      {{"--print", "o.pdf", "a.tif", "--size"}, "error: --size needs a value"},
      {{"--combine", "-o", "/o.tif", "/a.tif", "--gap"}, "error: --combine: --gap needs a value"},
      {{"--combine", "/a.tif", "-o"}, "error: --combine: -o needs a value"},
      {{"--splice", "-o", "/o.tif", "/a.tif", "--gap"}, "error: --gap needs a number of inches from 0 to 1000"},
      {{"--splice", "/a.tif", "-o"}, "error: -o needs the file to write"},
      {{"--markup", "/t.lmu", "/i.tif", "-o"}, markupUsage},
      {digitize + QStringList{"-o", "/o.las", "--start-x"}, "error: --digitize: --start-x needs a value"},
      {digitize + QStringList{"-o", "/o.las", "--depth-unit"}, "error: --digitize: --depth-unit needs a value"},
      // The first refusal is the one reported; the checks of the whole come after.
      {{"--convert", "--dpi", "5", "--compression", "lzw"}, "error: --convert: --dpi takes a whole number from 10 to 2400"},
      {digitize + QStringList{"--step", "x"}, "error: --digitize: --step takes a number, not x"},
      {{"--digitize", "/a.tif", "--scale", " ", "--from", "1"}, "error: --digitize: --scale NAME names the curve scale"},
      {{"--combine", "--gap", "x"}, "error: --combine: the gap must be a number of inches from 0 to 1000, not x"},
      // "--overwrite" counts wherever it stands, even where a value is expected.
      {{"--combine", "-o", "--overwrite", "/o.tif", "/a.tif"}, "combine files=/a.tif -o /o.tif gap=0 overwrite"},
      {{"--markup", "/t.lmu", "-o", "/o.tif", "/i.tif", "--overwrite"}, "markup /t.lmu /i.tif -o /o.tif overwrite"},
      {{"--splice", "--overwrite", "-o", "/o.tif", "/a.tif"}, "splice files=/a.tif -o /o.tif gap=0 overwrite"},
      {{"--digitize", "/a.tif", "--scale", "--overwrite", "SP", "--from", "1", "--to", "2", "--step", "1", "-o", "/o.las"},
       "digitize /a.tif scale=SP 1..2 step 1 x=auto   FT -o /o.las overwrite"},
      {digitize + QStringList{"-o", "/o.las", "--overwrite"}, "digitize /a.tif scale=Gamma Ray 1..2 step 0.1 x=auto   FT -o /o.las overwrite"},
      {{"--info", "--overwrite"}, "info files=--overwrite"},
  };
  // Each row is compared as one rendered line, so a difference in any field or in the error text
  // fails the case.
  for (const auto& c : cases) EXPECT_EQ(shown(c.args).toStdString(), c.shown) << c.args.join(' ').toStdString();
}
