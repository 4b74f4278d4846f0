#pragma once
// The textures the tracks and clips draw with, shared by the whole view:
// 0 left cap, 1 right cap, 2 body, 3 glow, 4 mark frame, and the glyph
// table of the clip font. The scene fills them when it loads its resources.
#include <cstdint>

namespace kv::trackview {

class CGlyphQuadTable;

struct CLookTextureSet {
    enum : int { kLeftCap = 0, kRightCap = 1, kBody = 2, kGlow = 3, kMarkFrame = 4, kCount = 5 };
    uint32_t textures[kCount] = {0, 0, 0, 0, 0};
    const CGlyphQuadTable* clipFont = nullptr;
};

}  // namespace kv::trackview
