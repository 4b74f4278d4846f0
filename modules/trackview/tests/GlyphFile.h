#pragma once
// Glyph files built in the test, so that the pixels a font draws are known
// without a font file: the font loader's tests and the drawing tests use the
// same builder.
#include <cstdint>
#include <vector>

#include "modules/trackview/framework/TextureFont.h"

namespace kv::trackview {

// A glyph file: the height, then one record per width, every coverage byte
// fill.
inline std::vector<uint8_t> GlyphFile(int16_t h, const std::vector<int16_t>& widths, uint8_t fill = 200) {
    std::vector<uint8_t> f{uint8_t(h), uint8_t(uint16_t(h) >> 8)};
    for (int16_t w : widths) {
        f.push_back(uint8_t(w));
        f.push_back(uint8_t(uint16_t(w) >> 8));
        for (int i = 0; i < w * h; ++i) f.push_back(fill);
    }
    return f;
}

// The glyphs from '!' to '~'.
inline constexpr int kPrintableGlyphs = 94;

// A font of solid blocks: every glyph 3 wide, 5 high, full coverage. False
// when the font refuses it.
inline bool BlockFont(CTextureFont& font) {
    font.SetSpaceWidth(3);
    font.maxTextureSize = 512;
    return font.LoadBytes(GlyphFile(5, std::vector<int16_t>(kPrintableGlyphs, 3), 255), 4, 512, true);
}

}  // namespace kv::trackview
