#pragma once
// The frame a resize grip drags: four one-pixel bars on the background
// window's edges whose right and bottom edges follow the cursor, and on
// release the factors every scene window and button position scales by.
// Screen pixels throughout.
#include <array>
#include <cstdint>
#include <optional>

#include "skin/engine/RubberBandFrame.h"

namespace kv::skin {

class ResizerFrame {
public:
    // background: the background window's rectangle; the cursor's position.
    void Start(const FrameRect& background, int32_t cursorX, int32_t cursorY);
    // One main-loop pass while the grip is held.
    void Move(int32_t cursorX, int32_t cursorY);

    struct Applied {
        double fx = 1;
        double fy = 1;
        FrameRect background;  // the rectangle the background window takes
    };
    // The factors and the new rectangle; a frame smaller than half its start
    // size (never below 320 x 240 unless the start was smaller) is applied at
    // that minimum, so a collapsed side cannot shrink the skin to nothing.
    Applied Apply() const;

    // Left, top, right and bottom bar.
    const std::array<FrameRect, 4>& Bars() const { return bars_; }
    const FrameRect& StartRect() const { return start_; }

    // A position scaled by a factor, in whole pixels (halves to even); the
    // old value when the product is no number or out of range.
    static int32_t Scale(int32_t value, double factor);

private:
    FrameRect start_;
    int32_t cursorX_ = 0, cursorY_ = 0;
    std::array<FrameRect, 4> bars_{};
};

}  // namespace kv::skin
