/*
 * Gives each test a shown workspace with its own settings file and scripted prompts, writes
 * pattern TIFFs into the temporary folder, loads sets and waits for them, and reports what each
 * pane shows; SetUp builds the settings before the workspace that is given them, and TearDown
 * destroys in reverse order.
 */
#include "WorkspaceFixture.h"

#include "platform/settings/PathHelpers.h"
#include "platform/imaging/codecs/ImageFileIO.h"

namespace qx::test {

void WorkspaceFixture::SetUp() {
  settings = std::make_unique<SettingsStore>(dir.file("settings.ini"));
  prompts = std::make_unique<ScopedScriptedPrompts>();
  ws = std::make_unique<ImageWorkspace>(*settings, state, host);
  ws->resize(900, 600);
  ws->show();
}

void WorkspaceFixture::TearDown() {
  ws.reset();
  prompts.reset();
  settings.reset();
}

QString WorkspaceFixture::makeImage(const QString& name, int width, int height, int bits, double dpi) {
  const QString path = dir.file(name);
  // 1-bit images are saved as G4, deeper ones as PackBits.
  const int format = bits == 1 ? FileFormat::TiffG4 : FileFormat::TiffPackBits;
  imageio::save(patternRaster(width, height, bits, dpi), path, format, bits);
  return path;
}

int WorkspaceFixture::loadSet(const QStringList& paths) {
  ws->setFolder(dir.path());
  ws->fillCrd(paths);
  // Waiting first means the pane count returned is that of the finished load.
  ws->waitForSetLoad();
  return ws->paneCount();
}

QStringList WorkspaceFixture::shownNames() const {
  QStringList out;
  for (int i = 0; i < ws->paneCount(); ++i)
    out << (ws->pane(i)->hasImage() ? fileNameOf(ws->pane(i)->document()->path()) : QStringLiteral("-"));
  return out;
}

}  // namespace qx::test
