#pragma once
// Set-up shared by the fuzz targets.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace qx::fuzz {

// A QGuiApplication on the offscreen platform (fonts, images), made once.
void startGuiApplication(int* argc, char*** argv);

// The input as a file in a private temporary folder, rewritten on every call.
QString inputFile(const uint8_t* data, size_t size);

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace qx::fuzz
