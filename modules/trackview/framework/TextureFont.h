#pragma once
// Texture fonts: a glyph file (little-endian int16 height H, then one record
// per character from 33 on: int16 width W and W x H coverage bytes, first row
// first) packed into one atlas texture, and the table of ready-made glyph
// quads that text lines copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "modules/trackview/framework/MemBlock.h"
#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

class CTextureFont {
public:
    static constexpr int kMaxGlyphs = 256;  // the space included

    CTextureFont() = default;
    CTextureFont(const char* path, int32_t bytesPerPixel);
    ~CTextureFont();
    CTextureFont(const CTextureFont&) = delete;
    CTextureFont& operator=(const CTextureFont&) = delete;

    // Reads the glyph file and makes the atlas texture (a current GL context
    // is needed). False for a missing, empty or malformed file: H < 1, more
    // than 255 records, a width below 1 or not below the atlas width, a
    // record crossing the file's end; or an atlas taller than the maximum
    // texture size.
    bool Load(const char* path, int32_t bytesPerPixel);
    // The same from bytes in memory; upload false builds the atlas texels
    // only (no GL). maxSize is the maximum texture size to plan for.
    bool LoadBytes(std::span<const uint8_t> file, int32_t bytesPerPixel, int32_t maxSize, bool upload);
    void SetSpaceWidth(float width) { spaceWidth = int32_t(width); }

    // 0 asks GL for its maximum texture size; tests inject one.
    int32_t maxTextureSize = 0;

    int16_t glyphHeight = 0;
    int16_t glyphWidths[kMaxGlyphs] = {};
    int32_t glyphOffsets[kMaxGlyphs] = {};
    uint32_t texture = 0;
    std::unique_ptr<uint8_t[]> pixels;
    float glyphPositions[kMaxGlyphs][2] = {};
    int16_t glyphCount = 0;
    int16_t atlasWidth = 0, atlasHeight = 0;
    std::function<float(float, float)> brightnessFunc;
    int32_t bytesPerPixel = 0;
    int32_t spaceWidth = -1;
    int32_t atlasRows = 0;

private:
    bool Parse(std::span<const uint8_t> file, int32_t maxSize);
    bool BuildAtlas(std::span<const uint8_t> file, int32_t maxSize);
    void CopyGlyph(std::span<const uint8_t> file, int k, int32_t x, int32_t y);
};

class CGlyphQuadTable {
public:
    // False for a font without glyphs or when the quads cannot be had.
    bool Build(const CTextureFont& font, CVec3 advance, CVec3 up);
    // The quad of a character (read unsigned); a character without a glyph
    // gets the space's quad.
    const CGlyphQuad& GlyphFor(unsigned char c) const;
    int32_t Count() const { return block.Count(); }

    uint32_t texture = 0;
    CQuadBlock block;
    CGlyphQuad* quads = nullptr;
    float lineHeight = 0;
};

}  // namespace kv::trackview
