/*
 * Measures and draws text by walking its bytes one at a time. DrawText clips first, sizes the text
 * block with MeasureText to align it, fills the selection band from GetSelectionSpan, then passes
 * each glyph to DrawGlyph, which mixes it over the target. The width rule stands twice, in Advance
 * and in DrawText's own loop, and the two must agree or alignment and highlight drift away from
 * the glyphs. Rectangles here include their right and bottom edges.
 */
#include "gfx/picturekit/TextPainter.h"

#include <algorithm>

#include "gfx/picturekit/Brush.h"
#include "gfx/picturekit/PictureWalk.h"

namespace kv::gfx {
namespace {

constexpr unsigned char kLineFeed = '\n';
constexpr unsigned char kSpace = ' ';

// Tells which bytes take a selection index. It has to match the places where DrawText raises its
// index, or band and selected glyphs part.
bool Counts(unsigned char c) { return c >= kSpace; }

}  // namespace

void TextPainter::SetStyle(int index, const PaintStyle& style) {
    if (index >= 0 && index < kStyleSlots) styles_[size_t(index)] = style;
}

void TextPainter::SetAlignment(int32_t horizontal, int32_t vertical) {
    if (horizontal >= 0 && horizontal <= 3) hAlign_ = horizontal;
    if (vertical == kCentred || vertical == kTop || vertical == kBottom) vAlign_ = vertical;
}

int32_t TextPainter::Advance(unsigned char c, bool more) const {
    if (c == kSpace) return font_->SpaceWidth();
    // Spacing depends on any byte following, even a line feed: with widths 5 and 6 and spacing 1,
    // "AB" measures 5 + 1 + 6 = 12, but the first line of "A\nB" measures 6.
    if (c > kSpace) return font_->GlyphWidth(c) + (more ? font_->Spacing() : 0);
    return 0;
}

Point TextPainter::MeasureText(std::string_view text) const {
    if (!HasFont() || text.empty()) return {};
    // Lines start at 1 and each feed adds one, so a text ending in a feed is one empty line
    // taller.
    int32_t widest = 0, line = 0, lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == kLineFeed) {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        line += Advance(c, i + 1 < text.size());
    }
    // The last line has no feed to close it, so it is compared here.
    return Point{std::max(widest, line), font_->Height() * lines};
}

int32_t TextPainter::MeasureLine(std::string_view text) const {
    if (!HasFont()) return 0;
    int32_t width = 0;
    for (size_t i = 0; i < text.size(); ++i) width += Advance(static_cast<unsigned char>(text[i]), i + 1 < text.size());
    return width;
}

int32_t TextPainter::GetSelectionSpan(std::string_view text, int32_t& start, int32_t& end) const {
    start = end = -1;
    if (!HasFont() || text.empty()) return 0;
    int32_t w = 0, index = 0;
    // Offsets are taken before the character's own width is added, so they mark left edges: with
    // glyphs 5 wide and spacing 1, selection 1 to 2 in "ABC" gives 6 and 12. If an end is not met,
    // the loop runs through and w is the full width; a negative index ends there too.
    for (size_t i = 0; i < text.size() && (start < 0 || end < 0); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!Counts(c)) continue;
        if (index == selectionStart_) start = w;
        if (index == selectionEnd_) end = w;
        w += Advance(c, i + 1 < text.size());
        ++index;
    }
    // Ends past the last character lie at the text's full width.
    if (start < 0) start = w;
    if (end < 0) end = w;
    if (end < start) std::swap(start, end);
    return start;
}

