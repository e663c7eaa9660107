#pragma once
// The command line: the batch forms that run without a window ("--help", "--version",
// "--info"), and for the window the arguments rebuilt into one text and split into the
// file list of the images to open at start-up.

#include "convert/ConvertBatch.h"
#include "digitize/DigitizeJob.h"
#include "imagefiles/OpenList.h"

#include <QStringList>

namespace qx {

// What the program's arguments ask for. The first argument picks the form: one that starts
// with "--" is an option; anything else (or nothing) opens the window with the files.
struct BatchCommand {
  enum class Form { Window, Help, Version, Info, Markup, Convert, Print, Combine, Splice, Digitize, Error };
  Form form = Form::Window;
  QStringList files;  // Window: the arguments; Info: the files to report on; Markup: table, image
  QString output;     // Markup, Combine, Splice: the file named by -o
  QString error;      // Error: what is wrong, for standard error
  ConvertBatchOptions convert;  // Convert: the options and the files
  // Print: the PDF file to write, the size ("full", "half", "fit" or a percentage of full
  // size) and the left margin in inches.
  QString printOutput;
  QString printSize = QStringLiteral("full");
  double printMargin = 0;
  double gapInches = 0;    // Combine, Splice: white inches between the images
  bool overwrite = false;  // the forms that write: "--overwrite" lets them replace an existing file
  digitize::DigitizeRequest digitize;  // Digitize: the image, scale, depths and the LAS file
};

// The one parser of every batch form. `arguments` are the program's arguments without
// the program's own name.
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
