// The drawing tools of the annotation editor and its in-place text editing.
#include "platform/imaging/view/AnnotationEditor.h"

#include "platform/core/Prompts.h"
#include "platform/imaging/annotations/AnnObjectPainter.h"
#include "platform/imaging/view/AnnotationGeometry.h"
#include "platform/imaging/view/AnnotationPicture.h"
#include "platform/imaging/view/AnnotationTextEditor.h"
#include "platform/imaging/view/ImagingControl.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLineF>
#include <QTextDocument>
#include <cmath>

namespace qx {

namespace {

constexpr double kMinDrawn = 3.0;           // view pixels: shorter lines and boxes are clicks
constexpr double kFreehandStep = 2.0;       // view pixels between freehand points
constexpr QSizeF kDefaultTextBox{200, 60};  // view pixels of a text or note placed by a click

// How a new object of a kind looks before anyone changes it.
AnnObject newObject(AnnKind kind) {
  AnnObject o;
  o.kind = kind;
  o.pen = QColor(Qt::red);
  o.penWidth = 2;
  if (AnnotationGeometry::isText(kind)) {
    o.pen = QColor(Qt::black);
    o.penWidth = 1;
    o.font = QFont(QStringLiteral("Sans Serif"), kind == AnnKind::Note ? 10 : 12);
  }
  if (kind == AnnKind::Highlighter || kind == AnnKind::Picture) o.penWidth = 1;
  return o;
}

}  // namespace

// --- drawing tools --------------------------------------------------------------------

void AnnotationEditor::startDrawing(const QPointF& view) {
  // A tool code that maps to no kind starts nothing.
  const auto kind = annKindFromToolCode(tool_);
  if (!kind) return;
  AnnObject o = newObject(*kind);
  const QPointF at = toImage(view);
  // Freehand starts with one point and grows from there. Other kinds start with two equal points,
  // and the second one follows the pointer.
  o.points = *kind == AnnKind::Freehand ? QPolygonF{at} : QPolygonF{at, at};
  // The new object goes at the end of the list, so it paints on top and its index is count - 1.
  control_.annotations().setAllSelected(false);
  control_.annotations().append(o);
  current_ = control_.annotations().count() - 1;
  pressView_ = view;
  pressImage_ = at;
  drag_ = (*kind == AnnKind::Polyline || *kind == AnnKind::Polygon) ? Drag::Polygon : Drag::Draw;
  control_.forceRepaint();
}

void AnnotationEditor::followDrawing(const QPointF& view) {
  AnnObject* o = object(current_);
  if (!o || o->points.isEmpty()) return;
  const QPointF at = toImage(view);
  if (o->kind == AnnKind::Freehand) {
    // A freehand point is added only once the pointer is kFreehandStep view pixels from the last
    // point, so the spacing of points looks the same at any zoom.
    if (QLineF(imageToView().map(o->points.last()), view).length() < kFreehandStep) return;
    o->points.append(at);
  } else {
    // Every other kind moves only its last point, which is the far corner, the line end or the
    // rubber-band vertex.
    o->points.last() = at;
  }
  control_.forceRepaint();
}

void AnnotationEditor::endDrawing(const QPointF& view) {
  // The release position becomes the final point before the size checks run.
  followDrawing(view);
  drag_ = Drag::None;
  const int index = current_;
  current_ = -1;
  AnnObject* o = object(index);
  if (!o) return;
  const QRectF drawn = imageToView().mapRect(o->bounds());
  // A click is a drag of under 3 view pixels in both directions; for example, at zoom 50 that is
  // under 6 image pixels.
  const bool click = drawn.width() < kMinDrawn && drawn.height() < kMinDrawn;
  if (o->kind == AnnKind::Freehand) {
    if (o->points.size() < 2) return dropObject(index);
  } else if (o->kind == AnnKind::Line || o->kind == AnnKind::Arrow) {
    // The line length is converted to view pixels by the zoom; for example, 1 image pixel at zoom
    // 200 is 2 view pixels, which is too short, so the line is dropped.
    if (QLineF(o->points[0], o->points[1]).length() * control_.paintZoomFactor() / 100.0 < kMinDrawn)
      return dropObject(index);
  } else if (AnnotationGeometry::isBox(o->kind)) {
    const QRectF box = o->bounds();
    // The corners are put in order: top-left first, bottom-right second.
    o->points = QPolygonF{box.topLeft(), box.bottomRight()};
    if (AnnotationGeometry::isText(o->kind)) {
      const double perView = 100.0 / control_.paintZoomFactor();
      // A clicked text box gets the default 200x60 view size in image pixels; for example, at zoom
      // 200 it is 100x30.
      if (click) o->points[1] = o->points[0] + QPointF(kDefaultTextBox.width(), kDefaultTextBox.height()) * perView;
      // Text objects are completed or dropped when the text editor closes, not here.
      openTextEditor(index, true);
      return;
    }
    if (o->kind == AnnKind::Picture) {
      // A picture placed by a click keeps its natural size, and a cancelled or unreadable pick
      // removes the object.
      if (!pickPicture(*o, click)) return dropObject(index);
    } else if (click) {
      return dropObject(index);
    }
  }
  completeNewObject(index);
}

void AnnotationEditor::addPolygonVertex(const QPointF& view) {
  AnnObject* o = object(current_);
  if (!o) {
    drag_ = Drag::None;
    return;
  }
  // The rubber-band point becomes a fixed vertex, and a new point is appended to follow the
  // pointer.
  o->points.last() = toImage(view);
  o->points.append(toImage(view));
  control_.forceRepaint();
}

void AnnotationEditor::endPolygon() {
  drag_ = Drag::None;
  const int index = current_;
  current_ = -1;
  AnnObject* o = object(index);
  if (!o) return;
  // The last point only followed the pointer; vertices clicked twice in place count once.
  o->points.removeLast();
  const QTransform t = imageToView();
  QPolygonF vertices;
  for (const QPointF& p : o->points) {
    // Only consecutive points are compared, and a point within 3 view pixels of the last kept
    // vertex is skipped.
    if (vertices.isEmpty() || QLineF(t.map(vertices.last()), t.map(p)).length() >= kMinDrawn) vertices.append(p);
  }
  o->points = vertices;
  // An open polyline needs 2 vertices and a closed polygon needs 3.
  const int needed = o->kind == AnnKind::Polygon ? 3 : 2;
  if (vertices.size() < needed) return dropObject(index);
  completeNewObject(index);
}

void AnnotationEditor::completeNewObject(int index) {
  AnnObject* o = object(index);
  if (!o) return;
  control_.annotations().setAllSelected(false);
  o->selected = true;
  // The tool goes back to selection after every finished object.
  tool_ = 0;
  control_.forceRepaint();
  // annotationDrawn is emitted first and annotationChanged second.
  emit control_.annotationDrawn();
  emit control_.annotationChanged();
}

void AnnotationEditor::dropObject(int index) {
  // An index out of range removes nothing, but the control is still repainted.
  if (validIndex(index)) control_.annotations().objects().removeAt(index);
  control_.forceRepaint();
}

bool AnnotationEditor::pickPicture(AnnObject& o, bool naturalSize) {
  FileDialogRequest request;
  request.title = tr("Select Picture");
  request.filter = QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff|All Files|*.*");
  const FileDialogResult answer = prompts().openFiles(request);
  // A cancelled prompt or an empty choice gives false, and the caller drops the object.
  if (!answer.accepted || answer.paths.isEmpty()) return false;
  QSize size;
  const QByteArray png = AnnotationPicture::fromFile(answer.paths.first(), kMaxPictureSide, &size);
  if (png.isEmpty()) {
    prompts().inform(QFileInfo(answer.paths.first()).fileName() + tr(" could not be read as a picture."),
                     tr("Picture Tool"), Icon::Warning);
    return false;
  }
  o.picture = png;
  // Placed by a click, the box takes the picture's size in image pixels from its top-left corner;
  // for example, 300x200 clicked at (10,10) spans to (310,210).
  if (naturalSize) o.points = QPolygonF{o.points[0], o.points[0] + QPointF(size.width(), size.height())};
  return true;
}

// --- text in place --------------------------------------------------------------------

void AnnotationEditor::openTextEditor(int index, bool isNew) {
  const AnnObject* o = object(index);
  if (!o) return;
  textIndex_ = index;
  textIsNew_ = isNew;
  // The editor is a child of the viewport so it sits over the image, and it lives until
  // closeTextEditor deletes it.
  textEdit_ = new AnnotationTextEditor(o->text, control_.viewport());
  connect(textEdit_, &AnnotationTextEditor::done, this, &AnnotationEditor::closeTextEditor);
  // Scrolling or zooming the control moves the editor along with its object.
  connect(&control_, &ImagingControl::displayPositionChanged, textEdit_, [this] { placeTextEditor(); });
  // The box grows with the text typed into it.
  connect(textEdit_, &QPlainTextEdit::textChanged, this, [this] { placeTextEditor(); });
  placeTextEditor();
  textEdit_->show();
  textEdit_->setFocus(Qt::OtherFocusReason);
}

void AnnotationEditor::placeTextEditor() {
  const AnnObject* o = object(textIndex_);
  if (!textEdit_ || !o) return;
  QFont font = AnnObjectPainter::imageFont(o->font, control_.bitmap().yRes());
  // The font's image-pixel size is scaled by the zoom, with at least 6 pixels; for example, 20
  // pixels at zoom 50 gives 10.
  font.setPixelSize(std::max(6, int(std::lround(font.pixelSize() * control_.paintZoomFactor() / 100.0))));
  textEdit_->setFont(font);
  const QRect box = imageToView().mapRect(o->bounds()).toAlignedRect();
  // Tall enough for every line typed so far, with the editor's own frame and margins.
  const QTextDocument* doc = textEdit_->document();
  const int lines = std::max(1, doc->lineCount());
  // The height covers each line at the font's line spacing, the document margin on both sides, the
  // frame on both sides and 4 spare pixels.
  const int textHeight = lines * QFontMetrics(font).lineSpacing() + 2 * int(std::ceil(doc->documentMargin())) +
                         2 * textEdit_->frameWidth() + 4;
  // The editor is at least 120x40 view pixels and at least the object's box, and it grows with the
  // text.
  textEdit_->setGeometry(QRect(box.topLeft(), box.size().expandedTo(QSize(120, std::max(40, textHeight)))));
}

void AnnotationEditor::closeTextEditor(bool keep) {
  if (!textEdit_) return;
  // textEdit_ is cleared first, so a second call made while closing returns at once.
  AnnotationTextEditor* edit = std::exchange(textEdit_, nullptr);
  const QString text = edit->toPlainText();
  edit->disconnect(this);
  edit->hide();
  // deleteLater is used because this can run from the editor's own done signal.
  edit->deleteLater();
  const int index = std::exchange(textIndex_, -1);
  AnnObject* o = object(index);
  if (!o) return;
  if (!keep) {
    // Esc on a new object drops it; on an existing object it leaves the old text as it was.
    if (textIsNew_) dropObject(index);
    return;
  }
  // A text box with no text shows nothing: it is not kept. A note still shows.
  if (textIsNew_ && o->kind == AnnKind::Text && text.isEmpty()) return dropObject(index);
  const bool differs = o->text != text;
  o->text = text;
  // The box grows to show its whole text (a second line is not cut off).
  const double scale = control_.paintZoomFactor() / 100.0;
  const QRectF fitted =
      AnnObjectPainter::boundsFittingText(*o, control_.bitmap().yRes(), o->kind == AnnKind::Note ? AnnObjectPainter::noteMargin(scale) : 0);
  const bool grown = fitted != o->bounds();
  if (grown) o->points = QPolygonF{fitted.topLeft(), fitted.bottomRight()};
  // New objects go through completeNewObject; existing ones report a change only when the text or
  // the box changed.
  if (textIsNew_)
    completeNewObject(index);
  else if (differs || grown)
    changed();
}

}  // namespace qx
