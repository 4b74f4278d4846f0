// The library export that converts a WAV file into a packed sample.
#pragma once

#include <cstdint>

#define ZRK_API __attribute__((visibility("default")))

extern "C" {

// Converts the 16-bit mono PCM WAV at wavPath into a packed sample at
// packedPath, whose text info is packedPath itself. Answers 1 when the packed
// file was written whole, 0 when nothing was written (the target then holds
// what it held before).
ZRK_API std::int32_t W2P(const char* wavPath, const char* packedPath);
}
