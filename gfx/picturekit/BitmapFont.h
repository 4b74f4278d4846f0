#pragma once
// A bitmap font file: uint16 glyph height (also the line height), then one
// record per character code 33..255 in order: uint16 width and height x width
// bytes of coverage (0 = background, 255 = full colour), row by row.
// Characters are single Windows-1252 bytes. Beyond the file, a font has a
// letter spacing (added after a glyph when another character follows, 0
// when loaded) and a space width (the width of the letter "i" when loaded).

#include <cstdint>
#include <vector>

namespace kv::gfx {

class FileReader;

class BitmapFont {
public:
    static constexpr int kFirstCode = 33;
    static constexpr int kGlyphs = 223;

    // Frees the previous glyphs, then reads the font; true only when all 223
    // glyphs were read.
    bool Load(const char* path);
    bool Load(FileReader& reader);
    void Clear();

    // Text is drawn only with a completely loaded font.
    bool Loaded() const { return loaded_; }
    int32_t Height() const { return height_; }
    // Width of the glyph of an 8-bit code, 0 for codes without one.
    int32_t GlyphWidth(unsigned char code) const;
    const uint8_t* GlyphPixels(unsigned char code) const;
    int32_t SpaceWidth() const { return spaceWidth_; }
    int32_t Spacing() const { return spacing_; }
    void SetSpaceWidth(int32_t width) { spaceWidth_ = width; }
    void SetSpacing(int32_t spacing) { spacing_ = spacing; }

private:
    struct Glyph {
        int32_t width = 0;
        std::vector<uint8_t> pixels;
    };
    bool loaded_ = false;
    int32_t height_ = 0;
    int32_t spacing_ = 0;
    int32_t spaceWidth_ = 0;
    std::vector<Glyph> glyphs_;
};

}  // namespace kv::gfx
