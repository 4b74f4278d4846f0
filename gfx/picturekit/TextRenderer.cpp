/*
 * Draws text in two passes: the first counts line feeds to place the block vertically, the second
 * measures each line with LineWidth, aligns it on its own and mixes its glyphs into the picture.
 * Each pixel is tested against the box cut to the picture, so text may overhang either. The clip's
 * right and bottom edges are exclusive. Font, colour, alignment and box must be set beforehand, as
 * Draw only reads them.
 */
#include "gfx/picturekit/TextRenderer.h"

#include <algorithm>

namespace kv::gfx {
namespace {

constexpr unsigned char kLineFeed = '\n';
constexpr unsigned char kSpace = ' ';
constexpr int32_t kFullCoverage = 255;

}  // namespace

void TextRenderer::SetColor(int slot, uint32_t rgb) {
    // The top byte is dropped, so Color returns plain 0x00RRGGBB.
    if (slot >= 0 && slot < kColorSlots) colors_[size_t(slot)] = rgb & 0x00FFFFFFu;
}

int32_t TextRenderer::Advance(unsigned char code) const {
    if (code == kSpace) return font_->SpaceWidth();
    if (code >= BitmapFont::kFirstCode) return font_->GlyphWidth(code);
    return 0;
}

int32_t TextRenderer::LineWidth(const unsigned char* p) const {
    int32_t width = 0, letters = 0;
    for (; *p != 0 && *p != kLineFeed; ++p) {
        if (*p < kSpace) continue;
        width += Advance(*p);
        ++letters;
    }
    // Spacing goes only between letters, and spaces count as letters: widths 5 and 6 with spacing
    // 2 give 13.
    return width + (letters > 1 ? (letters - 1) * spacing_ : 0);
}

int32_t TextRenderer::Measure(const char* text) const {
    if (text == nullptr || font_ == nullptr || !font_->Loaded()) return 0;
    // Read as unsigned, since codes above 127 could otherwise turn negative and be skipped as
    // control codes.
    return LineWidth(reinterpret_cast<const unsigned char*>(text));
}

void TextRenderer::Draw(PictureSurface& target, const char* text) const {
    if (text == nullptr || font_ == nullptr || !font_->Loaded() || !target.IsValid()) return;
    const gfx2d::Rect box = gfx2d::Rect::FromSize(x_, y_, boxWidth_, boxHeight_);
    const gfx2d::Rect clip = box.Intersect(target.View().GetBounds());
    if (clip.empty()) return;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const int32_t lineHeight = font_->Height();

    int32_t lines = 1;
    // Each comparison adds 1 for a feed, so a text without feeds has one line and a final feed
    // adds an empty one.
    for (const unsigned char* p = s; *p != 0; ++p) lines += *p == kLineFeed;
    int32_t y = box.top;
    if (vertical_ == kCentred) y += (box.Height() - lines * lineHeight) / 2;
    if (vertical_ == kBottomAligned) y += box.Height() - lines * lineHeight;

    const uint32_t color = colors_[0];
    // Split in the pixel's byte order: blue, green, red.
    const int32_t channel[3] = {int32_t(color & 0xFF), int32_t((color >> 8) & 0xFF), int32_t((color >> 16) & 0xFF)};
    const gfx2d::SurfaceView& v = target.View();

    const unsigned char* line = s;
    while (true) {
        int32_t x = box.left;
        const int32_t width = LineWidth(line);
        if (horizontal_ == kCentred) x += (box.Width() - width) / 2;
        if (horizontal_ == kRightAligned) x += box.Width() - width;
        const unsigned char* p = line;
        for (; *p != 0 && *p != kLineFeed; ++p) {
            if (*p < kSpace) continue;
            const int32_t w = Advance(*p);
            // A space, or a code without pixels, draws nothing but still moves x.
            const uint8_t* glyph = *p == kSpace ? nullptr : font_->GlyphPixels(*p);
            for (int32_t gy = 0; glyph != nullptr && gy < lineHeight; ++gy) {
                const int32_t py = y + gy;
                if (py < clip.top || py >= clip.bottom) continue;
                for (int32_t gx = 0; gx < w; ++gx) {
                    const int32_t px = x + gx;
                    const int32_t a = glyph[size_t(gy) * size_t(w) + size_t(gx)];
                    if (px < clip.left || px >= clip.right || a == 0) continue;
                    uint8_t* d = v.At(px, py);
                    // Signed arithmetic lets the difference go either way: 100 toward 200 at
                    // coverage 128 adds 12800 / 255 = 50, and coverage 255 lands exactly on the
                    // colour.
                    for (int c = 0; c < 3; ++c) d[c] = uint8_t(d[c] + (channel[c] - d[c]) * a / kFullCoverage);
                }
            }
            // This also adds spacing after the last letter, which LineWidth leaves out; it does no
            // harm because x is set afresh for each line.
            x += w + spacing_;
        }
        // The inner loop stops at a zero or a feed; only a feed has a further line behind it.
        if (*p == 0) break;
        line = p + 1;
        y += lineHeight;
    }
}

}  // namespace kv::gfx
