#pragma once
// The watch window: a row per reference and per watched variable of an
// enabled module, in four columns whose borders drag, the variables read
// afresh at every repaint; the wheel and the bar at the right scroll.
#include <cstdint>
#include <vector>

#include "console/Console.h"
#include "console/WatchLayout.h"
#include "platform/forms/Form.h"

namespace kv::console {

class WatchView : public forms::Form {
public:
    static constexpr int32_t kScrollBarWidth = 14;

    WatchView(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts);

    // Reads the rows and the scroll range again and paints them.
    void RepaintNow();
    WatchLayout& Layout() { return layout_; }
    // The rows the last paint drew, with the top of each.
    struct DrawnRow {
        int32_t y = 0;
        WatchRow row;
    };
    const std::vector<DrawnRow>& Drawn() const { return drawn_; }

    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnWheel(const window::WheelEvent& e) override;

protected:
    void Paint(const gfx2d::SurfaceView& s) override;
    void Resized() override;

private:
    void Measure();

    Console& console_;
    WatchLayout layout_;
    std::vector<DrawnRow> drawn_;
};

}  // namespace kv::console
