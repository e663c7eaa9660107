#pragma once
// The "Print Preview" window: the size options, the print set and the left margin, the
// page figures and summary line, the preview of the pages and the print run. Opened
// modally by the frame's Print (options only) and Print Preview (preview built at once)
// commands. The pages come from one PageLayout for the preview and the printer. The
// window prints the logs (documents) open when it opened, each from the pane showing it
// then; a log closed meanwhile is not printed, and the window says so.

#include "platform/core/AppError.h"
#include "printing/PageLayout.h"

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

namespace qx {

class Document;
class ImagePane;
class ImageWorkspace;
class PrintPreviewPane;
class SettingsStore;
class ToolCatalogue;

class PrintWindow : public QDialog {
  Q_OBJECT

 public:
  // previewOnOpen: the preview is built when the window opens.
  PrintWindow(ImageWorkspace& workspace, SettingsStore& settings, bool previewOnOpen, QWidget* parent = nullptr);
  ~PrintWindow() override;

  ToolCatalogue& tools() const { return *tools_; }
  PrintPreviewPane& preview() const { return *preview_; }
  QPrinter& printer() { return printer_; }

  // The print run: prView -1 into the preview, 0 to the printer. False when it failed or
  // was cancelled.
  bool PrintImage(int prView);
  void reDoPreview();
  void clearPreview();
  // Page figures, page lists, summary line, overflow warning.
  void fillData();
  void checkLeftMargin();
  void setMargins();
  // Printer Selection, then the figures again and the printer's settings shown.
  void printerSetup();
  // The tool action of the window (clicks arrive here).
  void toolClick(const QString& id);

  // The layout of the current print set and options.
  PageLayout currentLayout() const;
  // -1 all images, else the log's place in the list (its pane's when the window opened).
  int printSet() const;
  // The logs of the print set list, in its order.
  const QList<std::shared_ptr<Document>>& logs() const { return logs_; }
  bool previewShown() const { return previewShown_; }

  // Progress of a print run, every page: pending events run, and an Esc pressed meanwhile
  // asks whether to stop. False when the user confirmed the abort.
  bool printProgress(int percent);
  bool printing() const { return printing_; }

  // The chooser of the Printer Selection window; tests replace it.
  std::function<QString(const QStringList& names, const QString& current)> choosePrinter;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void buildWindow();
  void onOpen();
  void onActivated(bool first);
  void onFieldChanged(const QString& id);
  void onFieldLeft(const QString& id);
  void onSelection(int index);
  void sizeOptionChanged();
  void FillPageOptionList(int n1);
  void paintPreview(QPrinter* printer);
  bool printToPrinter(const PageLayout& layout);
  // The panes showing the logs of the print set that hold an image; closed, when given,
  // receives the names of logs of the set no pane shows any more.
  QList<ImagePane*> printedPanes(QStringList* closed = nullptr) const;
  // The layout with every image of more than 1 bit replaced by a black-and-white copy.
  PageLayout blackWhiteLayout(const PageLayout& layout);
  void reportFailure(const AppError& error, bool toPrinter);
  void restorePlacement();
  void storePlacement();

  ImageWorkspace& ws_;
  SettingsStore& settings_;
  QList<std::shared_ptr<Document>> logs_;  // the open logs when the window opened
  std::shared_ptr<Document> current_;      // the current one of them
  QPrinter printer_;
  ToolCatalogue* tools_ = nullptr;
  PrintPreviewPane* preview_ = nullptr;
  bool previewEntry_ = false;
  bool previewShown_ = false;
  bool printerKnown_ = true;
  bool opened_ = false;
  bool updatingFields_ = false;
  // The pages the preview shows, while it holds a document.
  std::unique_ptr<PageLayout> previewLayout_;
  int previewPages_ = 0;
  std::unique_ptr<AppError> previewError_;
  // A print run is going on; Esc (or closing the window) asks to stop it.
  bool printing_ = false;
  bool escPressed_ = false;
  bool abortConfirmed_ = false;
};

}  // namespace qx
