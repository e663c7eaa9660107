/*
 * Builds the tool window's form, reads its fields into SessionSettings and drives a
 * DigitizeSession with them. Pick Start checks the settings and arms the overlay, whose click and
 * drag signals come back here as startAt and dragPoint; each retraces through the session under a
 * cancellable progress dialog. After each change showCurves rebuilds the list and gives the kept
 * and current traces to the overlay as polylines, and report shows either the session's problem in
 * red or a status line. unsaved_, set by successful traces and cleared by a save or by No at the
 * close question, decides whether closing asks to save. The overlay uses pixel centres (row + 0.5)
 * and the session whole-pixel positions, so each crossing adds or takes away 0.5.
 */
#include "digitize/ui/DigitizeWindow.h"

#include "digitize/ui/DigitizeOverlay.h"
#include "platform/core/Prompts.h"
#include "platform/imaging/view/ImagingControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qx::digitize {

namespace {

// Empty or unreadable text gives NaN, so a blank field reaches the session as NaN rather than 0.
double number(const QLineEdit* e) {
  bool ok = false;
  const double v = e->text().trimmed().toDouble(&ok);
  return ok ? v : NAN;
}

// Two decimals, as the depth range fields show it.
QString text(double v) { return QString::number(v, 'f', 2); }

// The trace as polylines in image pixels, broken where rows are missing.
QVector<QPolygonF> polylines(const Trace& t) {
  QVector<QPolygonF> lines;
  QPolygonF line;
  for (int i = 0; i < t.rowCount(); ++i) {
    const int row = t.firstRow() + i;
    const float x = t.at(row);
    // A NaN column is a row where no curve was found; it ends the current stretch. A stretch of a
    // single point is dropped, since it draws no line.
    if (std::isnan(x)) {
      if (line.size() > 1) lines << line;
      line.clear();
      continue;
    }
    line << QPointF(x + 0.5, row + 0.5);  // pixel centres
  }
  if (line.size() > 1) lines << line;
  return lines;
}

}  // namespace

