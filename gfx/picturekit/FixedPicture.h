#pragma once
// Pictures whose pixel buffer is not theirs to replace: a window's back
// buffer (DibPicture) and pixel rows a caller owns (PictureOverMemory).
// Every operation that would swap the buffer (assigning, resizing, a new
// depth, resampling into itself, loading) answers false and changes
// nothing; drawing into and out of them works as for any picture.

#include "gfx/picturekit/Picture.h"

namespace kv::gfx {

class FixedPicture : public Picture {
public:
    bool Assign(const Picture&) override { return false; }
    bool Create(Point, int32_t, bool) override { return false; }
    bool SetSize(Point) override { return false; }
    bool SetDepth(int32_t) override { return false; }
    void SetTopDown(bool) override {}
    bool LoadBmp(FileReader&) override { return false; }
    bool LoadBmpFromMemory(std::span<const uint8_t>) override { return false; }
    bool LoadViaImageLibrary(const char*) override { return false; }
    bool LoadTga(FileReader&) override { return false; }

protected:
    bool CanTakeBuffer() const override { return false; }
};

// The back buffer a frame window presents from: 24-bit pixels, rows padded
// to 4 bytes, made only by Create.
class DibPicture : public FixedPicture {
public:
    // At least 4 x 1 and depth 2..4; the previous buffer goes only when the
    // new one was made.
    bool Create(Point size, int32_t depth, bool topDown) override;
};

// Rows of 24-bit pixels that a caller owns and keeps while the picture is
// drawn into.
class PictureOverMemory : public FixedPicture {
public:
    // False (and no pixels) when the memory cannot hold the rows: no data,
    // no size, or a pitch shorter than a row.
    bool Set(void* data, int32_t width, int32_t height, int32_t pitch, bool topDown);
};

}  // namespace kv::gfx
