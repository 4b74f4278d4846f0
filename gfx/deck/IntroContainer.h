#pragma once
// The intro screen: an animated start-up display styled as a system check.
// The host lays it out by keys, hands it three 8-bit pictures sharing one
// palette (the whole screen, the caption items, the lamp images) and a work
// surface, then calls Refresh with a rising timeline position until it
// answers 0. Everything is drawn into the active window; the desktop is the
// active window's rectangle.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gfx/deck/DeckSurface.h"
#include "gfx/deck/IntroRandom.h"
#include "gfx/deck/VolBar.h"
#include "platform/gfx2d/Geometry.h"

namespace kv::gfx::deck {

// The caption items of the Leds picture.
enum class IntroItem : int32_t {
    YourSys,
    Checks,
    Success,
    InProgress,
    Percent,
    Checking,
    Display,
    SoundSys,
    VimbaVibs,
    Completed,
    Digit0,  // .. Digit0 + 9
    Count = Digit0 + 10,
};

inline constexpr int32_t kIntroLevelBars = 24;
inline constexpr int32_t kIntroLampColumns = 28;
inline constexpr int32_t kIntroLampRows = 3;

class IntroContainer {
public:
    struct Environment {
        std::function<uint32_t()> now;        // milliseconds
        std::function<DeckSurface()> window;  // the active window
    };
    IntroContainer(Environment environment, uint32_t seed);
    ~IntroContainer();
    IntroContainer(const IntroContainer&) = delete;
    IntroContainer& operator=(const IntroContainer&) = delete;

    // ---- set-up
    void SetKey(std::string_view name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t x2, int32_t y2, int32_t x3,
                int32_t y3, int32_t x4, int32_t y4);
    // Each: 1, or 0 when the handle names no 8-bit picture. The palette (256
    // entries) is taken first when given, even if the picture is refused.
    int32_t InitScreen(uint32_t dc, int32_t width, int32_t height, const uint32_t* palette);
    int32_t InitLeds(uint32_t dc, int32_t width, int32_t height);
    int32_t InitText(uint32_t dc, int32_t width, int32_t height);
    int32_t InitScreenCopy(uint32_t dc, int32_t width, int32_t height, const void* pixels);
    int32_t DoScrCapture();
    int32_t Close();

    // ---- the timeline: 1, or 0 when there is nothing more to do.
    int32_t Refresh(int32_t position);

    // ---- what tests look at
    gfx2d::Rect RowRect(int32_t n) const { return rows_[size_t(n - 1)]; }
    gfx2d::Rect ItemRect(IntroItem item) const { return items_[size_t(item)]; }
    gfx2d::Rect LevelBarRect(int32_t index) const { return levelRects_[size_t(index)]; }
    gfx2d::Rect ProgressRect(int32_t n) const { return progressRects_[size_t(n - 1)]; }
    gfx2d::Point PercentAnchor(int32_t n) const { return percentAnchors_[size_t(n - 1)]; }
    gfx2d::Point StatusPoint() const { return status_; }
    gfx2d::Point ScreenOffset() const { return offset_; }
    gfx2d::Rect LedField() const { return ledField_; }
    gfx2d::Point LampSource(int32_t state) const { return lampSources_[size_t(state)]; }
    int32_t LedsWidth() const { return leds_.width; }
    int32_t DisplayDepth() const { return depth_; }
    int32_t LastProgress() const { return lastProgress_; }
    const VolBar& ProgressBar(int32_t n) const { return progress_[size_t(n - 1)]; }
    const VolBar& LevelBar(int32_t index) const { return levels_[size_t(index)]; }
    bool RevealDone() const { return revealDone_; }
    int32_t StripTop(int32_t k) const { return stripTops_[size_t(k)]; }
    uint32_t WorkSurfaceId() const { return workDc_; }

