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

QIcon render(const QString& path) {
  QIcon icon;
  for (const int size : kSizes) {
    // Through the image-format plugin, at the size itself: a sharp image at every size.
    QImageReader reader(path, "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) return {};
    icon.addPixmap(QPixmap::fromImage(image));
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
