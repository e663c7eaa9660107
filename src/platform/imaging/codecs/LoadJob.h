#pragma once
// Loading page 1 of a TIFF of strips without waiting for it: open() reads the header and
// makes the raster at full size (depth, palette and resolution set, pixels still blank),
// start() hands the strips to the shared decoding threads, those of a chosen band of rows
// first, and the caller shows the rows as they become ready. Several jobs run at once:
// the first bands of every job started go ahead of the remaining strips of all of them.
//
// The raster is shared with the caller from the start. Worker threads write only rows
// that are not ready yet and the caller reads only rows that are ready, so neither waits
// for the other; a row is ready once rowsReady() says so. When the job has ended the
// workers hold nothing any more: wait() returns only after that.

#include "platform/imaging/FileFormat.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/codecs/ImageFileIO.h"

#include <QString>
#include <functional>
#include <memory>

namespace qx::imageio {

class LoadJob {
 public:
  // Reads the header of path and allocates the raster. Returns null when the file is not
  // a TIFF decoded strip by strip (JPEG, BMP, tiles, colour models read through RGBA...):
  // such files are loaded with imageio::load(). Throws AppError as imageio::load() does
  // for a file that cannot be loaded at all (LZW, invalid size, unsupported layout, no
  // memory, no access).
  static std::shared_ptr<LoadJob> open(const QString& path);
  // The same for a file whose header was read (readFileHeader): only the decoding handles
  // open the file again.
  static std::shared_ptr<LoadJob> open(const FileHeader& header);
  ~LoadJob();
  LoadJob(const LoadJob&) = delete;
  LoadJob& operator=(const LoadJob&) = delete;

  const QString& path() const { return path_; }
  // The raster being filled; pixels of rows not ready yet are blank or half written.
  const Raster& raster() const;
  // Format, size, depth and resolution of the file, as queryFileInfo() gives them.
  const FileInfo& info() const { return info_; }
  int height() const;

  // Called on a worker thread after strips were decoded and once when the job has ended.
  // It must be quick and safe to call from any thread; setNotify({}) waits until no call
  // is running any more, so that nothing calls it afterwards.
  void setNotify(std::function<void()> notify);

  // Queues the strips: those holding rows firstRow..endRow-1 ahead of the rest, which
  // follow from the top. Called once. With holdRest the rest waits for startRest(), so
  // that the rows in view can be painted before the other strips take the processors.
  void start(int firstRow, int endRow, bool holdRest = false);
  void startRest() const;
  // The strips not decoded yet are skipped; the job ends soon after with Cancelled.
  void cancel();
  // Blocks until the job has ended (at once when it never started); strips held back
  // are queued first.
  void wait() const;

  bool started() const;
  bool finished() const;
  // Every row of top..end-1 is decoded (end is clipped to the image).
  bool rowsReady(int top, int end) const;
  long long rowsDone() const;

  // After the job ended: 0 when every row was decoded, else the error number (Cancelled
  // when it was cancelled, CorruptFile for damaged data, ...) and its text.
  int errorNumber() const;
  QString errorText() const;

 public:
  struct State;  // shared with the decoding threads

 private:
  explicit LoadJob(const QString& path);
  // The file is a TIFF; info, when known, is what its header said.
  static std::shared_ptr<LoadJob> open(const QString& path, const FileInfo* info);

  QString path_;
  FileInfo info_;
  std::shared_ptr<State> state_;
};

}  // namespace qx::imageio
