#pragma once
// Text stored with an image file that this program could not read (annotations, depth
// pairs): a version of the format newer than this program's, damaged text, a side file that
// cannot be read. It is kept as stored, so that saving the image does not lose it.

#include <QByteArray>
#include <QString>

namespace qx {

struct UnreadStoredText {
  QString file;           // where it is stored: the image file (its tag) or the side file
  bool inTiffTag = false;
  QByteArray text;        // the stored bytes; empty when they could not even be read
  QString reason;         // why it could not be read
  bool isEmpty() const { return file.isEmpty(); }
};

}  // namespace qx
