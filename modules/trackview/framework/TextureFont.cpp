/*
 * Packs glyph bitmaps into one texture and derives the quads that text layout copies. Load reads
 * the file and passes it to LoadBytes, where Parse validates the records and counts atlas rows,
 * BuildAtlas sizes the texture from that count and places the glyphs, and the upload comes last.
 * CGlyphQuadTable::Build reads the finished font, so it has to follow a successful load. A custom
 * space width or brightnessFunc takes effect only if set before loading.
 */
#include "modules/trackview/framework/TextureFont.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "common/ByteReader.h"
#include "modules/trackview/framework/FileStream.h"
#include "modules/trackview/framework/TextQuads.h"
#include "modules/trackview/framework/TextureSet.h"

namespace kv::trackview {

// Loads at once, so the default space width and plain white glyphs apply, and the result of Load
// is not passed on.
CTextureFont::CTextureFont(const char* path, int32_t bpp) {
    if (path) Load(path, bpp);
}

// A glyph table holds only a copy of the texture id, so the font has to outlive its use for
// drawing. Fonts built without upload have texture 0 and make no GL call here.
CTextureFont::~CTextureFont() {
    if (pixels && texture) {
        const GLuint id = texture;
        glDeleteTextures(1, &id);
    }
}

bool CTextureFont::Load(const char* path, int32_t bpp) {
    CFileStream file;
    if (!path || !file.Open(path, FileMode::Read, true)) return false;
    const int32_t n = file.ReadAll();
    file.Close();
    if (n < 1) return false;
    int32_t maxSize = maxTextureSize;
    if (maxSize <= 0) {
        GLint m = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m);
        maxSize = m;
    }
    return LoadBytes({file.GetData(), size_t(n)}, bpp, maxSize, true);
}

bool CTextureFont::LoadBytes(std::span<const uint8_t> file, int32_t bpp, int32_t maxSize, bool upload) {
    if (bpp != 1 && bpp != 4) return false;
    bytesPerPixel = bpp;
    // The atlas width is an int16 and the texture needs at least one texel.
    if (maxSize < 1 || maxSize > INT16_MAX) maxSize = maxSize < 1 ? 0 : 16384;
    // The order matters: BuildAtlas depends on the widths, offsets and row count that Parse leaves
    // behind.
    if (maxSize < 1 || !Parse(file, maxSize) || !BuildAtlas(file, maxSize)) return false;
    if (upload) {
        texture = UploadMipmapped(pixels.get(), atlasWidth, atlasHeight, bpp, bpp == 4 ? GL_RGBA : GL_ALPHA);
    }
    return true;
}

bool CTextureFont::Parse(std::span<const uint8_t> file, int32_t maxSize) {
    if (file.size() < 2 || file.size() > size_t(INT32_MAX)) return false;
    const int16_t h = LeI16(file.data());
    if (h < 1) return false;
    glyphHeight = h;
    // A negative width other than the "unset" mark would place glyphs left
    // of the atlas.
    if (spaceWidth < 0) SetSpaceWidth(float(h / 2));
    // Entry 0 is the space, which has no record in the file; unless set, its width is half the
    // height, so h = 15 gives 7.
    glyphWidths[0] = int16_t(std::min(spaceWidth, int32_t(INT16_MAX)));
    glyphOffsets[0] = 0;
    atlasRows = 1;
    int64_t rowWidth = spaceWidth;
    int count = 1;
    const auto size = int64_t(file.size());
    for (int64_t offset = 2; offset < size;) {
        // 64-bit offsets keep the end computation from overflowing. A single byte left after the
        // last record also fails here.
        if (count >= kMaxGlyphs || offset + 2 > size) return false;
        const int16_t w = LeI16(file.data() + offset);
        if (w < 1 || w >= maxSize) return false;
        const int64_t end = offset + 2 + int64_t(w) * h;
        if (end > size) return false;
        glyphWidths[count] = w;
        glyphOffsets[count] = int32_t(offset + 2);
        rowWidth += w;
        // BuildAtlas must wrap by exactly this rule, or its rows would not match atlasRows and
        // glyphs could be written past the buffer. With maxSize 256 and a space of 8, widths 100,
        // 100, 100 reach 108, 208 and 308, so the third starts row two.
        if (rowWidth >= maxSize) {
            ++atlasRows;
            rowWidth = w;
        }
        offset = end;
        ++count;
    }
    glyphCount = int16_t(count);
    return true;
}

