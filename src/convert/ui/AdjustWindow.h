#pragma once
// The image adjustment window "adjust": contrast and brightness, size and resolution,
// colour depth, grey scale and black and white of the workspace's current image, applied
// with Apply and undone with Cancel from the copy kept in the workspace's scratch image.

#include "convert/AdjustSizing.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace qx {

class ImagePane;
class ImageWorkspace;
class SettingsStore;

class AdjustWindow : public QDialog {
  Q_OBJECT

 public:
  AdjustWindow(ImageWorkspace& workspace, SettingsStore& settings, QWidget* parent = nullptr);
  ~AdjustWindow() override;

  // The buttons: 0 OK, 1 Cancel, 3 Apply, 5 Black and White, 6 Gray Scale.
  void but(int index);
  // A step button: which 0 contrast, 1 brightness; index 0 up, 1 down.
  void spin(int which, int index);
  // Restores the image as it was when the window opened.
  void undoIt();
  // Takes the text of a contrast (0) or brightness (1) box, as leaving it does.
  void levelLeft(int which);

  int contrastChange() const { return contrast_; }
  int brightnessChange() const { return brightness_; }
  const AdjustSizing& sizing() const { return sizing_; }

  // The controls, named as the window names them.
  QTabWidget* tabb = nullptr;
  QLineEdit* cChg = nullptr;
  QLineEdit* bChg = nullptr;
  QComboBox* zLst = nullptr;
  QLineEdit* xT = nullptr;
  QLineEdit* yT = nullptr;
  QCheckBox* aChk = nullptr;
  QCheckBox* lwChk = nullptr;
  QLineEdit* dpiXT = nullptr;
  QLineEdit* dpiYT = nullptr;
  QRadioButton* qOpt[3] = {};
  QCheckBox* aIChk = nullptr;
  QLabel* lab0 = nullptr;
  QLabel* sizLab = nullptr;
  QComboBox* bmbLst = nullptr;
  QComboBox* DitherLst = nullptr;
  QComboBox* palLst = nullptr;
  QPushButton* applyButton = nullptr;

 protected:
  void reject() override;  // Esc and the close box: the copy goes, the image stays

 private:
  QWidget* contrastTab();
  QWidget* sizingTab();
  QWidget* colorTab();
  void setupResize();
  void setupColor();
  void showSizing();  // the fields from sizing_
  void takeSizing();  // sizing_ from the fields
  void sizingEvent(void (AdjustSizing::*handler)());
  void updateColorLists();
  void apply();
  void applySizing();
  void applyColor();
  void grayScale();
  // Replaces pane p's image; false (message shown) when the result would not fit.
  bool fits(ImagePane* p, qint64 width, qint64 height, int bits);
  void releaseCopy();
  ImagePane* current() const;

  ImageWorkspace& ws_;
  SettingsStore& settings_;
  AdjustSizing sizing_;
  int contrast_ = 0;
  int brightness_ = 0;
  bool copyHeld_ = false;
  QLabel* ditherLabel_ = nullptr;
  QLabel* paletteLabel_ = nullptr;
  bool annotationsSaved_ = false;  // the annotations at opening are in markupTemp.ann
  bool changedAtOpen_ = false;     // the image's changed flag at opening
};

}  // namespace qx
