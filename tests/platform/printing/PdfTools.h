#pragma once
// Reading back PDF files with the poppler tools: page count and size (pdfinfo), the images
// and their bits per component (pdfimages -list), a page rendered to an image (pdftoppm).

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

namespace qx::test {

struct PdfImageInfo {
  int page = 0;
  int width = 0;
  int height = 0;
  QString type;   // "image", "stencil", ...
  QString color;  // "gray", "rgb", "-" ...
  int bpc = 0;
};

bool pdfToolsPresent();
int pdfPageCount(const QString& path);      // -1 when pdfinfo cannot read it
QSizeF pdfPageSizeInches(const QString& path);
QList<PdfImageInfo> pdfImages(const QString& path);
// Page (1-based) in greyscale at dpi.
QImage pdfPage(const QString& path, int page, int dpi);

}  // namespace qx::test
