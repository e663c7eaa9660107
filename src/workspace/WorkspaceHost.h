#pragma once
// What the workspace asks of the window that holds it: the caption, the status panel, the
// pane menu and the enabling of the frame's tools. The frame implements it; the workspace
// never reaches into the frame otherwise. The view modes (fit, zoom, scroll lock, by
// depth, overlay, the combining gap and palette) are the workspace's own: the frame's
// tools follow its signals.

#include <QPoint>
#include <QRect>
#include <QString>

namespace qx {

class WorkspaceHost {
 public:
  virtual ~WorkspaceHost() = default;

  virtual void setFrameCaption(const QString& caption) = 0;

  // The status panel: shown or hidden, its fill in percent, its text colour and caption.
  virtual void setStatusVisible(bool visible) = 0;
  virtual void setStatusProgress(int percent, bool whiteText) = 0;
  virtual void setStatusCaption(const QString& caption) = 0;
  virtual bool showStatusLineChecked() const = 0;  // the "Show Status Bar" tool

  // Tools the workspace switches.
  virtual void enableImageCommands(bool on) = 0;
  virtual void setToolEnabled(const QString& id, bool on) = 0;
  virtual void clearSegmentationModes() = 0;
  virtual void showAnnSelectChecked() {}  // after an annotation object was drawn
  virtual void setSaveAllVisible(bool visible) = 0;
  virtual void setMultiImageToolsVisible(bool visible) = 0;  // scroll lock, overlay, combine

  virtual bool panWindowChecked() const = 0;   // the pan window tool
  virtual void setPanWindowChecked(bool checked) = 0;
  virtual QRect frameRect() const = 0;         // the frame window on the screen, pixels
  virtual void showPaneMenu(const QPoint& globalPos) = 0;  // the panes' context menu
  virtual bool printPreviewOpen() const = 0;

  // Height of a menu bar in pixels: the allowance of fit to width.
  virtual int menuBarHeight() const = 0;
};

}  // namespace qx
