/*
 * Decodes page 1 of a TIFF made of strips on a thread pool shared by all jobs, filling one raster
 * that the caller reads while it is being written. open() builds the State: the header handle, the
 * layout, the full-size raster and the decoder. start() cuts the strips into batches and queues
 * the batches in view first. Each batch takes a TIFF handle from State's pool, decodes its strips,
 * marks each one in stripDone and adds its rows to rowsDone. The last batch to finish, counted
 * down under m, drops the raster, decoder and handles, sets ended and wakes wait(); the first
 * error reported through fail() is the one kept.
 */
#include "platform/imaging/codecs/LoadJob.h"

#include "platform/core/AppError.h"
#include "platform/imaging/codecs/FormatProbe.h"
#include "platform/imaging/codecs/TiffDecoder.h"
#include "platform/imaging/codecs/TiffHandle.h"
#include "platform/imaging/codecs/TiffReader.h"

#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace qx::imageio {

namespace {
// A batch of strips holds about this many rows: small enough that the first rows of a
// view come quickly, large enough that handing batches out costs nothing worth measuring.
constexpr uint32_t kBatchRows = 1024;

// The decoding threads every job shares: one per core.
QThreadPool& decodingThreads() {
  // A function-local static is initialised once, thread-safely, so every job queues onto this one
  // pool.
  static QThreadPool pool;
  static const bool configured = [] {
    pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    // Idle threads exit after five seconds.
    pool.setExpiryTimeout(5000);
    return true;
  }();
  Q_UNUSED(configured);
  return pool;
}

}  // namespace

// Owned through shared_ptr by the job and by every queued task, so it stays alive while batches
// run after the LoadJob is gone.
struct LoadJob::State {
  QString path;
  // open() also puts this handle in freeHandles, so the first batch decodes with it and no new
  // file is opened.
  std::unique_ptr<TiffHandle> header;  // the first decoding handle too
  TiffLayout layout;
  Raster raster;  // held while strips are decoded, dropped when the job ends
  ProgressFn noProgress;
  std::unique_ptr<TiffDecoder> decoder;
  uint32_t rowsPerStrip = 1;
  uint32_t strips = 0;
  // One flag per strip. Workers store it with release and rowsReady loads it with acquire, so the
  // rows of a strip seen as done are visible to the reader.
  std::unique_ptr<std::atomic<bool>[]> stripDone;
  std::atomic<long long> rowsDone{0};
  std::atomic<bool> cancelled{false};

  mutable std::mutex m;
  mutable std::condition_variable endedCv;
  bool started = false;
  bool ended = false;
  // start() sets this to the number of batches, held-back ones included, so the job cannot end
  // while batches are still held.
  int outstanding = 0;  // batches queued or held back, not yet run
  std::vector<std::pair<uint32_t, uint32_t>> heldBack;  // batches out of view, until startRest()
  int errorNumber = 0;
  QString errorText;
  // Owns every extra handle; freeHandles points into it or at header.
  std::vector<std::unique_ptr<TiffHandle>> handles;  // every handle opened
  std::vector<TiffHandle*> freeHandles;

  // A separate mutex, so the callback never runs under m. setNotify takes the same mutex, which
  // makes it wait for a running call.
  std::mutex notifyMutex;
  std::function<void()> notify;

  void callNotify() {
    std::lock_guard lock(notifyMutex);
    if (notify) notify();
  }

  // Only the first error is kept. Setting cancelled makes the other workers stop at their next
  // strip.
  void fail(int number, const QString& text) {
    std::lock_guard lock(m);
    if (errorNumber == 0) {
      errorNumber = number;
      errorText = text;
    }
    cancelled = true;
  }

  // Reuses a free handle if there is one, else opens a new one outside the lock; opening can throw
  // AppError, which decodeStrips catches.
  TiffHandle* takeHandle() {
    {
      std::lock_guard lock(m);
      if (!freeHandles.empty()) {
        TiffHandle* h = freeHandles.back();
        freeHandles.pop_back();
        return h;
      }
    }
    auto h = std::make_unique<TiffHandle>(path, "r");
    readTiffLayout(*h);  // the same output settings (JPEG colour mode) as the header's handle
    std::lock_guard lock(m);
    handles.push_back(std::move(h));
    return handles.back().get();
  }

  void giveHandle(TiffHandle* h) {
    std::lock_guard lock(m);
    freeHandles.push_back(h);
  }

