#pragma once
// Pictures: rectangular arrays of 24-bit pixels (blue, green, red) that the
// window toolkit composes in memory, and the software blitters that copy,
// tile and blend them into another picture through a draw context.
//
// Rows are a pitch apart (width x depth rounded up to 4 bytes) and stored
// either top row first or bottom row first (the order of a BMP file); y = 0
// is always the top row as shown. Drawing addresses rows per picture, so
// pictures of either order mix freely.

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/picturekit/KitGeometry.h"
#include "platform/gfx2d/Surface.h"

namespace kv::gfx {

class FileReader;
class Picture;

// How a blend combines source byte s with target byte d; alpha above 256
// counts as 256.
enum class BlendMode : int32_t {
    Alpha = 0,     // (alpha x s + (256 - alpha) x d) >> 8
    Add = 1,       // min(255, d + ((alpha x s) >> 8))
    Multiply = 2,  // min(255, (s x d) >> (alpha mod 32)); alpha 8 is the usual multiply
    // any other value leaves the target unchanged
};

// Where drawing goes: the target picture, an origin added to every local
// coordinate, and an inclusive clip rectangle in local coordinates.
struct DrawContext {
    Picture* target = nullptr;
    Point origin;
    Rect clip;

    // The whole target, or nothing without one.
    void ClipToTarget();
};

// Loader kinds of Picture::Load.
inline constexpr int kLoadBmp = 0;
inline constexpr int kLoadViaImageLibrary = 1;
inline constexpr int kLoadTga = 2;

class Picture {
public:
    // Largest width or height a loader accepts from a file.
    static constexpr int32_t kMaxLoadedSide = 16384;

    Picture() = default;
    virtual ~Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Size, depth, row order, pitch and a copy of the pixels of source;
    // false (nothing changed) when memory is short.
    virtual bool Assign(const Picture& source);
    // New pixels (contents undefined) of at least 1 x 1 and depth 2..4.
    virtual bool Create(Point size, int32_t depth, bool topDown);
    virtual bool SetSize(Point size);
    // Without pixels sets the depth; with pixels keeps them and the depth
    // and only answers whether a buffer of the new layout would fit.
    virtual bool SetDepth(int32_t depth);
    virtual void SetTopDown(bool topDown);
    // Scales to size (both at least 2) into destination, or into itself when
    // destination is null: area averaging when shrinking, linear
    // interpolation when enlarging.
    virtual bool Resample(Point size, Picture* destination);
    virtual void FlipVertical();
    // Drawing: the picture's top-left pixel at pt (local coordinates of the
    // context), limited to rect. Draws nothing without target, pixels or
    // area, and for depths other than 3.
    virtual void BlitRect(const DrawContext& context, Point pt, const Rect& rect) const;
    virtual void TileRect(const DrawContext& context, Point anchor, const Rect& rect) const;
    virtual void Blend(const DrawContext& context, Point pt, uint32_t alpha, BlendMode mode) const;
    virtual void TileBlendRect(const DrawContext& context, Point anchor, const Rect& rect, uint32_t alpha,
                               BlendMode mode) const;
    // Releases the pixels; width and height stay.
    virtual void Free();
    // Whether the picture counts as hit at point; plain pictures always do.
    virtual bool HitTest(Point point, int32_t threshold) const;

    // Loaders (their own files): false, the picture unchanged, on a wrong
    // format, a damaged or short file or short memory.
    virtual bool LoadBmp(FileReader& file);
    virtual bool LoadBmpFromMemory(std::span<const uint8_t> image);
    virtual bool LoadViaImageLibrary(const char* path);
    virtual bool LoadTga(FileReader& file);
    // kLoadBmp, kLoadViaImageLibrary or kLoadTga of the file at path.
    bool Load(const char* path, int kind);

    void Draw(const DrawContext& context, Point pt) const;
    void DrawOn(Picture& target, Point pt) const;
    void BlendRect(const DrawContext& context, Point pt, const Rect& rect, uint32_t alpha, BlendMode mode) const;
    void BlendOn(Picture& target, Point pt, uint32_t alpha, BlendMode mode) const;
    // Every byte of the buffer to 0.
    void Clear();

    Point GetSize() const { return size_; }
    int32_t GetDepth() const { return depth_; }
    uint8_t* GetPixels() const { return pixels_; }
    int32_t GetPitch() const { return pitch_; }
    bool IsTopDown() const { return topDown_; }
    // The row of y as shown (0 = top).
    uint8_t* Row(int32_t y) const { return pixels_ + int64_t(topDown_ ? y : size_.y - 1 - y) * pitch_; }
    // Signed distance from the row of y to the row of y + 1.
    int64_t RowStep() const { return topDown_ ? pitch_ : -int64_t(pitch_); }
    // The pixels as a drawing-ground view with y = 0 on top; invalid unless
    // the picture has 3-byte pixels.
    gfx2d::SurfaceView View() const;
    // Drawable: pixels of depth 3.
    bool HasDrawablePixels() const { return pixels_ != nullptr && depth_ == 3 && size_.x > 0 && size_.y > 0; }

    static int32_t PitchFor(int32_t width, int32_t depth) { return (width * depth + 3) & ~3; }

protected:
    // False for pictures whose pixels belong to something else (a window's
    // back buffer, a caller's rows): no operation may replace them.
    virtual bool CanTakeBuffer() const { return true; }

    using Buffer = gfx2d::PixelBytes;

    // A buffer of n bytes, or false when memory is short.
    static bool Allocate(Buffer& out, int64_t n);
    // Takes buffer as the pixels with the given layout.
    void Take(Buffer&& buffer, Point size, int32_t depth, int32_t pitch, bool topDown);
    // For pictures whose pixels belong to someone else.
    void Attach(uint8_t* pixels, Point size, int32_t depth, int32_t pitch, bool topDown);
    // Which part of the context's target the picture at pt, limited to
    // rect, covers, in target coordinates; empty when nothing is drawn.
    Rect PlacedArea(const DrawContext& context, Point pt, const Rect& rect) const;
    static Rect TiledArea(const DrawContext& context, const Rect& rect);

private:
    Point size_;
    int32_t depth_ = 3;
    bool topDown_ = true;
    int32_t pitch_ = 0;
    uint8_t* pixels_ = nullptr;
    Buffer storage_;
};

}  // namespace kv::gfx
