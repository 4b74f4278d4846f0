#pragma once
// The graphics deck's process-wide state behind its exports: the active
// window every service draws into, the blend area, the volume bars, the
// sample blocks and the intro screen. Window handles and device contexts are
// ids of the process's handle table; the clock and the intro's first random
// seed are given from outside, so a test can hold time still.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "gfx/deck/BlendArea.h"
#include "gfx/deck/DeckSurface.h"
#include "gfx/deck/IntroContainer.h"
#include "gfx/deck/SampleContainer.h"
#include "gfx/deck/VolBar.h"

namespace kv::gfx::deck {

class Deck {
public:
    Deck(std::function<uint32_t()> clock, uint32_t seed);
    ~Deck();
    Deck(const Deck&) = delete;
    Deck& operator=(const Deck&) = delete;

    void SetActiveWindow(uint32_t window) { window_ = window; }
    uint32_t ActiveWindow() const { return window_; }
    // The active window's surface; an empty one when it names none.
    DeckSurface Window() const { return LookupSurface(window_); }
    uint32_t Now() const { return clock_(); }
    // The active window's colour depth; without one, a display deeper than 8
    // bits (the canvases and bars made then are not palette ones).
    int32_t DisplayDepth() const;

    // The blend area's handle, 0 when it exists already or could not be had.
    uint32_t AnimationSwapInit(int32_t width, int32_t height);
    void AnimationPhase(const uint8_t* pixels, int32_t width, int32_t height, const uint32_t* palette, int32_t x1,
                        int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h, int32_t percent);

    uint32_t VolBarInit(int32_t x, int32_t y, int32_t width, int32_t height);
    // Into the target's surface, or the active window's when target is 0.
    void VolBarDraw(uint32_t bar, int32_t level, uint32_t target);

    uint32_t SampleInit(int32_t height, int32_t width, int32_t captionX, int32_t captionY, int32_t lineSpacing,
                        std::string_view face, int32_t fontHeight);

    BlendArea& Blend() { return blend_; }
    VolBarContainer& Bars() { return bars_; }
    SampleContainer& Samples() { return samples_; }
    IntroContainer& Intro() { return *intro_; }

private:
    std::function<uint32_t()> clock_;
    uint32_t window_ = 0;
    BlendArea blend_;
    RegisteredSurface blendHandle_;
    VolBarContainer bars_;
    SampleContainer samples_;
    std::unique_ptr<IntroContainer> intro_;
};

}  // namespace kv::gfx::deck
