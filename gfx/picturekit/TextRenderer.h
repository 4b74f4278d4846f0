#pragma once
// Draws 8-bit, zero-terminated text in a bitmap font into a picture, inside a
// box and clipped to it. Codes 33..255 draw their glyph and advance by its
// width (plus the letter spacing); a space advances by the font's space
// width; a line feed returns to the box's left edge one line lower; other
// control codes are skipped. Glyph bytes are coverage: the colour is mixed
// over the picture in proportion.

#include <array>
#include <cstdint>

#include "gfx/picturekit/BitmapFont.h"
#include "gfx/picturekit/PictureSurface.h"

namespace kv::gfx {

class TextRenderer {
public:
    static constexpr int kColorSlots = 4;
    static constexpr int kCentred = 1;
    static constexpr int kRightAligned = 2;
    static constexpr int kBottomAligned = 5;

    void SetFont(const BitmapFont* font) { font_ = font; }
    // Colours 0x00RRGGBB; slot 0 draws plain text. Other slots are ignored.
    void SetColor(int slot, uint32_t rgb);
    uint32_t Color(int slot) const { return slot >= 0 && slot < kColorSlots ? colors_[size_t(slot)] : 0; }
    // Horizontal 1 centred, 2 right-aligned, else left; vertical 1 centred,
    // 5 bottom-aligned, else top.
    void SetAlignment(int horizontal, int vertical) {
        horizontal_ = horizontal;
        vertical_ = vertical;
    }
    void SetLetterSpacing(int32_t spacing) { spacing_ = spacing; }
    void SetPosition(int32_t x, int32_t y) {
        x_ = x;
        y_ = y;
    }
    void SetBoxSize(int32_t width, int32_t height) {
        boxWidth_ = width;
        boxHeight_ = height;
    }

    // Nothing is drawn while the font is not completely loaded.
    void Draw(PictureSurface& target, const char* text) const;
    // Glyph widths of the first line plus the letter spacing between letters.
    int32_t Measure(const char* text) const;

private:
    int32_t Advance(unsigned char code) const;
    int32_t LineWidth(const unsigned char* line) const;

    const BitmapFont* font_ = nullptr;
    std::array<uint32_t, kColorSlots> colors_{};
    int horizontal_ = 0, vertical_ = 0;
    int32_t spacing_ = 0;
    int32_t x_ = 0, y_ = 0, boxWidth_ = 0, boxHeight_ = 0;
};

}  // namespace kv::gfx