  // A cancelled batch decodes nothing but still counts down outstanding, so a cancelled job still
  // ends.
  void runBatch(uint32_t first, uint32_t end) {
    if (!cancelled) decodeBatch(first, end);
    bool last = false;
    {
      std::lock_guard lock(m);
      last = --outstanding == 0;
      if (last) {
        // A cancellation with no earlier error is reported as Cancelled.
        if (cancelled && errorNumber == 0) {
          errorNumber = ErrorCode::Cancelled;
          errorText = QStringLiteral("Loading was cancelled");
        }
        // The workers let go of the pixels and the file before anyone is told.
        raster = Raster();
        decoder.reset();
        freeHandles.clear();
        handles.clear();
        header.reset();
        ended = true;
      }
    }
    // Waiters are woken after m is released.
    if (last) endedCv.notify_all();
    callNotify();
  }

  // Running out of memory while decoding is turned into an OutOfMemory error on the job.
  void decodeBatch(uint32_t first, uint32_t end) {
    try {
      decodeStrips(first, end);
    } catch (const std::bad_alloc&) {
      fail(ErrorCode::OutOfMemory, QStringLiteral("Not enough memory to load %1").arg(QFileInfo(path).fileName()));
    }
  }

  void decodeStrips(uint32_t first, uint32_t end) {
    TiffHandle* h = nullptr;
    try {
      h = takeHandle();
    } catch (const AppError& e) {
      fail(e.number(), e.text());
      return;
    }
    std::vector<uchar> buffer;
    std::string error;
    h->clearMessages();
    // Cancellation is checked between strips, so a strip already being decoded finishes first.
    for (uint32_t s = first; s < end && !cancelled; ++s) {
      // Damage the decoder only reported, while still giving rows, refuses the image too.
      const bool decoded = decoder->decodeStrip(*h, s, buffer, error);
      if (!decoded || !h->damage().isEmpty()) {
        // A strip that decoded but left damage messages is reported with those messages; a failed
        // strip is reported with the handle's last error.
        const AppError e = TiffDecoder::damagedError(path, decoded ? h->damage() : h->lastError());
        fail(e.number(), e.text());
        break;
      }
      stripDone[s].store(true, std::memory_order_release);
      // The last strip may be short: with height 100 and 16 rows per strip, strip 6 starts at row
      // 96 and adds min(16, 4) = 4 rows.
      const long long top = (long long)s * rowsPerStrip;
      rowsDone += std::min<long long>(rowsPerStrip, layout.height - top);
    }
    giveHandle(h);
  }
};

LoadJob::LoadJob(const QString& path) : path_(path), state_(std::make_shared<State>()) { state_->path = path; }

// Clearing the callback waits for any running call, so no call reaches this job's callback
// afterwards, even while workers still hold State.
LoadJob::~LoadJob() {
  cancel();
  setNotify({});
}

std::shared_ptr<LoadJob> LoadJob::open(const QString& path) {
  if (probeContainer(path) != Container::Tiff) return nullptr;
  return open(path, nullptr);
}

std::shared_ptr<LoadJob> LoadJob::open(const FileHeader& header) {
  if (!header.isTiff()) return nullptr;
  return open(header.path, &header.info);
}

std::shared_ptr<LoadJob> LoadJob::open(const QString& path, const FileInfo* info) {
  std::shared_ptr<LoadJob> job(new LoadJob(path));
  State& s = *job->state_;
  s.header = std::make_unique<TiffHandle>(path, "r");
  s.layout = checkedTiffLayout(*s.header, path);
  // Layouts other than Direct, and tiled files, return null.
  if (s.layout.kind != TiffLayout::Direct || s.layout.tiled) return nullptr;
  job->info_ = info ? *info : tiffFileInfo(*s.header, path);
  // The raster is allocated at full size before anything is queued.
  s.raster = Raster(s.layout.width, s.layout.height, s.layout.bits);  // throws OutOfMemory before any decoding
  s.raster.setResolution(job->info_.xRes, job->info_.yRes);
  if (s.layout.bits <= 8) s.raster.setPalette(tiffPalette(*s.header, s.layout));
  s.decoder = std::make_unique<TiffDecoder>(path, *s.header, s.layout, s.raster, s.noProgress);
  if (!s.decoder->prepareStrips()) return nullptr;
  s.rowsPerStrip = s.decoder->rowsPerStrip();
  // Rounds up: 100 rows at 16 rows per strip gives 7 strips. The qint64 keeps the sum from
  // overflowing.
  s.strips = uint32_t((qint64(s.layout.height) + s.rowsPerStrip - 1) / s.rowsPerStrip);
  s.stripDone = std::make_unique<std::atomic<bool>[]>(s.strips);
  for (uint32_t i = 0; i < s.strips; ++i) s.stripDone[i].store(false, std::memory_order_relaxed);
  s.freeHandles.push_back(s.header.get());
  return job;
}