// The session is built on image_, the pane's bitmap, so image_ must be declared before session_,
// as it is, for it to be set first.
DigitizeWindow::DigitizeWindow(ImagingControl* pane, DepthRegistration registration, const QList<CurveScale>& scales,
                               const QString& imagePath, const QString& wellName, QWidget* parent)
    : QWidget(parent, Qt::Tool), pane_(pane), doc_(pane->document()), image_(pane->bitmap()),
      session_(image_, std::move(registration)),
      scales_(scales), imagePath_(imagePath), wellName_(wellName) {
  setWindowTitle(DigitizeText::Title);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* form = new QFormLayout;
  curve_ = new QComboBox;
  curve_->addItems(curveNames(scales_));
  left_ = new QLineEdit;
  right_ = new QLineEdit;
  leftPos_ = new QLineEdit;
  rightPos_ = new QLineEdit;
  log_ = new QCheckBox(QStringLiteral("Logarithmic"));
  form->addRow(QStringLiteral("Curve"), curve_);
  auto* values = new QHBoxLayout;
  values->addWidget(left_);
  values->addWidget(right_);
  values->addWidget(log_);
  form->addRow(QStringLiteral("Scale left / right"), values);
  auto* edges = new QHBoxLayout;
  edges->addWidget(leftPos_);
  edges->addWidget(rightPos_);
  form->addRow(QStringLiteral("Track left / right (in)"), edges);
  from_ = new QLineEdit;
  to_ = new QLineEdit;
  step_ = new QLineEdit(QStringLiteral("0.5"));
  auto* depths = new QHBoxLayout;
  depths->addWidget(from_);
  depths->addWidget(to_);
  depths->addWidget(step_);
  form->addRow(QStringLiteral("From / to / step"), depths);
  mnemonic_ = new QLineEdit;
  unit_ = new QLineEdit;
  depthUnit_ = new QLineEdit;
  auto* names = new QHBoxLayout;
  names->addWidget(mnemonic_);
  names->addWidget(unit_);
  names->addWidget(depthUnit_);
  mnemonic_->setPlaceholderText(QStringLiteral("mnemonic"));
  unit_->setPlaceholderText(QStringLiteral("unit"));
  depthUnit_->setPlaceholderText(QStringLiteral("depth unit (%1)").arg(kDefaultDepthUnit));
  form->addRow(QStringLiteral("LAS names"), names);

  auto* pick = new QPushButton(QStringLiteral("&Pick Start"));
  auto* keep = new QPushButton(QStringLiteral("&Keep Curve"));
  auto* save = new QPushButton(QStringLiteral("&Save LAS..."));
  auto* close = new QPushButton(QStringLiteral("Close"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {pick, keep, save, close}) buttons->addWidget(b);
  list_ = new QListWidget;
  list_->setMaximumHeight(90);
  status_ = new QLabel;
  status_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(list_);
  layout->addWidget(status_);

  connect(curve_, &QComboBox::activated, this, &DigitizeWindow::chooseScale);
  connect(pick, &QPushButton::clicked, this, &DigitizeWindow::pickStart);
  connect(keep, &QPushButton::clicked, this, &DigitizeWindow::keepCurve);
  connect(save, &QPushButton::clicked, this, &DigitizeWindow::saveLasAs);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  // The overlay is a child of the pane's viewport, not of this window, so it is deleted in
  // closeEvent and the destructor; the QPointer turns null if the viewport takes it down first.
  overlay_ = new DigitizeOverlay(pane);
  overlay_->nearestPoint = [this](QPointF p, double within) -> std::optional<QPointF> {
    // A click near (40.5, 100.5) asks the session about (40, 100); the row found is handed back
    // with 0.5 added again.
    const int row = session_.nearestTraceRow(QPointF(p.x() - 0.5, p.y() - 0.5), within);
    if (row < 0) return std::nullopt;
    return QPointF(session_.current().trace.at(row) + 0.5, row + 0.5);
  };
  connect(overlay_, &DigitizeOverlay::startPicked, this, [this](QPointF p) { startAt(p); });
  connect(overlay_, &DigitizeOverlay::pointDragged, this, [this](QPointF a, QPointF b) { dragPoint(a, b); });
  connect(overlay_, &DigitizeOverlay::escapePressed, this, &QWidget::close);

  // The depths of the rows in view, as a first range: the user has the log's curves in
  // view, not its header or repeat section, which hold no such curve.
  const DepthRegistration& reg = session_.registration();
  if (reg.isUsable() && !image_.isNull()) {
    const auto [row0, row1] = rowsInView();
    const double top = *reg.depthOfRow(row0), base = *reg.depthOfRow(row1);
    // Whole depth units inside the view: rows at depths 1203.4 and 1287.9 give from 1204 and to
    // 1287.
    double from = std::ceil(std::min(top, base)), to = std::floor(std::max(top, base));
    // Fewer than a whole depth unit in view: the depths themselves.
    if (!(from < to)) from = std::min(top, base), to = std::max(top, base);
    from_->setText(text(from));
    to_->setText(text(to));
  }
  // Fills the fields from the first listed scale, so the first status line checks real settings.
  if (!scales_.isEmpty()) chooseScale(0);
  // report shows the problem when there is one, otherwise the hint.
  report(session_.problem(settings()), QStringLiteral("Choose the curve's scale, then Pick Start."));
}

std::pair<int, int> DigitizeWindow::rowsInView() const {
  const int last = image_.height() - 1;
  const ImagingControl* shown = pane();
  // With no pane, or one of no height, the whole image.
  if (!shown || shown->scaleHeight() <= 0) return {0, last};
  const double a = shown->viewToImage(QPointF(0, 0)).y();
  const double b = shown->viewToImage(QPointF(0, shown->scaleHeight())).y();
  // The first whole row below the view's top and the last whole row above its bottom: a view from
  // 10.3 to 60.0 gives rows 11 to 59.
  const int row0 = std::clamp(int(std::ceil(std::min(a, b))), 0, last);
  const int row1 = std::clamp(int(std::floor(std::max(a, b))) - 1, 0, last);
  // A view under two rows high falls back to the whole image.
  if (row0 >= row1) return {0, last};
  return {row0, row1};
}

DigitizeWindow::~DigitizeWindow() {
  // The overlay belongs to the viewport; without this it would stay over the pane after the
  // window.
  if (overlay_) overlay_->deleteLater();
}

DigitizeOverlay* DigitizeWindow::overlay() const { return overlay_.data(); }

void DigitizeWindow::chooseScale(int index) {
  if (index < 0 || index >= scales_.size()) return;
  const CurveScale& s = scales_[index];
  // Keeps the combo in step when this is called directly, as the constructor does.
  curve_->setCurrentIndex(index);
  left_->setText(s.leftValue);
  right_->setText(s.rightValue);
  leftPos_->setText(s.leftPos);
  rightPos_->setText(s.rightPos);
  // Any scale that is not linear checks Logarithmic.
  log_->setChecked(!s.isLinear());
  mnemonic_->setText(defaultMnemonic(s.scaleName));
  unit_->setText(defaultUnit(s.scaleName));
}

SessionSettings DigitizeWindow::settings() const {
  // Each number comes through number(), so an unreadable field is NaN here. The depth unit field
  // is read only when saving.
  SessionSettings s;
  s.scale.left = number(left_);
  s.scale.right = number(right_);
  s.scale.leftPos = number(leftPos_);
  s.scale.rightPos = number(rightPos_);
  s.scale.logarithmic = log_->isChecked();
  s.scaleName = curve_->currentText();
  s.from = number(from_);
  s.to = number(to_);
  s.step = number(step_);
  s.mnemonic = mnemonic_->text().trimmed();
  s.unit = unit_->text().trimmed();
  return s;
}

void DigitizeWindow::pickStart() {
  const QString problem = session_.problem(settings());
  // A failing check leaves picking off, so a click on the pane does nothing.
  if (!problem.isEmpty()) return report(problem, {});
  if (overlay_) overlay_->setPickingStart(true);
  report({}, DigitizeText::PickHint);
}

ProgressFn DigitizeWindow::progressFor(const QString& what) {
  // Long traces show their progress and can be stopped.
  auto dialog = std::make_shared<QProgressDialog>(what, QStringLiteral("Stop"), 0, 100, this);
  // Shown only after 400 ms, so a short trace shows no dialog.
  dialog->setMinimumDuration(400);
  dialog->setWindowModality(Qt::WindowModal);
  // processEvents lets the Stop button be pressed during the trace; returning false asks the trace
  // to stop.
  return [dialog](int percent) {
    dialog->setValue(percent);
    QApplication::processEvents();
    return !dialog->wasCanceled();
  };
}

QString DigitizeWindow::startAt(QPointF imagePoint) {
  // Taking away 0.5 turns the click's pixel-centre point into the session's pixel position.
  const QString problem =
      session_.traceFrom(settings(), QPointF(imagePoint.x() - 0.5, imagePoint.y() - 0.5), progressFor(QStringLiteral("Tracing...")));
  // Only a trace with no problem marks the curves unsaved; the drawing and status are refreshed
  // either way.
  if (problem.isEmpty()) unsaved_ = true;
  showCurves();
  report(problem, statusText());
  return problem;
}

// The pane counts only while it still shows the document the window was opened for.
ImagingControl* DigitizeWindow::pane() const { return pane_ && pane_->document() == doc_ ? pane_.data() : nullptr; }

QString DigitizeWindow::dragPoint(QPointF from, QPointF to) {
  // Only the drop point is used: the overlay keeps the point's row, so to carries both the row and
  // the new column.
  Q_UNUSED(from);
  const QString problem = session_.pin(QPointF(to.x() - 0.5, to.y() - 0.5), progressFor(QStringLiteral("Tracing...")));
  if (problem.isEmpty()) unsaved_ = true;
  showCurves();
  report(problem, statusText());
  return problem;
}

void DigitizeWindow::keepCurve() {
  // The current curve joins the kept ones, drawn in the kept colour from now on.
  session_.keepCurrent();
  showCurves();
  report({}, QStringLiteral("Curve kept. Choose the next curve's scale, then Pick Start."));
}

bool DigitizeWindow::saveLasAs() {
  // No curve at all, kept or current, means nothing is written and the user is told.
  if (session_.curves().isEmpty()) {
    prompts().inform(this, QStringLiteral("There is no traced curve to save."), DigitizeText::Title);
    return false;
  }
  const QFileInfo image(imagePath_);
  FileDialogRequest req;
  req.title = QStringLiteral("Save LAS");
  req.filter = QStringLiteral("LAS Files (*.las)|*.las|All Files (*.*)|*.*");
  // A log converted from a LAS file usually lies beside it under the same name: the name
  // offered then is another, so that a hurried Save does not go for the source data.
  req.initialName = image.completeBaseName() + QStringLiteral(".las");
  if (image.dir().exists(req.initialName)) req.initialName = image.completeBaseName() + QStringLiteral(" digitized.las");
  req.initialFolder = image.absolutePath();
  req.confirmOverwrite = true;
  req.owner = this;
  const FileDialogResult answer = prompts().saveFile(req);
  // A cancelled dialog writes nothing and keeps unsaved_ as it was.
  if (!answer.accepted || answer.paths.isEmpty()) return false;
  QString path = answer.paths.first();
  // A name typed with no extension gets .las; one with another extension keeps it.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".las");
  // The source named in the file is the image's file name, not its path.
  const QString problem = session_.saveLas(settings(), wellName_, depthUnitField()->text().trimmed(), image.fileName(), path);
  if (!problem.isEmpty()) {
    prompts().inform(this, problem, DigitizeText::Title, Icon::Warning);
    return false;
  }
  unsaved_ = false;
  report({}, QStringLiteral("%1 curve(s) written to %2").arg(session_.curves().size()).arg(path));
  return true;
}

bool DigitizeWindow::confirmClose() {
  if (!hasUnsavedCurves()) return true;
  const Answer a = prompts().ask(this, DigitizeText::SaveQuestion, DigitizeText::Title, Buttons::YesNoCancel,
                                 Icon::Question, Answer::Yes);
  if (a == Answer::Cancel) return false;
  // Yes returns the save's own result, so a cancelled or failed save keeps the window open.
  if (a == Answer::Yes) return saveLasAs();
  unsaved_ = false;  // dropped: the question is not asked again for this close
  return true;
}

QString DigitizeWindow::statusText() const {
  if (!session_.hasCurrent()) return {};
  const DigitizedCurve& c = session_.current();
  // coverage is a share of rows, shown as a percentage with one decimal: 0.873 shows as 87.3 %.
  return QStringLiteral("%1 traced: curve found in %2 % of the rows; drag a point to correct it.")
      .arg(c.mnemonic)
      .arg(100 * c.trace.coverage(), 0, 'f', 1);
}

void DigitizeWindow::showCurves() {
  list_->clear();
  QVector<QVector<QPolygonF>> kept;
  for (const DigitizedCurve& c : session_.kept()) {
    list_->addItem(QStringLiteral("%1 (%2)  %3").arg(c.mnemonic, c.unit, c.description));
    kept << polylines(c.trace);
  }
  QVector<QPolygonF> current;
  QVector<QPointF> pins;
  if (session_.hasCurrent()) {
    const DigitizedCurve& c = session_.current();
    list_->addItem(QStringLiteral("%1 (%2)  %3  - being traced").arg(c.mnemonic, c.unit, c.description));
    current = polylines(c.trace);
    // Pins are stored as row and column positions and drawn at pixel centres like the traces.
    for (const auto& [row, x] : session_.pins()) pins << QPointF(x + 0.5, row + 0.5);
  }
  // The overlay may already be gone with the pane's viewport; the list is still filled.
  if (overlay_) {
    overlay_->setCurves(kept, current);
    overlay_->setPins(pins);
  }
}

void DigitizeWindow::report(const QString& problem, const QString& done) {
  status_->setText(problem.isEmpty() ? done : problem);
  // Red text for a problem; an empty style sheet puts the normal colour back.
  status_->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("color: #b00000"));
}

void DigitizeWindow::closeEvent(QCloseEvent* event) {
  // A refused close keeps the window and its overlay; only an accepted close deletes the overlay
  // and emits closed.
  if (!confirmClose()) {
    event->ignore();
    return;
  }
  if (overlay_) overlay_->deleteLater();
  emit closed();
  event->accept();
}

void DigitizeWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc goes through close(), so the unsaved-curves question is asked as for any other close.
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace qx::digitize
