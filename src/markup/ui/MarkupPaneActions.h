#pragma once
// What the markup window does to the workspace's current image: the undo copy and the
// annotations kept in "markupTemp.ann" while the window is open, drawing the table into
// the image's pixels, taking the drawing away again, and moving the view to an item's
// depth. The undo copy keeps only the rows the drawing changed (MarkupUndo), and belongs
// to the log it was drawn on: it is never written into another image, nor into a pane
// that shows another log since.

#include "platform/imaging/DepthIndex.h"
#include "platform/imaging/DepthRegistration.h"
#include "markup/MarkupItem.h"
#include "markup/MarkupUndo.h"
#include "platform/imaging/Progress.h"

#include <QPointer>
#include <QString>
#include <memory>

namespace qx {

class Document;
class ImagePane;
class SettingsStore;

class MarkupPaneActions {
 public:
  explicit MarkupPaneActions(const SettingsStore* settings) : settings_(settings) {}

  static QString tempAnnotationPath();  // "markupTemp.ann" in the program folder

  // setupGrids step 1: the pane's annotations go to "markupTemp.ann" (when it has any).
  void keepBackup(ImagePane* pane);
  // doUnDo: the rows drawn on are written back into the log they were drawn on and the
  // annotations kept are loaded again into theirs, while a pane still shows it. Failures
  // are ignored.
  void restore();
  // OK and Cancel: the undo copy is dropped (the drawing, if any, stays).
  void release();
  // drawMarkup: the ticked items into the pane's pixels at the index's rows; the view
  // goes to 100 % and to the shallowest ticked item when it lies out of view. Returns why
  // nothing could be drawn ("" when it was drawn).
  // pairs: the image's depth pairs, which place the markup when they are in use.
  // progress: percent of the items drawn (false stops, the items drawn so far stay);
  // skipped, when given, receives the count of ticked items whose depths are no numbers.
  QString draw(ImagePane* pane, const DepthIndex& index, const markup::MarkupTable& table,
               const DepthRegistration& pairs = {}, const ProgressFn& progress = {}, int* skipped = nullptr);
  // Move Image to Depth: the item's Shallow Depth row comes to the top of the view.
  void moveToDepth(ImagePane* pane, const DepthIndex& index, const markup::MarkupItem& item,
                   const DepthRegistration& pairs = {});

  const markup::MarkupUndo& undo() const { return undo_; }

 private:
  const SettingsStore* settings_;
  markup::MarkupUndo undo_;
  // A pane kept for a log, while it still shows that log.
  struct Target {
    QPointer<ImagePane> pane;
    std::weak_ptr<Document> document;
    ImagePane* showing() const;
    void set(ImagePane* p);
  };
  Target undoTarget_;  // the log the undo rows belong to
  Target annTarget_;   // the log whose annotations "markupTemp.ann" holds
};

}  // namespace qx
