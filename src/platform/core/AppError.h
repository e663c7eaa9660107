#pragma once
// A failure inside a procedure: a number and a text. Command handlers catch it and
// show the message their window defines for it.

#include <QString>
#include <exception>
#include <string>

namespace qx {

namespace ErrorCode {
constexpr int FileAccess = 75;        // path or file access error
constexpr int MissingObject = 91;     // object variable not set
constexpr int NoSuchMember = 438;     // object does not support the operation
constexpr int OutOfMemory = 7;        // allocation refused
constexpr int InvalidFormat = 20002;  // the file is not a readable image of its kind
constexpr int FileNotFound = 20003;   // the file does not exist or cannot be opened
constexpr int CorruptFile = 20005;    // the image data is damaged or truncated
constexpr int WriteFailed = 20009;    // the file could not be written
constexpr int UnsupportedFeature = 20012;  // a variant of a format this program does not handle
constexpr int PrintRender = 20013;    // a page could not be rendered for printing
constexpr int LzwOrGif = 20146;       // LZW-compressed TIFF or GIF: not supported
constexpr int Cancelled = 20150;      // the user cancelled the operation
}  // namespace ErrorCode

class AppError : public std::exception {
 public:
  AppError(int number, QString text) : number_(number), text_(std::move(text)), what_(text_.toStdString()) {}
  int number() const noexcept { return number_; }
  const QString& text() const noexcept { return text_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  QString text_;
  std::string what_;
};

}  // namespace qx
