#pragma once
// The image control: shows one document (an open log: its image at its own depth, comment
// fields, annotations, depth pairs) zoomed and scrolled. One per pane, plus the hidden scratch
// control of the workspace. Display geometry is in screen pixels: the display rectangle
// is where the whole zoomed image lies relative to the visible area, its top 0 at the
// image top and negative when scrolled down.

#include "platform/imaging/Document.h"
#include "platform/imaging/FileFormat.h"
#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/annotations/AnnContainer.h"
#include "platform/imaging/annotations/AnnotationFiles.h"
#include "platform/imaging/codecs/DepthPairsFiles.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QAbstractScrollArea>
#include <atomic>
#include <functional>
#include <memory>

namespace qx {

namespace imageio {
class LoadJob;
}

class AnnotationEditor;
class MagnifierLens;
class PanWindow;
class ScaledTileCache;

class ImagingControl : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ImagingControl(QWidget* parent = nullptr);
  ~ImagingControl() override;

  // --- the document --------------------------------------------------------------------
  // The log shown: a new control shows a new, empty document. Loading fills the document
  // shown; setDocument shows another one (any background load stops first).
  const std::shared_ptr<Document>& document() const { return doc_; }
  void setDocument(std::shared_ptr<Document> document);

  // --- the image --------------------------------------------------------------------
  bool hasImage() const { return !doc_->raster().isNull(); }
  // The whole image. While it is still being loaded in the background this waits for the
  // load to end first (see beginLoad); a load that failed leaves no image.
  const Raster& bitmap() const;
  void setBitmap(const Raster& image);  // shares the pixels; repaints
  void freeBitmap();
  // The image to write into; call bitmapChanged() when done. It first stops the
  // background tile work and makes the worker let go of its handle to the image (a
  // shared Raster would copy all its pixels on the first write); until bitmapChanged(),
  // setBitmap(), freeBitmap() or load() no tiles are made in the background.
  Raster& mutableBitmap();
  void bitmapChanged();

  int bitmapWidth() const { return doc_->raster().width(); }
  int bitmapHeight() const { return doc_->raster().height(); }
  int bitmapBits() const { return doc_->raster().bits(); }
  double bitmapXRes() const { return doc_->raster().xRes(); }
  double bitmapYRes() const { return doc_->raster().yRes(); }

  // Loads page 1 of the file at its own depth. While progress events are enabled the
  // progress() signal is emitted; a handler that switches them off stops the load, which
  // then throws AppError(ErrorCode::Cancelled). Other failures throw as imageio::load.
  void load(const QString& path);
  // The same for a file whose header was read (readFileHeader): its kind is not looked at
  // again.
  void load(const imageio::FileHeader& header);
  // --- loading without waiting ---------------------------------------------------------
  // Starts loading page 1 of a TIFF of strips in the background: the image has its full
  // size, depth, palette and resolution at once, decoded rows paint as they arrive and the
  // others as the plain background. Nothing is decoded until startDecoding(), which takes
  // the rows then in view first. Returns false for a file not loaded this way (load() it).
  // Throws AppError as load() does for a file that cannot be loaded at all.
  bool beginLoad(const QString& path);
  // The same for a file whose header was read: only the decoding threads open it again.
  bool beginLoad(const imageio::FileHeader& header);
  void startDecoding();
  // A background load has not ended yet, or its end has not been reported yet.
  bool loading() const { return job_ != nullptr || loadEndPending_; }
  long long loadRowsDone() const;
  // The latest paint drew every row in view from decoded pixels.
  bool visibleRowsPainted() const { return hasImage() && !job_ && !loadEndPending_ ? true : visiblePainted_; }
  // Waits for the background load to end and takes in its result: false when it failed or
  // was cancelled (the image is then freed; loadErrorNumber() and loadErrorText() say why).
  bool finishLoad();
  int loadErrorNumber() const { return loadError_; }
  QString loadErrorText() const { return loadErrorText_; }
  // Stops a background load; the image goes with it. No loadEnded() follows.
  void cancelLoad();

  // File information without decoding (imageio::queryFileInfo); also kept as the
  // document's info().
  FileInfo getFileInfo(const QString& path);
  // Everything the file holds but its pixels, read in one pass (imageio::readFileHeader)
  // and kept as the document's fileHeader() and info(). Throws as getFileInfo does.
  const imageio::FileHeader& readFileHeader(const QString& path);
  const FileInfo& info() const { return doc_->info(); }

