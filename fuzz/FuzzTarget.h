#pragma once
// What every fuzz target defines: libFuzzer's entry points. The same sources build either
// against libFuzzer (clang, scripts/fuzz.sh) or with ReplayMain.cpp, which feeds the files
// of a corpus folder through the target once (the regression run of the test suite).

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
