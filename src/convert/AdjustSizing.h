#pragma once
// The Sizing tab of the adjustment window without the window: the size list, width and
// height in dots, resolutions, and how each follows the others.

#include <QString>

namespace qx {

class AdjustSizing {
 public:
  // The image as the window opened: every percentage refers to it.
  void setReference(int width, int height, double xRes, double yRes);

  // The fields' texts, as shown.
  QString zLst = QStringLiteral("100");
  QString xT, yT, dpiXT, dpiYT;
  bool aspect = true;   // "Maintain Aspect Ratio"
  bool logical = false; // "Maintain Logical Size"

  // A percentage chosen or typed in zLst; a width, height or resolution typed and left
  // (or Enter); "Maintain Aspect Ratio" ticked.
  void percentChosen();
  void widthLeft();
  void heightLeft();
  void dpiXLeft();
  void dpiYLeft();
  void aspectTicked();

  // sizLab: the logical width and height in inches, empty without resolutions.
  QString sizeLabel() const;
  // Apply is disabled while zLst, dpiXT or dpiYT holds 0.
  bool applyEnabled() const;

  // What Apply makes of an image of width x height at xRes, yRes.
  struct Target {
    int width = 0;
    int height = 0;
    double xRes = 0;
    double yRes = 0;
  };
  Target targetFor(int width, int height, double xRes, double yRes) const;
  // What "Apply to all images" makes of another image when the image being adjusted is
  // now current width x current height: the same change, not the same size. With
  // "Maintain Logical Size" and a resolution typed last, each image is brought to that
  // resolution; otherwise each is scaled by the percentages across and down that the
  // image being adjusted gets (one percentage for both with "Maintain Aspect Ratio", so
  // each keeps its own shape).
  Target targetForOther(int width, int height, double xRes, double yRes, int currentWidth, int currentHeight) const;
  // The reason the fields cannot be applied (a size outside 1 .. 1048576 dots, a text that
  // is no whole number), or empty.
  QString invalidReason() const;

 private:
  void applyPercent(double p);

  int refWidth_ = 0;
  int refHeight_ = 0;
  double refXRes_ = 0;
  double refYRes_ = 0;
  double aspectRatio_ = 1;
  bool byResolution_ = false;  // the change was last made by typing a resolution
};

}  // namespace qx
