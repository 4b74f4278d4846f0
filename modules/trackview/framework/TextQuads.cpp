/*
 * Lays text out by copying prebuilt quads and moving each copy to a running pen position.
 * BuildGlyph makes a quad at the origin from the font's metrics; Layout and LayoutClipped copy
 * quads from the table into the line's own block, and each quad's base edge tells how far the pen
 * moves. Begin does the shared set-up and has to succeed before any quad is written.
 */
#include "modules/trackview/framework/TextQuads.h"

#include <cstring>

#include "modules/trackview/framework/TextureFont.h"

namespace kv::trackview {
namespace {

CVec3 Pos(const CGlyphVertex& v) { return {v.x, v.y, v.z}; }
void SetPos(CGlyphVertex& v, CVec3 p) {
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
}

}  // namespace

void BuildGlyph(CGlyphQuad& quad, const CTextureFont& font, int glyph, CVec3 right, CVec3 up) {
    const float w = font.glyphWidths[glyph], h = font.glyphHeight;
    const float W = font.atlasWidth, H = font.atlasHeight;
    CVec3 r = right;
    const float len = right.Length();
    // Gives the base edge the glyph's own proportions: with up of length 2, w = 8 and h = 16 it
    // becomes 1 long. Only the direction of right counts, unless its length or h is zero, when
    // right is used unchanged.
    if (len != 0 && h != 0) r = right * (up.Length() * w / h / len);
    SetPos(quad.v[0], {0, 0, 0});
    SetPos(quad.v[1], up);
    SetPos(quad.v[2], up + r);
    SetPos(quad.v[3], r);
    const float s = font.glyphPositions[glyph][0], t = font.glyphPositions[glyph][1];
    // Spans w - 1 texels, not w, so the quad ends within its own glyph and not on the neighbour's
    // first column.
    const float ds = W != 0 ? (w - 1) / W : 0, dt = H != 0 ? (h - 1) / H : 0;
    quad.v[0].s = s;
    quad.v[0].t = t;
    quad.v[1].s = s;
    quad.v[1].t = t + dt;
    quad.v[2].s = s + ds;
    quad.v[2].t = t + dt;
    quad.v[3].s = s + ds;
    quad.v[3].t = t;
}

CVec3 Advance(const CGlyphQuad& quad) { return Pos(quad.v[3]) - Pos(quad.v[0]); }
CVec3 TopRight(const CGlyphQuad& quad) { return Pos(quad.v[2]); }

void Translate(CGlyphQuad& quad, float dx, float dy, float dz) {
    for (auto& v : quad.v) {
        v.x += dx;
        v.y += dy;
        v.z += dz;
    }
}

namespace {

bool Begin(CTextLine& line, const char* text, const CGlyphQuadTable& table) {
    line.glyphs = &table;
    line.charCount = text ? int32_t(std::strlen(text)) : 0;
    line.quads = line.block.Resize(line.charCount);
    if (!line.quads) {
        line.vertexCount = 0;
        line.end = line.start;
        return false;
    }
    line.lineHeight = table.lineHeight;
    line.vertexCount = 4 * line.charCount;
    return true;
}

}  // namespace

void Layout(CTextLine& line, const char* text, const CGlyphQuadTable& table) {
    if (!Begin(line, text, table)) return;
    CVec3 pen = line.start;
    for (int32_t i = 0; i < line.charCount; ++i) {
        CGlyphQuad& q = line.quads[i];
        q = table.GlyphFor(static_cast<unsigned char>(text[i]));
        Translate(q, pen.x, pen.y, pen.z);
        // Measuring the moved quad is fine, as the translation cancels in the corner difference.
        pen = pen + Advance(q);
    }
    line.end = TopRight(line.quads[line.charCount - 1]);
}

void LayoutClipped(CTextLine& line, const char* text, const CGlyphQuadTable& table, float from, float to) {
    if (!Begin(line, text, table)) return;
    CVec3 pen = line.start;
    float d = 0;
    int32_t copied = 0;
    for (int32_t i = 0; i < line.charCount; ++i) {
        const CGlyphQuad& g = table.GlyphFor(static_cast<unsigned char>(text[i]));
        const CVec3 a = Advance(g);
        d += a.Length();
        if (d > to) break;
        if (d >= from) {
            CGlyphQuad& q = line.quads[copied++];
            q = g;
            Translate(q, pen.x, pen.y, pen.z);
        }
        // Skipped glyphs move the pen too, so visible ones stay where the full line would put
        // them. With advances of 1, from = 2 and to = 2.5, the first glyph is skipped, the second
        // lands at start + 1 and the third ends the loop.
        pen = pen + a;
    }
    line.end = copied > 0 ? TopRight(line.quads[copied - 1]) : line.start;
}

}  // namespace kv::trackview
