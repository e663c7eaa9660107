/*
 * Turns images, size options and page figures into printed pages. The constructor fixes the scale,
 * the vertical offsets of images scrolled to different depths, the rows of each image that fill a
 * page and both page counts. strips cuts one page into a slice of rows per image with its place in
 * inches, and drawPage paints those slices and the caption line. print runs drawPage over a page
 * range into a PrintDocument. The row sources are built once in the constructor, and every
 * per-image vector is indexed in step with images_.
 */
#include "printing/PageLayout.h"

#include "platform/core/AppError.h"
#include "platform/printing/PrintDocument.h"
#include "platform/printing/RasterPainting.h"
#include "printing/PrintFieldRules.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace qx {

namespace {
// Used whenever a source reports no resolution (0 or negative): 96 pixels an inch.
double xres(const RowSource& r) { return r.xRes() > 0 ? r.xRes() : 96.0; }
double yres(const RowSource& r) { return r.yRes() > 0 ? r.yRes() : 96.0; }
}  // namespace

int PageLayout::sizeCode(const PrintOptions& options, double* factor) {
  int code = 0;
  double f = 1;
  if (options.size == PrintOptions::HalfSize) {
    code = 1;
    f = 0.5;
  } else if (options.size == PrintOptions::ScaleTo) {
    code = 3;
    f = options.percent / 100.0;
  }
  if (factor) *factor = f;
  return code;
}

PageLayout::PageLayout(QList<PrintedImage> images, const PrintOptions& options, const PageFigures& page)
    : images_(std::move(images)), options_(options), page_(page) {
  // Images with neither pixels nor a row source are dropped before sources_ is filled, so
  // sources_, offsets_ and rows_ stay index-aligned with images_.
  images_.removeIf([](const PrintedImage& p) { return p.image.isNull() && !p.rows; });
  for (const PrintedImage& p : images_)
    sources_ << (p.rows ? p.rows : std::make_shared<RasterRows>(p.image));
  double f = 1;
  sizeCode(options_, &f);
  // Also rejects a NaN or infinite percent that reaches here without going through
  // checkPrintOptions.
  if (!(f > 0) || !std::isfinite(f)) throw AppError(ErrorCode::InvalidFormat, QStringLiteral("The scale must be above 0 %"));
  sfX_ = sfY_ = f;
  double inches = 0;
  for (const auto& src : sources_) inches += src->width() / xres(*src);
  // Fit to Width changes only the horizontal scale; sfY_ keeps the size factor. Two images of 1200
  // px at 200 dpi make 12 in, and with 8 in printable, sfX_ becomes 0.667 and width_ becomes 8.
  if (options_.fitToWidth && inches > 0) sfX_ = page_.printableWidthIn() / inches;
  width_ = sfX_ * inches;

  // Images keep the vertical alignment they have on screen.
  int minTop = 0;
  for (int i = 0; i < images_.size(); ++i) minTop = i == 0 ? images_[i].displayTop : std::min(minTop, images_[i].displayTop);
  double a = 0, b = 0;
  int needed = 1;
  for (int i = 0; i < images_.size(); ++i) {
    const PrintedImage& p = images_[i];
    const RowSource& src = *sources_[i];
    // minTop is the smallest display top. Tops 0 and -50 give minTop -50 and offsets 50 and 0, so
    // the unscrolled image starts 50 rows lower on the first page.
    const int o = std::abs(p.displayTop - minTop);
    offsets_ << o;
    const double yr = yres(src);
    // a is the largest scrolled-off part and b the largest remaining part, each rounded to whole
    // inches; their sum becomes height_.
    a = std::max(a, std::round(sfY_ * std::abs(p.displayTop) / yr));
    b = std::max(b, std::round(sfY_ * (src.height() + p.displayTop) / yr));
    // At a vanishing scale a page holds more rows than any image has: the figure is held
    // below INT_MAX before it becomes a whole number.
    const double perPage = std::round(yr * page_.printableHeightPx() / (sfY_ * page_.dpiY()));
    const int r = perPage >= double(INT_MAX) || std::isnan(perPage) ? INT_MAX : std::max(1, int(perPage));
    rows_ << r;
    // Every row of every image is printed, whatever the rounding of the height in inches.
    needed = std::max(needed, int((qint64(o) + src.height() + r - 1) / r));
  }
  height_ = int(a + b);
  // Both counts are height_ divided by a page height, plus one. The range count uses the paper
  // height and the run count uses the printable height, raised to needed so that no row is left
  // out.
  rangePages_ = page_.paperHeightIn() > 0 ? int(height_ / page_.paperHeightIn()) + 1 : 1;
  pages_ = page_.printableHeightIn() > 0 ? int(height_ / page_.printableHeightIn()) + 1 : 1;
  pages_ = std::max(pages_, needed);
}

