/*
 * Draws columns, rectangles and gradients straight into 24-bit rows. ContextPixels turns a draw
 * context into the address, size and signed pitch of its visible part, AttachContext stores these,
 * and the drawing methods then address pixels relative to that part's top-left corner. They
 * compare no coordinate with bounds_, so callers must pass positions that lie inside. RunList is
 * separate and collects runs of a value and a count with their total.
 */
#include "gfx/picturekit/PixelSurface.h"

#include <algorithm>
#include <cstring>

#include "gfx/picturekit/Picture.h"

namespace kv::gfx {
namespace {

// Byte 0 is the lowest: 0x112233 is stored as 33, 22, 11, which makes blue the low byte of a
// colour.
uint8_t ByteOf(uint32_t colour, int k) { return uint8_t(colour >> (8 * k)); }

void SetPixel(uint8_t* p, uint32_t colour) {
    p[0] = ByteOf(colour, 0);
    p[1] = ByteOf(colour, 1);
    p[2] = ByteOf(colour, 2);
}

// The 16.16 stepping shared by both gradients: fn(i, colour) for i in
// 0..count-1.
template <class Fn>
void Gradient(int32_t count, uint32_t first, uint32_t second, Fn&& fn) {
    if (count <= 0) return;
    int32_t value[3], step[3];
    for (int k = 0; k < 3; ++k) {
        value[k] = int32_t(ByteOf(first, k)) * 65536;
        // Divides by count, not count - 1, so the second colour itself is not reached: from 0 to
        // 200 in 4 steps gives 0, 50, 100, 150.
        step[k] = (int32_t(ByteOf(second, k)) - int32_t(ByteOf(first, k))) * 65536 / count;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0)
            for (int k = 0; k < 3; ++k) value[k] += step[k];
        fn(i, uint32_t(value[0] >> 16 & 0xFF) | uint32_t(value[1] >> 16 & 0xFF) << 8 |
                  uint32_t(value[2] >> 16 & 0xFF) << 16);
    }
}

}  // namespace

ContextArea ContextPixels(const DrawContext& context) {
    const Picture* t = context.target;
    if (t == nullptr || !t->HasDrawablePixels()) return {};
    // The clip is local, so the origin is added before the target's bounds cut it.
    const Rect a = context.clip.Offset(context.origin).Intersect(Rect::OfSize(0, 0, t->GetSize().x, t->GetSize().y));
    if (a.IsEmpty()) return {};
    // Rows stored bottom-up are walked with a negative pitch, so row + 1 is
    // always the row below.
    return ContextArea{t->Row(a.top) + int64_t(a.left) * 3, a.Width(), a.Height(), int32_t(t->RowStep())};
}

void PixelSurface::AttachContext(const DrawContext& context) {
    const ContextArea area = ContextPixels(context);
    pixels_ = area.pixels;
    width_ = area.width;
    height_ = area.height;
    pitch_ = area.pitch;
    // A context with nothing visible yields no pixels and so counts as not attached.
    attached_ = pixels_ != nullptr;
    bounds_ = Rect{0, 0, width_ - 1, height_ - 1};
}

void PixelSurface::SetPixels(uint8_t* pixels, int32_t pitch) {
    // Size and bounds_ stay as they were, so the new rows must be large enough for them.
    pixels_ = pixels;
    pitch_ = pitch;
    attached_ = true;
}

void PixelSurface::FillColumn(int32_t x, int32_t y, int32_t count, uint32_t colour) const {
    for (int32_t i = 0; i < count; ++i) SetPixel(At(x, y + i), colour);
}

void PixelSurface::GradientColumn(int32_t x, int32_t y, int32_t count, uint32_t first, uint32_t second) const {
    Gradient(count, first, second, [&](int32_t i, uint32_t c) { SetPixel(At(x, y + i), c); });
}

void PixelSurface::BlendColumn(int32_t x, int32_t y, int32_t count, uint32_t colour, uint32_t weight) const {
    const uint32_t w = std::min<uint32_t>(weight, 65535);
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* p = At(x, y + i);
        // The two weights add up to 65535, so the sum fits in 32 bits. The fraction is dropped:
        // weight 32768 with colour 200 over 100 gives 149.
        for (int k = 0; k < 3; ++k) p[k] = uint8_t((w * ByteOf(colour, k) + p[k] * (65535 - w)) >> 16);
    }
}

