// Image files of every kind read here (TIFF, JPEG, BMP, WMF/EMF, GIF headers) through the
// one entry point the program uses: the file information query, then the load, the
// comment fields and the annotation tag. Any outcome but an AppError or an image is a
// fault.

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"

namespace {
// Images needing more memory than this are not decoded here: the fuzzer's memory limit
// would report them, although the program itself refuses or holds them correctly.
constexpr qint64 kMaxDecodedBytes = qint64(64) << 20;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qx::fuzz::startGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace io = qx::imageio;
  const QString path = qx::fuzz::inputFile(data, size);
  qx::FileInfo info;
  try {
    info = io::queryFileInfo(path);
  } catch (const qx::AppError&) {
    return 0;
  }
  // A query that succeeds gives a size (GIF files are only identified, to be refused).
  if (info.format != qx::FileFormat::Gif && (info.width <= 0 || info.height <= 0)) __builtin_trap();
  try {
    io::readComments(path);
    io::readAnnotationTag(path);
  } catch (const qx::AppError&) {
  }
  if (info.memoryNeeded > kMaxDecodedBytes) return 0;
  try {
    const qx::Raster image = io::load(path);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) __builtin_trap();
  } catch (const qx::AppError&) {
  }
  return 0;
}
