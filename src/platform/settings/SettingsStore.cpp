#include "platform/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QSettings>

namespace qx {

namespace {
QString fold(const QString& section, const QString& key) { return section + QLatin1Char('/') + key.toLower(); }
}  // namespace

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorlex"),
                                            QStringLiteral("Quorlex"))) {}

SettingsStore::SettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() { settings_->sync(); }

QString SettingsStore::getSetting(const QString& section, const QString& key, const QString& defaultValue) const {
  const QVariant v = settings_->value(fold(section, key));
  return v.isValid() ? v.toString() : defaultValue;
}

void SettingsStore::saveSetting(const QString& section, const QString& key, const QString& value) {
  settings_->setValue(fold(section, key), value);
}

void SettingsStore::sync() { settings_->sync(); }

QString SettingsStore::fileName() const { return settings_->fileName(); }

double leadingNumber(const QString& text) {
  int i = 0;
  const int n = int(text.size());
  while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  const int start = i;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  bool digits = false, dot = false;
  while (i < n) {
    if (text[i].isDigit() && text[i].unicode() < 128) {
      digits = true;
    } else if (text[i] == QLatin1Char('.') && !dot) {
      dot = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0;
  // Held within the range of a 32-bit integer: every reader takes such numbers as sizes,
  // positions, counts or depths, and many convert them to int.
  constexpr double kLimit = 2147483647.0;
  return qBound(-kLimit, text.mid(start, i - start).toDouble(), kLimit);
}

int strictInteger(const QString& text, bool* ok) {
  bool good = false;
  const int v = text.trimmed().toInt(&good);
  if (ok) *ok = good;
  return good ? v : 0;
}

}  // namespace qx
