#pragma once
// Reading an image file's depth registration without a window, for batch forms and
// background work: the two-point index of its comments and the pairs stored with it.

#include "interpretation/DepthIndex.h"
#include "interpretation/DepthRegistration.h"

#include <QString>

namespace qx {

struct StoredDepth {
  DepthIndex index;                // the two-point index of the comments (may be unset)
  DepthRegistration registration;  // the stored pairs, else the index's two picks, else empty
  QString error;                   // why the file's comments could not be read
  bool ok() const { return error.isEmpty(); }
};

// The file's depth registration as the workspace reads it. imageHeight unsets picks whose
// row lies outside the image, as the workspace does.
StoredDepth readStoredDepth(const QString& imagePath, int imageHeight);

}  // namespace qx
