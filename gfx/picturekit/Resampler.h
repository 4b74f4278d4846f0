#pragma once
// The arithmetic of Picture::Resample over any rows of bytes: pictures
// resample their three colour bytes, masked pictures their one mask byte.

#include <cstdint>

namespace kv::gfx::detail {

// Rows of `channels` bytes per pixel (pixels `step` bytes apart), the row of
// y = 0 at `first` and the next rows `rowStep` bytes on (negative for rows
// stored bottom-up).
struct ByteRows {
    uint8_t* first = nullptr;
    int64_t rowStep = 0;
    int32_t step = 3;
    int32_t width = 0, height = 0;
    uint8_t* At(int32_t x, int32_t y) const { return first + int64_t(y) * rowStep + int64_t(x) * step; }
};

// Every pixel of to (sizes at least 2) from from (sizes at least 1):
// shrinking averages the source area a target pixel covers, enlarging
// interpolates linearly between neighbours; no index beyond the last row
// or column is read.
void ResampleBytes(const ByteRows& from, const ByteRows& to, int32_t channels);

}  // namespace kv::gfx::detail
