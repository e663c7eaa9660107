/*
 * Picks the default log plot for a parsed LAS file. scaleFor maps each curve's mnemonic and unit
 * to one of the fixed scales below, and options places the curves it maps into a left and a right
 * track around the depth track; when none map, it uses scales drawn from the data's own range.
 * options then takes the depth range from column 0, chooses the vertical scale and builds the
 * title lines from the file's well items.
 */
#include "DefaultPlot.h"

#include "platform/core/AppError.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

// The default scales of the curve value tool, by their names there.
const DefaultScale kGammaRay{"Gamma Ray", 0, 150, 0, 2.5, false};
const DefaultScale kSp1{"SP 1", -120, 30, 0, 2.5, false};
const DefaultScale kSp2{"SP 2", -80, 20, 0, 2.5, false};
const DefaultScale kCaliper1{"Caliper 1", 125, 375, 0, 2.5, false};
const DefaultScale kCaliper2{"Caliper 2", 6, 16, 0, 2.5, false};
// The left value is above the right one, so values rise toward the left edge, as on the porosity
// and sonic scales.
const DefaultScale kConductivity{"Conductivity", 1000, 0, 3.25, 8.25, false};
const DefaultScale kResistivity{"Resistivity Log", 0.2, 2000, 3.25, 8.25, true};
const DefaultScale kPorosity2{"Porosity 2", 0.45, -0.15, 3.25, 8.25, false};
const DefaultScale kPorosity4{"Porosity 4", 45, -15, 3.25, 8.25, false};
const DefaultScale kDensity1{"Bulk Density 1", 2000, 3000, 3.25, 8.25, false};
const DefaultScale kDensity2{"Bulk Density 2", 2, 3, 3.25, 8.25, false};
const DefaultScale kDeltaRho1{"Delta Rho 1", -50, 450, 3.25, 5.75, false};
const DefaultScale kDeltaRho3{"Delta Rho 3", -0.05, 4.50, 3.25, 5.75, false};
const DefaultScale kPe{"PE", 0, 10, 3.25, 5.75, false};
const DefaultScale kDeltaT1{"Delta T 1", 500, 100, 3.25, 8.25, false};
const DefaultScale kDeltaT2{"Delta T 2", 140, 40, 3.25, 8.25, false};

// The left track ends at kDepthLeft and the right track starts at kDepthRight; the depth track
// lies between them.
constexpr double kDepthLeft = 2.5, kDepthRight = 3.25;
constexpr int kMaxCurvesPerTrack = 4;

// A prefix match, so "GR" also accepts mnemonics such as "GRC" or "GR_EDTC".
bool startsWithAny(const QString& m, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes)
    if (m.startsWith(QLatin1String(p))) return true;
  return false;
}

bool isAny(const QString& m, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (m == QLatin1String(n)) return true;
  return false;
}

// Kilograms per cubic metre, as against grams per cubic centimetre.
bool isKgPerM3(const QString& u) { return u.startsWith(u'K') && (u.contains(u"M3") || u.contains(u"/M")); }

// Up to six significant digits with no trailing zeros: 240 gives "240" and 12.5 gives "12.5".
QString scaleText(double v) { return QString::number(v, 'g', 6); }

}  // namespace

