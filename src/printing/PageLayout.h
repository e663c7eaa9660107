#pragma once
// How the images of a print set go onto printed pages: the scale, the left margin, the
// page-high strips that continue on the next page, the vertical alignment of images
// scrolled to different depths, the page counts and the summary line. The one object that
// draws a page; the preview, the printer and the batch print all call it.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/RowSource.h"
#include "platform/printing/PageFigures.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;

namespace qx {

class PrintDocument;

// One image of the print set.
struct PrintedImage {
  Raster image;       // shares the pane's pixels
  QString wellName;   // comment 3 of its file
  // The display top in image rows: 0 when the first row is at the top of the view,
  // negative when the image is scrolled down.
  int displayTop = 0;
  // When set, the rows are taken from here band by band instead of from image (a file
  // printed without being loaded whole).
  std::shared_ptr<RowSource> rows;
};

// Size options of the print window.
struct PrintOptions {
  enum Size { FullSize = 0, HalfSize = 1, ScaleTo = 3 };
  int size = FullSize;
  double percent = 100;  // ScaleTo
  bool fitToWidth = false;
  double leftMargin = 0;  // inches
};

class PageLayout {
 public:
  PageLayout(QList<PrintedImage> images, const PrintOptions& options, const PageFigures& page);

  // The option code and factor of the size options (Full 0 / 1, Half 1 / 0.5, Scale To
  // 3 / percent / 100).
  static int sizeCode(const PrintOptions& options, double* factor = nullptr);

  const PageFigures& page() const { return page_; }
  const PrintOptions& options() const { return options_; }
  int imageCount() const { return int(images_.size()); }
  const PrintedImage& image(int p) const { return images_[p]; }
  // Where the rows of image p come from: its own rows, or its raster.
  RowSource& source(int p) const { return *sources_[p]; }

  double sfX() const { return sfX_; }
  double sfY() const { return sfY_; }
  // Rows image p starts below the top of its first page.
  int offset(int p) const { return offsets_[p]; }
  // The printed height of the set in whole inches.
  int maxImageHeight() const { return height_; }
  // Pages of the page range lists and the summary line.
  int rangePageCount() const { return rangePages_; }
  // Pages of the print run and the preview.
  int pageCount() const { return pages_; }
  int rowsPerPage(int p) const { return rows_[p]; }
  // Total printed width W, the part beyond the printable width E (<= 0 when it fits).
  double totalWidth() const { return width_; }
  double overflow() const { return width_ - page_.printableWidthIn(); }

  QString summaryLine() const;
  // " " when the set fits the printable width, else E + " in. TOO WIDE!".
  QString tooWideCaption() const;

  // The part of image p on a page, and where it goes (inches from the top left of the
  // printable area).
  struct Strip {
    int image = -1;
    int top = 0;   // first row
    int rows = 0;
    QRectF place;  // inches
    bool caption = false;  // the well name line goes below it
  };
  QList<Strip> strips(int page) const;

  // Draws page (1-based) onto a painter whose origin is the printable area's top left,
  // at dpiX x dpiY device pixels per inch. previewDpi above 0 draws a page to be looked at
  // on screen: images with more pixels than that per inch of paper are drawn as pictures
  // of fewer pixels (at least previewDpi; 1-bit ones in grey), not at full resolution.
  void drawPage(QPainter& painter, int page, double dpiX, double dpiY, double previewDpi = 0) const;
  // Draws pages first..last into a started document, a new page before each after the
  // first. Returns the pages done; progress may stop it (AppError Cancelled).
  int print(PrintDocument& doc, int first, int last, const ProgressFn& progress = {}) const;

  // The line written below each image's last strip.
  static QString captionText(const QString& wellName);

 private:
  QList<PrintedImage> images_;
  QVector<std::shared_ptr<RowSource>> sources_;
  PrintOptions options_;
  PageFigures page_;
  double sfX_ = 1;
  double sfY_ = 1;
  QVector<int> offsets_;
  QVector<int> rows_;
  int height_ = 0;
  int rangePages_ = 1;
  int pages_ = 1;
  double width_ = 0;
};

}  // namespace qx
