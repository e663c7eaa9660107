/*
 * Paints a progress bar with a one-line caption; each setter stores its value and schedules a
 * repaint.
 */
#include "app/ui/StatusPanel.h"

#include <QPainter>

namespace qx {

StatusPanel::StatusPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pic"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The height follows the font, with room above and below the line; the width is only a start,
// since the panel expands across.
QSize StatusPanel::sizeHint() const { return {200, fontMetrics().height() + 8}; }

void StatusPanel::setPercent(int percent) {
  // Values outside 0..100 are clamped: 150 fills the bar and -5 empties it.
  percent_ = qBound(0, percent, 100);
  update();
}

void StatusPanel::setWhiteText(bool white) {
  whiteText_ = white;
  update();
}

void StatusPanel::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void StatusPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect().adjusted(1, 1, -1, -1);
  p.fillRect(r, palette().color(QPalette::Base));
  // The fill uses integer division: at 50 percent of a 198-pixel interior, 99 pixels are filled.
  if (percent_ > 0) p.fillRect(QRect(r.left(), r.top(), r.width() * percent_ / 100, r.height()), QColor(0, 51, 102));
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(r);
  // The text is white only while some fill shows; over an empty bar it stays black.
  p.setPen(whiteText_ && percent_ > 0 ? Qt::white : Qt::black);
  p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption_);
}

}  // namespace qx
