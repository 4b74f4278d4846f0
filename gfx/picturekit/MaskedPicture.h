#pragma once
// A picture with one 8-bit opacity byte per pixel (0 transparent, 255
// opaque). Mask rows hold exactly width bytes and follow the order of the
// pixel rows. Copies and blends are weighted by the mask; hit tests compare
// it with a threshold. A mask that does not match the picture's size (after
// a pixels-only Assign or load) weights nothing: masked drawing then draws
// nothing and hit tests miss, and no byte outside the mask is read.

#include <vector>

#include "gfx/picturekit/Picture.h"

namespace kv::gfx {

class MaskedPicture : public Picture {
public:
    bool Create(Point size, int32_t depth, bool topDown) override;
    bool SetSize(Point size) override;
    bool Resample(Point size, Picture* destination) override;
    void FlipVertical() override;
    void BlitRect(const DrawContext& context, Point pt, const Rect& rect) const override;
    void TileRect(const DrawContext& context, Point anchor, const Rect& rect) const override;
    void Blend(const DrawContext& context, Point pt, uint32_t alpha, BlendMode mode) const override;
    void TileBlendRect(const DrawContext& context, Point anchor, const Rect& rect, uint32_t alpha,
                       BlendMode mode) const override;
    void Free() override;
    // Points outside the picture test its tiled repetition.
    bool HitTest(Point point, int32_t threshold) const override;
    // A loaded BMP gets a new, fully opaque mask until LoadMask fills it.
    bool LoadBmp(FileReader& file) override;
    // Uncompressed 32-bit TGA; its alpha bytes become the mask.
    bool LoadTga(FileReader& file) override;

    bool AssignWithMask(const MaskedPicture& source);
    // Fills the mask from a BMP file of the picture's own size (the first
    // byte of each of its pixels); false, the mask untouched, otherwise.
    bool LoadMask(FileReader& file);
    void BlendMaskedRect(const DrawContext& context, Point pt, const Rect& rect, uint32_t alpha, BlendMode mode) const;

    const std::vector<uint8_t>& GetMask() const { return mask_; }
    // The mask byte of (x, y) as shown; only when MaskMatches.
    uint8_t MaskAt(int32_t x, int32_t y) const { return mask_[size_t(MaskRow(y)) * size_t(GetSize().x) + size_t(x)]; }
    bool MaskMatches() const {
        return HasDrawablePixels() && mask_.size() == size_t(GetSize().x) * size_t(GetSize().y);
    }

private:
    int32_t MaskRow(int32_t y) const { return IsTopDown() ? y : GetSize().y - 1 - y; }

    std::vector<uint8_t> mask_;
};

}  // namespace kv::gfx
