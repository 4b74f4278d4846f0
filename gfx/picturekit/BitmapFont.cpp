/*
 * Reads a glyph font in one forward pass and answers width and pixel lookups by character code.
 * Both loaders clear the font first and store the new glyphs only after the last one was read, so
 * a failure leaves it empty. Clearing also resets the spacing and space width, so custom values
 * must be set after loading.
 */
#include "gfx/picturekit/BitmapFont.h"

#include <cstddef>

#include "common/ByteReader.h"
#include "gfx/picturekit/FileReader.h"

namespace kv::gfx {
namespace {

bool ReadU16(FileReader& r, int32_t& out) {
    uint8_t b[2];
    if (r.Read(b, 2) != 2) return false;
    out = LeU16(b);
    return true;
}

}  // namespace

void BitmapFont::Clear() {
    loaded_ = false;
    height_ = 0;
    spacing_ = 0;
    spaceWidth_ = 0;
    glyphs_.clear();
}

bool BitmapFont::Load(const char* path) {
    Clear();
    FileReader reader;
    if (reader.Open(path, FileReader::kModeRead) != 1) return false;
    return Load(reader);
}

bool BitmapFont::Load(FileReader& r) {
    Clear();
    // Glyph sizes come from the file: never reserve more than it still holds.
    const int64_t start = r.Seek(0, FileReader::kFromCurrent);
    const int64_t end = r.Seek(0, FileReader::kFromEnd);
    if (start < 0 || end < 0 || r.Seek(start, FileReader::kFromStart) != start) return false;
    int64_t left = end - start;

    int32_t height = 0;
    if (!ReadU16(r, height)) return false;
    left -= 2;
    std::vector<Glyph> glyphs(kGlyphs);
    for (Glyph& g : glyphs) {
        if (!ReadU16(r, g.width)) return false;
        left -= 2;
        // Both factors can reach 65535, and that product does not fit in 32 bits.
        const int64_t bytes = int64_t(g.width) * height;
        if (bytes > left) return false;
        g.pixels.resize(std::size_t(bytes));
        if (r.Read(g.pixels.data(), bytes) != bytes) return false;
        left -= bytes;
    }
    height_ = height;
    glyphs_ = std::move(glyphs);
    // Must precede the space width: GlyphWidth returns 0 while the font is not loaded.
    loaded_ = true;
    // A space advances as far as the letter "i" is wide.
    spaceWidth_ = GlyphWidth('i');
    return true;
}

int32_t BitmapFont::GlyphWidth(unsigned char code) const {
    if (!loaded_ || code < kFirstCode) return 0;
    // Code 33 gives index 0 and 255 gives 222, the last glyph, so no upper check is needed.
    return glyphs_[code - kFirstCode].width;
}

const uint8_t* BitmapFont::GlyphPixels(unsigned char code) const {
    if (!loaded_ || code < kFirstCode) return nullptr;
    return glyphs_[code - kFirstCode].pixels.data();
}

}  // namespace kv::gfx
