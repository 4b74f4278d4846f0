/*
 * Reads, writes, copies, fills and inverts pixels of surfaces in several formats. LookupSurface
 * and Rgb555Rows describe pixel memory that they do not own, and the drawing functions work on
 * such descriptions. Each of them clips to the surface first, so an area may reach beyond its
 * edges. CopyArea has row loops for some pairs of formats and sends the rest through ReadColour
 * and WriteColour, which meet in a 24-bit colour with red on top.
 */
#include "gfx/deck/DeckSurface.h"

#include <algorithm>
#include <cstring>

#include "gfx/deck/BlendArea.h"

namespace kv::gfx::deck {
namespace {

// Five bits widened to eight, the top bits repeated below.
uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }

// The two byte-per-channel formats serve as their own pixel size, as the offsets in ReadColour and
// WriteColour also assume.
int64_t BytesOf(int32_t format) { return format == KvPixelsIndexed8 ? 1 : format == KvPixelsRgb555 ? 2 : format; }

// Repeating the top bits makes full intensity stay full: 31 becomes 255, and 16 becomes 132. To15
// takes the same five bits back out.
uint32_t From555(uint16_t p) {
    return Widen5((p >> 10) & 0x1F) << 16 | Widen5((p >> 5) & 0x1F) << 8 | Widen5(p & 0x1F);
}

// The part of `from` (in src) that lands inside dst at `at`, and where.
bool ClipCopy(const DeckSurface& dst, gfx2d::Point& at, const DeckSurface& src, gfx2d::Rect& from) {
    if (!dst.Valid() || !src.Valid()) return false;
    gfx2d::Rect r = from.Intersect(src.GetBounds());
    if (r.empty()) return false;
    // Columns or rows cut from the source's near edge move the target by as much, so the remaining
    // pixels land where they would have.
    at.x += r.left - from.left;
    at.y += r.top - from.top;
    const gfx2d::Rect to = gfx2d::Rect::FromSize(at.x, at.y, r.Width(), r.Height()).Intersect(dst.GetBounds());
    if (to.empty()) return false;
    // The reverse step: what the target cuts off is skipped in the source. Ten columns sent to x =
    // -3 lose their first three, and seven land from x = 0 on if the target is wide enough.
    r = gfx2d::Rect::FromSize(r.left + (to.left - at.x), r.top + (to.top - at.y), to.Width(), to.Height());
    at = {to.left, to.top};
    from = r;
    return true;
}

}  // namespace

gfx2d::SurfaceView DeckSurface::AsView() const {
    // Indexed and 15-bit surfaces give an empty view, which is how Deck::VolBarDraw comes to
    // refuse them as targets.
    if (!Valid() || (format != KvPixelsBgr24 && format != KvPixelsBgra32)) return {};
    return gfx2d::SurfaceView{data, width, height, static_cast<ptrdiff_t>(pitch),
                              format == KvPixelsBgr24 ? gfx2d::PixelFormat::Bgr24 : gfx2d::PixelFormat::Bgra32};
}

DeckSurface LookupSurface(uint32_t id) {
    KvSurfaceEntry e{};
    // Id 0 and an id the table does not know both end as an empty surface, so callers need only
    // test Valid.
    if (id == 0 || KvHandleLookup(id, &e) == 0) return {};
    return DeckSurface{e.data, e.width, e.height, e.pitch, e.format, e.depth};
}

DeckSurface Rgb555Rows(uint16_t* pixels, int32_t width, int32_t height, int32_t depth) {
    if (pixels == nullptr || width < 1 || height < 1) return {};
    // The rows are stored bottom-up, so the top row is the last in memory and the pitch is
    // negative. With width 4 and height 3, data points 8 words in, and two steps of -8 bytes lead
    // back to pixels.
    auto* top = reinterpret_cast<uint8_t*>(pixels + static_cast<size_t>(height - 1) * static_cast<size_t>(width));
    return DeckSurface{top, width, height, -2 * int64_t{width}, KvPixelsRgb555, depth};
}

