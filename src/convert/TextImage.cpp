#include "convert/TextImage.h"

#include "platform/core/AppError.h"
#include "platform/settings/SettingsStore.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace qx {

namespace {

constexpr int kBandRows = 512;

// One paragraph of the text laid out at the image width, its first line at top.
struct Paragraph {
  std::unique_ptr<QTextLayout> layout;
  int top = 0;
  int lines = 0;
};

QFont imageFont(const FontSpec& font, const TextCanvas& canvas) {
  QFont f = font.toImageFont(canvas.yRes);
  // A 1-bit image has no grey for smoothed edges: drawn plain, the strokes stay whole.
  if (canvas.bits == 1) f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

int lineHeightOf(const QFont& font) { return qMax(1, int(std::ceil(QFontMetricsF(font).lineSpacing()))); }

// Text laid out in columns by TAB: the cells before the n-th TAB of every line form a
// column, and the n-th tab stop lies past the widest cell of that column (plus two blanks),
// so that columns line up under their headers in any font and at any size. An empty cell
// (two TABs in a row) adds only the gap.
QList<QTextOption::Tab> columnTabs(const QStringList& lines, const QFont& font) {
  std::vector<double> widest;
  const QFontMetricsF metrics(font);
  for (const QString& line : lines) {
    if (!line.contains(QLatin1Char('\t'))) continue;
    const QStringList cells = line.split(QLatin1Char('\t'));
    if (widest.size() < size_t(cells.size() - 1)) widest.resize(size_t(cells.size() - 1), 0.0);
    for (qsizetype c = 0; c + 1 < cells.size(); ++c)
      if (!cells[c].isEmpty()) widest[size_t(c)] = std::max(widest[size_t(c)], metrics.horizontalAdvance(cells[c]));
  }
  QList<QTextOption::Tab> tabs;
  const double gap = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
  double x = 0;
  for (const double w : widest) {
    x += w + gap;
    tabs.append(QTextOption::Tab(std::ceil(x), QTextOption::LeftTab));
  }
  return tabs;
}

std::vector<Paragraph> layOut(const QString& text, const QFont& font, int width, int lineHeight) {
  std::vector<Paragraph> paragraphs;
  int line = 0;
  const QStringList parts = text.split(QLatin1Char('\n'));
  paragraphs.reserve(parts.size());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  if (text.contains(QLatin1Char('\t'))) option.setTabs(columnTabs(parts, font));
  for (const QString& part : parts) {
    Paragraph p;
    p.top = line * lineHeight;
    p.layout = std::make_unique<QTextLayout>(part, font);
    p.layout->setTextOption(option);
    p.layout->beginLayout();
    for (;;) {
      QTextLine l = p.layout->createLine();
      if (!l.isValid()) break;
      l.setLineWidth(width);
      l.setPosition(QPointF(0, p.lines * lineHeight));
      ++p.lines;
    }
    p.layout->endLayout();
    p.lines = qMax(1, p.lines);
    line += p.lines;
    paragraphs.push_back(std::move(p));
  }
  return paragraphs;
}

}  // namespace

int textImageWidth(const QString& widthText, double xRes, int imageWidth) {
  const double dots = leadingNumber(widthText) * xRes;
  if (!std::isfinite(dots) || dots < 1) return imageWidth;
  return dots > 1e9 ? int(1e9) : int(dots);
}

QString checkedWidthText(const QString& widthText) {
  const double v = leadingNumber(widthText);
  return v < 0 || v > 36 ? QString() : widthText;
}

QString imageWidthInches(int widthDots, double xRes) {
  if (widthDots <= 0 || !(xRes > 0)) return {};
  return QString::number(widthDots / xRes, 'f', 2);
}

TextImageLayout layoutTextImage(const QString& text, const FontSpec& font, const TextCanvas& canvas) {
  const QFont f = imageFont(font, canvas);
  TextImageLayout out;
  out.lineHeight = lineHeightOf(f);
  for (const Paragraph& p : layOut(text, f, qMax(1, canvas.width), out.lineHeight)) out.lines += p.lines;
  out.height = out.lineHeight * (out.lines + 1);
  return out;
}

Raster makeTextImage(const QString& text, const FontSpec& font, const TextCanvas& canvas, TextImageLayout* layoutOut) {
  if (canvas.width <= 0) throw AppError(ErrorCode::MissingObject, QStringLiteral("There is no image width to draw the text at"));
  const QFont f = imageFont(font, canvas);
  TextImageLayout layout;
  layout.lineHeight = lineHeightOf(f);
  const std::vector<Paragraph> paragraphs = layOut(text, f, canvas.width, layout.lineHeight);
  for (const Paragraph& p : paragraphs) layout.lines += p.lines;
  const qint64 height = qint64(layout.lineHeight) * (layout.lines + 1);
  if (height > 1000000)
    throw AppError(ErrorCode::OutOfMemory, QStringLiteral("The text is too long for one image (%1 lines)").arg(layout.lines));
  layout.height = int(height);
  if (layoutOut) *layoutOut = layout;

  Raster image(canvas.width, layout.height, canvas.bits);
  if (canvas.bits <= 8 && canvas.palette.size() == (1 << canvas.bits)) image.setPalette(canvas.palette);
  image.fill(qRgb(255, 255, 255));
  image.setResolution(canvas.xRes, canvas.yRes);

  size_t first = 0;  // the first paragraph that may reach into the band
  for (int top = 0; top < layout.height; top += kBandRows) {
    const int rows = qMin(kBandRows, layout.height - top);
    QImage band(canvas.width, rows, QImage::Format_Grayscale8);
    if (band.isNull()) throw AppError(ErrorCode::OutOfMemory, QStringLiteral("Out of memory"));
    band.fill(255);
    bool drawn = false;
    {
      QPainter painter(&band);
      painter.setPen(Qt::black);
      painter.translate(0, -top);
      while (first < paragraphs.size() &&
             paragraphs[first].top + paragraphs[first].lines * layout.lineHeight <= top)
        ++first;
      for (size_t i = first; i < paragraphs.size() && paragraphs[i].top < top + rows; ++i) {
        paragraphs[i].layout->draw(&painter, QPointF(0, paragraphs[i].top));
        drawn = true;
      }
    }
    if (drawn) image.setRows(top, band);
  }
  return image;
}

}  // namespace qx
