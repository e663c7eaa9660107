#pragma once
// The "Digitize Curve" tool window: the track (a curve scale of the list, or typed edges,
// values and linear/log type), the depths and step, the mnemonic and unit; a click on the
// pane starts a trace, a dragged trace point pins it and it is traced again; several curves
// can be kept; "Save LAS..." writes them all into one LAS file. Esc leaves the tool.

#include "digitize/DigitizeSession.h"
#include "interpretation/CurveScale.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qx {
class Document;
class ImagingControl;
}

namespace qx::digitize {

class DigitizeOverlay;

class DigitizeWindow : public QWidget {
  Q_OBJECT

 public:
  // pane: the pane showing the log to digitize; the window keeps that log's document and
  // its pixels as they are now (its bitmap must stay while the window is open);
  // registration: its rows to depths; imagePath and wellName name the LAS file's source.
  DigitizeWindow(ImagingControl* pane, DepthRegistration registration, const QList<CurveScale>& scales,
                 const QString& imagePath, const QString& wellName, QWidget* parent = nullptr);
  ~DigitizeWindow() override;

  // The settings as the fields give them.
  SessionSettings settings() const;
  void chooseScale(int index);
  // Waits for a click on the pane; startAt is what the click does.
  void pickStart();
  QString startAt(QPointF imagePoint);
  QString dragPoint(QPointF from, QPointF to);
  void keepCurve();
  // Asks for the file (prompts) and writes every curve; false when nothing was written.
  bool saveLasAs();
  // Traces made or changed since the last Save LAS.
  bool hasUnsavedCurves() const { return unsaved_ && !session_.curves().isEmpty(); }
  // Before the window closes (its close box, Close, Esc, another current image): with
  // unsaved traces, asks whether to save them. Yes saves through Save LAS (a cancelled or
  // failed save keeps the window), No drops them, Cancel keeps the window. True when the
  // window may close.
  bool confirmClose();

  DigitizeSession& session() { return session_; }
  // The pane showing the window's log (null once it is gone or shows another log).
  ImagingControl* pane() const;
  const std::shared_ptr<Document>& document() const { return doc_; }
  DigitizeOverlay* overlay() const;
  QString statusText() const;

  // Fields, for tests and the frame.
  QLineEdit* fromField() const { return from_; }
  QLineEdit* toField() const { return to_; }
  QLineEdit* stepField() const { return step_; }
  QLineEdit* mnemonicField() const { return mnemonic_; }
  QLineEdit* unitField() const { return unit_; }
  QLineEdit* depthUnitField() const { return depthUnit_; }

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The image rows the pane shows (the whole image when it shows none).
  std::pair<int, int> rowsInView() const;
  void showCurves();
  void report(const QString& problem, const QString& done);
  ProgressFn progressFor(const QString& what);

  QPointer<ImagingControl> pane_;
  std::shared_ptr<Document> doc_;  // the log the window was opened for
  Raster image_;  // shares the pane's pixels
  DigitizeSession session_;
  QList<CurveScale> scales_;
  QString imagePath_, wellName_;
  QPointer<DigitizeOverlay> overlay_;
  QComboBox* curve_ = nullptr;
  QLineEdit *left_ = nullptr, *right_ = nullptr, *leftPos_ = nullptr, *rightPos_ = nullptr;
  QCheckBox* log_ = nullptr;
  QLineEdit *from_ = nullptr, *to_ = nullptr, *step_ = nullptr;
  QLineEdit *mnemonic_ = nullptr, *unit_ = nullptr, *depthUnit_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* status_ = nullptr;
  bool unsaved_ = false;
};

namespace DigitizeText {
inline const QString Title = QStringLiteral("Digitize Curve");
inline const QString PickHint = QStringLiteral("Click the curve on the image where the trace should start.");
inline const QString SaveQuestion = QStringLiteral("Save the traced curves?");
}  // namespace DigitizeText

}  // namespace qx::digitize
