#pragma once
// The textures the tracks and clips draw with, shared by the whole view:
// 0 left cap, 1 right cap, 2 body, 3 glow, 4 mark frame, 5..13 the nine
// crosses (three per strip style: left end, bar mark, right end), the
// play-line wave and band, and the glyph tables of the clip and track fonts. The scene fills them when it
// loads its resources; an entry of 0 draws untextured.
#include <cstdint>

namespace kv::trackview {

class CGlyphQuadTable;

struct CLookTextureSet {
    enum : int { kLeftCap = 0, kRightCap = 1, kBody = 2, kGlow = 3, kMarkFrame = 4, kCount = 5 };
    uint32_t textures[kCount] = {0, 0, 0, 0, 0};
    const CGlyphQuadTable* clipFont = nullptr;

    // Crosses and the track font.
    enum : int { kCrossFirst = 5, kCrossCount = 9 };
    uint32_t crosses[kCrossCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    const CGlyphQuadTable* trackFont = nullptr;
    // The play-line wave (drawn in the clip under the play position) and
    // the band behind the play position.
    uint32_t waveTexture = 0;
    uint32_t bandTexture = 0;
    // The texture of entry 5..13 (a cross), 0 for any other entry.
    uint32_t Cross(int entry) const {
        const int k = entry - kCrossFirst;
        return k >= 0 && k < kCrossCount ? crosses[k] : 0;
    }
};

}  // namespace kv::trackview
