#pragma once
// The frame's status panel: a bar that fills with the percent done of a long operation
// and shows one line of text (the image properties, or the Esc hint while loading).

#include <QWidget>

namespace qx {

class StatusPanel : public QWidget {
  Q_OBJECT
 public:
  explicit StatusPanel(QWidget* parent = nullptr);
  void setPercent(int percent);
  void setWhiteText(bool white);
  void setCaption(const QString& caption);
  int percent() const { return percent_; }
  QString caption() const { return caption_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int percent_ = 0;
  bool whiteText_ = false;
  QString caption_;
};

}  // namespace qx
