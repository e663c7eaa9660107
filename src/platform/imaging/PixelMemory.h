#pragma once
// Memory for large pixel buffers. Buffers of a few megabytes and more are mapped with
// transparent huge pages advised: on virtual machines and remote desktops a first touch of
// 4 KiB pages can cost ten times the decode itself. Smaller ones come from calloc. Every
// buffer starts filled with zero bytes.

#include <cstddef>

namespace qx {

// A zero-filled buffer of size bytes; nullptr when the memory cannot be had.
unsigned char* allocatePixels(std::size_t size);
// Gives back a buffer of allocatePixels; size is the size it was allocated with.
void releasePixels(unsigned char* p, std::size_t size);

}  // namespace qx
