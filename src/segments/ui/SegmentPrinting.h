#pragma once
// printSegment: an image printed directly, without preview, in page-high strips at its own
// vertical scale (one image inch prints as one inch, so a log's depth scale does not
// change); an image wider than the printable width is shrunk in width only when the user
// agrees.

#include "platform/imaging/Raster.h"

class QPrinter;

namespace qx {

// Prints on the printer as it is set up. Returns false when the user cancelled or printing
// failed (the failure's message shown).
bool printSegment(const Raster& image, QPrinter& printer);

// Prints on the application's printer: the system's default printer, else the PDF printer,
// for which the file is asked for first and written through a temporary file.
bool printSegment(const Raster& image);

}  // namespace qx
