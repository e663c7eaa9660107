#pragma once
// The file types of the save dialogs, in their order: the open dialog lists rows 2 to 4
// after its own first entry.

#include <QList>
#include <QString>

namespace qx {

struct FileTypeRow {
  QString name;
  QString pattern;
};

inline QList<FileTypeRow> saveFormatTable() {
  return {
      {QStringLiteral("TIFF Files"), QStringLiteral("*.tif;*.tiff")},
      {QStringLiteral("JPG"), QStringLiteral("*.jpg")},
      {QStringLiteral("BMP"), QStringLiteral("*.bmp")},
      {QStringLiteral("Metafiles WMF/EMF"), QStringLiteral("*.wmf;*.emf")},
  };
}

}  // namespace qx
