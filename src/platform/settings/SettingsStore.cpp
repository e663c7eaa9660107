#include "platform/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

namespace qx {

namespace {
QString fold(const QString& section, const QString& key) { return section + QLatin1Char('/') + key.toLower(); }
}  // namespace

QStringList SettingsStore::spellingsOf(const QString& section, const QString& key) const {
  // A file edited by hand may spell a section or key in any case ("warnImageSize").
  QStringList found;
  for (const QString& group : settings_->childGroups()) {
    if (group.compare(section, Qt::CaseInsensitive) != 0) continue;
    settings_->beginGroup(group);
    for (const QString& k : settings_->childKeys())
      if (k.compare(key, Qt::CaseInsensitive) == 0) found.append(group + QLatin1Char('/') + k);
    settings_->endGroup();
  }
  return found;
}

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorlex"),
                                            QStringLiteral("Quorlex"))) {}

SettingsStore::SettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() { settings_->sync(); }

QString SettingsStore::getSetting(const QString& section, const QString& key, const QString& defaultValue) const {
  QVariant v = settings_->value(fold(section, key));
  if (!v.isValid()) {
    const QStringList spellings = spellingsOf(section, key);
    if (!spellings.isEmpty()) v = settings_->value(spellings.first());
  }
  return v.isValid() ? v.toString() : defaultValue;
}

void SettingsStore::saveSetting(const QString& section, const QString& key, const QString& value) {
  // One value per key: other spellings of it give way to the folded one.
  const QString folded = fold(section, key);
  for (const QString& other : spellingsOf(section, key))
    if (other != folded) settings_->remove(other);
  settings_->setValue(folded, value);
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
