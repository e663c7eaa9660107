#pragma once
// Loading a set of log files into the panes, as decisions without a window: the headers
// are opened in order, then every pane's pixels are decoded, and the first file that fails
// decides how the set ends. The workspace tells it what happened and does what it answers.
//
// The first failing file counts: a file of the set failing before it (by index) takes its
// place, one failing after it changes nothing. The panes after it lose their images, even
// those decoded already; its own pane closes (the first or only pane stays, empty); the
// error of a file that failed while decoding is shown once the set has ended.

#include <QList>
#include <QString>

#include <optional>

namespace qx {

// How loading a file, or a set of files, ended.
enum class LoadResult { Loaded, Failed, Cancelled };

// The error of a file that could not be loaded, as the file-opening message shows it.
struct FileLoadError {
  QString path;
  int number = 0;
  QString text;
};

// A pane that closes because its file failed.
struct PaneClosing {
  int pane = -1;           // -1: none
  bool keepEmpty = false;  // the first or only pane stays, without its image
  bool operator==(const PaneClosing&) const = default;
};

// What the workspace does when the set has ended.
struct SetLoadEnd {
  LoadResult result = LoadResult::Loaded;
  QList<int> clearedPanes;                // lose their images and annotations
  PaneClosing closing;                    // the failed file's pane, when still open
  std::optional<FileLoadError> message;   // the error to show
  bool resample = false;                  // bring every pane to the preferred resolution
};

class SetLoad {
 public:
  // A new set starts: nothing failed, nothing agreed.
  void start();
  // Between start() and finish() or cancel().
  bool running() const { return running_; }

  // The header of file i was read: Loaded (it opened), Failed (refused, or it could not be
  // read: its message was shown already) or Cancelled. True: open the next header.
  bool headerEnded(int i, LoadResult how);
  // Every header has been read: whether to ask about bringing different resolutions
  // together (the question itself finds whether they differ).
  bool askResolutions(int files) const { return failedFile_ < 0 && files >= 2; }
  void setResampleAgreed(bool yes) { resample_ = yes; }
  // The pane to close at once after the headers (the file that failed at its header), so
  // that the panes before it are laid out as they stay.
  PaneClosing closingAfterHeaders(int paneCount) const;

  // Pane i's decoding ended. Returns the first pane whose decoding is to stop (the files
  // after a failed one are not loaded), -1 none.
  int decodeEnded(int i, LoadResult how, const FileLoadError& error = {});
  // The user confirmed Esc while the set decodes; stillDecoding[i] for every pane. The
  // load stops at the first pane still decoding, as if the set had been read in order.
  // Returns that pane, from which every pane's decoding stops; -1 none.
  int escConfirmed(const QList<bool>& stillDecoding);
  // The set has ended (every decoding ended or was stopped): what to do with paneCount panes.
  SetLoadEnd finish(int paneCount);
  // Stops without an end: no pane closes, nothing is shown.
  void cancel() { running_ = false; }

  // The file that counts as failed, -1 none.
  int failedFile() const { return failedFile_; }
  LoadResult result() const { return result_; }

 private:
  void noteFailure(int i, LoadResult how, bool paneOpen, std::optional<FileLoadError> message);

  bool running_ = false;
  LoadResult result_ = LoadResult::Loaded;
  int failedFile_ = -1;
  bool failedPaneOpen_ = false;  // its pane closes when the set has ended
  std::optional<FileLoadError> message_;
  bool resample_ = false;
};

}  // namespace qx
