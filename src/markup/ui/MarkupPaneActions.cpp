#include "markup/ui/MarkupPaneActions.h"

#include "markup/MarkupRenderer.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/settings/ProgramFolder.h"
#include "workspace/ui/ImagePane.h"

#include <QFile>

namespace qx {

using namespace markup;

QString MarkupPaneActions::tempAnnotationPath() { return programFile(QStringLiteral("markupTemp.ann")); }

void MarkupPaneActions::keepBackup(ImagePane* pane) {
  if (!pane || !pane->hasImage() || pane->annotations().isEmpty()) return;
  try {
    QFile::remove(tempAnnotationPath());
    saveAnnotationSideFile(tempAnnotationPath(), pane->annotations());
    annPane_ = pane;
  } catch (...) {
  }
}

void MarkupPaneActions::restore() {
  try {
    if (undoPane_ && undoPane_->hasImage() && !undo_.isEmpty()) {
      undo_.restore(undoPane_->mutableBitmap());
      undoPane_->bitmapChanged();
    }
  } catch (...) {
  }
  undo_.clear();
  try {
    if (annPane_ && QFile::exists(tempAnnotationPath())) {
      annPane_->annotations() = loadAnnotationFile(tempAnnotationPath());
      annPane_->viewport()->update();
    }
  } catch (...) {
  }
}

void MarkupPaneActions::release() {
  undo_.clear();
  undoPane_ = nullptr;
  annPane_ = nullptr;
}

QString MarkupPaneActions::draw(ImagePane* pane, const DepthIndex& index, const MarkupTable& table,
                                const DepthRegistration& pairs, const ProgressFn& progress, int* skipped) {
  if (!pane || !pane->hasImage()) return {};
  if (const QString problem = depthIndexProblem(index); !problem.isEmpty() && !usePairs(index, pairs)) return problem;
  // An undo copy of another pane is never carried over: its drawing stays there.
  if (undoPane_ != pane) {
    undo_.clear();
    undoPane_ = pane;
  }
  pane->setPaintZoomFactor(100);
  if (const std::optional<double> row = markupScrollRow(table, index, pairs)) {
    const int top = -pane->dstTop();
    if (*row < top || *row > top + pane->scaleHeight()) pane->setDstTop(-int(*row));
  }
  const MarkupRenderer renderer(settings_);
  const MarkupDrawResult result = renderer.drawMarkup(pane->mutableBitmap(), index, table, &undo_, pairs, progress);
  if (skipped) *skipped = result.itemsSkipped;
  pane->bitmapChanged();
  pane->forceRepaint();
  return result.error;
}

void MarkupPaneActions::moveToDepth(ImagePane* pane, const DepthIndex& index, const MarkupItem& item,
                                    const DepthRegistration& pairs) {
  if (!pane || !pane->hasImage()) return;
  const std::optional<int> row = moveImageToDepthRow(index, item.shallowDepth, pane->bitmapHeight(), pairs);
  if (!row) return;
  pane->setPaintZoomFactor(100);
  pane->setDstTop(-*row);
}

}  // namespace qx
