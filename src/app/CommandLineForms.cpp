// The batch forms of the command line: each form's table of options and its check, and the
// parser that picks the form by its option (parseBatchCommand of CommandLine.h).

#include "app/CommandLine.h"
#include "app/CommandLineOptions.h"
#include "printing/BatchPrint.h"

#include <cmath>

namespace qx {

namespace {

// The plain arguments of the forms that take files.
template <class Options>
QString appendFile(Options& o, const QString& a, int) {
  // Files are kept in the order given and none is refused here, so an empty list is left for the
  // form's check; the index is not used.
  o.files << a;
  return {};
}

// --info FILE...: every argument is a file, one that starts with "--" included.
const FormRules<InfoOptions> kInfoForm{
    .name = "--info",
    .plain = appendFile<InfoOptions>,
    .check = [](const InfoOptions&, const GivenArguments& given) {
      // given.plain counts every plain argument. This form has no option table, refuses no unknown
      // option and keeps no overwrite flag, so "--info --overwrite" reads "--overwrite" as its one
      // file.
      return given.plain == 0 ? QStringLiteral("--info needs at least one file") : QString();
    },
};

// --markup TABLE.lmu -o OUT IMAGE; -o may stand anywhere after the option, once. Whatever is
// wrong, the message is the same.
constexpr const char* kMarkupUsage = "--markup needs a markup table, -o and the file to write, and one image";
// The usage text is also this option's whenMissing text, so "-o" as the last argument gets the
// same message as every other mistake of the form.
const OptionRule<MarkupOptions> kMarkupOptions[] = {
    {"-o", true,
     [](MarkupOptions& o, const QString& v) {
       // A second -o is refused instead of replacing the first: "-o a.tif -o b.tif" ends the
       // reading with the usage text.
       if (!o.output.isEmpty()) return QString::fromLatin1(kMarkupUsage);
       o.output = v;
       return QString();
     },
     kMarkupUsage},
};
// No prefix is set, so the usage text reaches the user as it stands; "--overwrite" is taken out of
// the arguments before the rest is read, wherever it stands.
const FormRules<MarkupOptions> kMarkupForm{
    .name = "--markup",
    .options = kMarkupOptions,
    .overwrite = &MarkupOptions::overwrite,
    .plain = [](MarkupOptions& o, const QString& a, int index) {
      // The index counts the plain arguments before this one: 0 fills the table, 1 the image, and
      // a third plain argument (index 2) is refused.
      if (index > 1) return QString::fromLatin1(kMarkupUsage);
      (index == 0 ? o.table : o.image) = a;
      return QString();
    },
    .check = [](const MarkupOptions& o, const GivenArguments& given) {
      // Exactly two plain arguments and an -o are needed: "--markup t.lmu -o out.tif" has plain 1
      // and gets the usage text.
      return given.plain != 2 || o.output.isEmpty() ? QString::fromLatin1(kMarkupUsage) : QString();
    },
};

// --convert [--dpi N] [--compression none|packbits|g4] [--converter-dir DIR] [-o OUT] FILE...
const OptionRule<ConvertBatchOptions> kConvertOptions[] = {
    {"--dpi", true,
     [](ConvertBatchOptions& o, const QString& v) {
       bool ok = false;
       // The value is stored before it is judged; on a refusal the reading stops and readForm
       // drops the options, so the stored number goes no further. "300" passes, while "5", "3000"
       // and "3.5" (not a whole number) are refused.
       o.dpi = v.toInt(&ok);
       return !ok || o.dpi < 10 || o.dpi > 2400 ? QStringLiteral("--dpi takes a whole number from 10 to 2400") : QString();
     }},
    {"--compression", true,
     [](ConvertBatchOptions& o, const QString& v) {
       // A zero result from compressionCode is the refusal; any other value is kept as the code.
       o.compression = compressionCode(v);
       return o.compression ? QString() : QStringLiteral("--compression takes none, packbits or g4");
     }},
    {"-o", true,
     [](ConvertBatchOptions& o, const QString& v) {
       // A later -o replaces an earlier one; whether one output fits the number of files is left
       // to the check.
       o.output = v;
       return QString();
     }},
    {"--converter-dir", true,
     [](ConvertBatchOptions& o, const QString& v) {
       o.converterFolder = v;
       return QString();
     }},
};
// Every message of this form starts with the prefix, e.g. "--convert: no file to convert". An
// unknown "--x" is not refused here but becomes a file.
const FormRules<ConvertBatchOptions> kConvertForm{
    .name = "--convert",
    .prefix = QStringLiteral("--convert: "),
    .options = kConvertOptions,
    .overwrite = &ConvertBatchOptions::overwrite,
    .plain = appendFile<ConvertBatchOptions>,
    .check = [](const ConvertBatchOptions& o, const GivenArguments&) {
      if (o.files.isEmpty()) return QStringLiteral("no file to convert");
      // One output name cannot serve several inputs: "-o out.tif a.tif b.tif" is refused, while
      // "a.tif b.tif" without -o passes.
      if (!o.output.isEmpty() && o.files.size() > 1) return QStringLiteral("-o names the output of a single file");
      return QString();
    },
};

// --print OUT.pdf [--size full|half|fit|PERCENT] [--margin INCHES] FILE...
const OptionRule<PrintFormOptions> kPrintOptions[] = {
    {"--size", true,
     [](PrintFormOptions& o, const QString& v) {
       // setPrintSize both reads the size and stores it in the layout; the refusal repeats the
       // value given, e.g. "... not huge".
       return setPrintSize(o.layout, v)
                  ? QString()
                  : QStringLiteral("--size takes full, half, fit or a percentage above 0 and at most 500, not ") + v;
     }},
    {"--margin", true,
     [](PrintFormOptions& o, const QString& v) {
       bool ok = false;
       // Only leftMargin receives the value. Values from 0 to 100 inclusive pass: "0.5" is kept,
       // while "-1" and "150" are refused with the same text.
       o.layout.leftMargin = v.toDouble(&ok);
       return !ok || o.layout.leftMargin < 0 || o.layout.leftMargin > 100
                  ? QStringLiteral("--margin takes inches of 0 or more, not ") + v
                  : QString();
     }},
};
// --overwrite is removed first, and then leading takes args[0] whatever it is. "--print --size fit
// out.pdf a.tif" makes "--size" the output and "fit" a file, and the check refuses the command
// because the output does not end in ".pdf".
const FormRules<PrintFormOptions> kPrintForm{
    .name = "--print",
    .options = kPrintOptions,
    .overwrite = &PrintFormOptions::overwrite,
    // The PDF comes first and is known by its name: without it the first image would be the output.
    .leading = [](PrintFormOptions& o, const QString& a) { o.output = a; },
    .plain = appendFile<PrintFormOptions>,
    .check = [](const PrintFormOptions& o, const GivenArguments&) {
      // The .pdf ending is compared without regard to case, so "OUT.PDF" passes; an empty output
      // (no arguments at all) fails the same test.
      return !o.output.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) || o.files.isEmpty()
                 ? QStringLiteral("--print needs the PDF file to write (a name ending in .pdf) and at least one image file")
                 : QString();
    },
};

// --combine [--gap INCHES] -o OUT FILE...
const OptionRule<CombineOptions> kCombineOptions[] = {
    {"--gap", true,
     [](CombineOptions& o, const QString& v) {
       bool ok = false;
       // The test is written as !(gap >= 0) so that a NaN, for which every comparison is false, is
       // refused too; 0 and 1000 themselves pass.
       o.gapInches = v.toDouble(&ok);
       return !ok || !(o.gapInches >= 0) || o.gapInches > 1000
                  ? QStringLiteral("the gap must be a number of inches from 0 to 1000, not ") + v
                  : QString();
     }},
    {"-o", true,
     [](CombineOptions& o, const QString& v) {
       o.output = v;
       return QString();
     }},
};
// Unknown options are refused here, so a mistyped "--gapp 1" ends as "--combine: unknown option
// --gapp" instead of being read as two files.
const FormRules<CombineOptions> kCombineForm{
    .name = "--combine",
    .prefix = QStringLiteral("--combine: "),
    .options = kCombineOptions,
    .overwrite = &CombineOptions::overwrite,
    .unknownOptionsRefused = true,
    .plain = appendFile<CombineOptions>,
    .check = [](const CombineOptions& o, const GivenArguments&) {
      // -o is checked first, so when neither -o nor any file is given, the message is about the
      // output.
      if (o.output.isEmpty()) return QStringLiteral("-o OUT names the file to write");
      if (o.files.isEmpty()) return QStringLiteral("at least one file to combine is needed");
      return QString();
    },
};

// --splice [--gap INCHES] -o OUT.tif FILE...
constexpr const char* kSpliceGap = "--gap needs a number of inches from 0 to 1000";
// Each message is also its option's whenMissing text, so a trailing "--gap" or "-o" reads the same
// as a bad value.
constexpr const char* kSpliceOutput = "-o needs the file to write";
const OptionRule<SpliceOptions> kSpliceOptions[] = {
    {"--gap", true,
     [](SpliceOptions& o, const QString& v) {
       bool ok = false;
       o.gapInches = v.toDouble(&ok);
       return !ok || !(o.gapInches >= 0) || o.gapInches > 1000 ? QString::fromLatin1(kSpliceGap) : QString();
     },
     kSpliceGap},
    {"-o", true,
     [](SpliceOptions& o, const QString& v) {
       o.output = v;
       // An empty value, as in -o "", is refused at once; an -o never given is caught by the
       // check.
       return v.isEmpty() ? QString::fromLatin1(kSpliceOutput) : QString();
     },
     kSpliceOutput},
};
// Without a prefix, and with unknown options not refused, a stray "--x" becomes one of the files.
const FormRules<SpliceOptions> kSpliceForm{
    .name = "--splice",
    .options = kSpliceOptions,
    .overwrite = &SpliceOptions::overwrite,
    .plain = appendFile<SpliceOptions>,
    .check = [](const SpliceOptions& o, const GivenArguments&) {
      if (o.output.isEmpty()) return QStringLiteral("--splice needs -o OUT.tif");
      if (o.files.isEmpty()) return QStringLiteral("--splice needs at least one file");
      return QString();
    },
};

// --digitize IMAGE --scale NAME --from D1 --to D2 --step S [--start-x INCHES] [--mnemonic M]
// [--unit U] [--depth-unit U] -o OUT.las. The numbers are checked here; what they mean
// together (from above to, the step within the interval) is checked by the job.
using digitize::DigitizeRequest;
// The template parameter is a pointer to a QString member of DigitizeRequest, so each
// instantiation is one take function that writes that one field; the value is stored as it stands
// and never refused.
template <QString DigitizeRequest::*field>
QString digitizeText(DigitizeOptions& o, const QString& v) {
  o.request.*field = v;
  return {};
}
// A finite number; the option's name goes into the message when it is not one.
QString digitizeNumber(const char* name, const QString& v, double& out) {
  bool ok = false;
  // out is written even on a refusal. std::isfinite refuses infinity and NaN even when the
  // conversion reports success, so "--from inf" gives "--from takes a number, not inf" either way.
  out = v.toDouble(&ok);
  return ok && std::isfinite(out) ? QString() : QLatin1String(name) + QStringLiteral(" takes a number, not ") + v;
}
const OptionRule<DigitizeOptions> kDigitizeOptions[] = {
    {"--scale", true, digitizeText<&DigitizeRequest::scaleName>},
    {"--from", true, [](DigitizeOptions& o, const QString& v) { return digitizeNumber("--from", v, o.request.from); }},
    {"--to", true, [](DigitizeOptions& o, const QString& v) { return digitizeNumber("--to", v, o.request.to); }},
    {"--step", true, [](DigitizeOptions& o, const QString& v) { return digitizeNumber("--step", v, o.request.step); }},
    {"--start-x", true,
     [](DigitizeOptions& o, const QString& v) {
       // The value is read into a local first so that a refused value leaves startX as it was; the
       // other numbers write straight into the request.
       double x = 0;
       QString why = digitizeNumber("--start-x", v, x);
       if (why.isEmpty()) o.request.startX = x;
       return why;
     }},
    {"--mnemonic", true, digitizeText<&DigitizeRequest::mnemonic>},
    {"--unit", true, digitizeText<&DigitizeRequest::unit>},
    {"--depth-unit", true, digitizeText<&DigitizeRequest::depthUnit>},
    {"-o", true, digitizeText<&DigitizeRequest::output>},
};
// The prefix applies to every message, the check's included: "--digitize: no image to digitize".
const FormRules<DigitizeOptions> kDigitizeForm{
    .name = "--digitize",
    .prefix = QStringLiteral("--digitize: "),
    .options = kDigitizeOptions,
    .overwrite = &DigitizeOptions::overwrite,
    .unknownOptionsRefused = true,
    .plain = [](DigitizeOptions& o, const QString& a, int) {
      // A second image is refused at once: "a.tif b.tif" stops at b.tif with "--digitize: one
      // image at a time".
      if (!o.request.image.isEmpty()) return QStringLiteral("one image at a time");
      o.request.image = a;
      return QString();
    },
    .check = [](const DigitizeOptions& o, const GivenArguments& given) {
      const DigitizeRequest& d = o.request;
      if (d.image.isEmpty()) return QStringLiteral("no image to digitize");
      // trimmed() makes a name made only of spaces count as missing.
      if (d.scaleName.trimmed().isEmpty()) return QStringLiteral("--scale NAME names the curve scale");
      // --from, --to and --step are checked by their presence among the options given, not by
      // value, since any finite number, 0 included, is accepted as their value.
      for (const char* needed : {"--from", "--to", "--step"})
        if (!given.options.contains(QLatin1String(needed))) return QStringLiteral("--from, --to and --step are needed");
      if (d.output.isEmpty()) return QStringLiteral("-o OUT.las names the file to write");
      return QString();
    },
};

// --help and --version take nothing after them.
struct NoOptions {};
// With no option table and no plain function, any argument that follows is refused: "--help x"
// gives "--help takes no arguments".
const FormRules<NoOptions> kHelpForm{.name = "--help"};
const FormRules<NoOptions> kVersionForm{.name = "--version"};

// The form's arguments read through its table into the command, or the command made an error.
template <class Options>
void readForm(const FormRules<Options>& rules, BatchCommand::Form form, const QStringList& args, BatchCommand& c) {
  FormReading<Options> r = readFormArguments(rules, args);
  if (!r.error.isEmpty()) {
    // On an error only the form and the UsageError are set; whatever options were read before the
    // refusal are dropped.
    c.form = BatchCommand::Form::Error;
    c.options = UsageError{r.error};
    return;
  }
  c.form = form;
  // NoOptions carries nothing, so Help and Version leave c.options untouched.
  if constexpr (!std::is_same_v<Options, NoOptions>) c.options = std::move(r.options);
}

}  // namespace

