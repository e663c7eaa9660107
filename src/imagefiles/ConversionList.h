#pragma once
// The pending PDS to TIFF conversions: filled by whoever asks for them, worked off by the
// conversion window. The window removes every row when a run is cancelled or fails, so the
// rows left afterwards are the TIFF files that can be opened.

#include <QList>
#include <QString>
#include <functional>

namespace qx {

struct ConversionRow {
  QString source;  // the PDS file
  QString target;  // the TIFF file to write
};

struct ConversionList {
  int outcome = 0;  // the conversion window's outcome code
  QList<ConversionRow> rows;

  bool isEmpty() const { return rows.isEmpty(); }
  void clear() {
    rows.clear();
    outcome = 0;
  }
};

// Shows the conversion window for the list and returns when it has closed; the rows left
// in the list are the conversions that succeeded.
using RunConversions = std::function<void(ConversionList&)>;

}  // namespace qx
