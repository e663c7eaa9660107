#pragma once
// Splicing segments end to end: the segments stacked top to bottom, left-aligned, each
// followed by a white gap, on a white canvas as wide as the widest. Segments are loaded
// one at a time and copied onto the canvas, so at most the canvas and one segment are in
// memory; a 1-bit splice stays 1 bit per pixel.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"

#include <QList>
#include <QString>
#include <QVector>
#include <functional>

namespace qx {

// One segment as the segment list describes it (its file information).
struct SpliceSegment {
  QString path;
  int width = 0;
  int height = 0;
  int bits = 0;
  double dpiX = 0;
  double dpiY = 0;
};

// The arithmetic of a splice: gap_k = gap inches x DPI Y of segment k; the canvas is as
// wide as the widest segment and as high as the sum of (height_k + gap_k), rounded to
// whole pixels after each addition; segment k starts at tops[k]. Depth and resolution are
// those of the first segment; depthsDiffer tells whether any segment has other bits.
struct SplicePlan {
  int width = 0;
  int height = 0;
  QVector<int> tops;
  int bits = 0;
  double dpiX = 0;
  double dpiY = 0;
  bool depthsDiffer = false;
};

SplicePlan planSplice(const QList<SpliceSegment>& segments, double gapInches);

// What the splice asks of its caller while it runs.
struct SpliceHooks {
  // The large-file test of a segment before it is loaded: false stops the splice quietly.
  std::function<bool(const QString& path)> acceptFile;
  // Progress of the copy (percent of all rows); false stops at once (quietly).
  ProgressFn progress;
  // Checked before each segment is placed: true stops the splice quietly (a confirmed Esc).
  std::function<bool()> stopRequested;
};

// The splice stopped without a failure (No to the depth question, a refused file, Esc).
struct SpliceStopped {};

// A failure while a segment was processed: the error and the segment's path.
struct SpliceFailure {
  int number = 0;
  QString text;
  QString path;
};

// Builds the splice at the depth (the plan's, or DEF_BITS when the depths differ and the
// caller agreed). With fixedPalette, or for segments of at most 8 bits, pixels are mapped
// to the canvas's palette; the canvas keeps the first segment's palette when it has the
// splice depth and fixedPalette is off, else the default palette of the depth.
// Throws SpliceStopped or SpliceFailure.
Raster combineFilesEndToEnd(const QList<SpliceSegment>& segments, const SplicePlan& plan, int bits, bool fixedPalette,
                            const SpliceHooks& hooks = {});

// Reads the file information of each file as a splice segment. Throws SpliceFailure for a
// file that cannot be read.
QList<SpliceSegment> spliceSegmentsOf(const QStringList& files);

// The batch form: splices the files with the gap (DEF_BITS when the depths differ, without
// asking) and writes the result to out as PackBits TIFF (format code 87) through a
// temporary file and a rename. A name not ending in .tif or .tiff is refused, and so are
// sizes beyond the machine's memory, before any pixel is read. Returns 0, or writes a
// message to err and returns 1.
int spliceFilesToTiff(const QStringList& files, double gapInches, const QString& out, int defBits, QString& err);

}  // namespace qx
