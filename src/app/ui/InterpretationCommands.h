#pragma once
// The frame's depth indexing and curve value tools: the depth-indexing switch and the
// pick fields of the pane menu, the "Curve Values" toolbar and the value read-out under
// the pointer.

#include "interpretation/CurveScale.h"
#include "interpretation/CurveValue.h"
#include "platform/imaging/DepthIndex.h"
#include "platform/imaging/DepthRegistration.h"

#include <QObject>

namespace qx {

class CommandRegistry;
class Document;
class ImagePane;
class ImageWorkspace;
class ToolCatalogue;
struct AppState;

class InterpretationCommands : public QObject {
  Q_OBJECT

 public:
  InterpretationCommands(CommandRegistry& commands, ToolCatalogue& tools, ImageWorkspace& workspace, AppState& state,
                         QObject* parent = nullptr);

  // Loads the scales file (written with its defaults when missing) and fills the curve list.
  void loadScales();

  void depthIndexCommand(bool on);
  void valuesCommand(bool on);

  // The index of the current pane's file, read again and shown in the pick fields.
  void refreshDepthIndex();
  const DepthIndex& depthIndex() const { return index_; }
  // The current pane's depth pairs (empty when it has none that fit its image).
  DepthRegistration depthPairs() const;
  // What maps the current pane's rows to depths: its pairs, else the two picks.
  DepthRegistration registration() const;
  // The same for any open log: the current pane's log as above (with the picks the fields
  // hold), another log as its document holds them (comment 1 and the depth pairs).
  DepthIndex depthIndexOf(const Document& document) const;
  DepthRegistration depthPairsOf(const Document& document) const;
  // The pick fields show both picks (for another log: its document holds both).
  bool depthIndexShown(const Document& document) const;
  // After the pane menu closed: out-of-order picks are refused and cleared.
  void validateDepthIndex();
  // A pick field was left: when the user typed into it since it last showed the stored
  // index, the pick takes the row of the last right click and the typed depth; picks out
  // of order are refused before they are stored.
  void pickFieldLeft(bool top);

  // The read-out for a pointer at view position x over the pane.
  void valueReadout(ImagePane& pane, int x);
  const ScaleLine& scaleLine() const { return line_; }

 private:
  bool isCurrentLog(const Document& document) const;
  void curveChosen(int index);
  void showValueTools(bool visible);
  void recalculate();
  void showDepthIndex();

  ToolCatalogue& tools_;
  ImageWorkspace& ws_;
  AppState& state_;
  DepthIndex index_;
  bool topTyped_ = false;   // the user typed into Top Depth since it showed the index
  bool baseTyped_ = false;
  QList<CurveScale> scales_;
  ScaleLine line_;
};

}  // namespace qx