  // --- the document's data, forwarded ------------------------------------------------------
  QString comment(int index) const { return doc_->comment(index); }
  void setComment(int index, const QString& text) { doc_->setComment(index, text); }
  const imageio::CommentFields& comments() const { return doc_->comments(); }
  void setComments(const imageio::CommentFields& comments) { doc_->setComments(comments); }
  AnnContainer& annotations() { return doc_->annotations(); }
  const AnnContainer& annotations() const { return doc_->annotations(); }
  void setUnreadAnnotations(const UnreadAnnotations& unread) { doc_->setUnreadAnnotations(unread); }
  const QByteArray& depthPairs() const { return doc_->depthPairs(); }
  void setDepthPairs(const QByteArray& text, int forHeight) { doc_->setDepthPairs(text, forHeight); }
  void clearDepthPairs() { doc_->clearDepthPairs(); }
  void setUnreadDepthPairs(const imageio::UnreadDepthPairs& unread) { doc_->setUnreadDepthPairs(unread); }

  // --- annotations -------------------------------------------------------------------
  // 1 design (objects editable), 2 run (shown only).
  int annUserMode() const { return annUserMode_; }
  void setAnnUserMode(int mode);  // leaving design mode ends any editing and deselects

  // --- annotation editing (design mode) -------------------------------------------------
  // The tool of design mode: 0 selects, moves, resizes and deletes objects; a drawing
  // tool's code (1 line .. 12 picture) draws new objects of that kind. See AnnotationEditor.
  void setAnnTool(int code);
  int annTool() const;
  AnnotationEditor* annotationEditor() const { return annEditor_; }
  // The annotation text of the selected objects; empty when none is selected.
  QByteArray copySelectedAnnotations() const;
  // Adds the objects of an annotation text, selected; pasted back where equal objects
  // lie they move 10 pixels right and down. Reports annotationChanged(); false when the
  // text holds no objects.
  bool pasteAnnotations(const QByteArray& text);
  // Burns every object into the pixels at the image's depth and deletes the objects
  // (burnInAnnotations); reports annotationChanged() when there were objects.
  void annRealize(const ProgressFn& progress = {});

  // --- display -----------------------------------------------------------------------
  double paintZoomFactor() const { return zoom_; }  // percent
  void setPaintZoomFactor(double percent);           // <= 0 is taken as 100
  int dstLeft() const { return dstLeft_; }
  int dstTop() const { return dstTop_; }
  int dstWidth() const;   // zoomed image width in screen pixels
  int dstHeight() const;  // zoomed image height in screen pixels
  void setDstTop(int top);    // clamped so that the image does not leave a gap at the bottom
  void setDstLeft(int left);
  int scaleWidth() const;   // visible area
  int scaleHeight() const;

  bool autoScroll() const { return autoScroll_; }
  void setAutoScroll(bool on);  // scroll bars shown as needed, or none
  bool autoPan() const { return autoPan_; }
  void setAutoPan(bool on);     // dragging with the left button moves the image
  bool autoRepaint() const { return autoRepaint_; }
  void setAutoRepaint(bool on);
  void forceRepaint();

  // Transparent drawing: the image is multiplied onto whatever lies under the control, so
  // that its white pixels let it show through; nothing else of the control is painted.
  bool transparentWhite() const { return transparentWhite_; }
  void setTransparentWhite(bool on);

  bool enableProgressEvent() const { return progressEnabled_; }
  void setEnableProgressEvent(bool on) { progressEnabled_ = on; }

  // Image pixel under a point of the visible area, and back.
  QPointF viewToImage(const QPointF& p) const;
  QPointF imageToView(const QPointF& p) const;

  // Paints the visible part onto any painter (used by benchmarks and tests, and by the
  // paint event). Below 100 % the zoomed image comes from scaled tiles: Exact makes the
  // missing ones at once; Quick (the paint event) draws a sampled stand-in for them and
  // has them made on a worker thread, repainting when they arrive.
  enum class RenderQuality { Exact, Quick };
  void render(QPainter& painter, const QRect& viewRect, RenderQuality quality = RenderQuality::Exact);
  // Waits until the tiles asked for by Quick painting are made; the next paint shows them.
  void waitForTiles();
  bool tilesPending() const;

