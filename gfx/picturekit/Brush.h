#pragma once
// Plain shapes in one paint style: filled rectangles (colour or tiled
// picture), rectangle outlines, horizontal and vertical lines and single
// pixels, drawn through a draw context and clipped to it.

#include "gfx/picturekit/PaintStyle.h"
#include "gfx/picturekit/Picture.h"

namespace kv::gfx {

class Brush {
public:
    Brush() = default;
    explicit Brush(const PaintStyle& style) : style_(style) {}
    void SetStyle(const PaintStyle& style) { style_ = style; }

    void FillRect(const DrawContext& context, const Rect& rect) const;
    // Each edge only where the edge itself lies inside the clipped area.
    void FrameRect(const DrawContext& context, const Rect& rect) const;
    void MoveTo(Point point) { position_ = point; }
    // Horizontal and vertical lines only: a diagonal just moves the position.
    void LineTo(const DrawContext& context, Point point);
    void SetPixel(const DrawContext& context, Point point);
    Point GetPosition() const { return position_; }

private:
    void FillTarget(const DrawContext& context, const Rect& targetArea) const;

    PaintStyle style_;
    Point position_;
};

}  // namespace kv::gfx
