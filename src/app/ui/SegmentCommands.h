#pragma once
// The frame's segmentation tools: the four selection modes (vertical and horizontal bands,
// rectangles, free-hand regions), what follows a capture (the segment preview), the
// segment clean-up offered when an image is closed, and the segment window.

#include "imagefiles/ConversionList.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QWidget;

namespace qx {

class CommandRegistry;
class ImageWorkspace;
class Raster;
class SegmentPreviewWindow;
class SegmentWindow;
class SettingsStore;
class ToolCatalogue;
struct AppState;

class SegmentCommands : public QObject {
  Q_OBJECT

 public:
  struct FrameHooks {
    std::function<void(bool)> enableImageCommands;
    std::function<void()> resetMousePointer;
    std::function<bool(const QString&)> isWired;
    std::function<QWidget*()> window;  // parent of the segment windows
  };

  SegmentCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace, SettingsStore& settings,
                  AppState& state,
                  FrameHooks hooks, QObject* parent = nullptr);

  // Entering (mode 0) or leaving (mode 1) a segmentation mode.
  void enableSelectionTools(int mode);
  // What follows a completed capture.
  void showSenderThing();
  // The segment window, modal, opened with the segmentation modes ended.
  void showSegmentWindow();
  // Prints a segment or splice directly; given to both segment windows.
  std::function<void(const Raster&)> printSegment;
  // Opens the file properties window on the file the segment window shows.
  std::function<void(const QString&)> showProperties;
  // Converts plots imported as segments (the frame's conversion window).
  RunConversions runConversions;

 private:
  void segmentationTool(int mode, bool on, const QString& id, const QString& what);

  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  SettingsStore& settings_;
  AppState& state_;
  FrameHooks hooks_;
  QPointer<SegmentPreviewWindow> preview_;
  SegmentWindow* segmentWindow_ = nullptr;
};

}  // namespace qx
