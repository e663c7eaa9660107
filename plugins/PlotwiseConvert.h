#pragma once
// The converter library's entry points (libplotwiseconv.so), with C linkage so that any
// program can load them at run time.
//
// PlotwiseConvert(input, output, 0, 0, 0, 0, resolution, compression, &width, &height,
//                 &status) reads the LAS file input (UTF-8 path) and writes the TIFF file
// output: resolution in dots per inch (10 to 2400), compression 1 none, 4 CCITT G4 or
// 32773 PackBits. The first zero argument may give the vertical scale 1:N (0 chooses).
// Returns 0 and fills width and height in pixels on success; on failure returns the
// error number (also put into status), writes nothing, and PlotwiseConvertError copies
// the reason into a buffer.

#include <cstdint>

#if defined(_WIN32)
#define PLOTWISE_EXPORT extern "C" __declspec(dllexport)
#else
#define PLOTWISE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

PLOTWISE_EXPORT int32_t PlotwiseConvert(const char* input, const char* output, int32_t scale, int32_t reserved1,
                                        int32_t reserved2, int32_t reserved3, int32_t resolution, int32_t compression,
                                        int32_t* width, int32_t* height, int32_t* status);

// Copies the reason of the calling thread's last failed conversion, UTF-8 and ended by a
// zero byte, into buffer (at most size bytes); returns the reason's full length in bytes
// (0 after a success).
PLOTWISE_EXPORT int32_t PlotwiseConvertError(char* buffer, int32_t size);

using PlotwiseConvertFn = int32_t (*)(const char*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                      int32_t*, int32_t*, int32_t*);
using PlotwiseConvertErrorFn = int32_t (*)(char*, int32_t);
