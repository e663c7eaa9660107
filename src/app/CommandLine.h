#pragma once
// The command line: the batch forms that run without a window ("--help", "--version",
// "--info", ...) with the options of each, and for the window the arguments rebuilt into
// one text and split into the file list of the images to open at start-up.

#include "convert/ConvertBatch.h"
#include "digitize/DigitizeJob.h"
#include "imagefiles/OpenList.h"
#include "printing/PageLayout.h"

#include <QStringList>
#include <variant>

namespace qx {

// The options of each batch form, as its arguments gave them. The forms that write a file
// take "--overwrite", which lets them replace an existing file.

// --info FILE...
struct InfoOptions {
  QStringList files;
};

// --markup TABLE.lmu -o OUT IMAGE
struct MarkupOptions {
  QString table, image, output;
  bool overwrite = false;
};

// --print OUT.pdf [--size full|half|fit|PERCENT] [--margin INCHES] FILE...
struct PrintFormOptions {
  QString output;  // the PDF file to write
  QStringList files;
  PrintOptions layout;  // the size and the left margin in inches
  bool overwrite = false;
};

// --combine [--gap INCHES] -o OUT FILE... and --splice [--gap INCHES] -o OUT.tif FILE...
struct CombineOptions {
  QStringList files;
  QString output;
  double gapInches = 0;  // white inches after each image
  bool overwrite = false;
};
struct SpliceOptions : CombineOptions {};

// --digitize IMAGE --scale NAME --from D1 --to D2 --step S ... -o OUT.las
struct DigitizeOptions {
  digitize::DigitizeRequest request;
  bool overwrite = false;
};

// What is wrong with the arguments, for standard error (before the usage text).
struct UsageError {
  QString message;
};

// What the program's arguments ask for. The first argument picks the form: one that starts
// with "--" is an option; anything else (or nothing) opens the window with the files.
struct BatchCommand {
  enum class Form { Window, Help, Version, Info, Markup, Convert, Print, Combine, Splice, Digitize, Error };
  Form form = Form::Window;
  QStringList files;  // Window: the arguments, the files to open
  // The options of the form: nothing for Window, Help and Version.
  std::variant<std::monostate, UsageError, InfoOptions, MarkupOptions, ConvertBatchOptions, PrintFormOptions,
               CombineOptions, SpliceOptions, DigitizeOptions>
      options;

  template <class Options>
  const Options& get() const {
    return std::get<Options>(options);
  }
  // Error: what is wrong; empty for the other forms.
  QString error() const {
    const UsageError* e = std::get_if<UsageError>(&options);
    return e ? e->message : QString();
  }
};

// The one parser of every batch form, each form's options read through its table.
// `arguments` are the program's arguments without the program's own name.
BatchCommand parseBatchCommand(const QStringList& arguments);

// The usage text of "--help" (and after a wrong option), ending with a line break.
QString usageText();

// The arguments joined by blanks, each argument that holds a blank in double quotes.
QString rebuildCommandLine(const QStringList& arguments);

// The program's arguments into the set of files: the rebuilt text split by parseCommand, unless
// an argument cannot pass through that text whole (it holds a double quote, or a blank at
// either end); then each argument is one path, in the order given.
void fileListFromArguments(const QStringList& arguments, FileSet& st1);

// Splits the text into paths and appends them to the set: quoted texts first, in order,
// then the unquoted words. The set's folder becomes the folder of the first path.
void parseCommand(const QString& cFile, FileSet& st1);

}  // namespace qx
