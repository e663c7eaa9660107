/*
 * Keeps the sizing fields consistent. setReference fixes the image that every percentage is
 * measured against. Each edit handler derives the other fields from the one just changed, and
 * targetFor and targetForOther turn the fields into a size and resolution for Apply. The fields
 * are plain texts parsed on demand, so a field that does not parse is ignored; invalidReason and
 * applyEnabled check them before Apply.
 */
#include "convert/AdjustSizing.h"

#include <cmath>

namespace qx {

namespace {
// The cap per side is 1048576 dots.
constexpr qint64 kMaxDots = 1 << 20;

// Rounds half away from zero: 12.5 shows as 13.
QString whole(double v) { return QString::number(std::llround(v)); }

// A field's number: digits only; anything else (or nothing) is not a number.
bool fieldNumber(const QString& text, double& value) {
  bool ok = false;
  // Spaces around the text are ignored; an empty field gives false.
  value = text.trimmed().toDouble(&ok);
  return ok;
}
}  // namespace

void AdjustSizing::setReference(int width, int height, double xRes, double yRes) {
  refWidth_ = width;
  refHeight_ = height;
  refXRes_ = xRes;
  refYRes_ = yRes;
  // A zero height keeps the ratio at 1; 800 x 600 gives 1.333.
  aspectRatio_ = height > 0 ? double(width) / height : 1;
  xT = QString::number(width);
  yT = QString::number(height);
  dpiXT = whole(xRes);
  dpiYT = whole(yRes);
  zLst = QStringLiteral("100");
  // A new reference clears byResolution_, so Apply to all scales by percentage until a resolution
  // is typed.
  byResolution_ = false;
}

void AdjustSizing::applyPercent(double p) {
  // At p = 50 on 800 x 600 the fields become 400 and 300; the resolutions follow only with logical
  // size kept, 300 dpi becoming 150.
  xT = whole(p / 100 * refWidth_);
  yT = whole(p / 100 * refHeight_);
  if (logical) {
    dpiXT = whole(p / 100 * refXRes_);
    dpiYT = whole(p / 100 * refYRes_);
  }
}

void AdjustSizing::percentChosen() {
  double p = 0;
  byResolution_ = false;
  if (fieldNumber(zLst, p)) applyPercent(p);
}

void AdjustSizing::widthLeft() {
  double w = 0;
  byResolution_ = false;
  // Without aspect kept, the typed width stands alone. With it, 400 on 800 x 600 gives height 300
  // and 50 percent, and applyPercent then rewrites the fields from that percentage.
  if (!aspect || !fieldNumber(xT, w) || refWidth_ <= 0) return;
  yT = whole(w / aspectRatio_);
  const double p = w / refWidth_ * 100;
  zLst = whole(p);
  applyPercent(p);
}

void AdjustSizing::heightLeft() {
  double h = 0;
  byResolution_ = false;
  // The height becomes a width by the ratio, and the percentage still comes from the width: 300 on
  // 800 x 600 gives 400 and 50.
  if (!aspect || !fieldNumber(yT, h) || refWidth_ <= 0) return;
  const double w = h * aspectRatio_;
  xT = whole(w);
  const double p = w / refWidth_ * 100;
  zLst = whole(p);
  applyPercent(p);
}

void AdjustSizing::dpiXLeft() {
  double d = 0;
  if (!aspect || !fieldNumber(dpiXT, d) || refXRes_ <= 0) return;
  // Only a typed resolution marks the change as made by resolution; 150 against a reference of 300
  // gives 50 percent.
  byResolution_ = true;
  const double p = d / refXRes_ * 100;
  zLst = whole(p);
  applyPercent(p);
}

void AdjustSizing::dpiYLeft() {
  double d = 0;
  if (!aspect || !fieldNumber(dpiYT, d) || refYRes_ <= 0) return;
  byResolution_ = true;
  const double p = d / refYRes_ * 100;
  zLst = whole(p);
  applyPercent(p);
}

void AdjustSizing::aspectTicked() {
  double w = 0;
  // Ticking only derives the height again from the width; the percentage is left alone.
  if (aspect && fieldNumber(xT, w)) yT = whole(w / aspectRatio_);
}

QString AdjustSizing::sizeLabel() const {
  double w = 0, h = 0, dx = 0, dy = 0;
  // Both resolutions must be nonzero; an unparsed width or height reads as 0. 600 dots at 300 dpi
  // shows 2.00.
  if (!fieldNumber(dpiXT, dx) || !fieldNumber(dpiYT, dy) || dx == 0 || dy == 0) return {};
  fieldNumber(xT, w);
  fieldNumber(yT, h);
  return QStringLiteral("Logical Width  =") + QString::number(w / dx, 'f', 2) + QStringLiteral("\n\n") +
         QStringLiteral("Logical Height =") + QString::number(h / dy, 'f', 2);
}

bool AdjustSizing::applyEnabled() const {
  // A resolution of 0 counts only where the image states one: an image without a stated
  // resolution shows 0 there and can still be resized.
  const struct { const QString* text; bool counts; } fields[] = {
      {&zLst, true}, {&dpiXT, refXRes_ > 0}, {&dpiYT, refYRes_ > 0}};
  for (const auto& f : fields) {
    double v = 0;
    // An unparsed field never disables Apply; only a parsed zero does.
    if (f.counts && fieldNumber(*f.text, v) && v == 0) return false;
  }
  return true;
}

AdjustSizing::Target AdjustSizing::targetFor(int width, int height, double xRes, double yRes) const {
  Target t{width, height, xRes, yRes};
  double v = 0;
  // Sizes are clamped before truncation so that any text gives a bounded int; empty fields keep
  // the image's own size.
  if (fieldNumber(xT, v)) t.width = int(qBound<double>(0, v, kMaxDots + 1));
  if (fieldNumber(yT, v)) t.height = int(qBound<double>(0, v, kMaxDots + 1));
  // With logical size kept, the resolution scales with the dots: 800 dots at 300 dpi resized to
  // 400 becomes 150 dpi.
  if (logical && width > 0 && height > 0) {
    t.xRes = xRes * t.width / width;
    t.yRes = yRes * t.height / height;
  }
  return t;
}

AdjustSizing::Target AdjustSizing::targetForOther(int width, int height, double xRes, double yRes, int currentWidth,
                                                  int currentHeight) const {
  Target t{width, height, xRes, yRes};
  double fx = 1, fy = 1, dx = 0, dy = 0;
  // Each image gets typed dpi over its own dpi; a missing or zero vertical resolution reuses the
  // horizontal factor.
  if (logical && byResolution_ && fieldNumber(dpiXT, dx) && dx > 0 && xRes > 0) {
    fx = dx / xRes;
    fy = fieldNumber(dpiYT, dy) && dy > 0 && yRes > 0 ? dy / yRes : fx;
  } else if (currentWidth > 0 && currentHeight > 0) {
    // Fields of 400 x 300 against a current 800 x 600 give 0.5 each; resolutions pass as 0 because
    // only the dots are used.
    const Target c = targetFor(currentWidth, currentHeight, 0, 0);
    fx = double(c.width) / currentWidth;
    fy = double(c.height) / currentHeight;
    // A blank width leaves the height's percentage to both.
    if (aspect && xT.trimmed().isEmpty()) fx = fy;
  }
  if (aspect) fy = fx;
  // Each side stays at least one dot: 0.2 of 2 rounds to 0 and is raised to 1.
  t.width = int(qBound<double>(1, std::round(width * fx), kMaxDots + 1));
  t.height = int(qBound<double>(1, std::round(height * fy), kMaxDots + 1));
  if (logical && width > 0 && height > 0) {
    t.xRes = xRes * t.width / width;
    t.yRes = yRes * t.height / height;
  }
  return t;
}

QString AdjustSizing::invalidReason() const {
  for (const QString* t : {&xT, &yT}) {
    // A blank width or height passes; a filled one must be all digits within 1..kMaxDots.
    if (t->trimmed().isEmpty()) continue;
    double v = 0;
    bool digits = !t->trimmed().isEmpty();
    for (QChar c : t->trimmed()) digits &= c.isDigit();
    if (!digits || !fieldNumber(*t, v) || v < 1 || v > kMaxDots)
      return QStringLiteral("The width and height must be whole numbers of dots from 1 to %1, not \"%2\".")
          .arg(kMaxDots)
          .arg(t->trimmed());
  }
  for (const QString* t : {&zLst, &dpiXT, &dpiYT}) {
    double v = 0;
    // A zero passes here; applyEnabled is what keeps Apply off for it.
    if (!t->trimmed().isEmpty() && (!fieldNumber(*t, v) || v < 0 || v > 100000))
      return QStringLiteral("The size and the resolutions must be whole numbers from 1 to 100000, not \"%1\".").arg(t->trimmed());
  }
  return {};
}

}  // namespace qx
