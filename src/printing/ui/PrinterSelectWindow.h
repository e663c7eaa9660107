#pragma once
// "Printer Selection": the printers in a list, the chosen one given back.

#include <QDialog>

class QLabel;
class QListWidget;

namespace qx {

class PrinterSelectWindow : public QDialog {
  Q_OBJECT
 public:
  // names in the order the print system gives them; they are listed last to first.
  PrinterSelectWindow(const QStringList& names, const QString& current, QWidget* parent = nullptr);

  // The chosen name after OK, "" after Cancel.
  QString result() const { return result_; }
  QListWidget* list() const { return pLst_; }
  QLabel* label() const { return pLab_; }
  void ok();
  void cancel();

  // Shows the window modally and returns the chosen name, "" when cancelled.
  static QString choose(const QStringList& names, const QString& current, QWidget* parent);

 private:
  QListWidget* pLst_ = nullptr;
  QLabel* pLab_ = nullptr;
  QString result_;
};

}  // namespace qx
