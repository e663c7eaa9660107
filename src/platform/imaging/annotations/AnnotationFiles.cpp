#include "platform/imaging/annotations/AnnotationFiles.h"

#include "platform/core/AppError.h"
#include "platform/imaging/annotations/AnnTextFormat.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qx {

QString annotationSideFile(const QString& imagePath) {
  const QFileInfo info(imagePath);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString folder = imagePath.left(imagePath.size() - name.size());
  return folder + base + QStringLiteral(".ann");
}

AnnContainer loadAnnotationFile(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) {
    throw AppError(ErrorCode::FileAccess, QStringLiteral("The annotation file %1 cannot be read: %2")
                                              .arg(QDir::toNativeSeparators(path), file.errorString()));
  }
  if (file.size() > AnnTextFormat::kMaxTextBytes) {
    throw AppError(ErrorCode::InvalidFormat,
                   QStringLiteral("The annotation file %1 is too large to be annotation data.")
                       .arg(QDir::toNativeSeparators(path)));
  }
  const QByteArray text = file.readAll();
  if (text.trimmed().isEmpty()) return {};
  return AnnContainer::fromText(text);
}

AnnContainer loadAnnotationsFor(const QString& imagePath, bool tiffFamily) {
  if (tiffFamily) {
    const QByteArray text = imageio::readAnnotationTag(imagePath);
    if (text.isEmpty()) return {};
    return AnnContainer::fromText(text);
  }
  return loadAnnotationFile(annotationSideFile(imagePath));
}

void saveAnnotationSideFile(const QString& path, const AnnContainer& annotations) {
  QSaveFile file(path);
  const QByteArray text = annotations.toText();
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("The annotation file %1 could not be written: %2")
                                               .arg(QDir::toNativeSeparators(path), file.errorString()));
  }
}

}  // namespace qx
