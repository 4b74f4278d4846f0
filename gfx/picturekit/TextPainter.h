#pragma once
// Draws 8-bit (Windows-1252) text in a bitmap font through a draw context:
// aligned inside a rectangle, broken at line feeds, clipped, with a
// selection highlight, in a colour or a tiled picture. Glyph bytes are
// coverage: the paint colour is mixed over the target in proportion.
//
// Widths: a glyph (codes 33..255) adds its width, plus the font's spacing
// when any character follows it; a space adds the space width; a line feed
// starts a new line; other control characters add nothing. Character
// indexes (of the selection) count glyphs and spaces only.

#include <array>
#include <cstdint>
#include <string_view>

#include "gfx/picturekit/BitmapFont.h"
#include "gfx/picturekit/PaintStyle.h"
#include "gfx/picturekit/Picture.h"

namespace kv::gfx {

class TextPainter {
public:
    static constexpr int kStyleSlots = 4;
    static constexpr int kNormalStyle = 0;
    static constexpr int kSelectedStyle = 1;
    static constexpr int kSelectionBackground = 3;
    // Horizontal: 0 left, 1 centred, 2 right, 3 left.
    static constexpr int32_t kCentred = 1;
    static constexpr int32_t kRight = 2;
    // Vertical: 1 centred, 4 top, 5 bottom.
    static constexpr int32_t kTop = 4;
    static constexpr int32_t kBottom = 5;

    void SetFont(const BitmapFont* font) { font_ = font; }
    // Slots 0..3; other indexes do nothing.
    void SetStyle(int index, const PaintStyle& style);
    const PaintStyle& GetStyle(int index) const { return styles_[size_t(index & 3)]; }
    // Values outside each setting's range leave it.
    void SetAlignment(int32_t horizontal, int32_t vertical);
    void SetSelection(int32_t start, int32_t end) {
        selectionStart_ = start;
        selectionEnd_ = end;
    }

    // (widest line, line height x lines); (0, 0) without font or text.
    Point MeasureText(std::string_view text) const;
    // The width of the text read as one line.
    int32_t MeasureLine(std::string_view text) const;
    // The x offsets of the selection's two ends, start <= end; -1, -1 (and
    // the answer 0) without font or text.
    int32_t GetSelectionSpan(std::string_view text, int32_t& start, int32_t& end) const;
    void DrawText(std::string_view text, const Rect& rect, const DrawContext& context) const;

private:
    bool HasFont() const { return font_ != nullptr && font_->Loaded(); }
    // What character i (followed by more when `more`) adds to a line.
    int32_t Advance(unsigned char c, bool more) const;
    void DrawGlyph(unsigned char c, Point pen, const Rect& area, const Rect& box, const PaintStyle& style,
                   const Picture& target) const;

    std::array<PaintStyle, kStyleSlots> styles_{};
    const BitmapFont* font_ = nullptr;
    int32_t hAlign_ = 0;
    int32_t vAlign_ = 1;
    int32_t selectionStart_ = 0, selectionEnd_ = 0;
};

}  // namespace kv::gfx
