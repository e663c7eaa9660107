// quorlex_mksamples <outdir>: renders the bundled sample log images into the folder.

#include "SampleSet.h"
#include "platform/core/AppError.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
  // Drawing text needs a GUI application but never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: quorlex_mksamples <outdir>\n");
    return 2;
  }
  const QString folder = args[1];
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "quorlex_mksamples: cannot create %s\n", qPrintable(folder));
    return 1;
  }
  int failures = 0;
  for (const qx::SampleSpec& spec : qx::SampleSet::samples()) {
    try {
      qx::SampleSet::write(spec, folder);
    } catch (const qx::AppError& e) {
      std::fprintf(stderr, "quorlex_mksamples: %s: %s (%d)\n", qPrintable(spec.output), e.what(), e.number());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
