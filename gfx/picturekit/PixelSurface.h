#pragma once
// The small view onto 24-bit pixels that the wave display's painters draw
// through: a pixel pointer, a row pitch and bounds, with column and
// rectangle operations whose exact arithmetic gives the display its look.
// A colour 0xRRGGBB goes to a pixel's bytes low byte first (blue, green,
// red). No operation checks coordinates: callers keep them inside the
// bounds.

#include <cstdint>
#include <vector>

#include "gfx/picturekit/KitGeometry.h"

namespace kv::gfx {

struct DrawContext;

// The context's clip rectangle inside its target picture (clipped to the
// picture): its top-left pixel, size and the signed distance from one row
// as shown to the next. No pixels when the context draws nowhere.
struct ContextArea {
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    int32_t pitch = 0;
};
ContextArea ContextPixels(const DrawContext& context);

class PixelSurface {
public:
    void AttachContext(const DrawContext& context);
    void SetPixels(uint8_t* pixels, int32_t pitch);
    void SetBounds(const Rect& bounds) { bounds_ = bounds; }

    bool IsAttached() const { return attached_; }
    uint8_t* GetPixels() const { return pixels_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetPitch() const { return pitch_; }
    const Rect& GetBounds() const { return bounds_; }
    uint8_t* At(int32_t x, int32_t y) const { return pixels_ + int64_t(y) * pitch_ + int64_t(x) * 3; }

    void FillColumn(int32_t x, int32_t y, int32_t count, uint32_t colour) const;
    // 16.16 steps from first toward second: the last pixel comes one step
    // short of the second colour.
    void GradientColumn(int32_t x, int32_t y, int32_t count, uint32_t first, uint32_t second) const;
    // Each byte b becomes (weight x colour byte + b x (65535 - weight)) >> 16.
    void BlendColumn(int32_t x, int32_t y, int32_t count, uint32_t colour, uint32_t weight) const;
    // Each byte b becomes min(255, (b x g) >> 8), g = factor x 256 truncated.
    void ScaleColumn(int32_t x, int32_t firstRow, int32_t lastRow, float factor) const;
    void FillRect(const Rect& rect, uint32_t colour) const;
    void GradientRect(const Rect& rect, uint32_t first, uint32_t second) const;
    void XorRect(const Rect& rect, uint32_t colour) const;
    void Blit(const uint8_t* source, int32_t sourcePitch, const Rect& rect, bool flip) const;
    void CopyColumn(int32_t x, int32_t y, int32_t count, const uint8_t* source, int32_t sourceStep, bool flip) const;

private:
    bool attached_ = false;
    uint8_t* pixels_ = nullptr;
    int32_t width_ = 0, height_ = 0, pitch_ = 0;
    Rect bounds_;
};

// Copies 3 x width bytes of each of rows rows; with flip the first source
// row goes to the last destination row and onward upward.
void CopyRows(uint8_t* destination, int32_t width, int32_t rows, int32_t destinationPitch, const uint8_t* source,
              int32_t sourcePitch, bool flip);

// Per byte: first + t x (second - first), truncated toward zero.
uint32_t LerpColour(uint32_t first, uint32_t second, float t);

// A colour ramp as runs of (value, count), from a start value, with the
// ramp's gamma as scale.
class RunList {
public:
    struct Run {
        int32_t value = 0;
        int32_t count = 0;
    };

    void Reset(float scale);
    void Start(int32_t startValue, int32_t value, float scale, int32_t count);
    // Counts of 0 or less add nothing.
    void Append(int32_t value, int32_t count);

    int32_t GetStartValue() const { return startValue_; }
    float GetScale() const { return scale_; }
    int32_t GetTotal() const { return total_; }
    const std::vector<Run>& GetRuns() const { return runs_; }

private:
    int32_t startValue_ = 0;
    float scale_ = 1.0f;
    int32_t total_ = 0;
    std::vector<Run> runs_;
};

}  // namespace kv::gfx
