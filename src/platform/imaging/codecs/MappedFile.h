#pragma once
// A whole file mapped read-only into memory, for the formats parsed by hand (BMP and
// metafiles): large bitmaps are read without a second copy of the file in memory.

#include <QFile>
#include <QString>

namespace qx::imageio {

class MappedFile {
 public:
  // Throws AppError(FileAccess) when the file cannot be opened or mapped.
  explicit MappedFile(const QString& path);
  const uchar* data() const { return data_; }
  qint64 size() const { return size_; }
  // Bytes at offset..offset+len, or nullptr when they are not all in the file.
  const uchar* at(qint64 offset, qint64 len) const {
    if (offset < 0 || len < 0 || offset > size_ || len > size_ - offset) return nullptr;
    return data_ + offset;
  }

 private:
  QFile file_;
  const uchar* data_ = nullptr;
  qint64 size_ = 0;
};

// Little-endian fields of the hand-parsed formats.
inline quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
inline quint32 le32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }
inline qint32 les32(const uchar* p) { return qint32(le32(p)); }
inline qint16 les16(const uchar* p) { return qint16(le16(p)); }

}  // namespace qx::imageio
