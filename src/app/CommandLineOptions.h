#pragma once
// The one reader of a batch form's arguments. Each form has a table of its options: the
// option's name, whether it takes the next argument as its value, and how that value is
// checked and stored in the form's options. An argument that is not an option of the table
// is a plain argument of the form (a file, mostly). The first refusal ends the reading;
// the form's check then looks at the whole (options required, options that exclude each
// other). A later value of an option replaces an earlier one unless its rule refuses it.

#include <QString>
#include <QStringList>
#include <span>

namespace qx {

template <class Options>
struct OptionRule {
  const char* name;
  bool takesValue;
  // Stores the value in the options (a flag is given an empty value); returns why the
  // value is refused, or nothing.
  QString (*take)(Options& options, const QString& value);
  // Why an option that takes a value is refused when no argument follows it; nothing
  // gives "NAME needs a value".
  const char* whenMissing = nullptr;
};

// What the reading saw, for the form's check.
struct GivenArguments {
  QStringList options;  // the names of the options given, in order, once per time given
  int plain = 0;        // how many plain arguments there were
};

template <class Options>
struct FormRules {
  const char* name;    // the option that picks the form: "--convert"
  QString prefix = {};  // put before each message of the form: "--convert: ", or nothing
  std::span<const OptionRule<Options>> options = {};
  // The forms that write a file take "--overwrite" wherever it stands, even where a value
  // is expected, and keep it here; nullptr for the forms that write nothing.
  bool Options::*overwrite = nullptr;
  // Whether an argument that starts with "--" and is no option of the table is refused as
  // an unknown option; otherwise it is a plain argument.
  bool unknownOptionsRefused = false;
  // The first argument taken as it stands, before any option is looked for (the PDF of
  // "--print"); nullptr when the first argument is read like the others.
  void (*leading)(Options& options, const QString& argument) = nullptr;
  // Stores a plain argument (`index` plain arguments came before it); returns why it is
  // refused, or nothing. nullptr: the form takes no plain arguments.
  QString (*plain)(Options& options, const QString& argument, int index) = nullptr;
  // Looks at the whole once the arguments are read; returns why they are refused, or nothing.
  QString (*check)(const Options& options, const GivenArguments& given) = nullptr;
};

// The options read, or why they cannot be (the form's prefix and the reason).
template <class Options>
struct FormReading {
  Options options;
  QString error;
};

template <class Options>
FormReading<Options> readFormArguments(const FormRules<Options>& rules, QStringList args) {
  FormReading<Options> r;
  const auto refuse = [&](const QString& why) {
    r.error = rules.prefix + why;
    return r;
  };
  if (rules.overwrite) r.options.*rules.overwrite = args.removeAll(QStringLiteral("--overwrite")) > 0;
  GivenArguments given;
  qsizetype i = 0;
  if (rules.leading && !args.isEmpty()) rules.leading(r.options, args[i++]);
  for (; i < args.size(); ++i) {
    const QString& a = args[i];
    const OptionRule<Options>* rule = nullptr;
    for (const OptionRule<Options>& o : rules.options)
      if (a == QLatin1String(o.name)) rule = &o;
    if (!rule) {
      if (rules.unknownOptionsRefused && a.startsWith(QLatin1String("--")))
        return refuse(QStringLiteral("unknown option ") + a);
      if (!rules.plain) return refuse(QLatin1String(rules.name) + QStringLiteral(" takes no arguments"));
      if (QString why = rules.plain(r.options, a, given.plain++); !why.isEmpty()) return refuse(why);
      continue;
    }
    QString value;
    if (rule->takesValue) {
      if (i + 1 >= args.size())
        return refuse(rule->whenMissing ? QString::fromLatin1(rule->whenMissing) : a + QStringLiteral(" needs a value"));
      value = args[++i];
    }
    if (QString why = rule->take(r.options, value); !why.isEmpty()) return refuse(why);
    given.options << a;
  }
  if (rules.check)
    if (QString why = rules.check(r.options, given); !why.isEmpty()) return refuse(why);
  return r;
}

}  // namespace qx
