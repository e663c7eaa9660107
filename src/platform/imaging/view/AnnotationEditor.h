#pragma once
// Editing of an image control's annotation objects in design mode (annotation user mode
// 1). The editor watches the control's viewport and keys; in run mode, without an image
// or while the magnifier is on it lets every event pass.
//
// In design mode the left button belongs to the editor: its presses, the moves of its
// drags and its releases are not reported as mouse notifications and never pan the
// image. Other buttons, and moves without a drag, reach the control as before.
//
// Tool 0 (selection): a click selects the object under the pointer (Shift adds it to the
// selection or takes it out), a drag moves the selected objects, the handles of a
// selected object resize it (boxes, freehand strokes) or move one vertex (lines, arrows,
// polygons), Delete removes the selected objects, a double-click on a text or note edits
// its text. Any other tool code draws a new object of that kind in image pixels:
// line and arrow from press to release; rectangle, ellipse, highlighter, text, note and
// picture over the dragged box; open and closed polygons vertex by vertex, one click each,
// a double-click ending them; freehand along the dragged path. Text and notes are written
// in an in-place editor (Enter or leaving it keeps the text, Shift+Enter starts a new
// line, Esc drops the edit and a new object with it); a picture is asked for with the open-file prompt and kept as PNG
// bytes no larger than 1024 pixels a side. A finished object is selected, the tool goes
// back to selection (0), and the control reports annotationDrawn() and then
// annotationChanged(). Every other change of objects reports annotationChanged(); a
// change of the selection alone reports nothing.

#include "platform/imaging/annotations/AnnObject.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>
#include <QPolygonF>

class QKeyEvent;
class QMouseEvent;

namespace qx {

class AnnotationTextEditor;
class ImagingControl;

class AnnotationEditor : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxPictureSide = 1024;  // image pixels of a stored picture

  explicit AnnotationEditor(ImagingControl& control);
  ~AnnotationEditor() override;

  int tool() const { return tool_; }
  // 0 or the code of a drawing tool; other codes are ignored. Ends any drawing first.
  void setTool(int code);

  // Ends what is in progress: a half-drawn object is dropped, an open text editor keeps
  // its text, a drag stops where it is.
  void finish();
  bool busy() const;

  // The in-place editor while a text or note is being written, else null.
  AnnotationTextEditor* textEditor() const { return textEdit_; }

  // The annotation text of the selected objects (empty when none is selected).
  QByteArray copySelected() const;
  // Adds the objects of an annotation text as addPastedAnnotations does. False, with
  // nothing changed, when the text holds no objects or is damaged.
  bool paste(const QByteArray& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Drag { None, Draw, Polygon, Move, Handle };

  bool designing() const;
  bool mousePress(QMouseEvent* event);
  bool mouseMove(QMouseEvent* event);
  bool mouseRelease(QMouseEvent* event);
  bool mouseDoubleClick(QMouseEvent* event);
  bool keyPress(QKeyEvent* event);

  void pressSelect(const QPointF& view, bool shift);
  void startDrawing(const QPointF& view);
  void followDrawing(const QPointF& view);
  void endDrawing(const QPointF& view);
  void addPolygonVertex(const QPointF& view);
  void endPolygon();
  void completeNewObject(int index);
  void dropObject(int index);
  void deleteSelected();
  bool pickPicture(AnnObject& object, bool naturalSize);
  void openTextEditor(int index, bool isNew);
  void closeTextEditor(bool keep);
  void placeTextEditor();

  bool validIndex(int index) const;
  AnnObject* object(int index);
  QTransform imageToView() const;
  QPointF toImage(const QPointF& view) const;
  void changed();

  ImagingControl& control_;
  int tool_ = 0;
  Drag drag_ = Drag::None;
  int current_ = -1;  // object being drawn or reshaped
  int handle_ = -1;
  QPointF pressView_;
  QPointF pressImage_;
  QPolygonF startPoints_;                   // reshaping: the points when the handle was taken
  QList<QPair<int, QPolygonF>> moveStart_;  // moving: the selected objects' points at the press
  bool dragChanged_ = false;
  AnnotationTextEditor* textEdit_ = nullptr;
  int textIndex_ = -1;
  bool textIsNew_ = false;
};

}  // namespace qx