const Raster& LoadJob::raster() const { return state_->raster; }
int LoadJob::height() const { return state_->layout.height; }

void LoadJob::setNotify(std::function<void()> notify) {
  std::lock_guard lock(state_->notifyMutex);
  state_->notify = std::move(notify);
}

namespace {
// The task captures the shared_ptr, so State outlives the job until the task has run.
void queueBatch(const std::shared_ptr<LoadJob::State>& state, uint32_t first, uint32_t end, int priority) {
  decodingThreads().start([state, first, end] { state->runBatch(first, end); }, priority);
}
}  // namespace

void LoadJob::start(int firstRow, int endRow, bool holdRest) {
  State& s = *state_;
  // With 16 rows per strip a batch holds 64 strips. Strips of 1024 rows or more give one strip per
  // batch.
  const uint32_t perBatch = qMax<uint32_t>(1, kBatchRows / s.rowsPerStrip);
  // Rows 500..700 at 16 rows per strip give strips 31 up to 44 (exclusive). These cover rows
  // 496..703. Because endRow is at least firstRow + 1, at least one strip is chosen.
  const uint32_t firstStrip = uint32_t(qBound(0, firstRow, s.layout.height - 1)) / s.rowsPerStrip;
  const uint32_t endStrip =
      qMin<uint32_t>(s.strips, (uint32_t(qBound(firstRow + 1, endRow, s.layout.height)) + s.rowsPerStrip - 1) / s.rowsPerStrip);
  struct Batch {
    uint32_t first, end;
    int priority;
  };
  std::vector<Batch> batches;
  // The batches in view get priority 1, and the strips above and then below the view get 0. The
  // pool runs higher priorities first across all jobs.
  for (uint32_t b = firstStrip; b < endStrip; b += perBatch) batches.push_back({b, qMin(endStrip, b + perBatch), 1});
  for (uint32_t b = 0; b < firstStrip; b += perBatch) batches.push_back({b, qMin(firstStrip, b + perBatch), 0});
  for (uint32_t b = endStrip; b < s.strips; b += perBatch) batches.push_back({b, qMin(s.strips, b + perBatch), 0});
  std::vector<Batch> now;
  {
    std::lock_guard lock(s.m);
    // Any call after the first returns without queueing anything.
    if (s.started) return;
    s.started = true;
    s.outstanding = int(batches.size());
    for (const Batch& b : batches) {
      if (holdRest && b.priority == 0)
        s.heldBack.emplace_back(b.first, b.end);
      else
        now.push_back(b);
    }
  }
  // Batches are queued after m is released.
  for (const Batch& b : now) queueBatch(state_, b.first, b.end, b.priority);
}

void LoadJob::startRest() const {
  std::vector<std::pair<uint32_t, uint32_t>> rest;
  {
    std::lock_guard lock(state_->m);
    // The swap empties heldBack, so a second call, or a call on a job started without holdRest,
    // queues nothing.
    rest.swap(state_->heldBack);
  }
  for (const auto& [first, end] : rest) queueBatch(state_, first, end, 0);
}

void LoadJob::cancel() { state_->cancelled = true; }

void LoadJob::wait() const {
  // Queues the held-back batches first; otherwise outstanding would never reach zero and the wait
  // would not end.
  startRest();
  std::unique_lock lock(state_->m);
  // A job that was never started returns at once.
  if (!state_->started) return;
  state_->endedCv.wait(lock, [this] { return state_->ended; });
}

bool LoadJob::started() const {
  std::lock_guard lock(state_->m);
  return state_->started;
}

bool LoadJob::finished() const {
  std::lock_guard lock(state_->m);
  return state_->ended;
}

bool LoadJob::rowsReady(int top, int end) const {
  const State& s = *state_;
  top = qMax(0, top);
  end = qMin(end, s.layout.height);
  if (end <= top) return true;
  // Checks every strip touching the rows: rows 500..700 at 16 rows per strip check strips 31 to
  // 43.
  for (uint32_t i = uint32_t(top) / s.rowsPerStrip, last = uint32_t(end - 1) / s.rowsPerStrip; i <= last; ++i)
    if (!s.stripDone[i].load(std::memory_order_acquire)) return false;
  return true;
}

long long LoadJob::rowsDone() const { return state_->rowsDone.load(); }

int LoadJob::errorNumber() const {
  std::lock_guard lock(state_->m);
  return state_->errorNumber;
}

QString LoadJob::errorText() const {
  std::lock_guard lock(state_->m);
  return state_->errorText;
}

}  // namespace qx::imageio
