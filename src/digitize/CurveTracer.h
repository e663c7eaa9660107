#pragma once
// Follows one curve of a log track down (or up) the image, row by row, from a start point.
//
// Each row of the track is read as runs of ink (dark pixels). Long vertical lines (track
// borders, solid grid lines, a little skewed too: columns inked down long unbroken
// stretches in most of a block's rows, which a curve swinging across the track from row
// to row is not) are taken out block by block, and a run that spans nearly the whole
// track (a depth line, or the pieces of a skewed one) hides the curve for that row.
//
// Two passes go down the rows together. The follower keeps a course: the straight line
// through the last few rows where the curve was clearly seen; it takes the run that
// touches the one before or lies where the course leads, and holds its curve where
// another crosses or lies against it. The path finder then finds, by dynamic programming
// over the rows, the cheapest path from the start: rows on ink cost nothing, rows on
// paper cost one, going along a row costs a little over ink and more over paper, and
// leaving the course costs a little; specks (dust on a scan, a dotted grid line's dots:
// ink smaller than a pen that touches no other) count as paper. So the path keeps to ink
// that hangs together,
// bridges dash and dot gaps and scanner gaps the shortest way, and follows a curve that
// swings across the track between samples, where a course alone is lost. Each row is
// placed from the runs the path takes there and on the rows either side (the middle of
// what they share, or the outer end where the curve turns); short gaps between ink are
// bridged along a straight line, long ones are missing, and so are rows where the path
// meets ink only here and there (a grid line's dots in a track without its curve). A
// pinned point lets the path through it only, which mends the rows before it as well.
//
// A scan fed in askew moves the track's border lines, and the curve with them: the borders
// are found near where the scale puts the track's edges and followed from block to block
// of rows, the track is read between them, and the trace keeps how far they drifted, so
// that values are read against the track's own edges.
//
// A plotted curve is straight from one sample to the next. When the depths to be read are
// the plot's own samples, the columns there are fitted so that the pen drawn along the
// line through them covers the ink the path found, row by row: that reads a turn where
// the samples lie a row or two apart and the tip falls between rows, and carries the
// lines of a dashed curve on into the gaps where it turns. When the line cannot account
// for the ink (the curve turns between the depths read: another step, or an analogue
// curve), the trace stays as read row by row. Pinned points are corners of the line.
//
// Known limits: where the dash gap of a dashed curve falls on a solid curve crossing it,
// the path may go on along the solid one (a pinned point puts it back).
//
// The pieces, each in its own file: the track's rows and the drift of its edges
// (TrackRows), the follower (Follower), the path finder and the placing of its path
// (PathFinder), and the fit through the sample rows (SampleFit); this file ties them
// together.

#include "digitize/InkRows.h"
#include "digitize/Trace.h"
#include "platform/imaging/Progress.h"

namespace qx::digitize {

// Traces the curve. Throws AppError(Cancelled) when the progress callback asks to stop.
// An automatic start takes, among the runs of ink near the start row, the one whose
// trace finds the curve in the most rows.
Trace traceCurve(const InkRows& image, const TraceRequest& request, const ProgressFn& progress = {});

}  // namespace qx::digitize
