/*
 * Keeps an opacity mask in step with the pixels of a picture and weights drawing by it. Operations
 * that replace the pixels prepare the new mask beside the old one and move it in after the pixel
 * step has succeeded. Drawing finds the visible area, then walks it in runs of pixels, mixing each
 * run into the target with the mask bytes at the same source place. MaskMatches guards the drawing
 * and hit tests, because the mask is indexed with the picture's current size.
 */
#include "gfx/picturekit/MaskedPicture.h"

#include <cstring>
#include <new>

#include "gfx/picturekit/PictureWalk.h"
#include "gfx/picturekit/Resampler.h"

namespace kv::gfx {
namespace {

// Turns a failed allocation into false, so callers can give up before they touch the picture.
bool NewMask(std::vector<uint8_t>& out, int64_t n, uint8_t fill) {
    try {
        out.assign(size_t(n), fill);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// d' = (s x m + d x (255 - m)) / 255 for the three bytes of n pixels.
void MaskedMix(uint8_t* d, const uint8_t* s, const uint8_t* m, int32_t n) {
    // With s = 200, d = 100 and m = 128 the result is (25600 + 12700) / 255 = 150. A mask byte of
    // 255 gives exactly s and 0 leaves d as it was.
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) d[i * 3 + k] = uint8_t((s[i * 3 + k] * m[i] + d[i * 3 + k] * (255 - m[i])) / 255);
}

}  // namespace

bool MaskedPicture::Create(Point size, int32_t depth, bool topDown) {
    std::vector<uint8_t> mask;
    // The mask is allocated before the pixels are made, so running out of memory here leaves the
    // old picture and mask whole.
    if (size.x < 1 || size.y < 1 || !NewMask(mask, int64_t(size.x) * size.y, 255)) return false;
    if (!Picture::Create(size, depth, topDown)) return false;
    mask_ = std::move(mask);
    return true;
}

// Goes through Create, so the mask starts again fully opaque and the old one is not scaled;
// Resample does that.
bool MaskedPicture::SetSize(Point size) { return Create(size, GetDepth(), IsTopDown()); }

bool MaskedPicture::AssignWithMask(const MaskedPicture& source) {
    if (&source == this) return true;
    std::vector<uint8_t> mask;
    // Reserves the room under the guard; the copy on the next line then fits the capacity and
    // cannot throw.
    if (!NewMask(mask, int64_t(source.mask_.size()), 0)) return false;
    mask = source.mask_;
    if (!Picture::Assign(source)) return false;
    mask_ = std::move(mask);
    return true;
}

bool MaskedPicture::Resample(Point size, Picture* destination) {
    // Size, row order and mask are noted before the pixel step, which replaces them when the
    // picture is resampled into itself.
    const Point oldSize = GetSize();
    const bool hadMask = MaskMatches();
    std::vector<uint8_t> oldMask = hadMask ? mask_ : std::vector<uint8_t>{};
    const bool oldTopDown = IsTopDown();
    if (!Picture::Resample(size, destination)) return false;
    auto* to = destination != nullptr ? dynamic_cast<MaskedPicture*>(destination) : this;
    // A destination without a mask takes the pixels alone, which still counts as success.
    if (to == nullptr) return true;
    std::vector<uint8_t> mask;
    // Starts opaque, and stays so when the source had no matching mask to scale.
    if (!NewMask(mask, int64_t(size.x) * size.y, 255)) return true;
    if (hadMask) {
        // Mask rows run in the pixel rows' order.
        uint8_t* oldFirst = oldTopDown ? oldMask.data() : oldMask.data() + int64_t(oldSize.y - 1) * oldSize.x;
        uint8_t* newFirst = oldTopDown ? mask.data() : mask.data() + int64_t(size.y - 1) * size.x;
        // Bottom-up masks are walked from their last stored row with a negative step, so both
        // sides run top row first as shown: a 4 x 3 mask starts at byte 8 and steps by -4.
        const detail::ByteRows from{oldFirst, oldTopDown ? oldSize.x : -int64_t(oldSize.x), 1, oldSize.x, oldSize.y};
        const detail::ByteRows into{newFirst, oldTopDown ? size.x : -int64_t(size.x), 1, size.x, size.y};
        detail::ResampleBytes(from, into, 1);
    }
    to->mask_ = std::move(mask);
    return true;
}

void MaskedPicture::FlipVertical() {
    const bool swapMask = MaskMatches();
    Picture::FlipVertical();
    if (!swapMask) return;
    const int32_t w = GetSize().x, h = GetSize().y;
    // Swaps whole rows from the outside in; with an odd height the middle row is its own mirror
    // and is skipped.
    for (int32_t i = 0; i < h / 2; ++i)
        std::swap_ranges(mask_.begin() + int64_t(i) * w, mask_.begin() + int64_t(i + 1) * w,
                         mask_.begin() + int64_t(h - 1 - i) * w);
}

void MaskedPicture::BlitRect(const DrawContext& context, Point pt, const Rect& rect) const {
    if (!MaskMatches()) return;
    const Rect a = PlacedArea(context, pt, rect);
    if (a.IsEmpty()) return;
    const Point at{pt.x + context.origin.x, pt.y + context.origin.y};
    detail::WalkPlaced(*this, *context.target, at, a,
                       [this](uint8_t* d, const uint8_t* s, int32_t sx, int32_t sy, int32_t n) {
                           // MaskRow turns the row as shown into the stored one: in a bottom-up 10
                           // x 4 picture, sy = 0 and sx = 2 give 3 * 10 + 2 = 32. The n mask bytes
                           // of the run follow from there.
                           MaskedMix(d, s, &mask_[size_t(MaskRow(sy)) * size_t(GetSize().x) + size_t(sx)], n);
                       });
}

void MaskedPicture::TileRect(const DrawContext& context, Point anchor, const Rect& rect) const {
    if (!MaskMatches()) return;
    const Rect a = TiledArea(context, rect);
    if (a.IsEmpty()) return;
    // The anchor moves with the origin like the area, so the tile pattern keeps its place relative
    // to what is drawn.
    const Point at{anchor.x + context.origin.x, anchor.y + context.origin.y};
    detail::WalkTiled(*this, *context.target, at, a,
                      [this](uint8_t* d, const uint8_t* s, int32_t sx, int32_t sy, int32_t n) {
                          MaskedMix(d, s, &mask_[size_t(MaskRow(sy)) * size_t(GetSize().x) + size_t(sx)], n);
                      });
}

void MaskedPicture::BlendMaskedRect(const DrawContext& context, Point pt, const Rect& rect, uint32_t alpha,
                                    BlendMode mode) const {
    if (!MaskMatches()) return;
    const Rect a = PlacedArea(context, pt, rect);
    if (a.IsEmpty()) return;
    const Point at{pt.x + context.origin.x, pt.y + context.origin.y};
    detail::WithBlendMode(mode, alpha, [&](auto op) {
        detail::WalkPlaced(*this, *context.target, at, a,
                           [&](uint8_t* d, const uint8_t* s, int32_t sx, int32_t sy, int32_t n) {
                               const uint8_t* m = &mask_[size_t(MaskRow(sy)) * size_t(GetSize().x) + size_t(sx)];
                               for (int32_t i = 0; i < n * 3; ++i) {
                                   // The blend mode works on the colour bytes first and the mask
                                   // then weighs its result against the untouched target. i counts
                                   // bytes, so i / 3 gives bytes 0 to 2 the mask of the first
                                   // pixel and 3 to 5 that of the second.
                                   const uint32_t x = op(s[i], d[i]), w = m[i / 3];
                                   d[i] = uint8_t((x * w + d[i] * (255 - w)) / 255);
                               }
                           });
    });
}

void MaskedPicture::Blend(const DrawContext& context, Point pt, uint32_t alpha, BlendMode mode) const {
    // The rectangle is the whole picture placed at pt, so only the context limits what is drawn.
    BlendMaskedRect(context, pt, Rect::OfSize(pt.x, pt.y, GetSize().x, GetSize().y), alpha, mode);
}

void MaskedPicture::TileBlendRect(const DrawContext& context, Point anchor, const Rect& rect, uint32_t alpha,
                                  BlendMode mode) const {
    if (!MaskMatches()) return;
    const Rect a = TiledArea(context, rect);
    if (a.IsEmpty()) return;
    const Point at{anchor.x + context.origin.x, anchor.y + context.origin.y};
    detail::WithBlendMode(mode, alpha, [&](auto op) {
        detail::WalkTiled(*this, *context.target, at, a,
                          [&](uint8_t* d, const uint8_t* s, int32_t sx, int32_t sy, int32_t n) {
                              const uint8_t* m = &mask_[size_t(MaskRow(sy)) * size_t(GetSize().x) + size_t(sx)];
                              for (int32_t i = 0; i < n * 3; ++i) {
                                  // Same weighting as in BlendMaskedRect; here the walk repeats
                                  // the picture across the area.
                                  const uint32_t x = op(s[i], d[i]), w = m[i / 3];
                                  d[i] = uint8_t((x * w + d[i] * (255 - w)) / 255);
                              }
                          });
    });
}

void MaskedPicture::Free() {
    Picture::Free();
    mask_.clear();
    // clear alone would keep the capacity, so the memory is asked back as well.
    mask_.shrink_to_fit();
}

bool MaskedPicture::HitTest(Point point, int32_t threshold) const {
    if (!MaskMatches()) return false;
    const int32_t x = detail::WrapInto(point.x, GetSize().x);
    const int32_t y = detail::WrapInto(point.y, GetSize().y);
    // The threshold is inclusive: 0 hits even transparent pixels, and anything above 255 never
    // hits.
    return MaskAt(x, y) >= threshold;
}

}  // namespace kv::gfx
