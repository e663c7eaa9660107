// The depth index as stored in an image's comment field (the TIFF tag text): decoding the
// stored bytes, reading the index with and without an image height, writing it back and
// mapping rows and depths through it.

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "platform/imaging/DepthIndex.h"
#include "platform/imaging/codecs/FileText.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = qx::imageio::textFromFile(qx::fuzz::bytesOf(data, size));
  for (int height : {0, 1, 120000}) {
    const qx::DepthIndex index = qx::depthIndexFromText(text, height);
    qx::depthIndexFromText(index.toText(), height);
    qx::depthIndexInOrder(index);
    for (double v : {0.0, 1.0, 1e6, -1e6}) {
      if (const auto row = index.rowOfDepth(v)) (void)qx::depthText(*row);
      if (const auto depth = index.depthOfRow(v)) (void)qx::depthText(*depth);
    }
  }
  return 0;
}