bool CTextureFont::BuildAtlas(std::span<const uint8_t> file, int32_t maxSize) {
    atlasWidth = int16_t(maxSize);
    const int64_t need = int64_t(atlasRows) * glyphHeight;
    // Rounds the height up to a power of two: three rows of 20 need 60 and get 64.
    int64_t height = 1;
    while (height < need) height *= 2;
    if (height > maxSize) return false;
    atlasHeight = int16_t(height);
    const size_t bytes = size_t(atlasWidth) * size_t(atlasHeight) * size_t(bytesPerPixel);
    // The trailing parentheses zero the buffer, so the space's cell and unused texels have no
    // coverage.
    pixels.reset(new (std::nothrow) uint8_t[bytes]());
    if (!pixels) return false;
    glyphPositions[0][0] = glyphPositions[0][1] = 0;
    int64_t x = spaceWidth, y = 0;
    for (int k = 1; k < glyphCount; ++k) {
        const int32_t w = glyphWidths[k];
        if (x + w >= atlasWidth) {
            x = 0;
            y += glyphHeight;
        }
        CopyGlyph(file, k, int32_t(x), int32_t(y));
        glyphPositions[k][0] = float(x) / float(atlasWidth);
        glyphPositions[k][1] = float(y) / float(atlasHeight);
        x += w;
    }
    return true;
}

// Copies one tightly packed glyph into the wider atlas rows. fx and fy run from 0 to about 1
// across the glyph, in steps of 0.25 for w = 5; a width or height of 1 uses step 0 instead of
// dividing by zero.
void CTextureFont::CopyGlyph(std::span<const uint8_t> file, int k, int32_t x, int32_t y) {
    const int32_t w = glyphWidths[k], h = glyphHeight;
    const uint8_t* src = file.data() + glyphOffsets[k];
    const float stepX = w > 1 ? 1.0f / float(w - 1) : 0.0f;
    const float stepY = h > 1 ? 1.0f / float(h - 1) : 0.0f;
    float fy = 0;
    for (int32_t r = 0; r < h; ++r, fy += stepY) {
        uint8_t* dst = pixels.get() + (size_t(y + r) * size_t(atlasWidth) + size_t(x)) * size_t(bytesPerPixel);
        float fx = 0;
        for (int32_t c = 0; c < w; ++c, fx += stepX) {
            const uint8_t a = src[size_t(r) * size_t(w) + size_t(c)];
            if (bytesPerPixel == 1) {
                dst[c] = a;
                continue;
            }
            uint8_t l = 255;
            if (brightnessFunc) {
                const float v = brightnessFunc(fx, fy) * 255.0f;
                // Out-of-range results wrap as bytes do; NaN reads as black.
                l = std::isfinite(v) && std::fabs(v) < 2147483647.0f ? uint8_t(int32_t(v)) : 0;
            }
            uint8_t* t = dst + size_t(c) * 4;
            // Brightness goes to the colour channels and coverage to alpha, so blending shapes the
            // glyph.
            t[0] = t[1] = t[2] = l;
            t[3] = a;
        }
    }
}

// The texture id and quads are copied as they are now; loading the font again calls for another
// Build. Only the direction of advance matters, since BuildGlyph rescales it.
bool CGlyphQuadTable::Build(const CTextureFont& font, CVec3 advance, CVec3 up) {
    if (font.glyphCount < 1) return false;
    quads = block.Resize(font.glyphCount);
    if (!quads) return false;
    for (int k = 0; k < font.glyphCount; ++k) BuildGlyph(quads[k], font, k, advance, up);
    texture = font.texture;
    lineHeight = up.Length();
    return true;
}

// Quads start at the space, so 'A' (65) picks entry 33. Before a successful Build, the static
// empty quad gives callers a valid reference.
const CGlyphQuad& CGlyphQuadTable::GlyphFor(unsigned char c) const {
    static const CGlyphQuad kEmpty{};
    if (!quads) return kEmpty;
    // Titles come from sample names: anything without a glyph draws as the
    // space, never as an entry outside the table.
    const int k = int(c) - 32;
    if (k < 0 || k >= block.Count()) return quads[0];
    return quads[k];
}

}  // namespace kv::trackview
