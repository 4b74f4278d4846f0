#pragma once
// The equaliser control: sizes its two pictures, passes the mouse to the
// renderer, fires SliderChanged at a press and at every move of a drag, and
// throttles the drag's redraws by how long drawing takes on the host's clock.
// All calls come on the host window's thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "activex/equalizer/CEqCurveRenderer.h"
#include "kv/equalizer/equalizer.h"

namespace kv::equalizer {

class CKv_equalizerCtrl : public KV_Equalizer {
public:
    CKv_equalizerCtrl();

    void SetSliderPosition(std::int16_t index, float value) override;
    float GetSliderPosition(std::int16_t index) override;
    std::int16_t GetSliderCount() override { return sliderCount_; }
    void SetColors(std::uint32_t backgroundRgb, std::uint32_t gridRgb, std::uint32_t lineInsideRgb,
                   std::uint32_t lineOutsideRgb) override;
    void SetColorsPreset() override;

    void Resize(int cx, int cy) override;
    void MouseDown(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;

    const std::uint8_t* Picture() const override { return dib_.empty() ? nullptr : dib_.data(); }
    int PictureWidth() const override { return ready_ ? width_ : 0; }
    int PictureHeight() const override { return ready_ ? height_ : 0; }
    std::size_t PictureStride() const override { return Picture24::StrideFor(width_); }

    void SetEventSink(std::function<void()> sliderChanged) override { sliderChanged_ = std::move(sliderChanged); }
    void SetPresenter(std::function<void()> present) override { present_ = std::move(present); }
    void SetClock(std::function<std::uint32_t()> nowMs) override { clock_ = std::move(nowMs); }

    bool Ready() const { return ready_; }
    bool Dragging() const { return dragging_; }
    std::uint32_t RedrawInterval() const { return redrawInterval_; }
    const EqSettings& Settings() const { return settings_; }
    CEqCurveRenderer& Renderer() { return renderer_; }
    int Redraws() const { return redraws_; }

private:
    void Redraw();
    std::uint32_t Now() const { return clock_ ? clock_() : 0; }
    void Fire() {
        if (sliderChanged_) sliderChanged_();
    }

    EqSettings settings_;
    CEqCurveRenderer renderer_;
    std::vector<std::uint8_t> dib_;
    std::vector<std::uint8_t> work_;
    int width_ = 0, height_ = 0;
    bool ready_ = false;
    bool dragging_ = false;
    std::int16_t sliderCount_ = 10;
    std::uint32_t lastDraw_ = 0;
    std::uint32_t redrawInterval_ = 50;
    int redraws_ = 0;
    std::function<void()> sliderChanged_;
    std::function<void()> present_;
    std::function<std::uint32_t()> clock_;
};

}  // namespace kv::equalizer