BatchCommand parseBatchCommand(const QStringList& arguments) {
  using F = BatchCommand::Form;
  BatchCommand c;
  // For an empty list value(0) gives an empty string, which does not start with "--", so the next
  // branch returns a command with no files.
  const QString first = arguments.value(0);
  if (!first.startsWith(QLatin1String("--"))) {
    // Without a leading option every argument is a file, and c.form keeps its default.
    c.files = arguments;
    return c;
  }
  // The selecting option is dropped, so each form's reader sees only the arguments that follow it.
  const QStringList rest = arguments.mid(1);
  if (first == QLatin1String(kHelpForm.name)) {
    readForm(kHelpForm, F::Help, rest, c);
  } else if (first == QLatin1String(kVersionForm.name)) {
    readForm(kVersionForm, F::Version, rest, c);
  } else if (first == QLatin1String(kInfoForm.name)) {
    readForm(kInfoForm, F::Info, rest, c);
  } else if (first == QLatin1String(kMarkupForm.name)) {
    readForm(kMarkupForm, F::Markup, rest, c);
  } else if (first == QLatin1String(kConvertForm.name)) {
    readForm(kConvertForm, F::Convert, rest, c);
  } else if (first == QLatin1String(kPrintForm.name)) {
    readForm(kPrintForm, F::Print, rest, c);
  } else if (first == QLatin1String(kCombineForm.name)) {
    readForm(kCombineForm, F::Combine, rest, c);
  } else if (first == QLatin1String(kSpliceForm.name)) {
    readForm(kSpliceForm, F::Splice, rest, c);
  } else if (first == QLatin1String(kDigitizeForm.name)) {
    readForm(kDigitizeForm, F::Digitize, rest, c);
  } else {
    // "--foo a.tif" ends here as an Error carrying "unknown option --foo"; nothing after the first
    // argument is read.
    c.form = F::Error;
    c.options = UsageError{QStringLiteral("unknown option ") + first};
  }
  return c;
}

}  // namespace qx
