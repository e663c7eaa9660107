/*
 * Helpers that run an installed tool and capture its output, and that write a 24 x 16 pattern
 * image with given comment fields.
 */
#include "InterpretationTestSupport.h"

#include "support/TestSupport.h"

#include <QProcess>

namespace qx::test {

QString runProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  // Waits at most 60 seconds.
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAll());
}

void writeImage(const QString& path, int format, int bits, const imageio::CommentFields& comments) {
  imageio::SaveOptions options;
  options.comments = comments;
  imageio::save(patternRaster(24, 16, bits), path, format, bits, options);
}

}  // namespace qx::test
