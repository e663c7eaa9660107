#include "markup/MarkupRenderer.h"

#include "markup/MarkupPlan.h"
#include "platform/core/AppError.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace qx::markup {

namespace {

// Writes the pixels painted into a band (alpha of 128 or more) into the image's rows.
class BandWriter {
 public:
  BandWriter(Raster& image, MarkupUndo* undo) : image_(image), undo_(undo), bits_(image.bits()) {}

  // Writes a band whose column 0 is image column left and row 0 image row top, each row
  // only within its span of columns (what the operations on it cover). Returns the
  // number of image rows changed.
  int write(const QImage& band, int left, int top, int rows, const std::pair<int, int>* spans) {
    int changed = 0;
    for (int r = 0; r < rows; ++r) {
      if (spans[r].first > spans[r].second) continue;
      const int cols = spans[r].second + 1;
      const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(r));
      int x = spans[r].first;
      // Pixels never painted are 0 (the band is cleared): skipped two at a time.
      while (x + 1 < cols && (quint64(src[x]) | quint64(src[x + 1])) == 0) x += 2;
      while (x < cols && qAlpha(src[x]) < 128) ++x;
      if (x == cols) continue;
      const int y = top + r;
      if (undo_) undo_->saveRow(image_, y);
      uchar* dst = image_.scanLine(y);
      for (; x < cols; ++x) {
        if (src[x] == 0 || qAlpha(src[x]) < 128) continue;
        put(dst, left + x, qUnpremultiply(src[x]));
      }
      ++changed;
    }
    return changed;
  }

 private:
  void put(uchar* row, int x, QRgb c) {
    switch (bits_) {
      case 1:
        if (index(c))
          row[x >> 3] |= uchar(0x80 >> (x & 7));
        else
          row[x >> 3] &= uchar(~(0x80 >> (x & 7)));
        break;
      case 4: {
        const uchar v = uchar(index(c) & 0x0F);
        row[x >> 1] = (x & 1) ? uchar((row[x >> 1] & 0xF0) | v) : uchar((row[x >> 1] & 0x0F) | (v << 4));
        break;
      }
      case 8: row[x] = uchar(index(c)); break;
      case 12: {
        const int grey = (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32;
        reinterpret_cast<quint16*>(row)[x] = quint16(grey * 4095 / 255);
        break;
      }
      default:
        row[3 * x] = uchar(qRed(c));
        row[3 * x + 1] = uchar(qGreen(c));
        row[3 * x + 2] = uchar(qBlue(c));
    }
  }

  // The nearest palette entry; the last colour is remembered (runs of one colour).
  int index(QRgb c) {
    c |= 0xFF000000u;
    if (c == lastColor_) return lastIndex_;
    const QVector<QRgb>& pal = image_.palette();
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < pal.size(); ++i) {
      const long dr = qRed(pal[i]) - qRed(c), dg = qGreen(pal[i]) - qGreen(c), db = qBlue(pal[i]) - qBlue(c);
      const long d = dr * dr + dg * dg + db * db;
      if (bestDist < 0 || d < bestDist) {
        bestDist = d;
        best = i;
      }
    }
    lastColor_ = c;
    lastIndex_ = best;
    return best;
  }

  Raster& image_;
  MarkupUndo* undo_;
  int bits_;
  QRgb lastColor_ = 0;
  int lastIndex_ = 0;
};

std::optional<double> shallowValue(const MarkupItem& item) {
  if (item.shallowDepth.trimmed().isEmpty()) return std::nullopt;
  double v = 0;
  if (!depthValue(item.shallowDepth, &v)) return std::nullopt;
  return v;
}

}  // namespace

QString depthIndexProblem(const DepthIndex& index) {
  if (!index.bothSet()) return MarkupText::NoDepthIndex;
  if (!index.rowsPerDepth()) return MarkupText::FlatDepthIndex;
  return {};
}

bool usePairs(const DepthIndex& index, const DepthRegistration& pairs) {
  return pairs.isUsable() && (pairs.isPiecewise() || !depthIndexProblem(index).isEmpty());
}

QString skippedItemsText(int skipped) {
  if (skipped <= 0) return {};
  return skipped == 1 ? QStringLiteral("1 ticked markup item was not drawn: its depth is not a number (NaN or text).")
                      : QStringLiteral("%1 ticked markup items were not drawn: their depths are not numbers (NaN or text).")
                            .arg(skipped);
}

