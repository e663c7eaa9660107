#pragma once
// printSegment: an image printed directly on a printer, without preview, in page-high
// strips at its own vertical scale; an image wider than the printable width is shrunk in
// width only when the user agrees.

#include "platform/imaging/Raster.h"

class QPrinter;

namespace qx {

// Returns false when the user cancelled or printing failed (the failure's message shown).
bool printSegment(const Raster& image, QPrinter& printer);

}  // namespace qx
