#pragma once
// One loaded image of the workspace: its image control and its vertical scroll position
// as a fraction, kept across zoom changes. The log it shows, with its file and changed
// flag, is its document (ImagingControl::document), which moves with the pane.

#include "platform/imaging/view/ImagingControl.h"

namespace qx {

class ImagePane : public ImagingControl {
  Q_OBJECT
 public:
  explicit ImagePane(QWidget* parent = nullptr) : ImagingControl(parent) {}
  float scrollFraction = 0.0f;
};

}  // namespace qx
