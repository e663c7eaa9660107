#include "platform/imaging/codecs/TiffHandle.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/FileText.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <mutex>

namespace qx::imageio {

struct TiffMessages {
  std::string error;
  std::string damage;
  int systemError = 0;  // errno of a failed write (a full disk, ...), 0 when none
};

namespace {
TIFFExtendProc parentExtender = nullptr;

void extendTags(TIFF* tif) {
  static TIFFFieldInfo fields[] = {{ttag_t(kAnnotationTag), TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_UNDEFINED, FIELD_CUSTOM,
                                    1, 1, const_cast<char*>("QuorlexAnnotations")},
                                   {ttag_t(kDepthPairsTag), TIFF_VARIABLE2, TIFF_VARIABLE2, TIFF_UNDEFINED, FIELD_CUSTOM,
                                    1, 1, const_cast<char*>("QuorlexDepthPairs")}};
  TIFFMergeFieldInfo(tif, fields, 2);
  if (parentExtender) parentExtender(tif);
}

void setUpLibTiff() {
  static std::once_flag once;
  std::call_once(once, [] {
    parentExtender = TIFFSetTagExtender(extendTags);
    // Messages that reach no handle (there should be none) are dropped, never printed.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

std::string messageText(const char* module, const char* fmt, va_list ap) {
  char buf[1024];
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  return module && *module ? std::string(module) + ": " + buf : std::string(buf);
}

// Warnings of the strip decoders that mean the data does not decode to the image it
// claims: the rest of the row or strip would be left as it was or filled with guesses.
bool isDamageWarning(const char* module, const std::string& text) {
  if (!module) return false;
  const std::string m(module);
  if (m == "PackBitsDecode" || m.rfind("Fax3Decode", 0) == 0 || m == "Fax4Decode") return true;
  if (m == "JPEGLib")
    return text.find("Corrupt JPEG data") != std::string::npos || text.find("Premature end") != std::string::npos;
  return false;
}

// The errno values that say why the system refused a write; libtiff's own text for them
// names only the place ("Write error at scanline ..."), not the cause.
bool isWriteFailure(int e) {
  return e == ENOSPC || e == EDQUOT || e == EFBIG || e == EIO || e == EROFS || e == EACCES || e == EPERM;
}

int onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  const int systemError = errno;  // before anything here changes it
  auto* m = static_cast<TiffMessages*>(user);
  if (m->systemError == 0 && isWriteFailure(systemError)) m->systemError = systemError;
  m->error = messageText(module, fmt, ap);
  if (m->damage.empty()) m->damage = m->error;
  return 1;
}

int onWarning(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* m = static_cast<TiffMessages*>(user);
  const std::string text = messageText(module, fmt, ap);
  if (m->damage.empty() && isDamageWarning(module, text)) m->damage = text;
  return 1;
}

// libtiff reading a file through an open QIODevice (no memory mapping, nothing written).
tmsize_t deviceRead(thandle_t h, void* buf, tmsize_t size) {
  return tmsize_t(static_cast<QIODevice*>(h)->read(static_cast<char*>(buf), qint64(size)));
}
tmsize_t deviceWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t deviceSeek(thandle_t h, toff_t offset, int whence) {
  auto* d = static_cast<QIODevice*>(h);
  qint64 to = qint64(offset);
  if (whence == SEEK_CUR) to += d->pos();
  else if (whence == SEEK_END) to += d->size();
  if (to < 0 || !d->seek(to)) return toff_t(-1);
  return toff_t(to);
}
int deviceClose(thandle_t) { return 0; }  // the device belongs to the caller
toff_t deviceSize(thandle_t h) { return toff_t(static_cast<QIODevice*>(h)->size()); }
int deviceMap(thandle_t, void**, toff_t*) { return 0; }
void deviceUnmap(thandle_t, void*, toff_t) {}

// Largest single allocation libtiff may make on behalf of a file (hostile headers).
constexpr tmsize_t kMaxLibTiffAlloc = tmsize_t(1) << 30;
}  // namespace

TiffHandle::TiffHandle(const QString& path, const char* mode) : messages_(std::make_unique<TiffMessages>()), path_(path) {
  setUpLibTiff();
  // Opening a pipe or a device could wait for ever: only regular files are read.
  if (mode[0] == 'r') {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
      throw AppError(ErrorCode::FileAccess, QStringLiteral("%1 is not a regular file, not an image file").arg(path));
  }
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(opts, onError, messages_.get());
  TIFFOpenOptionsSetWarningHandlerExtR(opts, onWarning, messages_.get());
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxLibTiffAlloc);
  tif_ = TIFFOpenExt(QFile::encodeName(path).constData(), mode, opts);
  TIFFOpenOptionsFree(opts);
  if (!tif_) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isReadable() || info.isDir())
      throw AppError(ErrorCode::FileAccess, QStringLiteral("Cannot open %1").arg(path));
    if (mode[0] == 'r') fail(ErrorCode::InvalidFormat, QStringLiteral("Cannot open %1 as a TIFF file").arg(info.fileName()));
    fail(ErrorCode::FileAccess, QStringLiteral("Cannot write %1").arg(info.fileName()));
  }
}

TiffHandle::TiffHandle(QIODevice& file, const QString& path) : messages_(std::make_unique<TiffMessages>()), path_(path) {
  setUpLibTiff();
  file.seek(0);  // libtiff reads the header from where the file stands
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(opts, onError, messages_.get());
  TIFFOpenOptionsSetWarningHandlerExtR(opts, onWarning, messages_.get());
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxLibTiffAlloc);
  tif_ = TIFFClientOpenExt(QFile::encodeName(path).constData(), "rm", &file, deviceRead, deviceWrite, deviceSeek, deviceClose,
                           deviceSize, deviceMap, deviceUnmap, opts);
  TIFFOpenOptionsFree(opts);
  if (!tif_) fail(ErrorCode::InvalidFormat, QStringLiteral("Cannot open %1 as a TIFF file").arg(QFileInfo(path).fileName()));
}

TiffHandle::~TiffHandle() {
  if (tif_) TIFFClose(tif_);
}

QString TiffHandle::lastError() const { return QString::fromStdString(messages_->error); }

void TiffHandle::clearMessages() {
  messages_->error.clear();
  messages_->damage.clear();
  messages_->systemError = 0;
}

QString TiffHandle::damage() const { return QString::fromStdString(messages_->damage); }

void TiffHandle::fail(int code, const QString& what) const {
  const QString detail = lastError();
  // A write the system refused says why first, in the system's words.
  if (messages_->systemError != 0) {
    const QString cause = QString::fromLocal8Bit(std::strerror(messages_->systemError));
    throw AppError(code, detail.isEmpty() ? what + QStringLiteral(": ") + cause
                                          : what + QStringLiteral(": ") + cause + QStringLiteral(" (") + detail + QLatin1Char(')'));
  }
  throw AppError(code, detail.isEmpty() ? what : what + QStringLiteral(": ") + detail);
}

void TiffHandle::close() {
  if (!tif_) return;
  messages_->error.clear();
  messages_->systemError = 0;
  TIFFFlush(tif_);
  TIFFClose(tif_);
  tif_ = nullptr;
  if (!messages_->error.empty())
    fail(ErrorCode::WriteFailed, QStringLiteral("Cannot write %1").arg(QFileInfo(path_).fileName()));
}

QString tiffText(TIFF* tif, unsigned tag) {
  const char* s = nullptr;
  if (TIFFGetField(tif, ttag_t(tag), &s) != 1 || !s) return {};
  return textFromFile(QByteArray(s));
}

}  // namespace qx::imageio
