#!/usr/bin/env bash
# Installs the packages, configures and builds everything into ./build.
#
# The debug information holds line tables only (-g1: backtraces with file and line), which
# takes about a fifth off the compile time. For a debugging session with variables,
# configure another folder with -DCMAKE_BUILD_TYPE=Debug.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build -j"$(nproc)"
