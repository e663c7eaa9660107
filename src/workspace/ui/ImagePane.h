#pragma once
// One loaded image of the workspace: its image control and its vertical scroll position
// as a fraction, kept across zoom changes. The file path and changed flag live in the
// workspace's file list, entry index + 1.

#include "platform/imaging/view/ImagingControl.h"

namespace qx {

class ImagePane : public ImagingControl {
  Q_OBJECT
 public:
  explicit ImagePane(QWidget* parent = nullptr) : ImagingControl(parent) {}
  float scrollFraction = 0.0f;
};

}  // namespace qx
