/*
 * Reads the image's comments, then its file format, and turns the depth-index comment into a
 * DepthIndex and the registration derived from it. If either read fails, the function returns
 * early with the reason in error and the index and registration left at their defaults.
 */
#include "interpretation/StoredDepth.h"

#include "imagefiles/comments/CommentTransfer.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"

namespace qx {

StoredDepth readStoredDepth(const QString& imagePath, int imageHeight) {
  StoredDepth stored;
  imageio::CommentFields fields;
  if (!transferImageComments(fields, nullptr, imagePath, CommentMode::Read, {}, &stored.error)) return stored;
  int format = 0;
  try {
    format = imageio::queryFileInfo(imagePath).format;
  } catch (const AppError& e) {
    stored.error = e.text();
    return stored;
  }
  // The format class picks how the raw comment fields are read.
  const ImageComments values = commentsFromFields(fields, formatClass(format));
  stored.index = depthIndexFromText(values.depthIndex, imageHeight);
  stored.registration = DepthRegistration::fromIndex(stored.index);
  return stored;
}

}  // namespace qx
