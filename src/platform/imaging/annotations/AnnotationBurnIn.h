#pragma once
// Burning annotation objects into an image: every object becomes part of the pixels at
// the image's own depth, and the objects are deleted.
//
// The image is worked on in bands of rows (at most 512, fewer for very wide images), and
// only the bands that some object reaches are touched; a band is painted on a 32-bit copy
// and only the pixels the painting changed are written back, so everything else keeps its
// exact value. How a changed pixel is stored depends on the depth:
//  - 1 bit: objects are drawn in black or white (colours darker than mid grey black,
//    lighter ones white). A pixel switches to the other of the two colours when the
//    painting moved it at least a quarter of the way there, so anti-aliased fringes do not
//    thicken lines while a thin line that falls between pixel centres still shows.
//    A highlighter would hide the log under a solid block, so on a 1-bit image only its
//    outline is drawn (black, one pixel or the object's pen width).
//  - 4 and 8 bits: the nearest entry of the image's palette.
//  - 12-bit grey: the grey value of the painted colour.
//  - 24 bits: the painted colour.

#include "platform/imaging/Progress.h"
#include "platform/imaging/Raster.h"
#include "platform/imaging/annotations/AnnContainer.h"

namespace qx {

// Draws every object into the image, then removes all objects from the container.
// A progress callback that asks to stop ends the work with AppError(Cancelled): the bands
// done so far keep their drawing and the container keeps every object.
void burnInAnnotations(Raster& image, AnnContainer& objects, const ProgressFn& progress = {});

}  // namespace qx