void PixelSurface::ScaleColumn(int32_t x, int32_t firstRow, int32_t lastRow, float factor) const {
    // The factor becomes an integer in 1/256 steps: 1.5 is 384, which turns 100 into 150 and 200
    // into 300, limited to 255. Unlike the count of the other column methods, lastRow is
    // inclusive.
    const auto g = int64_t(factor * 256.0f);
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        uint8_t* p = At(x, y);
        for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::clamp<int64_t>((int64_t(p[k]) * g) >> 8, 0, 255));
    }
}

void PixelSurface::FillRect(const Rect& rect, uint32_t colour) const {
    if (rect.IsEmpty()) return;
    // Only the top row is set pixel by pixel; the rows below are copies of it.
    uint8_t* first = At(rect.left, rect.top);
    for (int32_t x = 0; x < rect.Width(); ++x) SetPixel(first + x * 3, colour);
    for (int32_t y = rect.top + 1; y <= rect.bottom; ++y)
        std::memcpy(At(rect.left, y), first, size_t(rect.Width()) * 3);
}

void PixelSurface::GradientRect(const Rect& rect, uint32_t first, uint32_t second) const {
    if (rect.IsEmpty()) return;
    // The gradient runs downwards, with one colour for each row.
    Gradient(rect.Height(), first, second, [&](int32_t i, uint32_t c) {
        uint8_t* row = At(rect.left, rect.top + i);
        for (int32_t x = 0; x < rect.Width(); ++x) SetPixel(row + x * 3, c);
    });
}

void PixelSurface::XorRect(const Rect& rect, uint32_t colour) const {
    for (int32_t y = rect.top; y <= rect.bottom; ++y) {
        uint8_t* p = At(rect.left, y);
        // A second pass with the same colour restores the old pixels, so a mark can be removed by
        // drawing it again.
        for (int32_t x = 0; x < rect.Width(); ++x, p += 3)
            for (int k = 0; k < 3; ++k) p[k] ^= ByteOf(colour, k);
    }
}

void PixelSurface::Blit(const uint8_t* source, int32_t sourcePitch, const Rect& rect, bool flip) const {
    // rect describes the destination only; source must point at the first pixel to be copied.
    CopyRows(At(rect.left, rect.top), rect.Width(), rect.Height(), pitch_, source, sourcePitch, flip);
}

void PixelSurface::CopyColumn(int32_t x, int32_t y, int32_t count, const uint8_t* source, int32_t sourceStep,
                              bool flip) const {
    // A column is a block one pixel wide, so sourceStep is the distance in bytes between source
    // pixels; a step of 3 turns a packed row into a column.
    CopyRows(At(x, y), 1, count, pitch_, source, sourceStep, flip);
}

void CopyRows(uint8_t* destination, int32_t width, int32_t rows, int32_t destinationPitch, const uint8_t* source,
              int32_t sourcePitch, bool flip) {
    if (width <= 0 || rows <= 0) return;
    // The source is read forwards in both cases; flip writes from the last row up. With 3 rows and
    // pitch 12, writing starts at byte 24 and steps by -12.
    uint8_t* d = flip ? destination + int64_t(rows - 1) * destinationPitch : destination;
    const int64_t dStep = flip ? -int64_t(destinationPitch) : destinationPitch;
    for (int32_t r = 0; r < rows; ++r, d += dStep, source += sourcePitch) std::memmove(d, source, size_t(width) * 3);
}

// Interpolates the three low bytes separately and leaves the top byte 0. From 100 to 200 with t =
// 0.25 a byte becomes 125.
uint32_t LerpColour(uint32_t first, uint32_t second, float t) {
    // The factor becomes an integer once: t in 16.16.
    const auto f = int64_t(t * 65536.0f);
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const int64_t a = ByteOf(first, k), b = ByteOf(second, k);
        // The whole value (never negative between two bytes) is truncated.
        const int64_t v = (a * 65536 + (b - a) * f) >> 16;
        // The limits matter for t outside 0..1: from 100 to 200, t = 2 gives 300, which is cut to
        // 255.
        out |= uint32_t(std::clamp<int64_t>(v, 0, 255)) << (8 * k);
    }
    return out;
}

void RunList::Reset(float scale) {
    total_ = 0;
    startValue_ = 0;
    scale_ = scale;
    runs_.clear();
}

void RunList::Start(int32_t startValue, int32_t value, float scale, int32_t count) {
    // Has to come first, as Reset sets startValue_ to 0.
    Reset(scale);
    startValue_ = startValue;
    Append(value, count);
}

void RunList::Append(int32_t value, int32_t count) {
    // Empty runs are left out, so each stored run has a positive count and total_ is the sum of
    // the counts. Neighbouring runs of equal value are not merged.
    if (count <= 0) return;
    total_ += count;
    runs_.push_back(Run{value, count});
}

}  // namespace kv::gfx