MarkupDrawResult MarkupRenderer::drawMarkup(Raster& image, const DepthIndex& index, const MarkupTable& table,
                                            MarkupUndo* undo, const DepthRegistration& pairs,
                                            const ProgressFn& progress) const {
  MarkupDrawResult result;
  if (image.isNull()) {
    result.error = QStringLiteral("There is no image to draw on.");
    return result;
  }
  const bool byPairs = usePairs(index, pairs);
  if (!byPairs) result.error = depthIndexProblem(index);
  if (!result.ok()) return result;

  try {
    const MarkupGeometry geometry =
        byPairs ? MarkupGeometry(pairs, image.xRes(), image.yRes(), image.width(), image.height())
                : MarkupGeometry(index, image.xRes(), image.yRes(), image.width(), image.height());
    MarkupPlanner planner(geometry, settings_);
    BandWriter writer(image, undo);
    const int height = image.height();
    // One buffer for every band: a band is as wide as the item's columns and at most
    // bandRows_ rows high.
    // A band is painted with kPad rows more above and below than it writes: Qt places the
    // pixels of a thin line near where the painter clips it a little differently from the
    // line drawn whole, so the rows written lie away from the clip and come out as when
    // the item is drawn at once.
    constexpr int kPad = 8;
    QImage buffer(image.width(), qMin(bandRows_, height) + 2 * kPad, QImage::Format_ARGB32_Premultiplied);
    if (buffer.isNull()) throw std::bad_alloc();
    uchar* const bufferBits = buffer.bits();
    std::vector<std::pair<int, int>> spans;  // per band row: the first and last column painted

    ProgressReporter reporter(progress, table.size());
    if (!reporter.start()) throw AppError(ErrorCode::Cancelled, QStringLiteral("Cancelled"));
    long long done = 0;
    for (const MarkupItem& item : table) {
      if (!reporter.update(done++)) throw AppError(ErrorCode::Cancelled, QStringLiteral("Cancelled"));
      if (hasBadDepth(item)) {
        ++result.itemsSkipped;
        continue;
      }
      const ItemPlan plan = planner.plan(item);
      if (plan.ops.empty()) continue;
      ++result.itemsDrawn;
      const int first = qMax(0, int(std::floor(plan.top)));
      const int last = qMin(height - 1, int(std::ceil(plan.bottom)));
      const int left = qMax(0, int(std::floor(plan.left)));
      const int right = qMin(image.width() - 1, int(std::ceil(plan.right)));
      if (left > right) continue;
      const int cols = right - left + 1;
      const int step = buffer.height() - 2 * kPad;
      for (int top = first; top <= last; top += step) {
        const int rows = qMin(step, last - top + 1);
        const int painted = rows + 2 * kPad;
        QImage band(bufferBits, cols, painted, buffer.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        // Only what the operations cover is cleared, painted and read back: a line across
        // the log and its remark beside it are not a whole band of pixels. Whatever falls
        // outside the spans is never written.
        spans.assign(size_t(painted), {cols, -1});
        for (const DrawOp& op : plan.ops) {
          const int r0 = qMax(0, int(std::floor(op.top)) - (top - kPad));
          const int r1 = qMin(painted - 1, int(std::ceil(op.bottom)) - (top - kPad));
          const int c0 = qMax(0, int(std::floor(op.left)) - left);
          const int c1 = qMin(cols - 1, int(std::ceil(op.right)) - left);
          if (c0 > c1) continue;
          for (int r = r0; r <= r1; ++r) {
            spans[size_t(r)].first = qMin(spans[size_t(r)].first, c0);
            spans[size_t(r)].second = qMax(spans[size_t(r)].second, c1);
          }
        }
        for (int r = 0; r < painted; ++r)
          if (spans[size_t(r)].first <= spans[size_t(r)].second)
            std::memset(band.scanLine(r) + size_t(spans[size_t(r)].first) * 4, 0,
                        size_t(spans[size_t(r)].second - spans[size_t(r)].first + 1) * 4);
        {
          QPainter p(&band);
          p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform,
                           false);
          p.setClipRect(0, 0, cols, painted);
          p.translate(-left, -(top - kPad));
          p.setPen(plan.pen);
          p.setBrush(plan.brush);
          p.setFont(plan.font);
          for (const DrawOp& op : plan.ops) {
            if (op.bottom < top - kPad || op.top >= top + rows + kPad) continue;
            if (op.kind == DrawOp::Kind::Text) {
              p.save();
              p.setPen(plan.textColor);
              op.paint(p);
              p.restore();
            } else {
              op.paint(p);
            }
          }
        }
        const QImage written(bufferBits + qsizetype(kPad) * buffer.bytesPerLine(), cols, rows, buffer.bytesPerLine(),
                             QImage::Format_ARGB32_Premultiplied);
        result.rowsChanged += writer.write(written, left, top, rows, spans.data() + kPad);
      }
    }
    reporter.update(done);
  } catch (const AppError& e) {
    if (e.number() == ErrorCode::Cancelled)
      result.cancelled = true;
    else
      result.error = e.text();
  } catch (const std::bad_alloc&) {
    result.error = QStringLiteral("Not enough memory to draw the markup.");
  }
  return result;
}

std::optional<double> markupScrollRow(const MarkupTable& table, const DepthIndex& index,
                                      const DepthRegistration& pairs) {
  const bool byPairs = usePairs(index, pairs);
  if (!byPairs && !depthIndexProblem(index).isEmpty()) return std::nullopt;
  std::optional<double> zMin;
  for (const MarkupItem& item : table) {
    if (item.use != UseState::Ticked) continue;
    const auto z = shallowValue(item);
    if (z && (!zMin || *z < *zMin)) zMin = z;
  }
  if (!zMin) return std::nullopt;
  return byPairs ? pairs.rowOfDepth(*zMin - 5) : index.rowOfDepth(*zMin - 5);
}

std::optional<int> moveImageToDepthRow(const DepthIndex& index, const QString& shallowDepth, int imageHeight,
                                       const DepthRegistration& pairs) {
  const bool byPairs = usePairs(index, pairs);
  if (!byPairs && (!DepthIndex::isSet(index.baseRow) || !DepthIndex::isSet(index.baseDepth))) return std::nullopt;
  if ((!byPairs && !depthIndexProblem(index).isEmpty()) || shallowDepth.trimmed().isEmpty()) return std::nullopt;
  double z = 0;
  if (!depthValue(shallowDepth, &z)) return std::nullopt;
  const auto r = byPairs ? pairs.rowOfDepth(z) : index.rowOfDepth(z);
  if (!r || !std::isfinite(*r) || *r < 1 || *r > imageHeight) return std::nullopt;
  return int(*r);
}

}  // namespace qx::markup