const DefaultScale* DefaultPlot::scaleFor(const QString& mnemonic, const QString& unit) {
  // Both texts are trimmed and upper-cased, so every test below ignores case and surrounding
  // blanks.
  const QString m = mnemonic.trimmed().toUpper();
  const QString u = unit.trimmed().toUpper();
  // The first test that matches wins. A curve named "SP" with unit "GAPI" goes on the gamma ray
  // scale because that test comes first.
  if (startsWithAny(m, {"GR", "SGR", "CGR", "HGR", "IDGR", "GAM", "NGT"}) || u == u"GAPI" || u == u"API")
    return &kGammaRay;
  if (isAny(m, {"SP", "SSP", "IDSP", "SPBR"}) || (u == u"MV" && m.contains(u"SP"))) return &kSp1;
  // Only a unit of exactly "MM" selects the 125..375 scale; any other unit, or none, selects the
  // 6..16 one.
  if (startsWithAny(m, {"CAL", "HCAL", "ACCL", "C1", "C2", "BS"})) return u == u"MM" ? &kCaliper1 : &kCaliper2;
  if (LogPlotLayout::isResistivity(m, u)) return &kResistivity;
  if (startsWithAny(m, {"COND", "CILD", "CILM", "CIL"}) || u.contains(u"MHO")) return &kConductivity;
  if (startsWithAny(m, {"DRHO", "ZCOR", "DCOR", "HDRA"})) return isKgPerM3(u) ? &kDeltaRho1 : &kDeltaRho3;
  // A "PE" prefix also covers "PEF" and "PEFZ"; "PERF" is excluded by hand.
  if (startsWithAny(m, {"PEF", "PE", "PEFZ"}) && !m.startsWith(u"PERF")) return &kPe;
  if (startsWithAny(m, {"RHOB", "RHOZ", "DEN", "ZDEN", "RHO"})) return isKgPerM3(u) ? &kDensity1 : &kDensity2;
  if (startsWithAny(m, {"NPHI", "DPHI", "SPHI", "PHI", "NPOR", "CNPOR", "TNPH", "CNC", "NPSS", "DPSS", "NEU"})) {
    if (u == u"%" || u == u"PU" || u.startsWith(u"PERC")) return &kPorosity4;
    // A curve with no unit counts as a fraction.
    if (u.isEmpty() || u == u"V/V" || u == u"DEC" || u == u"FRAC" || u == u"M3/M3" || u == u"CFCF") return &kPorosity2;
    return nullptr;  // counts or other units: no porosity scale fits
  }
  if (isAny(m, {"DT", "DTC", "AC", "ACTC", "DTCO", "SONIC", "DT24"}) || startsWithAny(m, {"DTC", "ACTC"}))
    return u.contains(u"/M") ? &kDeltaT1 : &kDeltaT2;
  return nullptr;
}

double DefaultPlot::chooseScale(const QString& depthUnit, double depthRange) {
  const double inchesPerUnit = LogPlotLayout::inchesPerUnit(depthUnit);
  const double standard = inchesPerUnit > 20 ? 200 : 240;
  // The negated tests also catch NaN. Example with 12 inches per unit and a range of 100:
  // 100*12/240 = 5 is under 8 inches, and 100*12/100 = 12 is enough, so the result is 100.
  if (!(inchesPerUnit > 0) || !(depthRange > 0)) return standard;
  constexpr double kMinInches = 8;
  for (double scale : {standard, 100.0, 50.0, 20.0, 10.0})
    if (depthRange * inchesPerUnit / scale >= kMinInches) return scale;
  // Even 1:10 gives less than 8 inches, so the largest scale is used.
  return 5;
}

