#pragma once
// The "Text to Image Conversion" window: typed or loaded text made into an image of the
// current image's kind, saved beside it and opened as a new pane. The text last used is
// kept in "texttoTiff.txt" in the program folder and shown again at the next opening;
// whoever writes that file before opening the window (the markup table's listing) has
// its text shown.

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace qx {

class ImageWorkspace;
class SettingsStore;

class TextToImageWindow : public QDialog {
  Q_OBJECT

 public:
  TextToImageWindow(ImageWorkspace& workspace, SettingsStore& settings, QWidget* parent = nullptr);

  // The buttons: each closes the window.
  void apply();   // stores the font and the text, makes the image
  void ok();      // stores the text only
  void cancel();  // puts the font of the opening back
  // The "&Font" menu (and a double-click on the font label).
  void chooseFont();
  // "&Open Text File".
  void openTextFile();
  // The Edit menu.
  void copyText();
  void pasteText();
  bool pasteEnabled() const;

  QString text() const;
  void setText(const QString& text);
  QString widthText() const;
  void setWidthText(const QString& text);
  QString fontText() const;
  QPlainTextEdit* textBox() const { return ttT_; }
  QLineEdit* widthField() const { return tiffWidT_; }
  // The path of the image made by the last Apply; empty when none was written.
  QString madePath() const { return madePath_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void setTextFont(const QString& fontText);
  QString textFilePath() const;

  ImageWorkspace& ws_;
  SettingsStore& settings_;
  QPlainTextEdit* ttT_ = nullptr;
  QLineEdit* tiffWidT_ = nullptr;
  QLabel* fontLab_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QAction* pasteAction_ = nullptr;
  QString openingFont_;
  QString madePath_;
  bool closing_ = false;
};

}  // namespace qx