uint32_t ReadColour(const DeckSurface& s, int32_t x, int32_t y, const Palette& palette) {
    // A point outside reads as 0, the same as a black pixel.
    if (!s.Valid() || !s.GetBounds().Contains(x, y)) return 0;
    const uint8_t* row = s.GetRow(y);
    switch (s.format) {
        case KvPixelsIndexed8:
            return palette[row[x]] & 0xFFFFFF;
        case KvPixelsRgb555:
            return From555(reinterpret_cast<const uint16_t*>(row)[x]);
        case KvPixelsBgr24:
        case KvPixelsBgra32: {
            const uint8_t* p = row + int64_t{x} * s.format;
            return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        }
        default:
            return 0;
    }
}

void WriteColour(const DeckSurface& s, int32_t x, int32_t y, uint32_t colour) {
    if (!s.Valid() || !s.GetBounds().Contains(x, y)) return;
    uint8_t* row = s.GetRow(y);
    switch (s.format) {
        case KvPixelsRgb555:
            reinterpret_cast<uint16_t*>(row)[x] = To15(colour);
            break;
        case KvPixelsBgr24:
        case KvPixelsBgra32: {
            uint8_t* p = row + int64_t{x} * s.format;
            p[0] = colour & 0xFF;
            p[1] = (colour >> 8) & 0xFF;
            p[2] = (colour >> 16) & 0xFF;
            if (s.format == KvPixelsBgra32) p[3] = 0xFF;
            break;
        }
        // An indexed surface ends here unchanged: no palette is at hand to turn a colour into an
        // index.
        default:
            break;
    }
}

void CopyArea(const DeckSurface& dst, gfx2d::Point at, const DeckSurface& src, const gfx2d::Rect& from,
              const Palette& palette) {
    gfx2d::Rect r = from;
    // Moves at and shrinks r together; the row helpers below rely on both being clipped already.
    if (!ClipCopy(dst, at, src, r)) return;
    const int32_t w = r.Width();
    const auto srcRow = [&](int32_t y) { return src.GetRow(r.top + y) + int64_t{r.left} * BytesOf(src.format); };
    const auto dstRow = [&](int32_t y) { return dst.GetRow(at.y + y) + int64_t{at.x} * BytesOf(dst.format); };
    // The copies the deck makes all the time go row by row; the table
    // guarantees rows aligned to their pixels.
    if (src.format == KvPixelsIndexed8 && dst.format == KvPixelsIndexed8) {
        // The indexes go over as they are; the palette plays no part.
        for (int32_t y = 0; y < r.Height(); ++y) std::memcpy(dstRow(y), srcRow(y), size_t(w));
        return;
    }
    // Colours are not matched back to indexes, so other sources leave an indexed target untouched.
    if (dst.format == KvPixelsIndexed8) return;
    if (src.format == KvPixelsIndexed8 && dst.format == KvPixelsBgra32) {
        for (int32_t y = 0; y < r.Height(); ++y) {
            const uint8_t* s = srcRow(y);
            auto* d = reinterpret_cast<uint32_t*>(dstRow(y));
            // The palette's top byte is replaced by 0xFF, so the pixel is opaque whatever the
            // entry holds there.
            for (int32_t x = 0; x < w; ++x) d[x] = 0xFF000000u | (palette[s[x]] & 0xFFFFFFu);
        }
        return;
    }
    if (src.format == KvPixelsIndexed8 && dst.format == KvPixelsRgb555) {
        std::array<uint16_t, 256> narrow;
        // Narrowing the 256 entries once leaves a single lookup for each pixel.
        for (size_t i = 0; i < narrow.size(); ++i) narrow[i] = To15(palette[i]);
        for (int32_t y = 0; y < r.Height(); ++y) {
            const uint8_t* s = srcRow(y);
            auto* d = reinterpret_cast<uint16_t*>(dstRow(y));
            for (int32_t x = 0; x < w; ++x) d[x] = narrow[s[x]];
        }
        return;
    }
    if (src.format == KvPixelsRgb555 && dst.format == KvPixelsBgra32) {
        for (int32_t y = 0; y < r.Height(); ++y) {
            const auto* s = reinterpret_cast<const uint16_t*>(srcRow(y));
            auto* d = reinterpret_cast<uint32_t*>(dstRow(y));
            for (int32_t x = 0; x < w; ++x) d[x] = 0xFF000000u | From555(s[x]);
        }
        return;
    }
    if (src.format == KvPixelsBgra32 && dst.format == KvPixelsRgb555) {
        for (int32_t y = 0; y < r.Height(); ++y) {
            const auto* s = reinterpret_cast<const uint32_t*>(srcRow(y));
            auto* d = reinterpret_cast<uint16_t*>(dstRow(y));
            for (int32_t x = 0; x < w; ++x) d[x] = To15(s[x]);
        }
        return;
    }
    // What is left includes the 24-bit pairs and copies between equal colour formats. 15-bit
    // colours survive the detour exactly, though bit 15 becomes 0, and 32-bit targets get alpha
    // 0xFF instead of the source's.
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < w; ++x)
            WriteColour(dst, at.x + x, at.y + y, ReadColour(src, r.left + x, r.top + y, palette));
}

