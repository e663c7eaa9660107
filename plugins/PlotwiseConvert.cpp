/*
 * Implements the C entry points. Each call clears the calling thread's last reason, makes sure a
 * GUI application exists, fills a conversion job from the arguments and runs it. Every caught
 * exception becomes an error number, a status value and a stored reason that PlotwiseConvertError
 * hands back.
 */
#include "PlotwiseConvert.h"

#include "LasConversion.h"
#include "platform/core/AppError.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstring>
#include <new>

namespace {

// Kept per thread, so conversions on different threads keep their own reasons.
thread_local QByteArray lastError;

int32_t failWith(int32_t number, const QString& text, int32_t* status) {
  lastError = text.toUtf8();
  if (status) *status = number;
  return number;
}

// Drawing text needs a GUI application object. A host without one gets one on the
// offscreen platform; a host with a console-only application cannot be drawn for.
bool ensureGuiApplication() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
  if (QCoreApplication::instance()) return false;
  // A platform the host chose is kept; otherwise the offscreen one needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "plotwiseconv";
  static char* argv[] = {name, nullptr};
  // Created once and kept for the process; argc and argv are static because the application keeps
  // references to them while it lives.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app != nullptr;
}

}  // namespace

PLOTWISE_EXPORT int32_t PlotwiseConvert(const char* input, const char* output, int32_t scale, int32_t, int32_t,
                                        int32_t, int32_t resolution, int32_t compression, int32_t* width,
                                        int32_t* height, int32_t* status) {
  lastError.clear();
  if (status) *status = 0;
  if (!input || !output || !*input || !*output)
    return failWith(qx::ErrorCode::FileAccess, QStringLiteral("no input or output file was named"), status);
  try {
    if (!ensureGuiApplication())
      return failWith(qx::ErrorCode::UnsupportedFeature,
                      QStringLiteral("the converter needs a program with a graphical application object"), status);
    qx::LasConversion job;
    job.input = QString::fromUtf8(input);
    job.output = QString::fromUtf8(output);
    job.dpi = resolution;
    job.compression = compression;
    job.scale = scale > 0 ? scale : 0;
    const qx::ConvertedPlot plot = qx::convertLas(job);
    if (width) *width = plot.width;
    if (height) *height = plot.height;
    return 0;
  } catch (const qx::AppError& e) {
    return failWith(e.number(), e.text(), status);
  } catch (const std::bad_alloc&) {
    return failWith(7, QStringLiteral("out of memory"), status);
  } catch (const std::exception& e) {
    return failWith(qx::ErrorCode::WriteFailed, QString::fromLocal8Bit(e.what()), status);
  }
}

PLOTWISE_EXPORT int32_t PlotwiseConvertError(char* buffer, int32_t size) {
  if (buffer && size > 0) {
    // At most size - 1 bytes are copied so the zero byte fits: with a 20-byte reason and size 8, 7
    // bytes are copied and 20 is returned, so the caller can retry with 21 bytes.
    const int32_t n = std::min<int32_t>(size - 1, int32_t(lastError.size()));
    std::memcpy(buffer, lastError.constData(), size_t(n));
    buffer[n] = 0;
  }
  return int32_t(lastError.size());
}
