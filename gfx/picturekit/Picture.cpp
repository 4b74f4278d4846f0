/*
 * Manages a picture's pixel buffer and composes pictures in memory. New pixels are allocated in a
 * local buffer and passed to Take only once that has worked, so a failed allocation leaves the
 * picture as it was; Attach points at rows owned elsewhere instead. Drawing first cuts the wanted
 * rectangle down to target coordinates with PlacedArea or TiledArea, then passes the result to the
 * block transfer or to the row walks, which do no clipping of their own.
 */
#include "gfx/picturekit/Picture.h"

#include <cstring>
#include <new>

#include "gfx/picturekit/PictureWalk.h"
#include "platform/gfx2d/Blit.h"

namespace kv::gfx {

void DrawContext::ClipToTarget() {
    // The clip is inclusive, so -1 for right and bottom makes it empty. It is set in local
    // coordinates without regard to origin, so it matches the target exactly only while origin is
    // zero.
    clip = target != nullptr ? Rect::OfSize(0, 0, target->GetSize().x, target->GetSize().y) : Rect{0, 0, -1, -1};
}

bool Picture::Allocate(Buffer& out, int64_t n) {
    if (n <= 0) return false;
    try {
        // Sized on the side and moved at the end, so out keeps its content when resize throws.
        Buffer b;
        b.resize(size_t(n));
        out = std::move(b);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void Picture::Take(Buffer&& buffer, Point size, int32_t depth, int32_t pitch, bool topDown) {
    // The old buffer goes away here: pointers obtained earlier from GetPixels or Row into it must
    // not be used afterwards.
    storage_ = std::move(buffer);
    pixels_ = storage_.empty() ? nullptr : storage_.data();
    size_ = size;
    depth_ = depth;
    pitch_ = pitch;
    topDown_ = topDown;
}

void Picture::Attach(uint8_t* pixels, Point size, int32_t depth, int32_t pitch, bool topDown) {
    // Drops the picture's own buffer, so pixels must not point into it. The attached rows have to
    // outlive their use here.
    storage_ = Buffer();
    pixels_ = pixels;
    size_ = size;
    depth_ = depth;
    pitch_ = pitch;
    topDown_ = topDown;
}

bool Picture::Assign(const Picture& source) {
    if (&source == this) return true;
    Buffer b;
    // The buffer is copied whole, row padding included, which is why pitch and row order are taken
    // over with it. A source without pixels leaves b empty, and Take turns that into a null pixel
    // pointer with the source's size.
    const int64_t bytes = int64_t(source.pitch_) * source.size_.y;
    if (source.pixels_ != nullptr) {
        if (!Allocate(b, bytes)) return false;
        std::memcpy(b.data(), source.pixels_, size_t(bytes));
    }
    Take(std::move(b), source.size_, source.depth_, source.pitch_, source.topDown_);
    return true;
}

bool Picture::Create(Point size, int32_t depth, bool topDown) {
    // The size is checked before PitchFor, which multiplies in 32 bits. A width of 5 at depth 3
    // needs 15 bytes and gets a pitch of 16.
    if (size.x < 1 || size.y < 1 || depth < 2 || depth > 4 || !gfx2d::SizeAllowed(size.x, size.y)) return false;
    const int32_t pitch = PitchFor(size.x, depth);
    Buffer b;
    if (!Allocate(b, int64_t(pitch) * size.y)) return false;
    Take(std::move(b), size, depth, pitch, topDown);
    return true;
}

// Replaces the buffer even when the size is the same, so the old contents are lost; Resample is
// the call that scales them.
bool Picture::SetSize(Point size) { return Create(size, depth_, topDown_); }

bool Picture::SetDepth(int32_t depth) {
    if (depth < 2 || depth > 4) return false;
    if (pixels_ == nullptr) {
        // No rows depend on the depth yet; the next SetSize lays out its buffer with it.
        depth_ = depth;
        return true;
    }
    // Pixels are never converted: only whether the new layout would fit.
    Buffer probe;
    // The probe is released on return and depth_ stays, so true does not mean that the depth has
    // changed.
    return Allocate(probe, int64_t(PitchFor(size_.x, depth)) * size_.y);
}

// Moves no bytes: existing rows are only read in the other order, so a picture with pixels appears
// upside down after a change. FlipVertical moves the rows and keeps the order flag.
void Picture::SetTopDown(bool topDown) { topDown_ = topDown; }

void Picture::FlipVertical() {
    if (pixels_ == nullptr) return;
    std::vector<uint8_t> row(static_cast<size_t>(pitch_));
    // Swaps rows from both ends towards the middle. With 5 rows it swaps 0 with 4 and 1 with 3,
    // and row 2 stays. Attached pixels are changed in their owner's memory.
    for (int32_t i = 0; i < size_.y / 2; ++i) {
        uint8_t* a = pixels_ + int64_t(i) * pitch_;
        uint8_t* b = pixels_ + int64_t(size_.y - 1 - i) * pitch_;
        std::memcpy(row.data(), a, size_t(pitch_));
        std::memcpy(a, b, size_t(pitch_));
        std::memcpy(b, row.data(), size_t(pitch_));
    }
}

void Picture::Free() {
    // Attached rows are only let go, since storage_ is empty for them. Because size_ stays, code
    // must test the pixel pointer and not the size to learn whether there is a picture.
    storage_ = Buffer();
    pixels_ = nullptr;
    depth_ = 3;
    topDown_ = true;
    pitch_ = 0;
}

void Picture::Clear() {
    if (pixels_ != nullptr) std::memset(pixels_, 0, size_t(int64_t(pitch_) * size_.y));
}

bool Picture::HitTest(Point, int32_t) const { return true; }

gfx2d::SurfaceView Picture::View() const {
    if (!HasDrawablePixels()) return gfx2d::SurfaceView{nullptr, 0, 0, 0, gfx2d::PixelFormat::Bgr24};
    // Starts at the top row as shown and steps with a sign: a bottom-up picture of 3 rows with
    // pitch 12 starts 24 bytes into the buffer and steps by -12.
    return gfx2d::SurfaceView{Row(0), size_.x, size_.y, ptrdiff_t(RowStep()), gfx2d::PixelFormat::Bgr24};
}

Rect Picture::PlacedArea(const DrawContext& context, Point pt, const Rect& rect) const {
    const Picture* t = context.target;
    if (t == nullptr || !HasDrawablePixels() || !t->HasDrawablePixels()) return Rect{0, 0, -1, -1};
    // The order matters: rect, picture and clip are local and must be intersected before the
    // origin is added, the target's bounds after it. A width of 100 at x = 10 with origin 5 spans
    // 15..114, and a target 64 wide leaves 15..63.
    return rect.Intersect(Rect::OfSize(pt.x, pt.y, size_.x, size_.y))
        .Intersect(context.clip)
        .Offset(context.origin)
        .Intersect(Rect::OfSize(0, 0, t->size_.x, t->size_.y));
}

Rect Picture::TiledArea(const DrawContext& context, const Rect& rect) {
    const Picture* t = context.target;
    if (t == nullptr || !t->HasDrawablePixels()) return Rect{0, 0, -1, -1};
    // The tiled picture's size plays no part, as its repeats cover any area; callers check its
    // pixels themselves.
    return rect.Intersect(context.clip).Offset(context.origin).Intersect(Rect::OfSize(0, 0, t->size_.x, t->size_.y));
}

void Picture::BlitRect(const DrawContext& context, Point pt, const Rect& rect) const {
    const Rect a = PlacedArea(context, pt, rect);
    if (a.IsEmpty()) return;
    // A plain copy is the drawing ground's block transfer.
    const Point at{pt.x + context.origin.x, pt.y + context.origin.y};
    // Moves the area back into the picture's own coordinates: a picture placed at x = -20 has its
    // visible area start at 0, so copying starts at source column 20.
    const Rect from = a.Offset(Point{-at.x, -at.y});
    gfx2d::Blit(context.target->View(), gfx2d::Point{a.left, a.top}, View(), from.ToHalfOpen());
}

void Picture::TileRect(const DrawContext& context, Point anchor, const Rect& rect) const {
    const Rect a = TiledArea(context, rect);
    // The source check also keeps a zero width or height from becoming the divisor in WrapInto.
    if (a.IsEmpty() || !HasDrawablePixels()) return;
    const Point at{anchor.x + context.origin.x, anchor.y + context.origin.y};
    // With a source 10 wide, anchor 3 and an area of 20 pixels from x = 0, the first span starts
    // at source column 7 and the spans are 3, 10 and 7 long. memmove stays defined if a picture is
    // tiled onto itself and a span overlaps its source.
    detail::WalkTiled(*this, *context.target, at, a, [](uint8_t* d, const uint8_t* s, int32_t, int32_t, int32_t n) {
        std::memmove(d, s, size_t(n) * 3);
    });
}

void Picture::BlendRect(const DrawContext& context, Point pt, const Rect& rect, uint32_t alpha, BlendMode mode) const {
    const Rect a = PlacedArea(context, pt, rect);
    if (a.IsEmpty()) return;
    const Point at{pt.x + context.origin.x, pt.y + context.origin.y};
    // The mode is chosen once per call and op is compiled into the loop, so no byte pays for the
    // choice. An unknown mode never runs the walk.
    detail::WithBlendMode(mode, alpha, [&](auto op) {
        detail::WalkPlaced(*this, *context.target, at, a,
                           [&](uint8_t* d, const uint8_t* s, int32_t, int32_t, int32_t n) {
                               // Each mode yields at most 255, so the cast loses nothing. Alpha
                               // 128 with source 200 and target 100 gives (25600 + 12800) >> 8 =
                               // 150.
                               for (int32_t i = 0; i < n * 3; ++i) d[i] = uint8_t(op(s[i], d[i]));
                           });
    });
}

void Picture::Blend(const DrawContext& context, Point pt, uint32_t alpha, BlendMode mode) const {
    BlendRect(context, pt, Rect::OfSize(pt.x, pt.y, size_.x, size_.y), alpha, mode);
}

void Picture::TileBlendRect(const DrawContext& context, Point anchor, const Rect& rect, uint32_t alpha,
                            BlendMode mode) const {
    const Rect a = TiledArea(context, rect);
    if (a.IsEmpty() || !HasDrawablePixels()) return;
    const Point at{anchor.x + context.origin.x, anchor.y + context.origin.y};
    detail::WithBlendMode(mode, alpha, [&](auto op) {
        detail::WalkTiled(*this, *context.target, at, a,
                          [&](uint8_t* d, const uint8_t* s, int32_t, int32_t, int32_t n) {
                              for (int32_t i = 0; i < n * 3; ++i) d[i] = uint8_t(op(s[i], d[i]));
                          });
    });
}

void Picture::Draw(const DrawContext& context, Point pt) const {
    // BlitRect is virtual, so a derived picture's own version also serves Draw and DrawOn; Blend
    // ends in BlendRect, which is not virtual.
    BlitRect(context, pt, Rect::OfSize(pt.x, pt.y, size_.x, size_.y));
}

void Picture::DrawOn(Picture& target, Point pt) const {
    DrawContext c{&target, {}, {}};
    // Needed before drawing, because every area is cut to the clip.
    c.ClipToTarget();
    Draw(c, pt);
}

void Picture::BlendOn(Picture& target, Point pt, uint32_t alpha, BlendMode mode) const {
    DrawContext c{&target, {}, {}};
    c.ClipToTarget();
    Blend(c, pt, alpha, mode);
}

}  // namespace kv::gfx
