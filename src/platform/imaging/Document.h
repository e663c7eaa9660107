#pragma once
// One open log: the file it belongs to (path, format and compression), whether it changed
// since it was read or written, its pixels, comment fields, annotations and depth pairs,
// and what its file held that could not be read (kept to be written back unchanged). A
// plain object shared by whoever acts on the log: the pane that shows it and the windows
// opened for it hold the same std::shared_ptr<Document>, so the file a window acts on is
// the file of the log it was opened for, never recomputed from a pane's place.

#include "platform/imaging/FileFormat.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/annotations/AnnContainer.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace qx {

class Document {
 public:
  // --- the file ------------------------------------------------------------------------
  // The file the log was read from or last written to. For a new image not saved yet (a
  // combination) it is only the name proposed for it; newImageName() then says what it is.
  const QString& path() const { return path_; }
  // The log now has this file of its own (it is no new image any more).
  void setPath(const QString& path) {
    path_ = path;
    newImageName_.clear();
  }
  // The log becomes a new, changed image without a file: proposal is the name offered
  // when it is saved, name what it is ("Combined image").
  void setNewImage(const QString& proposal, const QString& name) {
    path_ = proposal;
    newImageName_ = name;
    changed_ = true;
  }
  bool isNewImage() const { return !newImageName_.isEmpty(); }
  const QString& newImageName() const { return newImageName_; }
  // What the log is called where it is named (a title): its file, or for a new image what
  // it is, marked as not saved.
  QString shownName() const { return isNewImage() ? newImageName_ + QStringLiteral(" (not saved)") : path_; }

  // Format, compression and size of the file as last read (imageio::queryFileInfo).
  const FileInfo& info() const { return info_; }
  void setInfo(const FileInfo& info) { info_ = info; }
  // What the file held besides its pixels when it was last opened, read in one pass
  // before them (imageio::readFileHeader): its info, comments and the annotations and
  // depth pairs stored in it, as stored. Setting it sets info() too.
  const imageio::FileHeader& fileHeader() const { return header_; }
  void setFileHeader(imageio::FileHeader header) {
    header_ = std::move(header);
    info_ = header_.info;
  }

  // The log differs from its file.
  bool changed() const { return changed_; }
  void setChanged(bool changed) { changed_ = changed; }

  // --- the pixels ------------------------------------------------------------------------
  // The image as held. While a control shows the document loading in the background, its
  // rows are still being decoded: read it through the control (ImagingControl::bitmap),
  // which waits for the load.
  const Raster& raster() const { return raster_; }
  Raster& raster() { return raster_; }
  void setRaster(const Raster& raster) { raster_ = raster; }
  bool hasImage() const { return !raster_.isNull(); }

  // --- comment fields 0..7 -------------------------------------------------------------
  const imageio::CommentFields& comments() const { return comments_; }
  void setComments(const imageio::CommentFields& comments) { comments_ = comments; }
  QString comment(int index) const {
    return index >= 0 && index < int(comments_.size()) ? comments_[size_t(index)] : QString();
  }
  void setComment(int index, const QString& text) {
    if (index >= 0 && index < int(comments_.size())) comments_[size_t(index)] = text;
  }

  // --- annotations -----------------------------------------------------------------------
  AnnContainer& annotations() { return annotations_; }
  const AnnContainer& annotations() const { return annotations_; }
  // Annotations stored with the file that could not be read when it was loaded; a save
  // keeps them as stored unless the user chose to replace them.
  const UnreadAnnotations& unreadAnnotations() const { return unreadAnnotations_; }
  void setUnreadAnnotations(const UnreadAnnotations& unread) { unreadAnnotations_ = unread; }

  // --- depth registration pairs ------------------------------------------------------------
  // The stored text of the depth pairs, carried the way the comments are: set when the
  // file is opened or the pairs are edited, written with the image when it is saved. They
  // hold for an image of the height they were set for (depthPairsHeight); operations
  // that move rows otherwise drop or move them.
  const QByteArray& depthPairs() const { return depthPairs_; }
  int depthPairsHeight() const { return depthPairsHeight_; }
  void setDepthPairs(const QByteArray& text, int forHeight) {
    depthPairs_ = text;
    depthPairsHeight_ = text.isEmpty() ? 0 : forHeight;
  }
  void clearDepthPairs() { setDepthPairs({}, 0); }
  // Depth pairs stored with the file that could not be read when it was loaded; a save
  // keeps them as stored unless pairs were set since.
  const imageio::UnreadDepthPairs& unreadDepthPairs() const { return unreadDepthPairs_; }
  void setUnreadDepthPairs(const imageio::UnreadDepthPairs& unread) { unreadDepthPairs_ = unread; }

 private:
  QString path_;
  QString newImageName_;
  FileInfo info_;
  imageio::FileHeader header_;
  bool changed_ = false;
  Raster raster_;
  imageio::CommentFields comments_;
  AnnContainer annotations_;
  UnreadAnnotations unreadAnnotations_;
  QByteArray depthPairs_;
  int depthPairsHeight_ = 0;
  imageio::UnreadDepthPairs unreadDepthPairs_;
};

using DocumentPtr = std::shared_ptr<Document>;

}  // namespace qx
