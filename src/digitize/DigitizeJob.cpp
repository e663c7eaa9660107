/*
 * Checks and runs one digitizing job, from a scale name and a depth range to a written LAS file. A
 * scale name is first matched against a prefix table of usual LAS mnemonics and units. The depth
 * range, the image's depth registration and the scale's track are then checked, and traceSetup
 * turns them into a row and column TraceRequest. digitizeToLas runs the whole job in a fixed
 * order: argument checks, image and stored depth, traceSetup, trace, sampling at depthSteps,
 * acceptance, then writeLas last. Every failure returns through one lambda before anything is
 * written.
 */
#include "digitize/DigitizeJob.h"

#include "imagefiles/comments/CommentTransfer.h"
#include "imagefiles/comments/ImageComments.h"
#include "imagefiles/comments/StoredDepth.h"
#include "platform/core/AppError.h"
#include "platform/imaging/codecs/ImageFileIO.h"
#include "platform/settings/PathHelpers.h"

#include <QFileInfo>
#include <cmath>

namespace qx::digitize {

namespace {

// One row of the prefix table: a scale name beginning with prefix is written under mnemonic and
// unit.
struct KnownCurve {
  const char* prefix;  // start of the scale's name
  const char* mnemonic;
  const char* unit;
};

// Entries are tried in order and the first prefix that matches wins. The numbered names separate
// scales that share a mnemonic but differ in unit, such as RHOB in K/M3 or G/C3.
const KnownCurve kKnown[] = {
    {"Gamma Ray", "GR", "GAPI"},       {"SP", "SP", "MV"},
    {"Caliper 1", "CALI", "MM"},       {"Caliper 2", "CALI", "IN"},
    {"Conductivity", "COND", "MMHO/M"}, {"Resistivity", "RES", "OHMM"},
    {"Porosity 1", "PHI", "V/V"},      {"Porosity 2", "NPHI", "V/V"},
    {"Porosity 3", "PHI", "PU"},       {"Porosity 4", "NPHI", "PU"},
    {"Bulk Density 1", "RHOB", "K/M3"}, {"Bulk Density 2", "RHOB", "G/C3"},
    {"Delta Rho 1", "DRHO", "K/M3"},   {"Delta Rho 2", "DRHO", "K/M3"},
    {"Delta Rho 3", "DRHO", "G/C3"},   {"Delta Rho 4", "DRHO", "G/C3"},
    {"PE", "PEF", "B/E"},              {"Delta T 1", "DT", "US/M"},
    {"Delta T 2", "DT", "US/F"},
};

// Compares the trimmed name case-insensitively against each prefix in table order. Returns nullptr
// when no prefix starts the name.
const KnownCurve* known(const QString& name) {
  for (const KnownCurve& k : kKnown)
    if (name.trimmed().startsWith(QLatin1String(k.prefix), Qt::CaseInsensitive)) return &k;
  return nullptr;
}

}  // namespace

// Without a table entry, keeps the name's letters and digits upper-cased and takes at most 8 of
// them. For example, "Neutron-x 2" gives "NEUTRONX". A name with no letters or digits gives
// "CURVE".
QString defaultMnemonic(const QString& scaleName) {
  if (const KnownCurve* k = known(scaleName)) return QLatin1String(k->mnemonic);
  QString m;
  for (const QChar c : scaleName)
    if (c.isLetterOrNumber()) m += c.toUpper();
  return m.left(8).isEmpty() ? QStringLiteral("CURVE") : m.left(8);
}

// An empty unit for any name the table does not know.
QString defaultUnit(const QString& scaleName) {
  if (const KnownCurve* k = known(scaleName)) return QLatin1String(k->unit);
  return {};
}

// For "Gamma Ray" with nothing asked for, this gives GR and GAPI. With mnemonic "GRC" and no unit
// it gives GRC and an empty unit, because the table's unit belongs to the table's mnemonic.
LasNames lasNames(const QString& scaleName, const QString& mnemonic, const QString& unit) {
  return {mnemonic.isEmpty() ? defaultMnemonic(scaleName) : mnemonic,
          unit.isEmpty() && mnemonic.isEmpty() ? defaultUnit(scaleName) : unit};
}

// Returns the first failing check's message, so the order of the checks decides which message the
// user sees.
QString depthRangeProblem(double from, double to, double step) {
  // Checked first because NaN fails every comparison below and would otherwise be reported as a
  // wrong order.
  if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step))
    return QStringLiteral("The depths and the step must be numbers.");
  // Written as a negated less-than, so equal depths are refused too.
  if (!(from < to)) return QStringLiteral("The from-depth must be above (less than) the to-depth.");
  if (!(step > 0)) return QStringLiteral("The depth step must be greater than 0.");
  if (step > to - from) return QStringLiteral("The depth step must not be more than the depth interval.");
  // Caps the count of steps at 50 million. For example, 0 to 1000 with step 1e-5 is 1e8 steps and
  // is refused.
  if ((to - from) / step > 50e6) return QStringLiteral("The depth step is too small for the interval.");
  return {};
}

