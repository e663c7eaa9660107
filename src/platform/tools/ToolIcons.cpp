#include "platform/tools/ToolIcons.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace qx {

namespace {

// Sizes rendered ahead: small menus, toolbars at 100 % and 200 % screen scale.
constexpr int kSizes[] = {16, 24, 32, 48};

// A disabled tool: its drawing in a light grey, so that a disabled toolbar reads as
// disabled whatever the style makes of an icon that has only its normal pixmaps.
QImage disabledLook(const QImage& image) {
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int g = 128 + qGray(line[x]) / 2;
      line[x] = qRgba(g, g, g, qAlpha(line[x]) * 2 / 3);
    }
  }
  return grey;
}

QIcon render(const QString& path) {
  QIcon icon;
  for (const int size : kSizes) {
    // Through the image-format plugin, at the size itself: a sharp image at every size.
    QImageReader reader(path, "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) return {};
    icon.addPixmap(QPixmap::fromImage(image));
    icon.addPixmap(QPixmap::fromImage(disabledLook(image)), QIcon::Disabled);
  }
  return icon;
}

}  // namespace

QString toolIconPath(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

QStringList toolIconNames() {
  QStringList names = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
  for (QString& n : names) n.chop(4);
  return names;
}

QIcon toolIcon(const QString& name) {
  if (name.isEmpty()) return {};
  static QHash<QString, QIcon> cache;
  const auto it = cache.constFind(name);
  if (it != cache.constEnd()) return *it;
  const QIcon icon = render(toolIconPath(name));
  cache.insert(name, icon);
  return icon;
}

}  // namespace qx
