#pragma once
// The selection frame a scene window shows while the host asks for a
// rectangle: armed at a point inside its lock borders, its moving corner
// follows the mouse, stops at the borders (telling which one was hit) and
// hands back the normalised rectangle. Scene pixels throughout; the bars are
// one-pixel strips the scene window draws above its picture.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::skin {

struct FrameRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const FrameRect&) const = default;
};

class RubberBandFrame {
public:
    // -1 for a lock means the scene's own edge; -1 or 0 for a constant means
    // none. sceneWidth, sceneHeight: the scene window's size in pixels.
    struct Start {
        int32_t x = 0, y = 0;
        int32_t lockLeft = -1, lockRight = -1, lockTop = -1, lockBottom = -1;
        int32_t constWidth = -1, constHeight = -1;
    };
    void StartFrame(const Start& s, int32_t sceneWidth, int32_t sceneHeight, bool blocked);
    // A mouse move while armed; answers the border-hit events it raised.
    std::vector<std::string> MouseMove(double x, double y, bool blocked);
    struct Result {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Result&) const = default;
    };
    Result HideFrame();

    bool Active() const { return active_; }
    bool BarsVisible() const { return barsVisible_; }
    // Left, top, right and bottom bar.
    const std::array<FrameRect, 4>& Bars() const { return bars_; }
    int32_t StartX() const { return startX_; }
    int32_t StartY() const { return startY_; }
    int32_t MovingX() const { return movingX_; }
    int32_t MovingY() const { return movingY_; }

private:
    std::vector<std::string> Update(int32_t x, int32_t y);

    bool active_ = false;
    bool barsVisible_ = false;
    int32_t startX_ = 0, startY_ = 0, movingX_ = 0, movingY_ = 0;
    int32_t left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
    int32_t constWidth_ = 0, constHeight_ = 0;
    std::array<FrameRect, 4> bars_{};
};

}  // namespace kv::skin
