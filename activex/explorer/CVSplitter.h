#pragma once
// The layout of two side-by-side panes and the vertical bar between them in
// a parent window, and the drag of the bar. Metrics are fixed (a 3-pixel bar,
// panes at least 50 pixels wide); positions are the bar's left edge in the
// parent's client pixels, and drag positions the pointer's x relative to the
// bar.
#include <cstdint>

#include "platform/window/WindowLayer.h"

namespace kv::explorer {

class CVSplitter {
public:
    static constexpr int32_t kBarWidth = 3;
    static constexpr int32_t kMinPane = 50;

    explicit CVSplitter(window::WindowLayer& layer) : layer_(layer) {}

    void SetControls(window::WindowId parent, window::WindowId pane1, window::WindowId pane2, window::WindowId bar);

    int32_t Left() const { return position_; }
    void SetLeft(int32_t x);
    int32_t Top() const { return top_; }
    void SetTop(int32_t y);
    int32_t Width() const { return width_; }
    // 0 keeps the width.
    void SetWidth(int32_t width);
    int32_t MinPaneWidth() const { return kMinPane; }

    // Reads the parent's size and lays the panes and the bar out again.
    void ParentResize();

    bool Splitting() const { return splitting_; }
    bool TrackSplit() const { return track_; }
    void SetTrackSplit(bool on) { track_ = on; }
    void BeginSplit(int32_t x);
    void MoveSplitter(int32_t x);
    void EndSplit(int32_t x);
    // Ends a drag and goes back to where it began.
    void CancelSplit();

    // The position the bar would take for a wanted one.
    int32_t Clamp(int32_t wanted) const;

private:
    int32_t FromPointer(int32_t x) const;
    void UpdatePanes();

    window::WindowLayer& layer_;
    window::WindowId parent_ = window::kNoWindow;
    window::WindowId pane1_ = window::kNoWindow;
    window::WindowId pane2_ = window::kNoWindow;
    window::WindowId bar_ = window::kNoWindow;
    int32_t width_ = kBarWidth;
    int32_t position_ = 0;
    int32_t top_ = 0;
    int32_t parentWidth_ = 0;
    int32_t parentHeight_ = 0;
    bool track_ = false;
    bool splitting_ = false;
    int32_t saved_ = 0;
};

}  // namespace kv::explorer
