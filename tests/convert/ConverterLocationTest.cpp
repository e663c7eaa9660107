// Finding the converter library: the registered folder, the "/bin" to "/lib" rule and the
// library shipped with the program.

#include "convert/ConverterLocation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(ConverterLocation, RegisteredFolderBinRuleAndShippedLibrary) {
  test::TempFolder root;
  const QString base = root.path();
  for (const char* folder : {"/pw/bin", "/pw/lib", "/other/bin", "/plain", "/shipped", "/withlib/bin"})
    QDir().mkpath(base + QLatin1String(folder));
  for (const char* lib : {"/pw/lib/", "/shipped/", "/withlib/bin/"})
    test::writeBytes(base + QLatin1String(lib) + kConverterLibraryName, "lib");

  const QStringList shipped{base + "/nothing", base + "/shipped"};
  const struct {
    QString registered;
    QString expected;
  } cases[] = {
      {{}, base + "/shipped/"},                                   // nothing registered
      {base + "/withlib/bin/", base + "/withlib/bin/"},           // the library is there
      {base + "/withlib/bin", base + "/withlib/bin/"},            // a "/" is added
      {base + "/pw/bin/", base + "/pw/lib/"},                     // bin without it: lib beside
      {base + "/pw/bin", base + "/pw/lib/"},
      {base + "/plain/", base + "/plain/"},                       // no "/bin": taken as it is
      {base + "/other/bin/", base + "/shipped/"},                 // neither: the shipped one
  };
  for (const auto& c : cases)
    EXPECT_EQ(findConverterLibrary(c.registered, shipped), c.expected) << c.registered.toStdString();
  EXPECT_EQ(findConverterLibrary(base + "/other/bin/", {base + "/nothing"}), QString());
}

TEST(ConverterLocation, ReadsTheSystemWideSetting) {
  {
    QSettings system(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Tarvek"), QStringLiteral("Plotwise"));
    system.setValue(QStringLiteral("Path"), QStringLiteral(" /opt/plotwise/ "));
  }
  EXPECT_EQ(registeredConverterPath(), QStringLiteral("/opt/plotwise/"));
  {
    QSettings system(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Tarvek"), QStringLiteral("Plotwise"));
    system.remove(QStringLiteral("Path"));
  }
  EXPECT_EQ(registeredConverterPath(), QString());
}

}  // namespace
}  // namespace qx
