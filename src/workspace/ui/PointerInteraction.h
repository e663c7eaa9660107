#pragma once
// The mouse on the panes of the image workspace: a press makes the pane current, records
// the image row under the pointer and opens the pane menu on the right button; in a
// segmentation mode a left drag selects a band of rows, a band of columns, a rectangle or
// a freehand region, and the release copies the selected pixels into the workspace's
// scratch image (lead2) and reports captured().

#include "workspace/SelectionGeometry.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPolygon>
#include <functional>

namespace qx {

struct AppState;
class ImagePane;
class ImageWorkspace;
class SelectionOverlay;
class SettingsStore;
class WorkspaceHost;

class PointerInteraction : public QObject {
  Q_OBJECT

 public:
  PointerInteraction(ImageWorkspace& ws, SettingsStore& settings, AppState& state, WorkspaceHost& host,
                     QObject* parent = nullptr);
  ~PointerInteraction() override;

  // Tools and neighbours owned elsewhere; each may stay empty.
  std::function<bool()> valuesChecked;             // the curve value read-out tool
  std::function<void(ImagePane*, int x)> showValueAt;  // the read-out, given the pointer's x
  std::function<bool()> annSelectChecked;          // the annotation selection tool
  std::function<void()> validateDepthIndex;        // run after the pane menu closed
  // The depth of an image row of the current pane ("0.00"), or empty without a registration;
  // shown in the status line after a click on the image.
  std::function<QString(double row)> depthAtRow;

  // Selection state, screen pixels relative to the pane's visible area.
  QPoint selectionAnchor;
  QPoint selectionPoint;
  int autoScrollStep = 50;
  bool wholeImageCapture = false;

  // The outline shown on a pane while selecting (null before the first selection there).
  SelectionOverlay* overlayOf(const ImagePane* pane) const;
  // The display state of a pane as the geometry functions take it.
  static PaneGeometry geometryOf(const ImagePane& pane);

 public slots:
  // button 1 left, 2 right; shift bit 1 = Shift; x, y in pixels of the pane's visible area.
  void mouseDown(ImagePane* pane, int button, int shift, int x, int y);
  void mouseMove(ImagePane* pane, int button, int shift, int x, int y);
  void mouseUp(ImagePane* pane, int button, int shift, int x, int y);
  void doubleClick(ImagePane* pane);

 signals:
  // lead2 holds a new capture (same depth, resolution and palette as the source).
  void captured();

 private:
  int indexOf(const ImagePane* pane) const;
  SelectionOverlay& overlay(ImagePane* pane);
  void updateOutline(ImagePane* pane);
  void autoScroll(ImagePane* pane, int x, int y);
  void showSegmentSize(ImagePane* pane);
  // Answers the "Combine All Now?" question: 1 from every pane, 0 this pane only, -1 cancel.
  int askCombineAll();
  bool captureBand(ImagePane* pane, bool allPanes, QPoint pointer);
  bool captureFreehand(ImagePane* pane);
  void finishWithCapture(ImagePane* pane);
  void finishWithoutCapture(ImagePane* pane);
  void endSelection(ImagePane* pane);

  ImageWorkspace& ws_;
  SettingsStore& settings_;
  AppState& state_;
  WorkspaceHost& host_;
  QHash<const ImagePane*, QPointer<SelectionOverlay>> overlays_;
  QPointer<ImagePane> selecting_;  // the pane a selection drag started on
  QPolygon freehand_;              // the marked outline, screen pixels
  bool marking_ = false;           // a freehand outline is being marked
  bool menuShowing_ = false;
  bool panWasOn_ = false;          // panning before the selection switched it off
};

}  // namespace qx
