#pragma once
// The floors the product's figures are set against: libtiff's own strip loops, with no
// work of ours around them, and a peer program timed as a process.

#include "platform/imaging/Raster.h"

#include <string>
#include <vector>

namespace qxbench {

// How a floor gets its pixel buffer: plain malloc (4 KiB pages, each faulted in on first
// touch) or the product's own large-buffer allocation.
enum class FloorMemory { Malloc, Product };

// Decodes every strip of the TIFF at path into one packed buffer, as libtiff alone does
// it: on this thread (threads 1), or with a handle of its own on each of threads threads
// taking strips in turn. Returns false with a text in error when libtiff fails.
bool decodeFloor(const std::string& path, FloorMemory memory, int threads, std::string& error);

// Writes the 1-bit image as CCITT Group 4 to path with one libtiff handle, in strips of
// the product's size. Returns false when libtiff fails.
bool encodeG4Floor(const qx::Raster& image, const std::string& path);

// Runs a program (looked up on PATH) with its output dropped; returns its wall time in
// seconds, or -1 when it cannot be started or exits with an error.
double runProgram(const std::vector<std::string>& argv);

// Whether a program is on PATH.
bool haveProgram(const std::string& name);

}  // namespace qxbench
