#pragma once
// A font of solid blocks for the offscreen drawing tests: every glyph 3 wide,
// 5 high, full coverage, so that a label's pixels are known without a font
// file.
#include <cstdint>
#include <vector>

#include "modules/trackview/framework/TextureFont.h"

namespace kv::trackview {

// Loads the block glyphs into font; false when the font refuses them.
inline bool BlockFont(CTextureFont& font) {
    std::vector<uint8_t> f{5, 0};
    for (int k = 0; k < 94; ++k) {
        f.push_back(3);
        f.push_back(0);
        f.insert(f.end(), 15, 255);
    }
    font.SetSpaceWidth(3);
    font.maxTextureSize = 512;
    return font.LoadBytes(f, 4, 512, true);
}

}  // namespace kv::trackview
