#include "workspace/SetLoad.h"

namespace qx {

void SetLoad::start() {
  *this = SetLoad();
  running_ = true;
}

void SetLoad::noteFailure(int i, LoadResult how, bool paneOpen, std::optional<FileLoadError> message) {
  if (failedFile_ >= 0 && failedFile_ <= i) return;
  failedFile_ = i;
  result_ = how == LoadResult::Cancelled ? LoadResult::Cancelled : LoadResult::Failed;
  failedPaneOpen_ = paneOpen;
  message_ = std::move(message);
}

bool SetLoad::headerEnded(int i, LoadResult how) {
  if (how == LoadResult::Loaded) return true;
  // A file refused or failing at its header showed its message already; its pane closes
  // at once, and the files after it are not opened.
  noteFailure(i, how, false, std::nullopt);
  return false;
}

PaneClosing SetLoad::closingAfterHeaders(int paneCount) const {
  if (failedFile_ < 0) return {};
  if (failedFile_ == 0 || paneCount == 1) return {0, true};
  return {failedFile_, false};
}

int SetLoad::decodeEnded(int i, LoadResult how, const FileLoadError& error) {
  if (how == LoadResult::Loaded) return -1;
  // A cancelled decoding shows no message.
  noteFailure(i, how, true, how == LoadResult::Failed ? std::optional<FileLoadError>(error) : std::nullopt);
  return i + 1;
}

int SetLoad::escConfirmed(const QList<bool>& stillDecoding) {
  const int i = int(stillDecoding.indexOf(true));
  if (i < 0) return -1;
  noteFailure(i, LoadResult::Cancelled, true, std::nullopt);
  return i;
}

SetLoadEnd SetLoad::finish(int paneCount) {
  running_ = false;
  SetLoadEnd end;
  if (failedFile_ < 0) {
    result_ = LoadResult::Loaded;
    end.resample = resample_;
    return end;
  }
  end.result = result_;
  // The images before the failed file stay usable; those after it go, even when decoded.
  for (int j = failedFile_ + 1; j < paneCount; ++j) end.clearedPanes.append(j);
  // A pane whose file failed at its header closed already.
  if (failedPaneOpen_) {
    if (failedFile_ == 0 || paneCount == 1)
      end.closing = {0, true};
    else if (failedFile_ < paneCount)
      end.closing = {failedFile_, false};
  }
  end.message = message_;
  return end;
}

}  // namespace qx
