#pragma once
// Per-user named text values in two sections, "Settings" and "windowSize", kept in an INI
// file. Key names compare without regard to case: they are written folded to lower case,
// and a file edited by hand is read whatever case it spells a key or section in.

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace qx {

namespace Section {
inline const QString Settings = QStringLiteral("Settings");
inline const QString WindowSize = QStringLiteral("windowSize");
}  // namespace Section

class SettingsStore {
 public:
  // The per-user store of organisation and application "Quorlex".
  SettingsStore();
  // A store in the given INI file (tests, other tools).
  explicit SettingsStore(const QString& iniPath);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The stored text, or the default when the key is absent. Never fails.
  QString getSetting(const QString& section, const QString& key, const QString& defaultValue = {}) const;
  void saveSetting(const QString& section, const QString& key, const QString& value);
  // Writes pending changes to disk (also done when the store is destroyed).
  void sync();
  QString fileName() const;

  // Shorthands for section "Settings".
  QString get(const QString& key, const QString& defaultValue = {}) const {
    return getSetting(Section::Settings, key, defaultValue);
  }
  void save(const QString& key, const QString& value) { saveSetting(Section::Settings, key, value); }

 private:
  // Every "section/key" the file holds for the key, in whatever case it was written.
  QStringList spellingsOf(const QString& section, const QString& key) const;

  std::unique_ptr<QSettings> settings_;
};

// The lenient number rule of stored values: leading blanks skipped, the longest leading
// decimal number (optional sign, digits, one "." as decimal point) taken, the rest
// ignored; text without a leading number reads as 0 ("12pt" reads 12). Numbers beyond
// the range of a 32-bit integer read as its nearest end, so that int(leadingNumber(t)) and
// float(leadingNumber(t)) always hold the value.
double leadingNumber(const QString& text);

// A strict integer: the whole trimmed text must be one; ok tells whether it was.
int strictInteger(const QString& text, bool* ok);

}  // namespace qx
