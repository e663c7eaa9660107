/*
 * Puts a navigation bar above a QPrintPreviewWidget and passes the widget's paint requests on
 * through the pane's own paintRequested signal. A cleared flag lets the preview rebuild while
 * nothing is drawn, so after clear() pageCount() reports zero until updatePreview() runs again.
 * Building, clearing and moving between pages each refresh the "Page n of m" label, which the
 * widget's previewChanged signal also refreshes. Monochrome display is a graphics effect on the
 * view and leaves the built pages as they are.
 */
#include "platform/printing/PrintPreviewPane.h"

#include <QGraphicsColorizeEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx {

namespace {
// Flat tool buttons owned by parent, so they are deleted along with the bar.
QToolButton* navButton(const QString& text, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}
}  // namespace

PrintPreviewPane::PrintPreviewPane(QPrinter* printer, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("previewNavigation"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 2, 4, 2);
  auto* first = navButton(QStringLiteral("|<"), tr("First page"), bar);
  auto* prev = navButton(QStringLiteral("<"), tr("Previous page"), bar);
  pageLabel_ = new QLabel(bar);
  auto* next = navButton(QStringLiteral(">"), tr("Next page"), bar);
  auto* last = navButton(QStringLiteral(">|"), tr("Last page"), bar);
  auto* width = navButton(tr("Width"), tr("Fit the page width"), bar);
  auto* whole = navButton(tr("Page"), tr("Show the whole page"), bar);
  navText_ = new QLabel(bar);
  navText_->setObjectName(QStringLiteral("navigationText"));
  // The list fixes the order of the controls from left to right. After a 12-pixel gap, the
  // navigation text takes all the remaining width with stretch 1.
  for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(prev), static_cast<QWidget*>(pageLabel_),
                     static_cast<QWidget*>(next), static_cast<QWidget*>(last), static_cast<QWidget*>(width),
                     static_cast<QWidget*>(whole)})
    row->addWidget(w);
  row->addSpacing(12);
  row->addWidget(navText_, 1);
  layout->addWidget(bar);

  // The view gets stretch 1, so the view, not the bar, grows with the pane.
  view_ = new QPrintPreviewWidget(printer, this);
  view_->setViewMode(QPrintPreviewWidget::SinglePageView);
  layout->addWidget(view_, 1);

  connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
    // While cleared, no handler is asked to draw, so nothing reaches the printer during the build.
    if (cleared_) return;  // an empty document
    emit paintRequested(p);
  });
  // The widget reports rebuilds and page changes it makes itself, so the label follows them.
  connect(view_, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewPane::refreshPageLabel);
  connect(first, &QToolButton::clicked, this, [this] { setCurrentPage(1); });
  // Targets out of range, such as page 0 or one past the last page, are clamped in setCurrentPage.
  connect(prev, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() - 1); });
  connect(next, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() + 1); });
  connect(last, &QToolButton::clicked, this, [this] { setCurrentPage(pageCount()); });
  connect(width, &QToolButton::clicked, view_, &QPrintPreviewWidget::fitToWidth);
  connect(whole, &QToolButton::clicked, view_, &QPrintPreviewWidget::fitInView);
  // Fills the label at once, before any preview has been built.
  refreshPageLabel();
}

void PrintPreviewPane::updatePreview() {
  cleared_ = false;
  view_->updatePreview();
  refreshPageLabel();
}

void PrintPreviewPane::clear() {
  cleared_ = true;
  // The widget still rebuilds, but the suppressed paint request leaves it with no drawn content.
  view_->updatePreview();
  refreshPageLabel();
}

// Zero while cleared, whatever pages the widget still counts, so navigation and the label treat
// the pane as empty.
int PrintPreviewPane::pageCount() const { return cleared_ ? 0 : view_->pageCount(); }
int PrintPreviewPane::currentPage() const { return view_->currentPage(); }

void PrintPreviewPane::setCurrentPage(int page) {
  // With no pages, the navigation buttons do nothing.
  if (pageCount() == 0) return;
  // With 5 pages, Next on page 5 asks for page 6, and clamp keeps page 5.
  view_->setCurrentPage(std::clamp(page, 1, pageCount()));
  refreshPageLabel();
}

void PrintPreviewPane::setMonochrome(bool on) {
  // Returning when the mode is unchanged avoids building a new effect when monochrome is already
  // on.
  if (on == monochrome_) return;
  monochrome_ = on;
  if (on) {
    // Grey of each pixel's luminance: the tint black added in screen mode changes nothing.
    auto* grey = new QGraphicsColorizeEffect(view_);
    grey->setColor(Qt::black);
    grey->setStrength(1.0);
    // The view takes the effect. Setting another effect or nullptr lets Qt delete the one before.
    view_->setGraphicsEffect(grey);
  } else {
    view_->setGraphicsEffect(nullptr);
  }
}

QString PrintPreviewPane::navigationText() const { return navText_->text(); }
void PrintPreviewPane::setNavigationText(const QString& text) { navText_->setText(text); }

void PrintPreviewPane::refreshPageLabel() {
  const int n = pageCount();
  // The label is empty when there are no pages, rather than showing a count of zero.
  pageLabel_->setText(n > 0 ? tr("Page %1 of %2").arg(view_->currentPage()).arg(n) : QString());
}

}  // namespace qx
