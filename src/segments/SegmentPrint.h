#pragma once
// Printing a segment or splice directly, without preview: the image cut into page-high
// strips at its own vertical scale (one image inch prints as one inch, so a log's depth
// scale does not change), its width optionally shrunk to the printable width.

#include "platform/imaging/Raster.h"

#include <QList>
#include <QRect>
#include <QSizeF>

class QPainter;
class QPagedPaintDevice;

namespace qx {

// One printed page: the rows of the image it takes and where they go on the page, in
// printer pixels from the printable area's top left.
struct SegmentPrintPage {
  int top = 0;   // first image row
  int rows = 0;  // rows of the strip
  QRect target;
};

// The pages of an image on a printable area of printableInches at printer resolution
// dpi (x, y), with the horizontal factor scale (1, or printable width / image width).
// Page i takes rows from R(i-1)+1 to Ri (R = rows a page holds), limited to the image.
QList<SegmentPrintPage> planSegmentPages(const Raster& image, QSizeF printableInches, double dpiX, double dpiY,
                                         double scale);

// How much wider than the printable width the image is, in inches (<= 0: it fits).
double excessWidthInches(const Raster& image, double printableWidthInches);

// Paints the pages onto a paged device (a printer or a PDF writer) whose painter is
// active, a new page before every page after the first; strips are drawn as bands of rows.
void paintSegmentPages(const Raster& image, const QList<SegmentPrintPage>& pages, QPainter& painter,
                       QPagedPaintDevice& device);

}  // namespace qx
