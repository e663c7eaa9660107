#include "interpretation/DepthIndexing.h"

#include "platform/settings/SettingsStore.h"
#include "imagefiles/comments/ImageComments.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/view/ImagingControl.h"

namespace qx {

namespace {
float pickDepth(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? kUnsetDepth : float(leadingNumber(t));
}

float pickRow(double pickRowTwips, double twipsPerPixel) {
  return twipsPerPixel > 0 ? float(pickRowTwips / twipsPerPixel) : kUnsetDepth;
}
}  // namespace

DepthIndex readDepthIndex(ImagingControl& holder, const QString& path) {
  transferImageComments(holder, path, CommentMode::Clear);
  if (!transferImageComments(holder, path, CommentMode::Read)) return {};
  return depthIndexFromText(holder.comment(CommentField::DepthIndex).trimmed(),
                            holder.hasImage() ? holder.bitmapHeight() : 0);
}

bool writeDepthIndex(ImagingControl& holder, const QString& path, const DepthIndex& index,
                     const ClearReadOnlyFn& clearReadOnly) {
  if (!isTiffFamily(0, path)) {
    holder.setComment(CommentField::DepthIndex, index.toText());
    return true;
  }
  transferImageComments(holder, path, CommentMode::Clear);
  if (!transferImageComments(holder, path, CommentMode::Read)) return false;
  holder.setComment(CommentField::DepthIndex, index.toText());
  return transferImageComments(holder, path, CommentMode::Write, clearReadOnly);
}

bool validateDepthIndex(DepthIndex& index, ImagingControl& holder, const QString& path,
                        const ClearReadOnlyFn& clearReadOnly) {
  if (depthIndexInOrder(index)) return true;
  prompts().inform(DepthIndexText::OrderError, DepthIndexText::OrderErrorTitle, Icon::Information);
  index.clear();
  writeDepthIndex(holder, path, index, clearReadOnly);
  return false;
}

QString topDepthFieldText(const DepthIndex& index) { return index.topSet() ? depthText(index.topDepth) : QString(); }

QString baseDepthFieldText(const DepthIndex& index) { return index.baseSet() ? depthText(index.baseDepth) : QString(); }

void setTopPick(DepthIndex& index, double pickRowTwips, double twipsPerPixel, const QString& typed) {
  index.topRow = pickRow(pickRowTwips, twipsPerPixel);
  index.topDepth = pickDepth(typed);
}

void setBasePick(DepthIndex& index, double pickRowTwips, double twipsPerPixel, const QString& typed) {
  index.baseRow = pickRow(pickRowTwips, twipsPerPixel);
  index.baseDepth = pickDepth(typed);
}

}  // namespace qx
