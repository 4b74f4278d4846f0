#pragma once
// Level meters of the graphics deck: a colour ramp lit up to the level,
// falling back one unit per 10 ms when the level drops, a dimmed trail over
// the unlit part and a short-lived peak marker. A bar wider than high (or
// square) is horizontal and counts its length in columns; a higher one is
// vertical and counts pairs of rows.
//
// The window the bar lies in is a 32-bit surface of the caller's; the time
// is the caller's millisecond clock, passed in with each call.
#include <cstdint>
#include <map>
#include <memory>

#include "platform/gfx2d/Geometry.h"
#include "platform/gfx2d/Surface.h"

namespace kv::gfx::deck {

class VolBar {
public:
    // The bar's clock starts at now.
    explicit VolBar(uint32_t nowMs) : lastUpdate_(nowMs) {}

    // Makes the bar at (x, y) of the window, width x height: the lit ramp
    // (what is not ramp keeps the window's pixels under the bar) and the
    // black image that is shown. displayBits of 8 or fewer give colour
    // blocks instead of the ramp. False for a size a picture may not have.
    bool CreateBar(const gfx2d::SurfaceView& window, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t displayBits);
    // Draws the level (0..32767 is full scale) into target at the bar's
    // place; draws within 10 ms of the last one that counted change nothing.
    void SetLevel(int32_t level, const gfx2d::SurfaceView& target, uint32_t nowMs);

    // Takes the peak marker away (the next draw shows none unless it rises).
    void ClearPeak() { peak_ = 0; }
    bool Made() const { return !lit_.empty(); }
    // Gives up the bar's pictures; CreateBar makes them again.
    void ReleaseBar() {
        lit_ = {};
        dark_ = {};
    }

    bool Vertical() const { return vertical_; }
    int32_t Length() const { return displayed_; }
    int32_t Peak() const { return peak_; }
    int32_t PeakCountdown() const { return countdown_; }
    const gfx2d::Surface& Lit() const { return lit_; }
    const gfx2d::Surface& Shown() const { return dark_; }
    const gfx2d::Rect& Bounds() const { return bounds_; }

private:
    void FillRamp();
    void FillBlocks();
    void ComposeHorizontal(int32_t n);
    void ComposeVertical(int32_t n);

    uint32_t lastUpdate_;
    gfx2d::Surface lit_, dark_;
    gfx2d::Rect bounds_{};
    bool vertical_ = false;
    float scale_ = 0;
    int32_t peak_ = 0;
    int32_t countdown_ = 4;
    int32_t displayed_ = 0;
};

// The bars behind their handles: numbers from 1 that are never given twice,
// so a handle of a bar removed or closed finds nothing.
class VolBarContainer {
public:
    // A new bar made in the window: its handle, or 0 when it could not be made.
    uint32_t Init(const gfx2d::SurfaceView& window, int32_t x, int32_t y, int32_t width, int32_t height,
                  int32_t displayBits, uint32_t nowMs);
    // Draws the handle's bar; nothing for a handle that names none.
    void Draw(uint32_t handle, int32_t level, const gfx2d::SurfaceView& target, uint32_t nowMs);
    void Remove(uint32_t handle) { bars_.erase(handle); }
    int32_t Count() const { return static_cast<int32_t>(bars_.size()); }
    void Close() { bars_.clear(); }
    // The handle's bar, null when it names none.
    const VolBar* Find(uint32_t handle) const;

private:
    std::map<uint32_t, std::unique_ptr<VolBar>> bars_;
    uint32_t next_ = 1;
};

}  // namespace kv::gfx::deck
