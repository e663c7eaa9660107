/*
 * Finds, reads and writes the annotations stored with an image file: a TIFF keeps them in a tag,
 * and any other image keeps them in a ".ann" side file. loadAnnotationsFor and loadAnnotationFile
 * throw on failure. readAnnotationsFor catches those errors and keeps the raw bytes and the reason
 * in LoadedAnnotations.unread, so nothing is lost. Writes go through AtomicFile's temporary file,
 * which is renamed only after a complete write.
 */
#include "platform/imaging/annotations/AnnotationFiles.h"

#include "platform/core/AppError.h"
#include "platform/imaging/annotations/AnnTextFormat.h"
#include "platform/imaging/codecs/AtomicFile.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace qx {

// Only the last extension is replaced: "/img/a.b.tif" gives "/img/a.b.ann". A name whose only dot
// is the first character keeps its whole name, so ".scan" gives ".scan.ann". The folder is cut
// from the path as given, so a relative path stays relative.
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
  // A missing file means the image has no annotations; it is not an error.
  if (!file.exists()) return {};
  // A pipe or a device in its place would keep the reader waiting: only regular files are read.
  if (!QFileInfo(path).isFile())
    throw AppError(ErrorCode::FileAccess,
                   QStringLiteral("The annotation file %1 is not a regular file.").arg(QDir::toNativeSeparators(path)));
  if (!file.open(QIODevice::ReadOnly)) {
    throw AppError(ErrorCode::FileAccess, QStringLiteral("The annotation file %1 cannot be read: %2")
                                              .arg(QDir::toNativeSeparators(path), file.errorString()));
  }
  // The size is checked before anything is read, so an oversized file is never loaded into memory.
  if (file.size() > AnnTextFormat::kMaxTextBytes) {
    throw AppError(ErrorCode::InvalidFormat,
                   QStringLiteral("The annotation file %1 is too large to be annotation data.")
                       .arg(QDir::toNativeSeparators(path)));
  }
  const QByteArray text = file.readAll();
  // A file holding only whitespace counts as having no annotations, not as damaged text.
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

namespace {
// tagText gives the annotation tag of a TIFF (it may throw as the TIFF reader does).
LoadedAnnotations readAnnotationsOf(const QString& imagePath, bool tiffFamily, const std::function<QByteArray()>& tagText) {
  LoadedAnnotations loaded;
  QByteArray text;
  // The source is worked out before the try block, so the failure record can name the file
  // involved.
  const QString source = tiffFamily ? imagePath : annotationSideFile(imagePath);
  try {
    if (tiffFamily) {
      // tagText is called inside the try block, so an AppError thrown by the TIFF reader is
      // recorded like one thrown for damaged text.
      text = tagText();
      if (!text.isEmpty()) loaded.objects = AnnContainer::fromText(text);
    } else {
      loaded.objects = loadAnnotationFile(source);
    }
  } catch (const AppError& e) {
    // Objects parsed before the failure are dropped, so callers get either all the objects or
    // none.
    loaded.objects.clear();
    loaded.unread.file = source;
    loaded.unread.inTiffTag = tiffFamily;
    loaded.unread.reason = e.text();
    if (tiffFamily) {
      // This holds the tag bytes when parsing failed. It stays empty when tagText itself threw.
      loaded.unread.text = text;
    } else {
      QFile file(source);
      // The side file is opened again only to keep its raw bytes, under the same regular-file and
      // size limits that loadAnnotationFile applies. Otherwise the unread text stays empty.
      if (QFileInfo(source).isFile() && file.size() <= AnnTextFormat::kMaxTextBytes && file.open(QIODevice::ReadOnly))
        loaded.unread.text = file.readAll();
    }
  }
  return loaded;
}
}  // namespace

LoadedAnnotations readAnnotationsFor(const QString& imagePath, bool tiffFamily) {
  return readAnnotationsOf(imagePath, tiffFamily, [&imagePath] { return imageio::readAnnotationTag(imagePath); });
}

LoadedAnnotations readAnnotationsFor(const imageio::FileHeader& header, bool tiffFamily) {
  // The tag text read with the header is used, so a TIFF is not opened again.
  return readAnnotationsOf(header.path, tiffFamily, [&header] { return header.annotations; });
}

void saveAnnotationBytes(const QString& path, const QByteArray& text) {
  try {
    // If anything throws before commit, AtomicFile's destructor removes the temporary file and the
    // existing target stays whole.
    imageio::AtomicFile file(path);
    QFile out(file.tempPath());
    // A short write or a failed flush counts as a failure, so a partly written file is never
    // committed.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size() || !out.flush()) {
      throw AppError(ErrorCode::WriteFailed, out.errorString());
    }
    out.close();
    file.commit();
  } catch (const AppError& e) {
    // Every AppError, including AtomicFile's FileAccess errors, is rethrown as WriteFailed with
    // the path in its message.
    throw AppError(ErrorCode::WriteFailed, QStringLiteral("The annotation file %1 could not be written: %2")
                                               .arg(QDir::toNativeSeparators(path), e.text()));
  }
}

void saveAnnotationSideFile(const QString& path, const AnnContainer& annotations) {
  saveAnnotationBytes(path, annotations.toText());
}

}  // namespace qx
