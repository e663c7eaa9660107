#pragma once
// The outline of a selection in progress, drawn over a pane's visible area only: the
// image itself is never drawn into. The outline inverts what lies under it, so it shows
// on black and on white parts of a log alike.

#include <QPolygon>
#include <QRect>
#include <QWidget>

namespace qx {

class SelectionOverlay : public QWidget {
  Q_OBJECT

 public:
  // Covers `area` (a pane's viewport) and follows its size; hidden until an outline is set.
  explicit SelectionOverlay(QWidget* area);

  void showRect(const QRect& rect);
  void showPath(const QPolygon& path);
  void clear();

  const QRect& outlineRect() const { return rect_; }
  const QPolygon& outlinePath() const { return path_; }
  bool hasOutline() const { return !rect_.isNull() || !path_.isEmpty(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();

  QRect rect_;
  QPolygon path_;
};

}  // namespace qx
