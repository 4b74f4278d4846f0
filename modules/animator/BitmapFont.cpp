/*
 * Decodes a font from a block of bytes and draws text with it into a small picture. StdFont
 * decodes the compiled-in block on its first call and hands out the same object afterwards.
 * CTextImage keeps a reference to its font, so the font must outlive it; each Render clears the
 * picture and copies glyph after glyph at a pen that moves right.
 */
#include "modules/animator/BitmapFont.h"

#include <algorithm>

#include "common/ByteReader.h"

namespace kv::animator {

extern const unsigned char kStdFont[];
extern const std::size_t kStdFontSize;

// The block is a 16-bit height, then per glyph a 16-bit width and width x height bytes. Glyphs
// gather in a local vector and reach the member only at the end, so a short block leaves the font
// empty with height 0.
bool CBitmapFont::Load(std::span<const std::uint8_t> bytes) {
    glyphs_.clear();
    height_ = 0;
    if (bytes.size() < 2) return false;
    const int height = LeU16(bytes.data());
    std::size_t at = 2;
    std::vector<Glyph> glyphs;
    for (int i = 0; i < kGlyphCount; ++i) {
        if (bytes.size() - at < 2) return false;
        Glyph g;
        g.width = LeU16(bytes.data() + at);
        at += 2;
        const std::size_t n = std::size_t(g.width) * std::size_t(height);
        if (bytes.size() - at < n) return false;
        g.rows.assign(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
        at += n;
        glyphs.push_back(std::move(g));
    }
    height_ = height;
    glyphs_ = std::move(glyphs);
    return true;
}

const CBitmapFont::Glyph* CBitmapFont::GlyphFor(int code) const {
    // Code 33 is glyph 0 and code 255 glyph 222.
    const int i = code - kFirstCode;
    return i >= 0 && i < int(glyphs_.size()) ? &glyphs_[std::size_t(i)] : nullptr;
}

const CBitmapFont& StdFont() {
    static const CBitmapFont font = [] {
        CBitmapFont f;
        f.Load(std::span<const std::uint8_t>(kStdFont, kStdFontSize));
        return f;
    }();
    return font;
}

CTextImage::CTextImage(const CBitmapFont& font, int width) : font_(font) {
    picture_.Create(width + 1, 2 * font.Height() + 1, 2, 1);
    picture_.ClearPixels();
}

void CTextImage::Render(std::string_view text) {
    picture_.ClearPixels();
    const int width = picture_.Width(), height = picture_.Height(), rowSize = picture_.RowSize();
    const int rows = std::min(font_.Height(), height);
    auto pixels = picture_.Pixels();
    int pen = 0;
    for (unsigned char c : text) {
        if (pen > width) break;
        if (c < 32 || c >= 128) continue;
        if (c == ' ') {
            pen += CBitmapFont::kSpaceWidth;
            continue;
        }
        const CBitmapFont::Glyph* g = font_.GlyphFor(c);
        if (g == nullptr) continue;
        for (int r = 0; r < rows; ++r) {
            // With a font height of 10 the picture has 21 rows: glyph row 0 lands in row 20, row 9
            // in row 11.
            const int y = height - 1 - r;
            for (int i = 0; i < g->width && pen + i < width; ++i) {
                const std::uint8_t v = g->rows[std::size_t(r) * std::size_t(g->width) + std::size_t(i)];
                std::uint8_t* px = &pixels[std::size_t(y) * std::size_t(rowSize) + std::size_t(pen + i) * 2];
                px[0] = v;
                px[1] = v;
            }
        }
        pen += g->width;
    }
}

}  // namespace kv::animator
