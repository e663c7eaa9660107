#pragma once
// One print document on a printer: started when made, pages added with newPage(), ended
// by finish() or, when a failure leaves it early, by the destructor. Failures are
// AppErrors: the document cannot start (FileAccess for a PDF file that cannot be written,
// else PrintRender), the printer refuses a page (PrintRender).

#include <QPainter>

class QPrinter;

namespace qx {

class PrintDocument {
 public:
  explicit PrintDocument(QPrinter& printer);
  ~PrintDocument();
  PrintDocument(const PrintDocument&) = delete;
  PrintDocument& operator=(const PrintDocument&) = delete;

  QPainter& painter() { return painter_; }
  void newPage();
  // Throws PrintRender when the printer has failed since the last check.
  void checkPainter();
  // Ends the document; throws when the printer reports a failure at the end.
  void finish();

 private:
  QPrinter& printer_;
  QPainter painter_;
  bool ended_ = false;
};

}  // namespace qx