// An empty registration gets the calibrate hint. Otherwise the registration's own problem is
// prefixed with context.
QString registrationProblem(const DepthRegistration& registration) {
  if (registration.isEmpty())
    return QStringLiteral("The image has no depth index: calibrate it first (Apply Depth Indexing, then a top and a "
                          "base depth).");
  const QString p = registration.problem();
  if (!p.isEmpty()) return QStringLiteral("The image's depth index cannot be used: ") + p;
  return {};
}

TraceSetup traceSetup(const Raster& image, const TrackScale& scale, const DepthRegistration& registration, double from,
                      double to, double step, std::optional<double> startColumn, std::optional<int> startRow) {
  TraceSetup s;
  // Falls back to 200 dpi when the image has no horizontal resolution. digitizeToLas and
  // DigitizeSession::dpi use the same rule, so columns and inches agree across them.
  const double dpi = image.xRes() > 0 ? image.xRes() : 200;
  // The comma expression sets the problem, then returns s. The same idiom is used for each early
  // return below.
  if (QString p = scale.problem(image.width(), dpi); !p.isEmpty()) return s.problem = p, s;
  const std::optional<double> r0 = registration.rowOfDepth(from), r1 = registration.rowOfDepth(to);
  if (!r0 || !r1) return s.problem = registrationProblem(registration), s;
  // Refused only when the whole interval lies above the first row or below the last row. Partial
  // overlap is judged next.
  if (*r1 < 0 || *r0 > image.height() - 1)
    return s.problem = QStringLiteral("The depths %1 to %2 lie outside the image.").arg(from).arg(to), s;
  // The rows of the interval on the image, still as numbers: an interval reaching far past
  // the image has rows no int holds. Too little of it on the image to find a curve on is
  // said as such.
  const double top = std::max(0.0, *r0), bottom = std::min(double(image.height() - 1), *r1);
  // The span of rows left on the image must be at least kMinFound of the interval's full row span.
  if (bottom - top < kMinFound * (*r1 - *r0))
    return s.problem = QStringLiteral("The depths %1 to %2 lie mostly outside the image.").arg(from).arg(to), s;
  TraceRequest& q = s.request;
  // The track's columns are rounded outward and then clipped to the image. For example, 1 in to 2
  // in at 200 dpi gives columns 199.5 and 399.5, so x0 is 199 and x1 is 401.
  q.x0 = int(std::floor(TrackScale::columnOfInches(scale.leftPos, dpi)));
  q.x1 = int(std::ceil(TrackScale::columnOfInches(scale.rightPos, dpi))) + 1;
  q.x0 = std::max(0, q.x0);
  q.x1 = std::min(image.width(), q.x1);
  // The edges keep the unrounded columns, unlike x0 and x1.
  q.leftEdge = TrackScale::columnOfInches(scale.leftPos, dpi);
  q.rightEdge = TrackScale::columnOfInches(scale.rightPos, dpi);
  // Rows are rounded outward too, so the partial rows at the top and bottom are included.
  q.row0 = int(std::floor(top));
  q.row1 = int(std::ceil(bottom));
  // The start row defaults to the interval's top row and is held inside row0 to row1.
  q.startRow = std::clamp(startRow.value_or(q.row0), q.row0, q.row1);
  q.dpi = dpi;
  // Samples closer than a row apart are read off the rows as they are.
  if (step > 0 && (to - from) / step <= q.row1 - q.row0 + 1)
    for (double depth : depthSteps(from, to, step))
      if (const std::optional<double> row = registration.rowOfDepth(depth)) q.sampleRows.push_back(*row);
  // A start column is accepted from one column left of x0 up to x1.
  if (startColumn) {
    if (*startColumn < q.x0 - 1 || *startColumn > q.x1)
      return s.problem = QStringLiteral("The start point lies outside the track (%1 in to %2 in).")
                             .arg(scale.leftPos, 0, 'f', 2)
                             .arg(scale.rightPos, 0, 'f', 2),
             s;
    q.startX = *startColumn;
  }
  return s;
}