LogPlotOptions DefaultPlot::options(const LasFile& las, double dpi, double scale) {
  LogPlotOptions o;
  o.dpi = dpi;
  o.widthInches = kWidthInches;
  o.oneBit = true;
  o.xShiftPixels = kReadoutShiftPixels;
  o.depthLeftInches = kDepthLeft;
  o.depthRightInches = kDepthRight;

  PlotTrack left, right;
  left.leftInches = 0;
  left.rightInches = kDepthLeft;
  right.leftInches = kDepthRight;
  right.rightInches = kWidthInches;
  const CurveLine styles[] = {CurveLine::Solid, CurveLine::Dashed, CurveLine::Dotted};

  // Each track takes one curve of every scale first, in file order, then more of the
  // same scales while it has room.
  QStringList scalesTaken;
  QVector<bool> taken(las.curveCount(), false);
  // Pass 0 takes one curve per scale name, and pass 1 adds the rest of the same scales.
  // scalesTaken and taken carry over between passes, so no curve is placed twice.
  for (int pass = 0; pass < 2; ++pass) {
    // Column 0 is the depth, so curves start at index 1.
    for (int c = 1; c < las.curveCount(); ++c) {
      const LasItem& item = las.curves()[c];
      const DefaultScale* s = scaleFor(item.mnemonic, item.unit);
      if (!s || taken[c]) continue;
      if (pass == 0 && scalesTaken.contains(QLatin1String(s->name))) continue;
      // A scale that starts left of the depth track goes in the left track; all others go in the
      // right.
      PlotTrack& track = s->leftInches < kDepthLeft ? left : right;
      if (track.curves.size() >= kMaxCurvesPerTrack) continue;
      PlotCurve curve;
      curve.mnemonic = item.mnemonic;
      curve.left = s->left;
      curve.right = s->right;
      curve.logarithmic = s->logarithmic;
      curve.leftInches = s->leftInches;
      curve.rightInches = s->rightInches;
      curve.scaleName = QLatin1String(s->name);
      // Styles follow position in the track: solid, dashed, dotted, then solid again for the
      // fourth curve.
      curve.line = styles[track.curves.size() % 3];
      track.curves.append(curve);
      // One logarithmic curve makes the whole track logarithmic.
      if (s->logarithmic) track.logarithmic = true;
      taken[c] = true;
      scalesTaken << curve.scaleName;
    }
  }
  // Nothing recognised: the first curves on scales of their own range.
  if (left.curves.isEmpty() && right.curves.isEmpty()) {
    // At most three curves, all in the right track.
    for (int c = 1; c < las.curveCount() && right.curves.size() < 3; ++c) {
      double lo = INFINITY, hi = -INFINITY;
      for (int row = 0; row < las.rowCount(); ++row) {
        const double v = las.value(row, c);
        if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
      }
      // With no finite value, lo stays infinite and hi stays minus infinite, so lo <= hi fails.
      if (!(lo <= hi)) continue;  // no values at all
      // A flat curve is widened by 1 on each side, so its range is not zero.
      if (hi - lo < 1e-12) lo -= 1, hi += 1;
      // Example: lo 3.2 and hi 47 give a range of 43.8 and a step of 10, so the scale runs from 0
      // to 50.
      const double step = std::pow(10.0, std::floor(std::log10(hi - lo)));
      PlotCurve curve;
      curve.mnemonic = las.curves()[c].mnemonic;
      curve.left = std::floor(lo / step) * step;
      curve.right = std::ceil(hi / step) * step;
      curve.line = styles[right.curves.size() % 3];
      right.curves.append(curve);
    }
  }
  o.tracks = {left, right};

  double top = 0, base = 0;
  // With no rows, top and base stay 0, and chooseScale returns the standard scale for that zero
  // range.
  if (las.rowCount() > 0) {
    top = base = las.value(0, 0);
    for (int row = 1; row < las.rowCount(); ++row) {
      top = std::min(top, las.value(row, 0));
      base = std::max(base, las.value(row, 0));
    }
  }
  // This is checked after the tracks are built but before chooseScale, which needs the unit's
  // inches.
  if (LogPlotLayout::inchesPerUnit(las.depthUnit()) <= 0)
    throw AppError(ErrorCode::UnsupportedFeature,
                   QStringLiteral("the depth unit \"%1\" is neither feet nor metres").arg(las.depthUnit()));
  o.scale = scale > 0 ? scale : chooseScale(las.depthUnit(), base - top);
  o.titleLines = titleLines(las, o.scale);
  return o;
}

QString DefaultPlot::wellName(const LasFile& las) {
  const QString well = las.wellName().trimmed();
  const QString lease = las.wellValue(QStringLiteral("LEAS")).trimmed();
  // Example: well "12-3" and lease "SMITH" give "SMITH 12-3". A lease already within the well name
  // (in any case) leaves the well name alone.
  if (!lease.isEmpty() && !well.contains(lease, Qt::CaseInsensitive))
    return well.isEmpty() ? lease : lease + u' ' + well;
  return well;
}

QStringList DefaultPlot::titleLines(const LasFile& las, double scale) {
  QStringList place;
  // Empty items are left out, so the second line joins only the values present; it may be empty.
  for (const char* item : {"COMP", "FLD", "LOC", "STAT", "PROV", "CTRY"}) {
    const QString v = las.wellValue(QLatin1String(item)).trimmed();
    if (!v.isEmpty()) place << v;
  }
  QString line = QStringLiteral("Scale 1:%1    Depth in %2").arg(scaleText(scale), las.depthUnit().toUpper());
  const QString date = las.wellValue(QStringLiteral("DATE")).trimmed();
  if (!date.isEmpty()) line += QStringLiteral("    Logged %1").arg(date);
  // Always three lines; the first is empty when the file names neither a well nor a lease.
  return {wellName(las), place.join(QStringLiteral("  \u00B7  ")), line};
}

}  // namespace qx
