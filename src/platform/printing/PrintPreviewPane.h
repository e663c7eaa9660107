#pragma once
// The preview of a print document: the pages of a QPrintPreviewWidget with a navigation
// bar (first, previous, page number, next, last, fit width, whole page) and the bar's
// text. The pages are drawn by whoever handles paintRequested, as for a printer.

#include <QWidget>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolButton;

namespace qx {

class PrintPreviewPane : public QWidget {
  Q_OBJECT
 public:
  explicit PrintPreviewPane(QPrinter* printer, QWidget* parent = nullptr);

  // Builds the preview again: paintRequested() draws the pages.
  void updatePreview();
  // Forgets the pages: the next build starts from nothing.
  void clear();
  int pageCount() const;
  int currentPage() const;
  void setCurrentPage(int page);
  // The colour mode of the preview: in monochrome the pages are shown in shades of grey,
  // as a black-and-white printer would print them. Only the showing changes; the pages
  // stay as they were built.
  void setMonochrome(bool on);
  bool isMonochrome() const { return monochrome_; }
  QString navigationText() const;
  void setNavigationText(const QString& text);
  QPrintPreviewWidget* view() const { return view_; }

 signals:
  void paintRequested(QPrinter* printer);

 private:
  void refreshPageLabel();

  QPrintPreviewWidget* view_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QLabel* navText_ = nullptr;
  bool cleared_ = false;
  bool monochrome_ = false;
};

}  // namespace qx
