#pragma once
// The "PDS to TIFF Converter" window: the resolution and compression of the TIFF files,
// then the conversions of the list one after the other with a progress text, Esc or
// Cancel asking whether to stop. Opened modally with the list filled; the rows left when
// it closes are the TIFF files written.

#include "convert/ConversionRun.h"
#include "convert/ConvertChoices.h"
#include "imagefiles/ConversionList.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qx {

class SettingsStore;

class ConvertWindow : public QDialog {
  Q_OBJECT
 public:
  // converter: how one file is converted; available: whether a converter was found.
  ConvertWindow(SettingsStore& settings, ConversionList& list, ConvertOne converter, bool available,
                QWidget* parent = nullptr);

  // Controls by their names, for the tests.
  QRadioButton* resolutionOption(int i) const { return rOpt_[i]; }
  QRadioButton* compressionOption(int tag) const;
  QLineEdit* txtResolution() const { return txtResolution_; }
  QLabel* labTitle() const { return labTitle_; }
  QLabel* progressLabel() const { return lab0_; }
  QPushButton* cmdConvert() const { return cmdConvert_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  bool isConverting() const { return converting_; }

  // Shows "Converter Not Available!" when no converter was found; called once the
  // window is on screen (exec shows it itself).
  void warnWhenUnavailable();
  int exec() override;

  void convertClicked();
  void cancelClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  SettingsStore& settings_;
  ConversionList& list_;
  ConvertOne converter_;
  bool available_;
  ConvertChoices choices_;
  bool converting_ = false;
  bool cancelRequested_ = false;

  QRadioButton* rOpt_[ResolutionOption::Count] = {};
  QRadioButton* cOpt_[3] = {};  // None, Packbits, G4
  QLineEdit* txtResolution_ = nullptr;
  QGroupBox* resolutionBox_ = nullptr;
  QGroupBox* compressionBox_ = nullptr;
  QLabel* labTitle_ = nullptr;
  QLabel* lab0_ = nullptr;
  QPushButton* cmdConvert_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;

  void buildControls();
  void applyChoices();
  void resolutionChosen(int option);
  void compressionChosen(int tag);
  void userResolutionDone();
  void askToCancel();
  void finishRun(const RunReport& report);
};

}  // namespace qx
