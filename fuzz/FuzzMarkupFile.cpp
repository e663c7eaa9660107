// Log markup files (.lmu): reading, writing what was read and reading it again, and
// drawing the table onto a small 1-bit log. The text written from a table read back must
// be a fixed point after one round (a second round changes nothing); drawing must end.

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "markup/LmuFile.h"
#include "markup/MarkupRenderer.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qx::fuzz::startGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qx::markup;
  const LmuReadResult first = parseLmuText(qx::fuzz::bytesOf(data, size));
  const QByteArray text2 = lmuText(first.table);
  const LmuReadResult second = parseLmuText(text2);
  if (second.status != LmuReadResult::Status::Loaded || second.table.size() != first.table.size()) __builtin_trap();
  const QByteArray text3 = lmuText(second.table);
  if (lmuText(parseLmuText(text3).table) != text3) __builtin_trap();

  qx::Raster log(160, 400, 1);
  log.fill(qRgb(255, 255, 255));
  log.setResolution(20, 20);
  MarkupUndo undo;
  const qx::DepthIndex index{10, 1000, 390, 1100};
  MarkupRenderer().drawMarkup(log, index, first.table.mid(0, 200), &undo);
  undo.restore(log);
  return 0;
}