void FillArea(const DeckSurface& dst, const gfx2d::Rect& area, uint32_t colour) {
    if (!dst.Valid()) return;
    const gfx2d::Rect r = area.Intersect(dst.GetBounds());
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint8_t* row = dst.GetRow(y);
        if (dst.format == KvPixelsBgra32) {
            std::fill_n(reinterpret_cast<uint32_t*>(row) + r.left, r.Width(), 0xFF000000u | (colour & 0xFFFFFFu));
        } else if (dst.format == KvPixelsRgb555) {
            std::fill_n(reinterpret_cast<uint16_t*>(row) + r.left, r.Width(), To15(colour));
        } else {
            // 24-bit pixels are written one by one; an indexed surface stays as it was, since
            // WriteColour ignores it.
            for (int32_t x = r.left; x < r.right; ++x) WriteColour(dst, x, y, colour);
        }
    }
}

// Inverting the same area twice brings the old pixels back, because each format only flips bits.
void InvertArea(const DeckSurface& dst, const gfx2d::Rect& area) {
    if (!dst.Valid()) return;
    const gfx2d::Rect r = area.Intersect(dst.GetBounds());
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint8_t* row = dst.GetRow(y);
        for (int32_t x = r.left; x < r.right; ++x) {
            switch (dst.format) {
                case KvPixelsIndexed8:
                    // This flips the index, not the colour: 0 becomes 255, and what shows depends
                    // on the palette.
                    row[x] = static_cast<uint8_t>(~row[x]);
                    break;
                case KvPixelsRgb555: {
                    auto& p = reinterpret_cast<uint16_t*>(row)[x];
                    // The mask spares bit 15, which holds no colour: 0x7C00, pure red, becomes
                    // 0x03FF.
                    p = static_cast<uint16_t>(p ^ 0x7FFF);
                    break;
                }
                case KvPixelsBgra32:
                    // Alpha is left out of the flip, so an opaque pixel stays opaque.
                    reinterpret_cast<uint32_t*>(row)[x] ^= 0x00FFFFFFu;
                    break;
                case KvPixelsBgr24: {
                    uint8_t* p = row + int64_t{x} * dst.format;
                    p[0] = static_cast<uint8_t>(~p[0]);
                    p[1] = static_cast<uint8_t>(~p[1]);
                    p[2] = static_cast<uint8_t>(~p[2]);
                    break;
                }
                default:
                    return;
            }
        }
    }
}

}  // namespace kv::gfx::deck
