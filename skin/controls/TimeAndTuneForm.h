#pragma once
// The two-axis slider's window: a child of the scene window over the
// element's rectangle holding one child window per knob. A knob's centre
// stands for an x value (left to right) and a y value (bottom to top), each
// mapped linearly between its limits over the field. The user presses or
// drags a knob (the field's background moves knob 1); every such move is
// reported, values set from the program are not. Without a window layer the
// form keeps the knobs' places all the same, so the mapping can be used and
// tested alone.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/window/Types.h"

namespace kv::window {
class WindowLayer;
}

namespace kv::skin {

class TimeAndTuneForm : public window::WindowHandler {
public:
    struct Knob {
        window::WindowId window = window::kNoWindow;
        int32_t left = 0, top = 0, width = 0, height = 0;
        int32_t halfWidth = 0, halfHeight = 0;
        std::unique_ptr<window::WindowHandler> handler;
    };

    TimeAndTuneForm() = default;
    ~TimeAndTuneForm() override;
    TimeAndTuneForm(const TimeAndTuneForm&) = delete;
    TimeAndTuneForm& operator=(const TimeAndTuneForm&) = delete;

    // A user's move of a knob: its x and y values.
    std::function<void(double x, double y)> onChanged;
    // Keys that reach the field or a knob (down or up), each once.
    std::function<void(int32_t keyCode, int32_t shift, bool down)> onKey;
    // While set the mouse moves nothing.
    bool NoTouch = false;

    // The field of width x height (pixels) with room for the knobs; a layer
    // makes its window (hidden) and the knobs' windows as they come.
    void Create(window::WindowLayer* layer, int32_t width, int32_t height, int32_t knobCount);
    // Windows for a form made without a layer, at the knobs' places now.
    void AttachLayer(window::WindowLayer* layer);
    void SetLimits(double minX, double maxX, double minY, double maxY);
    // Knob i (from 1) at (left, top) of the field, width x height.
    void CreateSlider(int32_t i, int32_t left, int32_t top, int32_t width, int32_t height);
    // The field's window onto rect of parent, shown; disabled windows take
    // no input.
    void Place(window::WindowId parent, int32_t left, int32_t top, bool disabled);
    void UnloadAll();

    // ---- values (no report)
    void SetTTValues(double x, double y, int32_t i);
    void SetTTValuesByPromille(int32_t x, int32_t y, int32_t i);
    void SetTTValuesByPercent(int32_t x, int32_t y, int32_t i) { SetTTValuesByPromille(x * 10, y * 10, i); }
    void GetTTValues(double& x, double& y, int32_t i) const;
    void GetTTValuesByPromille(int32_t& x, int32_t& y, int32_t i) const;
    void GetTTValuesByPercent(int32_t& x, int32_t& y, int32_t i) const;

    // ---- input: the field's background (knob 1), and a knob's own window
    // (points in that window's pixels)
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;
    void KnobMouse(int32_t i, const window::MouseEvent& e, bool press);

    window::WindowId Window() const { return window_; }
    const Knob* KnobAt(int32_t i) const;
    int32_t KnobCount() const { return static_cast<int32_t>(knobs_.size()) - 1; }
    int32_t FieldWidth() const { return width_; }
    int32_t FieldHeight() const { return height_; }

private:
    Knob* KnobRef(int32_t i);
    // The knob's centre to (cx, cy), held inside the field, and its window after it.
    void MoveCentre(int32_t i, int32_t cx, int32_t cy);
    void Report(int32_t i);

    window::WindowLayer* layer_ = nullptr;
    window::WindowId window_ = window::kNoWindow;
    std::vector<Knob> knobs_ = std::vector<Knob>(1);
    int32_t width_ = 0, height_ = 0;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

}  // namespace kv::skin
