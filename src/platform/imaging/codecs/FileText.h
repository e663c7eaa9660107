#pragma once
// Text of comment fields as stored in image files: written as UTF-8, read as UTF-8 with a
// fallback to Windows-1252 for bytes that are not valid UTF-8 (files of older programs).

#include <QByteArray>
#include <QString>

namespace qx::imageio {

QString textFromFile(const QByteArray& bytes);
QByteArray textToFile(const QString& text);

}  // namespace qx::imageio
