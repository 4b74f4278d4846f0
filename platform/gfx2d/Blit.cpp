/*
 * Fills rectangles and copies, filters or scales pixels between two surfaces that may differ in
 * format or share memory. Blit and the keyed and masked forms clip through ClipTransfer, while
 * Stretch intersects its two rectangles itself. Detach then copies the source part if the views
 * overlap in memory; it has to run after clipping, because the clipped rectangle decides what it
 * reads and how large the copy is. Rows that reach ApplyRow are already in the destination's
 * format, since a raster operation works byte by byte and needs both sides laid out alike.
 */
#include "platform/gfx2d/Blit.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <vector>

namespace kv::gfx2d {
namespace {

constexpr uint8_t kOpaque = 0xFF;

// Byte range that a view's rows occupy, to detect overlapping views.
std::pair<const uint8_t*, const uint8_t*> Extent(const SurfaceView& v) {
    // Row 0 may lie above or below the last row in memory, so both ends are compared instead of
    // assuming an order. The view needs at least one row, which callers ensure by rejecting
    // invalid views first.
    const uint8_t* first = v.GetRow(0);
    const uint8_t* last = v.GetRow(v.height - 1);
    const uint8_t* lo = std::min(first, last);
    const uint8_t* hi = std::max(first, last) + ptrdiff_t(v.width) * v.Bpp();
    return {lo, hi};
}

// Compares whole extents, not the rectangles in use. Two side-by-side views of one surface
// interleave row by row and so count as overlapping, which costs a copy but does not change the
// result.
bool Overlaps(const SurfaceView& a, const SurfaceView& b) {
    const auto [alo, ahi] = Extent(a);
    const auto [blo, bhi] = Extent(b);
    // std::less orders pointers into unrelated buffers consistently, which the built-in < does not
    // promise. The ends are exclusive, so extents that merely touch do not overlap.
    return std::less<>{}(alo, bhi) && std::less<>{}(blo, ahi);
}

// Converts n pixels of format sf into format df.
void ConvertRow(const uint8_t* s, PixelFormat sf, uint8_t* d, PixelFormat df, int32_t n) {
    if (sf == df) {
        std::memcpy(d, s, size_t(n) * size_t(BytesPerPixel(sf)));
    } else if (sf == PixelFormat::Bgr24) {
        int32_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four pixels from three words (about twice the compiler's code
            // for the loop below): every 24-bit picture painted onto a
            // 32-bit canvas goes through here.
            constexpr uint32_t kAlpha = uint32_t(kOpaque) << 24;
            for (; i + 4 <= n; i += 4, s += 12, d += 16) {
                uint32_t w[3];
                std::memcpy(w, s, sizeof w);
                // Each word holds one pixel and part of the next: w[0] is B0 G0 R0 B1, w[1] is G1
                // R1 B2 G2, w[2] is R2 B3 G3 R3. The shifts bring each pixel's blue to the lowest
                // byte, and OR-ing kAlpha overwrites whatever neighbour's byte is left on top.
                const uint32_t p[4] = {w[0] | kAlpha, (w[0] >> 24) | (w[1] << 8) | kAlpha,
                                       (w[1] >> 16) | (w[2] << 16) | kAlpha, (w[2] >> 8) | kAlpha};
                std::memcpy(d, p, sizeof p);
            }
        }
        // Finishes the zero to three pixels left by the word loop, or the whole row on a
        // big-endian machine, where i is still 0.
        for (; i < n; ++i, s += 3, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = kOpaque;
        }
    } else {
        // The compiler's own vector code for this loop beats word shifts.
        for (int32_t i = 0; i < n; ++i, s += 4, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

// Combines every byte, alpha included. A 24-bit source converted to 32 bits carries alpha 0xFF, so
// And keeps the destination's alpha and Or makes it opaque.
void ApplyRow(uint8_t* d, const uint8_t* s, size_t bytes, RasterOp op) {
    switch (op) {
        case RasterOp::Copy:
            std::memmove(d, s, bytes);
            break;
        case RasterOp::And:
            for (size_t i = 0; i < bytes; ++i) d[i] &= s[i];
            break;
        case RasterOp::Or:
            for (size_t i = 0; i < bytes; ++i) d[i] |= s[i];
            break;
    }
}

struct Clip {
    Rect from;  // inside the source
    Point at;   // inside the destination
    bool ok = false;
};

// Clips to the source first, then to the destination, moving the other side by the same amount
// each time so that pixels stay paired. Copying columns 0 to 10 to x = -3 on a 5-pixel-wide
// destination gives l = 0 and r = 5, so source columns 3 to 8 land at x = 0.
Clip ClipTransfer(const SurfaceView& dst, Point at, const SurfaceView& src, const Rect& from) {
    if (!dst.Valid() || !src.Valid()) return {};
    const Rect f = from.Intersect(src.GetBounds());
    if (f.empty()) return {};
    // Cutting the source's left or top edge moves the landing point too: with from.left = -2 and
    // at.x = 5, the first real column belongs at 7. The sum is 64-bit because at may be near the
    // int32 limits.
    const int64_t ax = int64_t(at.x) + (f.left - from.left);
    const int64_t ay = int64_t(at.y) + (f.top - from.top);
    const int64_t l = std::max<int64_t>(ax, 0), t = std::max<int64_t>(ay, 0);
    const int64_t r = std::min<int64_t>(ax + f.Width(), dst.width);
    const int64_t b = std::min<int64_t>(ay + f.Height(), dst.height);
    if (r <= l || b <= t) return {};
    Clip c;
    c.from.left = int32_t(f.left + (l - ax));
    c.from.top = int32_t(f.top + (t - ay));
    c.from.right = int32_t(c.from.left + (r - l));
    c.from.bottom = int32_t(c.from.top + (b - t));
    c.at = Point{int32_t(l), int32_t(t)};
    c.ok = true;
    return c;
}

// A private copy of the source part when it shares memory with the
// destination, so transfers never read what they have already written.
struct SourceCopy {
    Surface copy;
    SurfaceView view;
    Rect from;
};

// Without overlap the result simply refers to the caller's pixels and rectangle. With overlap,
// view points into copy and from restarts at 0, 0, so callers must read through the returned view
// and from together, and keep the result alive while they do.
SourceCopy Detach(const SurfaceView& dst, const SurfaceView& src, const Rect& from) {
    SourceCopy sc{Surface{}, src, from};
    if (!Overlaps(dst, src)) return sc;
    sc.copy = Surface(from.Width(), from.Height(), src.format);
    const size_t bytes = size_t(from.Width()) * size_t(src.Bpp());
    for (int32_t y = 0; y < from.Height(); ++y)
        std::memcpy(sc.copy.View().GetRow(y), src.At(from.left, from.top + y), bytes);
    sc.view = sc.copy.View();
    sc.from = Rect{0, 0, from.Width(), from.Height()};
    return sc;
}

}  // namespace

void Fill(const SurfaceView& dst, const Rect& area, Color c) {
    if (!dst.Valid()) return;
    const Rect r = area.Intersect(dst.GetBounds());
    if (r.empty()) return;
    const int32_t bpp = dst.Bpp();
    // Lowest byte first gives blue, green, red, alpha in memory on any machine. With 3 bytes per
    // pixel the copy below stops before alpha.
    const uint8_t px[4] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
    uint8_t* first = dst.At(r.left, r.top);
    // Only the first row is built pixel by pixel; the remaining rows are copied from it whole.
    for (int32_t x = 0; x < r.Width(); ++x) std::memcpy(first + x * bpp, px, size_t(bpp));
    const size_t bytes = size_t(r.Width()) * size_t(bpp);
    for (int32_t y = r.top + 1; y < r.bottom; ++y) std::memcpy(dst.At(r.left, y), first, bytes);
}

void Blit(const SurfaceView& dst, Point at, const SurfaceView& src, const Rect& from, RasterOp op) {
    const Clip c = ClipTransfer(dst, at, src, from);
    if (!c.ok) return;
    const SourceCopy s = Detach(dst, src, c.from);
    const int32_t w = c.from.Width();
    const size_t bytes = size_t(w) * size_t(dst.Bpp());
    if (op == RasterOp::Copy && s.view.format != dst.format) {
        // Converted straight into place (the source shares no memory with
        // the destination once detached).
        for (int32_t y = 0; y < c.from.Height(); ++y)
            ConvertRow(s.view.At(s.from.left, s.from.top + y), s.view.format, dst.At(c.at.x, c.at.y + y), dst.format,
                       w);
        return;
    }
    // The clipped area is never empty here, so an empty conv means exactly that the formats match
    // and rows can be used unconverted.
    std::vector<uint8_t> conv(s.view.format == dst.format ? 0 : bytes);
    for (int32_t y = 0; y < c.from.Height(); ++y) {
        const uint8_t* sp = s.view.At(s.from.left, s.from.top + y);
        if (!conv.empty()) {
            ConvertRow(sp, s.view.format, conv.data(), dst.format, w);
            sp = conv.data();
        }
        ApplyRow(dst.At(c.at.x, c.at.y + y), sp, bytes, op);
    }
}

namespace {

// Copies the source pixels for which keep(x, y, colour) holds, x and y in
// source coordinates of the caller's view.
template <class Keep>
void BlitWhere(const SurfaceView& dst, Point at, const SurfaceView& src, const Rect& from, Keep keep) {
    const Clip c = ClipTransfer(dst, at, src, from);
    if (!c.ok) return;
    const SourceCopy s = Detach(dst, src, c.from);
    const int32_t sbpp = s.view.Bpp(), dbpp = dst.Bpp();
    for (int32_t y = 0; y < c.from.Height(); ++y) {
        const uint8_t* sp = s.view.At(s.from.left, s.from.top + y);
        uint8_t* dp = dst.At(c.at.x, c.at.y + y);
        for (int32_t x = 0; x < c.from.Width(); ++x, sp += sbpp, dp += dbpp) {
            const Color rgb = uint32_t(sp[0]) | uint32_t(sp[1]) << 8 | uint32_t(sp[2]) << 16;
            // keep gets positions from c.from, not s.from: after a detach the pixels are read from
            // column 0 of the copy, yet a mask still has to be asked about the caller's column,
            // say 10.
            if (!keep(c.from.left + x, c.from.top + y, rgb)) continue;
            ConvertRow(sp, s.view.format, dp, dst.format, 1);
        }
    }
}

}  // namespace

void BlitKeyed(const SurfaceView& dst, Point at, const SurfaceView& src, const Rect& from, Color key) {
    // The colours compared carry no alpha, so the key's alpha is cleared as well; a key of
    // 0xFF112233 would otherwise match no pixel.
    const Color k = key & 0x00FFFFFFu;
    BlitWhere(dst, at, src, from, [k](int32_t, int32_t, Color rgb) { return rgb != k; });
}

void BlitMasked(const SurfaceView& dst, Point at, const SurfaceView& src, const Rect& from, const Mask1& mask) {
    // Test is false outside the mask, so source pixels beyond a smaller mask are not drawn, and an
    // empty mask draws nothing.
    BlitWhere(dst, at, src, from, [&mask](int32_t x, int32_t y, Color) { return mask.Test(x, y); });
}

namespace {

// Picks the pixels at byte offsets offs[0..n) of a source row into out,
// converting between formats.
template <int SrcBpp, int DstBpp>
void SampleRow(const uint8_t* row, const ptrdiff_t* offs, int32_t n, uint8_t* out) {
    for (int32_t i = 0; i < n; ++i, out += DstBpp) {
        const uint8_t* p = row + offs[i];
        if constexpr (SrcBpp == 4 && DstBpp == 4) {
            std::memcpy(out, p, 4);
        } else {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            if constexpr (DstBpp == 4) out[3] = kOpaque;
        }
    }
}

using SampleRowFn = void (*)(const uint8_t*, const ptrdiff_t*, int32_t, uint8_t*);

// Chosen once per Stretch, so the pixel loop has no format test. Only the 4-to-4 variant carries
// the source's alpha over.
SampleRowFn Sampler(PixelFormat from, PixelFormat to) {
    if (from == PixelFormat::Bgra32) return to == PixelFormat::Bgra32 ? SampleRow<4, 4> : SampleRow<4, 3>;
    return to == PixelFormat::Bgra32 ? SampleRow<3, 4> : SampleRow<3, 3>;
}

}  // namespace

void Stretch(const SurfaceView& dst, const Rect& to, const SurfaceView& src, const Rect& from, RasterOp op) {
    if (!dst.Valid() || !src.Valid() || to.empty() || from.empty()) return;
    const Rect d = to.Intersect(dst.GetBounds());
    const Rect sb = from.Intersect(src.GetBounds());
    if (d.empty() || sb.empty()) return;
    const SourceCopy s = Detach(dst, src, sb);
    // Source column and row for each destination pixel centre.
    auto sample = [](int32_t i, int32_t toStart, int32_t toLen, int32_t fromStart, int32_t fromLen) {
        // Doubling keeps the half-pixel centre in integers. Enlarging 2 columns to 4 picks 0, 0,
        // 1, 1; shrinking 4 to 2 picks 1 and 3. The unclipped lengths are used on purpose, so
        // clipping hides part of the picture without changing its scale.
        const int64_t num = (2 * (int64_t(i) - toStart) + 1) * fromLen;
        return int32_t(fromStart + num / (2 * int64_t(toLen)));
    };
    // The mapping is monotonic, so the columns that land inside the source
    // are one run [first, last).
    int32_t first = d.Width(), last = 0;
    std::vector<ptrdiff_t> offs(size_t(d.Width()));
    for (int32_t i = 0; i < d.Width(); ++i) {
        const int32_t sx = sample(d.left + i, to.left, to.Width(), from.left, from.Width());
        if (sx < sb.left || sx >= sb.right) continue;
        first = std::min(first, i);
        last = i + 1;
        // Rebases the column from the caller's view to the one being read; without a detach the
        // two left edges are equal and cancel out.
        offs[size_t(i)] = ptrdiff_t(sx - sb.left + s.from.left) * s.view.Bpp();
    }
    if (first >= last) return;
    const SampleRowFn pick = Sampler(s.view.format, dst.format);
    const int32_t dbpp = dst.Bpp();
    std::vector<uint8_t> line(size_t(last - first) * size_t(dbpp));
    // No row inside the source has this number, so the first row that is drawn always gets
    // sampled.
    int32_t sampledRow = INT32_MIN;
    for (int32_t y = d.top; y < d.bottom; ++y) {
        const int32_t sy = sample(y, to.top, to.Height(), from.top, from.Height());
        if (sy < sb.top || sy >= sb.bottom) continue;
        if (sy != sampledRow) {  // enlarged pictures repeat source rows
            pick(s.view.GetRow(sy - sb.top + s.from.top), offs.data() + first, last - first, line.data());
            sampledRow = sy;
        }
        ApplyRow(dst.At(d.left + first, y), line.data(), line.size(), op);
    }
}

}  // namespace kv::gfx2d
