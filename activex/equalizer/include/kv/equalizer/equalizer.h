#pragma once
// The graphic equaliser as a host sees it: ten band sliders shown as one
// curve, edited with the mouse, read and written as values 0..1. One abstract
// class and the one C factory that makes it (the library is loaded with
// dlopen and looked up by that name). Colours are 0x00RRGGBB.

#include <cstddef>
#include <cstdint>
#include <functional>

class KV_Equalizer {
public:
    virtual ~KV_Equalizer() = default;

    virtual void SetSliderPosition(std::int16_t index, float value) = 0;
    virtual float GetSliderPosition(std::int16_t index) = 0;
    virtual std::int16_t GetSliderCount() = 0;
    virtual void SetColors(std::uint32_t backgroundRgb, std::uint32_t gridRgb, std::uint32_t lineInsideRgb,
                           std::uint32_t lineOutsideRgb) = 0;
    virtual void SetColorsPreset() = 0;

    // ---- the window's messages, in control pixels; the host captures the
    // mouse between a press and its release.
    virtual void Resize(int cx, int cy) = 0;
    virtual void MouseDown(int x, int y) = 0;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseUp(int x, int y) = 0;

    // ---- the picture: 24-bit, top row first, bytes blue, green, red, rows
    // padded to 4 bytes; empty until the first resize.
    virtual const std::uint8_t* Picture() const = 0;
    virtual int PictureWidth() const = 0;
    virtual int PictureHeight() const = 0;
    virtual std::size_t PictureStride() const = 0;

    // ---- host wiring
    // SliderChanged: at a press and at every move while pressed.
    virtual void SetEventSink(std::function<void()> sliderChanged) = 0;
    // Called after every redraw, so the host shows the new picture.
    virtual void SetPresenter(std::function<void()> present) = 0;
    // Milliseconds of the host's clock, for the drag's redraw throttle.
    virtual void SetClock(std::function<std::uint32_t()> nowMs) = 0;
};

#define KV_EQUALIZER_API __attribute__((visibility("default")))

extern "C" {
// A new equaliser control; the caller owns it and deletes it.
KV_EQUALIZER_API KV_Equalizer* Kv_equalizer_Create();
}
