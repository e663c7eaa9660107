#pragma once
// The "Markup Data Table" window: a modeless, single-instance, top-most tool window with
// the markup table of the current image in a grid, its File/Edit menus, its toolbar and
// two context menus. It saves and loads .lmu files, keeps "lmu_temp.lmu" in the program
// folder for the next opening, and has the table drawn onto the current image through the
// image actions given to it (the image side owns the undo copy and the drawing).

#include "markup/MarkupItem.h"
#include "platform/grid/GridControl.h"

#include <QMainWindow>
#include <functional>

class QPushButton;

namespace qx {

class MarkupGrid;
class SettingsStore;
class ToolCatalogue;

// What the window asks of the image side; every member may be left empty.
struct MarkupImageActions {
  std::function<QString()> currentImagePath;            // read anew when the current image changes
  std::function<bool()> depthIndexReady;                // both depth fields of the frame hold text
  std::function<void()> keepBackup;                     // setupGrids step 1: undo copy and "markupTemp.ann"
  std::function<void()> restoreBackup;                  // the image part of doUnDo
  std::function<void()> releaseBackup;                  // OK and Cancel: the undo copy is dropped
  std::function<void(const markup::MarkupTable&)> draw;  // drawMarkup of the ticked items
  std::function<void(const markup::MarkupItem&)> moveToDepth;
  std::function<void()> showTextToImage;                // the text-to-image window, modal
  std::function<void(int contextId)> showHelp;
};

class MarkupWindow : public QMainWindow {
  Q_OBJECT

 public:
  MarkupWindow(SettingsStore& settings, MarkupImageActions actions, QWidget* parent = nullptr);
  ~MarkupWindow() override;

  // Steps 3 to 6 of the opening: the file beside the image, or "lmu_temp.lmu".
  void open();

  GridControl& grid() { return *mrd_; }
  ToolCatalogue& tools() { return *tools_; }
  const QString& markupFile() const { return markupFile_; }
  bool tableChanged() const { return tableChanged_; }
  bool markupDrawn() const { return markupDrawn_; }
  int clickRow() const { return clickRow_; }
  int clickCol() const { return clickCol_; }

  // The window's procedures.
  void setupGrids();
  void allowButs();
  void doUnDo();
  bool saveGrids(const QString& path);
  bool LoadGrids(const QString& path);
  void doLoadLMU(const QString& path);
  void checksaveChanges();
  void doClipBoard(bool paste);
  void captureTableToTiff();
  void toolClick(const QString& id);

  // The current image of the workspace changed.
  void currentImageChanged();
  // A right click over the cell (row, col) at a screen position.
  void rightClick(int row, int col, const QPoint& globalPos);
  void cellButton(int row, int col);

  // The buttons: OK keeps drawn markup (after the question), Cancel takes it away.
  void ok();
  void cancel();

  static QString tempTablePath();  // "lmu_temp.lmu" in the program folder

 signals:
  // The frame's toolbars are disabled while the window is active and enabled when it closes.
  void frameToolsEnabled(bool enabled);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void cancelSteps();
  void setTopMost(bool on);
  void addItem(bool copy);
  void deleteSelectedRows();
  void applyTo(bool all);
  void openCommand();
  void saveCommand();
  void drawCommand();
  void editMenuOpening();
  void selectionToolStates(bool afterSelChange);
  void takeSelection();
  void autoSizeAll();
  void restorePlacement();
  void storePlacement();
  QString imagePath() const;
  void showInvalidFile(const QString& path);
  void connectGrid();

  SettingsStore& settings_;
  MarkupImageActions actions_;
  ToolCatalogue* tools_ = nullptr;
  GridControl* mrd_ = nullptr;
  MarkupGrid* rules_ = nullptr;
  QPushButton* okBut_ = nullptr;
  QPushButton* cancelBut_ = nullptr;

  QString markupFile_;
  bool tableChanged_ = false;
  bool markupDrawn_ = false;
  int selRow1_ = -1, selCol1_ = -1, selRow2_ = -1, selCol2_ = -1;
  int clickRow_ = -1;
  int clickCol_ = -1;
  bool closing_ = false;   // the close is decided; closeEvent lets it pass
  bool drawing_ = false;   // Draw Markup Items is under way: the window cannot close
};

}  // namespace qx
