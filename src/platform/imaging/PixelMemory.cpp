#include "platform/imaging/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace qx {

namespace {
// Buffers of this size and more come from mmap with transparent huge pages advised.
constexpr std::size_t kLargeBuffer = std::size_t(2) << 20;
}  // namespace

unsigned char* allocatePixels(std::size_t size) {
  if (size >= kLargeBuffer) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE);
#endif
    return static_cast<unsigned char*>(p);
  }
  return static_cast<unsigned char*>(std::calloc(size ? size : 1, 1));
}

void releasePixels(unsigned char* p, std::size_t size) {
  if (!p) return;
  if (size >= kLargeBuffer)
    munmap(p, size);
  else
    std::free(p);
}

}  // namespace qx
