#pragma once
// The frame as the workspace sees it in the benchmarks: everything is accepted and
// ignored. The view modes (fit to width, scroll lock) are the workspace's own, set on it
// by each benchmark.

#include "workspace/WorkspaceHost.h"

namespace qxbench {

class BenchHost : public qx::WorkspaceHost {
 public:
  BenchHost(int width, int height) : width_(width), height_(height) {}

  void setFrameCaption(const QString&) override {}
  void setStatusVisible(bool) override {}
  void setStatusProgress(int, bool) override {}
  void setStatusCaption(const QString&) override {}
  bool showStatusLineChecked() const override { return false; }
  void enableImageCommands(bool) override {}
  void setToolEnabled(const QString&, bool) override {}
  void clearSegmentationModes() override {}
  void setSaveAllVisible(bool) override {}
  void setMultiImageToolsVisible(bool) override {}
  bool panWindowChecked() const override { return false; }
  void setPanWindowChecked(bool) override {}
  QRect frameRect() const override { return {0, 0, width_, height_}; }
  void showPaneMenu(const QPoint&) override {}
  bool printPreviewOpen() const override { return false; }
  int menuBarHeight() const override { return 19; }

 private:
  int width_;
  int height_;
};

}  // namespace qxbench
