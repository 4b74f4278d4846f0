#pragma once
// The equaliser's picture and mouse mapping: background, grid and the slider
// values as one smooth curve, drawn as a shaded tube at twice the control's
// resolution and reduced 2 x 2 into the control's 24-bit picture. Values are
// the curve's nodes; the mouse sets the slider under it, and a drag sweeps
// every slider it passes onto the line between its points.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv::equalizer {

struct EqSettings {
    std::int32_t sliderCount = 10;
    std::int32_t lineHalfWidth = 5;
    std::int32_t originX = 0, originY = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t marginX = 8, marginY = 8;
    std::uint32_t background = 0x060042;
    std::uint32_t lineInside = 0xF52C04;
    std::uint32_t lineOutside = 0x00024D;
    std::uint32_t grid = 0xF7A500;
};

// A 24-bit picture, top row first, rows padded to 4 bytes.
struct Picture24 {
    std::span<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    static std::size_t StrideFor(int width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }
};

class CEqCurveRenderer {
public:
    static constexpr int kMaxSliders = 50;

    CEqCurveRenderer();

    void SetColors(std::uint32_t background, std::uint32_t grid, std::uint32_t lineInside, std::uint32_t lineOutside);
    // Takes geometry and colours; work is the double-resolution picture
    // (2 x width by 2 x height).
    void Setup(const EqSettings& settings, Picture24 work);
    // The whole picture into the control's picture (width x height).
    void Draw(Picture24 target);

    void MouseDown(int x, int y);
    void Drag(int x, int y);
    void MouseUp(int x, int y);

    float& Value(int index) { return values_[static_cast<std::size_t>(index)]; }
    int SliderCount() const { return n_; }
    int DragSlider() const { return dragSlider_; }
    int InnerWidth() const { return innerW_; }
    int InnerHeight() const { return innerH_; }
    std::size_t SampleCount() const { return samples_.size(); }
    // The control pixel row of a value, and the slider of a control column.
    int SliderOfColumn(int x) const;
    float ValueOfRow(int y) const;

    // False when the margins leave no inner area: only the background shows
    // and the mouse does nothing.
    bool HasInner() const { return innerW_ > 0 && innerH_ > 0; }

private:
    void Clamp(int& x, int& y) const;
    void FillBackground();
    void DrawGrid();
    void Interpolate();
    void DrawCurve();
    void Segment(int xa, int ya, int xb, int yb, int highlight);
    void Blend(int x, int y, const std::uint8_t c[3], std::uint32_t keep);
    void Reduce(Picture24 target) const;

    bool setupPending_ = true;
    std::uint32_t background_ = 0x0060C6, lineOutside_ = 0x0060C6, lineInside_ = 0xFFFFFF, grid_ = 0x00004D;
    int originX_ = 50, originY_ = 100, width_ = 420, height_ = 207;
    int marginX_ = 20, marginY_ = 20, innerW_ = 390, innerH_ = 150;
    int n_ = 10;
    int halfWidth_ = 6;
    Picture24 work_;
    std::array<float, kMaxSliders> values_;
    std::vector<float> samples_;
    int dragSlider_ = -1;
    int lastX_ = 0, lastY_ = 0;
    std::uint8_t inside_[3] = {}, outside_[3] = {};  // red, green, blue
};

}  // namespace kv::equalizer