DigitizeResult digitizeToLas(const DigitizeRequest& req, const QList<CurveScale>& scales, const ProgressFn& progress) {
  DigitizeResult r;
  // Sets ok to false and the message, then returns a copy of r. Any samples and missing counts
  // already set are kept in a failed result.
  const auto fail = [&r](const QString& m) {
    r.ok = false;
    r.message = m;
    return r;
  };
  if (req.output.trimmed().isEmpty()) return fail(QStringLiteral("No LAS file to write was named (-o)."));
  // Compares the absolute paths, and also asks isSameFile about the two names.
  if (QFileInfo(req.output).absoluteFilePath() == QFileInfo(req.image).absoluteFilePath() ||
      isSameFile(req.output, req.image))
    return fail(QStringLiteral("The LAS file would replace the image itself."));
  if (QString p = depthRangeProblem(req.from, req.to, req.step); !p.isEmpty()) return fail(p);
  const CurveScale* curveScale = nullptr;
  // Compared case-insensitively with the trimmed requested name. The first matching scale wins.
  for (const CurveScale& s : scales)
    if (s.scaleName.compare(req.scaleName.trimmed(), Qt::CaseInsensitive) == 0) {
      curveScale = &s;
      break;
    }
  if (!curveScale)
    return fail(QStringLiteral("No curve scale is named \"%1\" (see QX_Scales.txt).").arg(req.scaleName));
  const TrackScale scale = TrackScale::fromCurveScale(*curveScale);

  Raster image;
  try {
    // Load errors are reported prefixed with the image's path.
    image = imageio::load(req.image);
  } catch (const AppError& e) {
    return fail(QStringLiteral("%1: %2").arg(req.image, e.text()));
  }
  const StoredDepth stored = readStoredDepth(req.image, image.height());
  if (!stored.ok()) return fail(QStringLiteral("%1: %2").arg(req.image, stored.error));
  if (QString p = registrationProblem(stored.registration); !p.isEmpty()) return fail(p);

  // Same dpi fallback as traceSetup. It is needed here to turn startX in inches into a pixel
  // column.
  const double dpi = image.xRes() > 0 ? image.xRes() : 200;
  std::optional<double> startColumn;
  if (req.startX) startColumn = TrackScale::columnOfInches(*req.startX, dpi);
  // No start row is passed, so the trace starts at the top row of the interval.
  const TraceSetup setup = traceSetup(image, scale, stored.registration, req.from, req.to, req.step, startColumn);
  if (!setup.problem.isEmpty()) return fail(setup.problem);

  Trace trace;
  try {
    // InkRows is built inside the try, so its errors are reported the same way as the trace's.
    const InkRows ink(image);
    trace = traceCurve(ink, setup.request, progress);
  } catch (const AppError& e) {
    return fail(e.text());
  }
  // The same depthSteps that traceSetup used, so samples and depths line up one to one.
  const std::vector<double> depths = depthSteps(req.from, req.to, req.step);
  LasCurve curve;
  const LasNames names = lasNames(curveScale->scaleName, req.mnemonic, req.unit);
  curve.mnemonic = names.mnemonic;
  curve.unit = names.unit;
  curve.description = curveScale->scaleName;
  curve.values = sampleCurve(trace, scale, stored.registration, depths, dpi);
  r.samples = int(depths.size());
  // Counts values exactly equal to kNullValue, which sampleCurve leaves at every unreadable depth.
  r.missing = int(std::count(curve.values.begin(), curve.values.end(), kNullValue));
  // chopped(1) drops the refusal's last character before the scale name and the depths are added
  // in parentheses.
  if (QString refusal; !traceAccepted(curve.values, &refusal))
    return fail(QStringLiteral("%1 (\"%2\", %3 to %4).")
                    .arg(refusal.chopped(1), curveScale->scaleName)
                    .arg(req.from)
                    .arg(req.to));

  LasLog log;
  imageio::CommentFields fields;
  // The image's comments are read only for the well name. If they cannot be read, the log keeps
  // its default well name.
  if (transferImageComments(fields, nullptr, req.image, CommentMode::Read, {}, nullptr)) {
    int format = 0;
    try {
      // If the file info cannot be queried, format stays 0 and is still passed to formatClass.
      format = imageio::queryFileInfo(req.image).format;
    } catch (const AppError&) {
    }
    log.wellName = commentsFromFields(fields, formatClass(format)).wellName;
  }
  log.depthUnit = req.depthUnit;
  log.depths = depths;
  log.curves.push_back(std::move(curve));
  // Only the image's file name is written, without its directory.
  log.source = QFileInfo(req.image).fileName();
  try {
    // Written only after every check above has passed, so a failed job leaves no LAS file.
    writeLas(log, req.output);
  } catch (const AppError& e) {
    return fail(e.text());
  }
  r.ok = true;
  // For example: "out.las: 1001 depths, 12 missing".
  r.message = QStringLiteral("%1: %2 depths, %3 missing").arg(req.output).arg(r.samples).arg(r.missing);
  return r;
}

}  // namespace qx::digitize
