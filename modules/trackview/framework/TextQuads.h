#pragma once
// Glyph quads (four T2F_V3F vertices: origin, up, opposite, far base
// corner), lines of text laid out from a glyph table, and the coloured
// rectangle record that drawing classes embed.
#include <cstdint>

#include "modules/trackview/framework/MemBlock.h"
#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

class CTextureFont;
class CGlyphQuadTable;

void BuildGlyph(CGlyphQuad& quad, const CTextureFont& font, int glyph, CVec3 right, CVec3 up);
CVec3 Advance(const CGlyphQuad& quad);
CVec3 TopRight(const CGlyphQuad& quad);
void Translate(CGlyphQuad& quad, float dx, float dy, float dz);

struct CTextLine {
    float colour[4] = {1, 1, 1, 0.5f};
    CQuadBlock block;
    CGlyphQuad* quads = nullptr;
    CVec3 start;
    CVec3 end;
    float lineHeight = 0;
    const CGlyphQuadTable* glyphs = nullptr;
    int32_t charCount = 0;
    int32_t vertexCount = 0;
};

// Lays out a whole string (null counts as empty).
void Layout(CTextLine& line, const char* text, const CGlyphQuadTable& table);
// Only the glyphs whose accumulated advance length lies in [from, to].
void LayoutClipped(CTextLine& line, const char* text, const CGlyphQuadTable& table, float from, float to);

struct CQuadRect {
    explicit CQuadRect(float zValue = 0) : z(zValue) {}
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float z = 0;
    float red = 0, green = 0, blue = 0, alpha = 0.5f;
    uint32_t texture = 0;
};

}  // namespace kv::trackview
