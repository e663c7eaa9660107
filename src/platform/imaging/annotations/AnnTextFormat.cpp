/*
 * Reads and writes the annotation JSON. write turns each object into a JSON object and wraps the
 * list in a root that names the format and the version. read checks the size, the JSON syntax, the
 * format name and the version before any object, so a text of a newer version is refused before
 * its objects are looked at. Every failure throws AppError InvalidFormat. Objects of unknown kinds
 * are dropped, and the rest keep their order. Colours use the same #rrggbbaa text both ways.
 */
#include "platform/imaging/annotations/AnnTextFormat.h"

#include "platform/core/AppError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>

namespace qx {

namespace {

// read compares the root's "format" value with this exactly.
const QLatin1String kFormatName("quorlex-annotations");

[[noreturn]] void damaged(const QString& detail) {
  throw AppError(ErrorCode::InvalidFormat, QStringLiteral("The annotation data is damaged: %1.").arg(detail));
}

// Kind, points, pen, width, fill and font are always written; text and picture only when
// non-empty. Selection is never written.
QJsonObject objectToJson(const AnnObject& o) {
  QJsonArray points;
  for (const QPointF& p : o.points) points.append(QJsonArray{p.x(), p.y()});
  QJsonObject json{
      {QStringLiteral("kind"), annKindName(o.kind)},
      {QStringLiteral("points"), points},
      {QStringLiteral("pen"), AnnTextFormat::colourText(o.pen)},
      {QStringLiteral("penWidth"), o.penWidth},
      {QStringLiteral("fill"), AnnTextFormat::colourText(o.fill)},
      {QStringLiteral("font"), o.font.toString()},
  };
  if (!o.text.isEmpty()) json.insert(QStringLiteral("text"), o.text);
  if (!o.picture.isEmpty()) json.insert(QStringLiteral("picture"), QString::fromLatin1(o.picture.toBase64()));
  return json;
}

// Missing points give an empty list, not an error. The object index is shown counted from 1 in
// every message.
QPolygonF pointsFromJson(const QJsonValue& value, int index) {
  QPolygonF points;
  if (value.isUndefined()) return points;
  if (!value.isArray()) damaged(QStringLiteral("the points of object %1 are not a list").arg(index + 1));
  const QJsonArray array = value.toArray();
  points.reserve(array.size());
  for (const QJsonValue& p : array) {
    // toArray() of a non-array is empty, so the combined check below still rejects it by its
    // isArray test.
    const QJsonArray xy = p.toArray();
    if (!p.isArray() || xy.size() != 2 || !xy.at(0).isDouble() || !xy.at(1).isDouble()) {
      damaged(QStringLiteral("object %1 has a point that is not a pair of numbers").arg(index + 1));
    }
    const QPointF point(xy.at(0).toDouble(), xy.at(1).toDouble());
    // One point beyond ±1e7 rejects the whole text, not just this object.
    if (std::abs(point.x()) > AnnTextFormat::kMaxCoordinate || std::abs(point.y()) > AnnTextFormat::kMaxCoordinate) {
      damaged(QStringLiteral("object %1 has a point far outside any image").arg(index + 1));
    }
    points.append(point);
  }
  return points;
}

QColor colourFromJson(const QJsonObject& json, const QString& key, const QColor& fallback, int index) {
  const QJsonValue value = json.value(key);
  // A missing colour keeps the default passed in (red pen, transparent fill). A value that is
  // present must be a string that colourFromText accepts.
  if (value.isUndefined()) return fallback;
  const QColor colour = AnnTextFormat::colourFromText(value.toString());
  if (!value.isString() || !colour.isValid()) {
    damaged(QStringLiteral("object %1 has an invalid %2 colour").arg(index + 1).arg(key));
  }
  return colour;
}

// One object of a known kind; std::nullopt for a kind this version does not know.
std::optional<AnnObject> objectFromJson(const QJsonValue& value, int index) {
  if (!value.isObject()) damaged(QStringLiteral("object %1 is not an object").arg(index + 1));
  const QJsonObject json = value.toObject();
  const QJsonValue kindValue = json.value(QStringLiteral("kind"));
  if (!kindValue.isString()) damaged(QStringLiteral("object %1 has no kind").arg(index + 1));
  const auto kind = annKindFromName(kindValue.toString());
  // An unknown kind returns before its other fields are checked, so a later kind's fields never
  // make the text damaged.
  if (!kind) return std::nullopt;

  AnnObject o;
  o.kind = *kind;
  o.points = pointsFromJson(json.value(QStringLiteral("points")), index);
  o.pen = colourFromJson(json, QStringLiteral("pen"), o.pen, index);
  o.fill = colourFromJson(json, QStringLiteral("fill"), o.fill, index);

  const QJsonValue width = json.value(QStringLiteral("penWidth"));
  if (!width.isUndefined()) {
    // Written as a negation so that anything outside 0..1e5, NaN included, is rejected.
    if (!width.isDouble() || !(width.toDouble() >= 0 && width.toDouble() <= AnnTextFormat::kMaxPenWidth)) {
      damaged(QStringLiteral("object %1 has an invalid pen width").arg(index + 1));
    }
    o.penWidth = width.toDouble();
  }

  const QJsonValue text = json.value(QStringLiteral("text"));
  if (!text.isUndefined() && !text.isString()) damaged(QStringLiteral("the text of object %1 is not text").arg(index + 1));
  // A missing text gives an empty string.
  o.text = text.toString();

  // A font description that this Qt cannot read leaves the default font: the object
  // stays readable.
  const QJsonValue font = json.value(QStringLiteral("font"));
  // A font that is not a string is ignored, just as an unreadable description is.
  if (font.isString()) {
    QFont parsed;
    if (parsed.fromString(font.toString())) o.font = parsed;
  }

  const QJsonValue picture = json.value(QStringLiteral("picture"));
  if (!picture.isUndefined()) {
    // With AbortOnBase64DecodingErrors, any bad character makes decoded false instead of giving
    // partial bytes.
    const auto decoded =
        QByteArray::fromBase64Encoding(picture.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!picture.isString() || !decoded) damaged(QStringLiteral("the picture of object %1 is not base64").arg(index + 1));
    o.picture = *decoded;
  }
  return o;
}

}  // namespace

QString AnnTextFormat::colourText(const QColor& colour) {
  // Each channel is written as two lowercase hex digits, red first: opaque red gives "#ff0000ff".
  const QRgb rgba = colour.rgba();
  return QStringLiteral("#%1%2%3%4")
      .arg(qRed(rgba), 2, 16, QLatin1Char('0'))
      .arg(qGreen(rgba), 2, 16, QLatin1Char('0'))
      .arg(qBlue(rgba), 2, 16, QLatin1Char('0'))
      .arg(qAlpha(rgba), 2, 16, QLatin1Char('0'));
}

QColor AnnTextFormat::colourFromText(const QString& text) {
  // Only '#' followed by 6 or 8 characters is parsed; anything else is an invalid colour.
  if (!text.startsWith(QLatin1Char('#')) || (text.size() != 7 && text.size() != 9)) return {};
  bool ok = false;
  const uint value = text.mid(1).toUInt(&ok, 16);
  if (!ok) return {};
  // With six digits the value is 0xrrggbb; or-ing in 0xff000000 makes it opaque, so "#336699"
  // gives 0xff336699.
  if (text.size() == 7) return QColor::fromRgb(0xff000000u | value);
  // With eight digits red is the top byte and alpha the lowest, so the bytes are reordered into
  // qRgba's argument order.
  return QColor::fromRgba(qRgba(int(value >> 24), int(value >> 16) & 0xff, int(value >> 8) & 0xff, int(value & 0xff)));
}

QByteArray AnnTextFormat::write(const QList<AnnObject>& objects) {
  QJsonArray array;
  for (const auto& o : objects) array.append(objectToJson(o));
  const QJsonObject root{
      {QStringLiteral("format"), kFormatName},
      {QStringLiteral("version"), kVersion},
      {QStringLiteral("objects"), array},
  };
  // Compact output has no indentation or line breaks.
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QList<AnnObject> AnnTextFormat::read(const QByteArray& text) {
  // The size is checked before parsing. The limit is 256 MiB, and the message shows it as 256.
  if (text.size() > kMaxTextBytes) damaged(QStringLiteral("it is larger than %1 MB").arg(kMaxTextBytes >> 20));
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
  if (error.error != QJsonParseError::NoError) {
    damaged(QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
  }
  const QJsonObject root = doc.object();
  // A non-object document or another format name gets its own message, not "damaged".
  if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != kFormatName) {
    throw AppError(ErrorCode::InvalidFormat, QStringLiteral("The data is not in the Quorlex annotation format."));
  }

  const QJsonValue versionValue = root.value(QStringLiteral("version"));
  // A non-number reads as -1 and so fails the check. The version must be a whole number of at
  // least 1, so 0 and 1.5 are refused.
  const double version = versionValue.toDouble(-1);
  if (!versionValue.isDouble() || version < 1 || version != std::floor(version)) {
    damaged(QStringLiteral("it has no valid version number"));
  }
  // A newer version is refused as a whole, even if all its objects are of known kinds.
  if (version > kVersion) {
    throw AppError(ErrorCode::InvalidFormat,
                   QStringLiteral("The annotations are stored in version %1 of the annotation format; this version "
                                  "of Quorlex reads up to version %2.")
                       .arg(QString::number(version, 'g', 12))
                       .arg(kVersion));
  }

  const QJsonValue objectsValue = root.value(QStringLiteral("objects"));
  if (!objectsValue.isArray()) damaged(QStringLiteral("the list of objects is missing"));
  const QJsonArray array = objectsValue.toArray();
  QList<AnnObject> objects;
  objects.reserve(array.size());
  for (int i = 0; i < array.size(); ++i) {
    // A skipped object still counts in i, so messages number objects by their place in the text.
    if (auto o = objectFromJson(array.at(i), i)) objects.append(std::move(*o));
  }
  return objects;
}

}  // namespace qx
