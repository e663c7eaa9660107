/*
 * Runs the Depth Pairs dialog over a two-column GridControl whose row 0 is the fixed heading, so
 * pair i lives in grid row i + 1. setPairs fills the grid, and every edit, Add and Delete runs
 * check() again to update the message label. apply() sorts the lines by row, checks them again and
 * emits applied() only when they are sound, and OK closes the dialog only after a successful
 * apply.
 */
#include "interpretation/ui/DepthPairsWindow.h"

#include "platform/core/Prompts.h"
#include "platform/grid/GridControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qx {

namespace {
constexpr int kRowCol = 0;
constexpr int kDepthCol = 1;
}  // namespace

DepthPairsWindow::DepthPairsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("depthPairs"));
  setWindowTitle(DepthPairsText::Title);
  grid_ = new GridControl(this);
  grid_->setObjectName(QStringLiteral("pairs"));
  grid_->setCols(2);
  grid_->setRows(1);
  grid_->grid().setFixedRows(1);
  grid_->setText(0, kRowCol, QStringLiteral("Row"));
  grid_->setText(0, kDepthCol, QStringLiteral("Depth"));
  grid_->setColWidth(kRowCol, 110);
  grid_->setColWidth(kDepthCol, 110);
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("problem"));
  problem_->setWordWrap(true);

  // Builds a button wired to a member that takes no arguments. autoDefault is off, so Enter
  // pressed while editing a cell does not press a button of the dialog.
  auto button = [this](const QString& caption, void (DepthPairsWindow::*slot)()) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(button(QStringLiteral("&Add"), &DepthPairsWindow::addRow));
  buttons->addWidget(button(QStringLiteral("&Delete"), &DepthPairsWindow::deleteRow));
  buttons->addStretch();
  auto* applyButton = new QPushButton(QStringLiteral("A&pply"), this);
  applyButton->setAutoDefault(false);
  // Apply goes through a lambda because apply() returns bool and so does not fit the helper's void
  // member pointer.
  connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
  buttons->addWidget(applyButton);
  buttons->addWidget(button(QStringLiteral("&OK"), &DepthPairsWindow::ok));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Image rows (at 100 % zoom, from the top) and the log depths on them, "
                                              "shallow to deep:"),
                               this));
  layout->addWidget(grid_, 1);
  layout->addWidget(problem_);
  layout->addLayout(buttons);
  resize(320, 360);
  // Every cell edit runs the check again, so the message under the table follows the typing.
  connect(&grid_->grid(), &QAbstractItemModel::dataChanged, this, &DepthPairsWindow::showProblem);
}

void DepthPairsWindow::setPairs(const DepthRegistration& pairs) {
  const QList<DepthPairCells> cells = depthPairCells(pairs);
  // Shrinking to the heading first drops the old data rows before the table grows back to one row
  // per pair.
  grid_->setRows(1);
  grid_->setRows(int(cells.size()) + 1);
  for (qsizetype i = 0; i < cells.size(); ++i) {
    grid_->setText(int(i) + 1, kRowCol, cells[i].row);
    grid_->setText(int(i) + 1, kDepthCol, cells[i].depth);
  }
  showProblem();
}

QList<DepthPairCells> DepthPairsWindow::cells() const {
  QList<DepthPairCells> cells;
  for (int r = 1; r < grid_->rows(); ++r) cells.append({grid_->text(r, kRowCol), grid_->text(r, kDepthCol)});
  return cells;
}

QString DepthPairsWindow::problemText() const { return problem_->text(); }

void DepthPairsWindow::showProblem() { problem_->setText(check().problem); }

void DepthPairsWindow::addRow() {
  // A new line under the selected one, else at the end.
  const int at = grid_->row() >= 1 ? grid_->row() + 1 : grid_->rows();
  grid_->grid().addItem(QString(), at);
  grid_->setRow(at);
  grid_->setCol(kRowCol);
  // The new line is typed into at once.
  grid_->setFocus();
  grid_->editCell();
  showProblem();
}

void DepthPairsWindow::deleteRow() {
  const int r = grid_->row();
  // Ignores the heading row and a selection past the end.
  if (r < 1 || r >= grid_->rows()) return;
  grid_->grid().removeItem(r);
  showProblem();
}

bool DepthPairsWindow::apply() {
  // Lines typed anywhere in the list take their place by row, so that a pair added at the
  // end needs no moving; what is then still out of order is the depths.
  const QList<DepthPairCells> typed = cells();
  const QList<DepthPairCells> sorted = sortedByRow(typed);
  // The cells are rewritten only when sorting changed the order, so an already ordered table stays
  // as typed.
  if (!std::equal(typed.begin(), typed.end(), sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.row == b.row && a.depth == b.depth;
      })) {
    for (qsizetype i = 0; i < sorted.size(); ++i) {
      grid_->setText(int(i) + 1, kRowCol, sorted[i].row);
      grid_->setText(int(i) + 1, kDepthCol, sorted[i].depth);
    }
  }
  // check() reads the cells again, so it judges the sorted order that is now in the grid.
  const DepthPairsCheck c = check();
  problem_->setText(c.problem);
  if (!c.ok()) {
    prompts().inform(c.problem, DepthPairsText::Title, Icon::Warning);
    return false;
  }
  emit applied(c.pairs);
  return true;
}

void DepthPairsWindow::ok() {
  // accept() runs only after a successful apply, so a problem keeps the dialog open with the typed
  // pairs.
  if (apply()) accept();
}

}  // namespace qx