void TextPainter::DrawGlyph(unsigned char c, Point pen, const Rect& area, const Rect& box, const PaintStyle& style,
                            const Picture& target) const {
    const int32_t width = font_->GlyphWidth(c), height = font_->Height();
    const uint8_t* glyph = font_->GlyphPixels(c);
    if (glyph == nullptr || width <= 0) return;
    const PaintStyle& normal = styles_[kNormalStyle];
    // The normal style alone decides whether pictures are used, and its offset places them, but
    // the picture itself comes from the style being drawn.
    const Picture* texture =
        normal.usePicture && style.picture != nullptr && style.picture->HasDrawablePixels() ? style.picture : nullptr;
    const int32_t right = std::min(area.right, box.right);
    // Clipping here keeps the unchecked row and coverage accesses below in range; x0 and y0 never
    // lie before the pen, so glyph indexes are not negative.
    const int32_t x0 = std::max(pen.x, area.left), x1 = std::min(pen.x + width - 1, right);
    const int32_t y0 = std::max(pen.y, area.top), y1 = std::min(pen.y + height - 1, area.bottom);
    const uint8_t colour[3] = {style.blue, style.green, style.red};
    for (int32_t y = y0; y <= y1; ++y) {
        const uint8_t* coverage = glyph + int64_t(y - pen.y) * width;
        uint8_t* row = target.Row(y);
        for (int32_t x = x0; x <= x1; ++x) {
            const uint32_t a = coverage[x - pen.x];
            if (a == 0) continue;
            const uint8_t* paint = colour;
            if (texture != nullptr) {
                // Tiles are anchored to the box and not to the clipped area, so a partial repaint
                // continues the same pattern.
                const int32_t tx = detail::WrapInto(int64_t(x) - box.left + normal.offset.x, texture->GetSize().x);
                const int32_t ty = detail::WrapInto(int64_t(y) - box.top + normal.offset.y, texture->GetSize().y);
                paint = texture->Row(ty) + int64_t(tx) * 3;
            }
            uint8_t* d = row + int64_t(x) * 3;
            // Coverage 255 gives the paint exactly. Paint 200 over 100 at coverage 128 gives
            // (25600 + 12700) / 255 = 150.
            for (int k = 0; k < 3; ++k) d[k] = uint8_t((paint[k] * a + d[k] * (255 - a)) / 255);
        }
    }
}

void TextPainter::DrawText(std::string_view text, const Rect& rect, const DrawContext& context) const {
    const Picture* target = context.target;
    if (!HasFont() || text.empty() || target == nullptr || !target->HasDrawablePixels()) return;
    const Rect bounds = Rect::OfSize(0, 0, target->GetSize().x, target->GetSize().y);
    // The rectangle and the clip share the context's coordinates; the origin moves them to target
    // pixels, where the picture's bounds apply.
    const Rect area = rect.Intersect(context.clip).Offset(context.origin).Intersect(bounds);
    if (area.IsEmpty()) return;
    const Rect box = rect.Offset(context.origin);
    const Point size = MeasureText(text);
    int32_t startX = box.left, startY = box.top;
    // Text wider than the box gives a negative shift: 140 in a box of 100 starts 20 to the left,
    // and clipping trims both sides.
    if (hAlign_ == kCentred) startX += (box.Width() - size.x) / 2;
    if (hAlign_ == kRight) startX += box.Width() - size.x;
    if (vAlign_ == kCentred) startY += (box.Height() - size.y) / 2;
    if (vAlign_ == kBottom) startY += box.Height() - size.y;
    if (Rect::OfSize(startX, startY, size.x, size.y).Intersect(area).IsEmpty()) return;

    int32_t selStart = -1, selEnd = -1;
    GetSelectionSpan(text, selStart, selEnd);
    if (selStart != selEnd) {
        // startX already includes the origin, which is taken off again because the brush gets the
        // context too. The -1 makes the right edge inclusive. The band must come before the
        // glyphs, which mix over it.
        const Rect band{startX + selStart - context.origin.x, rect.top, startX + selEnd - 1 - context.origin.x,
                        rect.bottom};
        Brush(styles_[kSelectionBackground]).FillRect(context, band);
    }

    // The selection may be given backwards and its high end is exclusive: 5 to 2 selects
    // characters 2, 3 and 4.
    const int32_t low = std::min(selectionStart_, selectionEnd_), high = std::max(selectionStart_, selectionEnd_);
    Point pen{startX, startY};
    int32_t index = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool last = i + 1 == text.size();
        if (c == kLineFeed) {
            pen = Point{startX, pen.y + font_->Height()};
        } else if (c == kSpace) {
            pen.x += font_->SpaceWidth();
            ++index;
        } else if (c > kSpace) {
            const int32_t width = font_->GlyphWidth(c);
            // Glyphs wholly left of the area cost nothing.
            if (pen.x + width >= area.left || last) {
                const bool selected = index >= low && index < high;
                DrawGlyph(c, pen, area, box, styles_[size_t(selected ? kSelectedStyle : kNormalStyle)], *target);
            }
            pen.x += width + (last ? 0 : font_->Spacing());
            ++index;
        }
        if (pen.x >= target->GetSize().x) break;
    }
}

}  // namespace kv::gfx
