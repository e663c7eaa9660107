/*
 * Draws the markup table into a pane's bitmap, backs up its annotations, and later puts both back
 * only on the log they came from. Each of the two Targets pairs a pane with the document it showed
 * when recorded. keepBackup saves the pane's annotations to "markupTemp.ann" and records the pane.
 * draw starts a new undo copy when the pane shows another log, then renders. restore writes the
 * undo rows and reloads the annotations, but only into panes still showing their documents. Errors
 * in backup and restore are swallowed.
 */
#include "markup/ui/MarkupPaneActions.h"

#include "markup/MarkupRenderer.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/settings/ProgramFolder.h"
#include "workspace/ui/ImagePane.h"

#include <QFile>

namespace qx {

using namespace markup;

// The result is null once the pane is destroyed, the document is gone, or the pane now shows a
// different document object.
ImagePane* MarkupPaneActions::Target::showing() const {
  const std::shared_ptr<Document> doc = document.lock();
  return pane && doc && pane->document() == doc ? pane.data() : nullptr;
}

// The document is captured now, so showing() can later tell whether the pane has switched logs; a
// null pane clears both.
void MarkupPaneActions::Target::set(ImagePane* p) {
  pane = p;
  document = p ? p->document() : std::shared_ptr<Document>();
}

QString MarkupPaneActions::tempAnnotationPath() { return programFile(QStringLiteral("markupTemp.ann")); }

void MarkupPaneActions::keepBackup(ImagePane* pane) {
  // With no annotations nothing is written, and any earlier file and annTarget_ stay as they were.
  if (!pane || !pane->hasImage() || pane->document()->annotations().isEmpty()) return;
  try {
    QFile::remove(tempAnnotationPath());
    saveAnnotationSideFile(tempAnnotationPath(), pane->document()->annotations());
    // This is reached only after the save returns, so a throwing save leaves the earlier target.
    annTarget_.set(pane);
  } catch (...) {
  }
}

void MarkupPaneActions::restore() {
  try {
    ImagePane* drawnOn = undoTarget_.showing();
    if (drawnOn && drawnOn->hasImage() && !undo_.isEmpty()) {
      undo_.restore(drawnOn->mutableBitmap());
      drawnOn->bitmapChanged();
    }
  } catch (...) {
  }
  // The copy is dropped even when its log is no longer shown, so it can never land on another
  // image later.
  undo_.clear();
  try {
    ImagePane* kept = annTarget_.showing();
    if (kept && QFile::exists(tempAnnotationPath())) {
      // The loaded file replaces the document's annotations whole rather than merging with them.
      kept->document()->annotations() = loadAnnotationFile(tempAnnotationPath());
      kept->viewport()->update();
    }
  } catch (...) {
  }
}

void MarkupPaneActions::release() {
  undo_.clear();
  undoTarget_.set(nullptr);
  annTarget_.set(nullptr);
}

QString MarkupPaneActions::draw(ImagePane* pane, const DepthIndex& index, const MarkupTable& table,
                                const DepthRegistration& pairs, const ProgressFn& progress, int* skipped) {
  if (!pane || !pane->hasImage()) return {};
  // A depth-index problem blocks drawing unless usePairs accepts the depth pairs for placing the
  // markup instead.
  if (const QString problem = depthIndexProblem(index); !problem.isEmpty() && !usePairs(index, pairs)) return problem;
  // An undo copy of another log is never carried over: its drawing stays there.
  if (undoTarget_.showing() != pane) {
    undo_.clear();
    undoTarget_.set(pane);
  }
  pane->setPaintZoomFactor(100);
  if (const std::optional<double> row = markupScrollRow(table, index, pairs)) {
    const int top = -pane->dstTop();
    // top is the first image row in view. For example, with dstTop -500 and scaleHeight 300 the
    // rows in view are 500 to 800; a row of 900 scrolls so that row 900 is at the top.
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
  // No row for the depth leaves the view unchanged.
  if (!row) return;
  pane->setPaintZoomFactor(100);
  pane->setDstTop(-*row);
}

}  // namespace qx
