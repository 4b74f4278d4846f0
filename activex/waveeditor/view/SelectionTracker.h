#pragma once
// Turns mouse actions in the wave view into a selection in frames and shows
// it by inverting the selected columns. It knows nothing of waves: the view
// gives it the pixel-to-frame and frame-to-pixel mappings and a notifier.
// Redrawing is incremental: only the strip between the old and the new
// highlight is inverted, since XOR undoes itself.

#include <cstdint>
#include <functional>

#include "gfx/picturekit/KitGeometry.h"
#include "gfx/picturekit/PixelSurface.h"

namespace kv::waveview {

class CSelectionTracker {
public:
    using ToFrame = std::function<std::int64_t(int32_t)>;
    using ToPixel = std::function<int32_t(std::int64_t)>;
    using Changed = std::function<void()>;

    void SetCallbacks(ToFrame toFrame, ToPixel toPixel, Changed changed);
    // The client rectangle becomes the whole surface; the old highlight is
    // forgotten (the pixels under it were repainted).
    void OnResize(const gfx::PixelSurface& surface);
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsEnabled() const { return enabled_; }
    void SetInvertMask(uint32_t mask) { invertMask_ = mask & 0xFFFFFF; }
    uint32_t GetInvertMask() const { return invertMask_; }

    void StartAt(int32_t x, bool redraw);
    // The end farther from the click stays; on a tie the start stays.
    void ExtendTo(int32_t x, bool redraw);
    void DragTo(int32_t x, bool redraw);
    void SetRange(std::int64_t a, std::int64_t b, bool notify);
    void Ordered(std::int64_t& lo, std::int64_t& hi) const;
    std::int64_t GetStart() const { return start_; }
    std::int64_t GetEnd() const { return end_; }
    // Inverts the difference to the last highlight (or, not incremental, the
    // whole new one over a freshly painted surface); the larger column.
    int32_t UpdateHighlight(bool incremental);
    // The surface was repainted: nothing of the old highlight is on it.
    void ForgetHighlight() { highlight_ = Empty(); }
    const gfx::Rect& GetHighlight() const { return highlight_; }

private:
    static gfx::Rect Empty() { return gfx::Rect{0, 0, -1, -1}; }
    void Invert(const gfx::Rect& r) const;
    void Notify() const {
        if (changed_) changed_();
    }
    std::int64_t FrameOf(int32_t x) const { return toFrame_ ? toFrame_(x) : 0; }

    bool enabled_ = true;
    std::int64_t start_ = 0, end_ = 0;
    ToFrame toFrame_;
    ToPixel toPixel_;
    Changed changed_;
    gfx::PixelSurface surface_;
    gfx::Rect client_ = Empty();
    uint32_t invertMask_ = 0xFFFFFF;
    gfx::Rect highlight_ = Empty();
};

}  // namespace kv::waveview
