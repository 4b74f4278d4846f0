/*
 * Measures and draws single lines of UTF-8 text. DrawTextLine first shortens the text if asked,
 * then places it by its measured size and clips it to the part of the box that lies on the
 * surface.
 */
#include "gfx/treelist/TextLine.h"

#include <string>

namespace kv::treelist {

namespace {
// The text without its last character (a whole UTF-8 sequence).
std::string_view DropLast(std::string_view s) {
    if (s.empty()) return s;
    // Continuation bytes have the top bits 10, so the cut steps back to the lead byte: for 61 C3
    // A9, end goes from 2 to 1 and one byte is kept.
    std::size_t end = s.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0u) == 0x80u) --end;
    return s.substr(0, end);
}
}  // namespace

int32_t TextWidth(const FontDescription& font, std::string_view utf8) {
    if (utf8.empty()) return 0;
    return ViewFonts().Measure(ToFontSpec(font), utf8).width;
}

void DrawTextLine(const gfx2d::SurfaceView& dst, const gfx2d::Rect& box, const FontDescription& font,
                  std::string_view utf8, ColorValue color, TextAlign align, bool ellipsis) {
    if (utf8.empty() || box.empty() || !dst.Valid()) return;
    const gfx2d::Rect clipped = box.Intersect(dst.GetBounds());
    if (clipped.empty()) return;
    window::FontLibrary& fonts = ViewFonts();
    const window::FontSpec spec = ToFontSpec(font);
    window::TextExtent extent = fonts.Measure(spec, utf8);
    std::string shown(utf8);
    if (ellipsis && extent.width > box.Width()) {
        std::string_view head = utf8;
        // Ends at the latest with the dots alone, which are drawn even if wider than the box.
        do {
            head = DropLast(head);
            shown = std::string(head) + "...";
            extent = fonts.Measure(spec, shown);
        } while (!head.empty() && extent.width > box.Width());
    }
    int32_t x = box.left;
    if (align == TextAlign::Center) x = box.left + (box.Width() - extent.width) / 2;
    if (align == TextAlign::Right) x = box.right - extent.width;
    const int32_t y = box.top + (box.Height() - extent.height) / 2;
    // x and y come from the whole box, so a left-aligned text in a box starting at -10 loses its
    // first 10 pixels instead of moving right.
    const gfx2d::SurfaceView into = dst.Sub(clipped);
    fonts.Draw(into, x - clipped.left, y - clipped.top, spec, shown, ToSurfaceColor(color));
}

}  // namespace kv::treelist