QString PageLayout::summaryLine() const {
  return QStringLiteral("(Page: ") + PrintRules::twoDecimals(page_.paperWidthIn()) + QStringLiteral("Wx") + PrintRules::twoDecimals(page_.paperHeightIn()) +
         QStringLiteral("H") + QStringLiteral("  Printable: ") + PrintRules::twoDecimals(page_.printableWidthIn()) + QStringLiteral("x") +
         PrintRules::twoDecimals(page_.printableHeightIn()) + QStringLiteral(" ") + QStringLiteral("  Image: ") + PrintRules::twoDecimals(width_) +
         QStringLiteral("x") + PrintRules::twoDecimals(height_) + QStringLiteral(" - ") + QString::number(rangePages_) +
         QStringLiteral(" pgs") + QStringLiteral(")");
}

QString PageLayout::tooWideCaption() const {
  const double e = overflow();
  return e > 0 ? PrintRules::twoDecimals(e) + QStringLiteral(" in. TOO WIDE!") : QStringLiteral(" ");
}

QString PageLayout::captionText(const QString& wellName) { return QStringLiteral("Tarvek Quorlex : ") + wellName; }

QList<PageLayout::Strip> PageLayout::strips(int page) const {
  QList<Strip> out;
  if (page < 1 || page > pages_) return out;
  double left = options_.leftMargin;
  for (int p = 0; p < images_.size(); ++p) {
    const RowSource& img = *sources_[p];
    const qint64 r = rows_[p];
    // On page 1 with offset 50, pageStart is -50, so row 0 lands 50 rows down the page. Page 2
    // with r 2000 starts at row 1950.
    const qint64 pageStart = (page - 1) * r - offsets_[p];  // image row at the top of the page
    const qint64 top = std::max<qint64>(0, pageStart);
    const qint64 bottom = std::min<qint64>(img.height(), pageStart + r);  // one past
    // An image with no rows on this page gives no strip.
    if (bottom <= top) continue;
    Strip s;
    s.image = p;
    s.top = int(top);
    s.rows = int(bottom - top);
    const double yTop = double(top - pageStart) * page_.printableHeightIn() / r;
    // The height is clipped so the strip never runs past the bottom of the printable area.
    const double h = std::min(s.rows * page_.printableHeightIn() / r, page_.printableHeightIn() - yTop);
    const double w = sfX_ * img.width() / xres(img);
    s.place = QRectF(left, yTop, w, h);
    // The caption flag is set on every strip of the final page, and on no other page.
    s.caption = page == pages_;
    // Strips sit left to right from the left margin, each as wide as its scaled image.
    left += w;
    out << s;
  }
  return out;
}

void PageLayout::drawPage(QPainter& painter, int page, double dpiX, double dpiY, double previewDpi) const {
  const QList<Strip> list = strips(page);
  for (const Strip& s : list) {
    const QRectF dest(s.place.left() * dpiX, s.place.top() * dpiY, s.place.width() * dpiX, s.place.height() * dpiY);
    RowSource& src = *sources_[s.image];
    int shrink = 1;
    // For previews only: shrink is the whole number of image pixels drawn as one. 4000 px over 5
    // in is 800 an inch, so at previewDpi 100 shrink is 8.
    if (previewDpi > 0 && s.place.width() > 0) {
      // Image pixels on an inch of paper, the finer of the two directions.
      const double perInch = std::min(src.width() / s.place.width(), s.rows / std::max(1e-9, s.place.height()));
      shrink = std::max(1, int(perInch / previewDpi));
    }
    drawRasterRows(painter, src, s.top, s.rows, dest, shrink);
  }
  // The painter is saved and restored so the caption font and pen do not stay on a painter the
  // caller goes on using.
  painter.save();
  QFont font(QStringLiteral("Arial"));
  font.setBold(false);
  // Sized in device pixels, so that the line is 8 points on any device.
  font.setPixelSize(std::max(1, int(std::lround(8.0 * dpiY / 72.0))));
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QFontMetricsF fm(font);
  for (const Strip& s : list) {
    if (!s.caption) continue;
    // The baseline sits one ascent below the strip's bottom, so the text begins just under the
    // image.
    const QPointF at(s.place.left() * dpiX, s.place.bottom() * dpiY + fm.ascent());
    painter.drawText(at, captionText(images_[s.image].wellName));
  }
  painter.restore();
}

int PageLayout::print(PrintDocument& doc, int first, int last, const ProgressFn& progress) const {
  // The range is clamped to 1..pages_. An empty range draws nothing and returns 0, while the
  // progress total is kept at 1 or more.
  first = std::max(1, first);
  last = std::min(pages_, last);
  ProgressReporter report(progress, std::max(1, last - first + 1));
  int done = 0;
  const double dpiX = page_.dpiX(), dpiY = page_.dpiY();
  for (int i = first; i <= last; ++i) {
    if (done > 0) doc.newPage();
    drawPage(doc.painter(), i, dpiX, dpiY);
    doc.checkPainter();
    ++done;
    // A false answer from the progress report stops the run with Cancelled once the current page
    // is drawn.
    if (!report.update(done)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Cancelled"));
  }
  return done;
}

}  // namespace qx
