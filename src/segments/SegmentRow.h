#pragma once
// One row of the segment list: a stored segment file and what its file information and
// comments say about it.

#include <QList>
#include <QString>

namespace qx {

struct SegmentRow {
  QString folder;    // the segment folder, with a trailing "/"
  QString fileName;  // the segment file's name
  qint64 fileSize = 0;
  int height = 0;    // pixels
  int width = 0;
  int bits = 0;
  double dpiX = 0;
  double dpiY = 0;
  int type = 0;          // file format code
  QString alignMarker;   // comment 1, trimmed; empty when its value is 0
  QString wellName;      // comment 3
  QString comment;       // comment 7, trimmed
  bool selected = false;

  QString path() const { return folder + fileName; }
};

using SegmentRows = QList<SegmentRow>;

}  // namespace qx
