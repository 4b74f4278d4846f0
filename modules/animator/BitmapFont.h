#pragma once
// The bitmap font of the frame-rate text ("STDFONT", compiled into the
// module), and the text image it is rendered into: two bytes a pixel
// (luminance, alpha), rows padded to 4 bytes, the top of the text in the
// picture's last rows, as it is drawn bottom up.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "modules/animator/Picture.h"

namespace kv::animator {

class CBitmapFont {
public:
    static constexpr int kFirstCode = 33;
    static constexpr int kGlyphCount = 223;
    static constexpr int kSpaceWidth = 10;

    // False (and no glyphs) when the bytes are not a whole font.
    bool Load(std::span<const std::uint8_t> bytes);
    int Height() const { return height_; }
    int GlyphCount() const { return int(glyphs_.size()); }
    struct Glyph {
        int width = 0;
        std::vector<std::uint8_t> rows;  // width x height, top row first
    };
    const Glyph* GlyphFor(int code) const;

private:
    int height_ = 0;
    std::vector<Glyph> glyphs_;
};

// The font compiled into the module, loaded once.
const CBitmapFont& StdFont();

class CTextImage {
public:
    // A picture of (width + 1) x (2 x the font's height + 1) pixels.
    CTextImage(const CBitmapFont& font, int width);
    void Render(std::string_view text);
    const CPicture& Picture() const { return picture_; }

private:
    const CBitmapFont& font_;
    CPicture picture_;
};

}  // namespace kv::animator
