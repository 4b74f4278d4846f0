#pragma once
// The blend area of the graphics deck: a 15-bit picture into which two
// equally sized areas of one 8-bit indexed picture are cross-faded by a
// percentage. Made once; its size is fixed from then on.
//
// Formats: 15-bit colour is red in bits 10-14, green 5-9, blue 0-4; palette
// entries are 32-bit (byte 0 blue, 1 green, 2 red); indexed pictures hold one
// byte a pixel, rows bottom-up, each row the width rounded up to 4 bytes.
// Rectangles are left, top, right, bottom (exclusive), y from the top.
#include <cstdint>
#include <span>
#include <vector>

namespace kv::gfx::deck {

// The 15-bit form of a 32-bit colour: the three low bits of each channel go.
constexpr uint16_t To15(uint32_t colour) {
    return static_cast<uint16_t>(((colour >> 19) & 0x1F) << 10 | ((colour >> 11) & 0x1F) << 5 | ((colour >> 3) & 0x1F));
}

// The bytes of one row of an indexed picture width pixels wide.
constexpr int32_t RowLength(int32_t width) { return (width + 3) & ~3; }

// The blend weight of a percentage: percent x 2.55 truncated, as one byte
// (50 gives 127, 100 gives 254, 101 wraps to 1 and -1 to 254).
uint8_t BlendWeight(int32_t percent);

// One pixel of a cross-fade: each channel of c1 moved toward c2's by
// weight / 256, as 15 bits (the same indexes give c2 itself).
uint16_t CrossFadePixel(uint32_t c1, uint32_t c2, uint32_t weight);

// An 8-bit indexed picture of the caller's, rows bottom-up.
struct IndexedPicture {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

class BlendArea {
public:
    // Makes the area of width x height pixels: true. False when it exists
    // already, which leaves it as it is. A size it cannot have gives an area
    // of 0 x 0, made all the same.
    bool SwapInit(int32_t width, int32_t height);
    bool Created() const { return created_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // The area's pixels, rows bottom-up, Width() words a row.
    std::span<const uint16_t> Pixels() const { return pixels_; }

    // Cross-fades the w x h area at (x1, y1) of the picture (at 0 %) toward
    // the one at (x2, y2) (at 100 %) into the area's corner (0, 0). A
    // rectangle that leaves the picture, a missing palette or an area not
    // made draw nothing; the part beyond the area is left out.
    void Phase(const IndexedPicture& picture, std::span<const uint32_t, 256> palette, int32_t x1, int32_t y1,
               int32_t x2, int32_t y2, int32_t w, int32_t h, int32_t percent);

private:
    bool created_ = false;
    int32_t width_ = 0, height_ = 0;
    std::vector<uint16_t> pixels_;
    // From this many pixels a call looks its colours up in a table of pairs.
    static constexpr int64_t kPairTableFrom = 32768;
    void FillPairs(std::span<const uint32_t, 256> palette, uint32_t weight);
    // The 15-bit colour of index i toward index j at entry i x 256 + j.
    std::vector<uint16_t> pairs_;
};

}  // namespace kv::gfx::deck
