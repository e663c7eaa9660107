#pragma once
// The "Depth Pairs" window: the (row, depth) pairs of the current image in a table,
// editable, with Add and Delete; Apply and OK store them when they are sound (the
// message under the table says what is wrong otherwise), Cancel leaves them as stored.

#include "interpretation/DepthPairsTable.h"

#include <QDialog>

class QLabel;

namespace qx {

class GridControl;

class DepthPairsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit DepthPairsWindow(QWidget* parent = nullptr);

  // Shows the pairs (the table is refilled; nothing is applied).
  void setPairs(const DepthRegistration& pairs);
  // The cells as they stand, and what they read as.
  QList<DepthPairCells> cells() const;
  DepthPairsCheck check() const { return checkDepthPairCells(cells()); }

  GridControl& table() { return *grid_; }
  QString problemText() const;

  // The buttons.
  void addRow();
  void deleteRow();
  // Stores the pairs (applied() is emitted) when they are sound; else the problem is shown
  // in a message box and under the table, and nothing is stored.
  bool apply();
  void ok();

 signals:
  // Sound pairs to store; empty pairs remove the stored ones.
  void applied(const DepthRegistration& pairs);

 private:
  void showProblem();

  GridControl* grid_ = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace qx
