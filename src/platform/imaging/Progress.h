#pragma once
#include "platform/core/AppError.h"

#include <QString>

#include <functional>

namespace qx {

// Called with the percent done (0..100) during a long image operation. Returning false
// asks the operation to stop; it then throws AppError(ErrorCode::Cancelled).
using ProgressFn = std::function<bool(int percent)>;

// Reports progress every few thousand rows without flooding the callback.
class ProgressReporter {
 public:
  ProgressReporter(const ProgressFn& fn, long long total) : fn_(fn), total_(total > 0 ? total : 1) {}
  // Returns false when the callback asked to stop.
  bool update(long long done) {
    if (!fn_) return true;
    int percent = static_cast<int>(done * 100 / total_);
    if (percent == last_) return true;
    last_ = percent;
    return fn_(percent);
  }
  bool start() { return fn_ ? fn_(0) : true; }
  // Reports and throws AppError(ErrorCode::Cancelled) with the given text when asked to stop.
  void checkCancelled(long long done, const QString& text = QStringLiteral("Operation cancelled")) {
    if (!update(done)) throw AppError(ErrorCode::Cancelled, text);
  }

 private:
  const ProgressFn& fn_;
  long long total_;
  int last_ = -1;
};

}  // namespace qx
