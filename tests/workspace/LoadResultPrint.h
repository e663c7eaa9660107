#pragma once
// Load results by name in test messages.

#include "workspace/SetLoad.h"

#include <ostream>

namespace qx {

inline void PrintTo(LoadResult r, std::ostream* os) {
  *os << (r == LoadResult::Loaded ? "Loaded" : r == LoadResult::Failed ? "Failed" : "Cancelled");
}

}  // namespace qx