    // ---- the drawing primitives (public for their tests)
    int32_t DrawRow(int32_t n, const gfx2d::Rect& row, int32_t percent);
    int32_t DrawStatusPair(gfx2d::Point at, int32_t percent, IntroItem second);
    int32_t DrawStatusItem(gfx2d::Point at, int32_t percent);
    int32_t DrawNumberItem(gfx2d::Point at, IntroItem item, int32_t percent);
    int32_t DrawPercent(gfx2d::Point rightTop, int32_t value);
    int32_t SetProgress(int32_t n, int32_t value, bool force);
    // The keyed blend of an item of the Leds picture over the intro picture's
    // background into the work surface.
    void BlendItem(int32_t percent, gfx2d::Point to, gfx2d::Point background, const gfx2d::Rect& item);

private:
    struct Picture {
        uint32_t dc = 0;
        int32_t width = 0, height = 0;
        DeckSurface surface;
    };
    int32_t Attach(Picture& picture, uint32_t dc, int32_t width, int32_t height);
    DeckSurface Work() const;
    gfx2d::Rect Desktop() const;
    // Copies an area of the intro picture into the work surface at (0, 0).
    void WorkFromScreen(gfx2d::Point windowPoint, int32_t w, int32_t h);
    void WorkToWindow(gfx2d::Point windowPoint, int32_t w, int32_t h);
    gfx2d::Point Background(gfx2d::Point windowPoint) const {
        return {windowPoint.x - offset_.x, windowPoint.y - offset_.y};
    }
    void CreateLevelBars();
    void ReleaseLevelBars();
    void SetBarLevel(VolBar& bar, int32_t level);

    // The timeline's steps.
    void RevealStep();
    void RevealFinal();
    void BlackMargins();
    void CopyStrip(int32_t top);
    void SweepStep();
    void FlashStep(int32_t t);
    void FlipLamp();
    void PulseRows();
    int32_t SwitchOff(int32_t t, int32_t base);
    void CompleteBar(int32_t n, bool& over);

    Environment env_;
    IntroRandom random_;

    // Layout.
    std::array<gfx2d::Rect, 3> rows_{};
    std::array<gfx2d::Rect, size_t(IntroItem::Count)> items_{};
    gfx2d::Point status_{};
    std::array<gfx2d::Rect, 3> progressRects_{};
    std::array<gfx2d::Point, 3> percentAnchors_{};
    gfx2d::Rect numberLine_{};
    std::array<gfx2d::Rect, kIntroLevelBars> levelRects_{};
    gfx2d::Rect ledField_{};
    std::array<gfx2d::Point, 3> lampSources_{};
    gfx2d::Point offset_{};

    // Pictures and surfaces.
    Palette palette_{};
    Picture screen_, leds_, text_;
    uint32_t workDc_ = 0;
    bool workInUse_ = false;
    std::vector<uint16_t> captured_;
    RegisteredSurface capturedHandle_;
    int32_t lastCapture_ = 0;
    gfx2d::Rect screenCopy_{};
    int32_t depth_ = 0;
    bool closed_ = false;

    // Bars.
    std::vector<VolBar> progress_;
    std::vector<VolBar> levels_;

    // The timeline's state.
    bool revealDone_ = false;
    std::array<int32_t, 8> stripTops_{};
    bool sweepDone_ = false;
    bool barsFull_ = false;
    int32_t sweepCalls_ = 0;
    bool flashArmed_ = true;
    bool flashEnabled_ = true;
    int32_t flashStartOrLastFall_ = 0;
    bool pulseStopped_ = false;
    bool stage1Over_ = false;
    int32_t stepX_ = 0;
    std::array<int32_t, 3> lastRowPercent_{};
    bool stage2Over_ = false;
    bool stage3Over_ = false;
    int32_t fallValue_ = 0;
    bool stage5Over_ = false;
    bool stage4Over_ = false;
    bool progressPending_ = true;
    int32_t lastProgress_ = 0;
    bool abortRequested_ = false;
    bool endingReached_ = false;
    int32_t stepIndex_ = 0;
    bool phaseRestart_ = true;
    bool blackPending_ = false;
    std::array<std::array<uint8_t, kIntroLampColumns>, kIntroLampRows> lamps_{};
    uint32_t switchOffStart_ = 0;
};

}  // namespace kv::gfx::deck
