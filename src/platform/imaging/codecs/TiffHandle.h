#pragma once
// An open libtiff file whose error and warning texts are kept with the handle instead of
// being printed, so that failures become AppError texts and threads do not mix them. The
// private annotation tag is registered with libtiff before the first file is opened.

#include <QString>
#include <memory>
#include <string>
#include <tiffio.h>

class QIODevice;

namespace qx::imageio {

struct TiffMessages;

class TiffHandle {
 public:
  // mode as TIFFOpen ("r", "w", "r+", ...). Throws AppError: FileAccess when the file
  // cannot be opened, InvalidFormat when libtiff cannot read its header or directory.
  TiffHandle(const QString& path, const char* mode);
  // Reads the TIFF in file, a file already open for reading (its position does not
  // matter), without opening it again; file must stay open while the handle lives. path
  // names it in messages. Throws AppError(InvalidFormat) as above.
  TiffHandle(QIODevice& file, const QString& path);
  ~TiffHandle();
  TiffHandle(const TiffHandle&) = delete;
  TiffHandle& operator=(const TiffHandle&) = delete;

  TIFF* get() const { return tif_; }
  operator TIFF*() const { return tif_; }  // NOLINT: used as a TIFF* in libtiff calls

  // The latest error text libtiff gave for this handle (empty when none).
  QString lastError() const;
  // Decoding: libtiff reports some damage in compressed data (bad CCITT code words, PackBits
  // runs past the row, corrupt JPEG data) as a message while the read itself succeeds.
  // clearMessages starts a decode; damage() is the first such message since, empty when none.
  void clearMessages();
  QString damage() const;
  // Throws AppError(code, what + ": " + the latest libtiff error text).
  [[noreturn]] void fail(int code, const QString& what) const;
  // Flushes and closes; throws AppError(WriteFailed) when libtiff reported an error.
  void close();

 private:
  std::unique_ptr<TiffMessages> messages_;
  TIFF* tif_ = nullptr;
  QString path_;
};

// Reads a TIFF tag of ASCII type as text; empty when the tag is absent.
QString tiffText(TIFF* tif, unsigned tag);

}  // namespace qx::imageio