  // --- pan window --------------------------------------------------------------------
  // A tool window with the whole image and the visible area outlined; dragging the
  // outline scrolls this control. Showing it reports panWindowNotify(0), closing it
  // (here or with its close box) panWindowNotify(2).
  void showPanWin(bool show);
  bool panWinShown() const;
  // Position of the window on the screen in pixels; (-1, -1) before it was ever placed.
  QPoint panWinPosition() const;
  void setPanWinPosition(const QPoint& pos);
  int panWinHeight() const;
  void setPanWinHeight(int height);  // pixels of the drawing area; the width follows the image
  // The pan window's place and size on the screen (pixels, without its frame); a place
  // set here is kept whatever image is shown.
  QRect panWinGeometry() const;
  void setPanWinGeometry(const QRect& geometry);
  PanWindow* panWindow() const { return panWin_; }  // null until first configured or shown

  // --- magnifier ---------------------------------------------------------------------
  // While the magnifier is on, a left press shows a lens of width x height centred at the
  // pointer with the image at zoomPercent of its actual size, following the pointer while
  // the button is held. Panning is off then and mouseDown, mouseMove and doubleClicked
  // are not reported; mouseUp still is.
  void startMagGlass(int width, int height, int zoomPercent, const QColor& background);
  void stopMagGlass();
  bool magGlassActive() const { return magActive_; }
  MagnifierLens* magnifierLens() const { return lens_; }  // null until first started

 signals:
  void progress(int percent);
  // A background load ended: true when every row was decoded. Reported once, on the
  // control's own thread, after its result was taken in.
  void loadEnded(bool ok);
  void displayPositionChanged();
  // The zoom (paint zoom factor) changed.
  void zoomChanged();
  void mouseDown(int button, int shift, int x, int y);
  void mouseMove(int button, int shift, int x, int y);
  void mouseUp(int button, int shift, int x, int y);
  void doubleClicked();
  void annotationChanged();
  void annotationDrawn();
  // 0: the pan window was created (shown); 2: it was destroyed (closed).
  void panWindowNotify(int code);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void updateScrollBars();
  void clampDisplay();
  // Moves the display rectangle (clamped), keeps the scroll bars in step and reports it.
  void applyDisplay(int left, int top);
  int clampLeft(int left) const;
  int clampTop(int top) const;
  void requestRepaint();
  void paintDirect(QPainter& painter, const QRect& visible);
  void paintLoading(QPainter& painter, const QRect& visible, const QColor& back);
  void onLoadNotice();
  void showNewImage();
  void takeLoadResult();
  void loadWith(const std::function<Raster(const ProgressFn&)>& decode);
  bool beginLoadJob(std::shared_ptr<imageio::LoadJob> job);
  void reportLoadEnd();
  QTransform imageToViewTransform() const;
  PanWindow& ensurePanWin();
  // Mouse handling while the magnifier is on; true when the event was taken.
  bool magnifierMouse(QMouseEvent* event);

  std::shared_ptr<Document> doc_ = std::make_shared<Document>();
  int annUserMode_ = 2;
  double zoom_ = 100.0;
  int dstLeft_ = 0;
  int dstTop_ = 0;
  bool autoScroll_ = true;
  bool autoPan_ = false;
  bool autoRepaint_ = true;
  bool transparentWhite_ = false;
  bool savedAutoFill_ = false;
  bool progressEnabled_ = false;
  bool syncingBars_ = false;
  QPoint panAnchor_;
  QPoint panStart_;  // display left and top when the drag began
  bool panning_ = false;
  std::unique_ptr<ScaledTileCache> tiles_;
  bool bitmapWriting_ = false;  // between mutableBitmap() and bitmapChanged()
  PanWindow* panWin_ = nullptr;  // a child window, deleted with the control
  bool panWinShown_ = false;
  MagnifierLens* lens_ = nullptr;  // a child of the viewport
  AnnotationEditor* annEditor_ = nullptr;  // a child, deleted first by the destructor
  bool magActive_ = false;
  std::shared_ptr<imageio::LoadJob> job_;  // the background load, until its result is taken in
  std::shared_ptr<std::atomic<bool>> noticePosted_;
  bool loadEndPending_ = false;
  bool visiblePainted_ = false;
  QPair<int, int> loadBand_;  // the rows decoded first
  bool restStarted_ = false;
  int loadError_ = 0;
  QString loadErrorText_;
};

}  // namespace qx
