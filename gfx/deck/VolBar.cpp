/*
 * Draws level meters into the caller's window. CreateBar prepares two pictures: lit_, the bar at
 * full level, which drawing leaves alone, and dark_, the one shown. SetLevel turns a level into a
 * length, lets it fall with elapsed time, updates the peak, composes dark_ from lit_ and its own
 * earlier pixels, and copies it to the target; the trail fades because dark_ carries over between
 * draws. Until CreateBar has succeeded SetLevel does nothing. VolBarContainer owns the bars and
 * reaches them by handle.
 */
#include "gfx/deck/VolBar.h"

#include <algorithm>

#include "platform/gfx2d/Blit.h"

namespace kv::gfx::deck {
namespace {

struct Bgr {
    double b, g, r;
};
constexpr Bgr kLoud{0, 0, 255};      // red
constexpr Bgr kMiddle{0, 255, 255};  // yellow
constexpr Bgr kQuiet{128, 128, 0};   // the quiet end of the ramp
constexpr Bgr kBlockQuiet{0, 255, 0};

// Length units of full scale: 32769 / 2^31 a row, 32769 / 2^30 a column
// (single precision), so 32767 gives just under height / 2 pairs or width
// columns.
constexpr float kRowScale = 1.5259254723787308e-05f;
constexpr float kColumnScale = 3.0518509447574615e-05f;
constexpr int32_t kFullScale = 32767;

uint32_t& Pixel(const gfx2d::Surface& s, int32_t x, int32_t y) {
    return *reinterpret_cast<uint32_t*>(s.View().At(x, y));
}

uint32_t Colour(double b, double g, double r) {
    // Fractions are cut off, so a channel that rounding in Segment leaves a hair below 0 still
    // gives 0.
    return 0xFF000000u | uint32_t(int32_t(r)) << 16 | uint32_t(int32_t(g)) << 8 | uint32_t(int32_t(b));
}

// n lines from s toward t: each line one step further, the last at t.
template <class Line>
void Segment(int32_t n, Bgr s, Bgr t, Line line) {
    if (n <= 0) return;
    // The step is taken before each line is drawn, so s itself is left out: red to yellow in 5
    // lines has green at 51, 102, 153, 204 and 255.
    const Bgr step{(s.b - t.b) / n, (s.g - t.g) / n, (s.r - t.r) / n};
    Bgr v = s;
    for (int32_t i = 0; i < n; ++i) {
        v.b -= step.b;
        v.g -= step.g;
        v.r -= step.r;
        line(i, Colour(v.b, v.g, v.r));
    }
}

// Each channel of the lit pixel at a quarter, ORed with the shown one at half.
uint32_t Faded(uint32_t lit, uint32_t shown) {
    // The masks clear bits shifted in from the neighbouring channel. A channel at 255 in both
    // pictures goes to 127, then 63, and stays there because the lit quarter is ORed in again each
    // time.
    return 0xFF000000u | (((lit & 0xFFFFFFu) >> 2) & 0x3F3F3Fu) | (((shown & 0xFFFFFFu) >> 1) & 0x7F7F7Fu);
}

uint32_t Halved(uint32_t shown) { return 0xFF000000u | (((shown & 0xFFFFFFu) >> 1) & 0x7F7F7Fu); }

}  // namespace

bool VolBar::CreateBar(const gfx2d::SurfaceView& window, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t displayBits) {
    if (!gfx2d::SizeAllowed(width, height)) return false;
    // The bar's rectangle must be one: its right and bottom edges in range.
    if (int64_t{x} + width > INT32_MAX || int64_t{y} + height > INT32_MAX) return false;
    // Both pictures are made before a member changes, so a failed call leaves the earlier bar as
    // it was.
    gfx2d::Surface lit(width, height, gfx2d::PixelFormat::Bgra32);
    gfx2d::Surface dark(width, height, gfx2d::PixelFormat::Bgra32);
    if (lit.empty() || dark.empty()) return false;
    lit_ = std::move(lit);
    dark_ = std::move(dark);
    bounds_ = gfx2d::Rect{x, y, x + width, y + height};
    vertical_ = height > width;
    // At full scale a height of 100 gives length 49 and a width of 100 gives 99.
    scale_ = vertical_ ? float(height) * kRowScale : float(width) * kColumnScale;
    // What the window shows under the bar stays where the ramp does not reach.
    gfx2d::Blit(lit_, {0, 0}, window, bounds_);
    gfx2d::Fill(dark_, dark_.View().GetBounds(), 0xFF000000);
    if (displayBits > 8)
        FillRamp();
    else
        FillBlocks();
    return true;
}

void VolBar::FillRamp() {
    const int32_t w = lit_.Width(), h = lit_.Height();
    auto row = [this, w](int32_t y, uint32_t c) {
        for (int32_t x = 0; x < w; ++x) Pixel(lit_, x, y) = c;
    };
    auto column = [this, h](int32_t x, uint32_t c) {
        for (int32_t y = 0; y < h; ++y) Pixel(lit_, x, y) = c;
    };
    if (vertical_) {
        // Rounding down can leave a line over: a height of 100 gives 33 and 66 rows, and row 99
        // keeps the window's pixels.
        const int32_t first = h / 3;
        Segment(first, kLoud, kMiddle, [&](int32_t i, uint32_t c) { row(i, c); });
        Segment(2 * h / 3, kMiddle, kQuiet, [&](int32_t i, uint32_t c) { row(first + i, c); });
    } else {
        const int32_t first = 2 * w / 3;
        Segment(first, kQuiet, kMiddle, [&](int32_t i, uint32_t c) { column(i, c); });
        Segment(w / 3, kMiddle, kLoud, [&](int32_t i, uint32_t c) { column(first + i, c); });
    }
}

void VolBar::FillBlocks() {
    const int32_t w = lit_.Width(), h = lit_.Height();
    const auto colour = [](Bgr c) { return Colour(c.b, c.g, c.r); };
    if (vertical_) {
        const int32_t bands[] = {h / 4, h / 4, h / 2};
        const uint32_t colours[] = {colour(kLoud), colour(kMiddle), colour(kBlockQuiet)};
        int32_t y = 0;
        for (int i = 0; i < 3; ++i)
            for (int32_t k = 0; k < bands[i]; ++k, ++y)
                for (int32_t x = 0; x < w; ++x) Pixel(lit_, x, y) = colours[i];
    } else {
        const int32_t bands[] = {w / 2, w / 4, w / 4};
        const uint32_t colours[] = {colour(kBlockQuiet), colour(kMiddle), colour(kLoud)};
        int32_t x = 0;
        for (int i = 0; i < 3; ++i)
            for (int32_t k = 0; k < bands[i]; ++k, ++x)
                for (int32_t y = 0; y < h; ++y) Pixel(lit_, x, y) = colours[i];
    }
}

void VolBar::SetLevel(int32_t level, const gfx2d::SurfaceView& target, uint32_t nowMs) {
    if (lit_.empty()) return;
    level = std::max(level, 0);
    if (!vertical_) level = std::min(level, kFullScale);
    // The single-precision scale, multiplied at full precision: full scale
    // stays just under the bar's length instead of rounding up to it.
    int32_t n = static_cast<int32_t>(static_cast<double>(level) * static_cast<double>(scale_));
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFFA to 14 is 20 ms, or 2 ticks.
    const uint32_t ticks = (nowMs - lastUpdate_) / 10;
    if (ticks == 0) return;
    lastUpdate_ = nowMs;
    // The bar rises at once but falls by ticks: 50 shown, a level asking for 20 and 3 ticks give
    // 47. In 64 bits the difference can go below 0; with the unsigned ticks alone it would wrap.
    if (displayed_ > n) n = static_cast<int32_t>(std::max<int64_t>(int64_t{displayed_} - ticks, 0));
    n = std::max(n, 0);
    // displayed_ must still be the previous draw's length here. A rise past the peak moves the
    // peak up; a peak below a steady or falling bar, as after the countdown cleared it, becomes 0.
    if (peak_ < n) peak_ = displayed_ < n ? n : 0;
    if (vertical_) peak_ = std::max(peak_, n);
    displayed_ = n;
    // This counts draws, not time, and a new peak does not restart it: the first clearing comes on
    // the 4th counted draw, later ones 16 draws apart.
    if (--countdown_ == 0) {
        peak_ = 0;
        countdown_ = 16;
    }
    if (vertical_)
        ComposeVertical(n);
    else
        ComposeHorizontal(n);
    gfx2d::Blit(target, {bounds_.left, bounds_.top}, dark_, dark_.View().GetBounds());
}

void VolBar::ComposeHorizontal(int32_t n) {
    const int32_t w = dark_.Width();
    n = std::min(n, w);
    // Only even columns are drawn; the odd ones keep the black from CreateBar. So n = 31 lights
    // columns 0 to 28, just as 30 does.
    const int32_t litEnd = 2 * (n / 2);
    const int32_t trail = (w - n) / 2;
    // The marker must sit on even columns too: a peak of 30 gives p = 28 and lights columns 28 and
    // 26. A peak below 5 shows none.
    int32_t p = peak_ == 0 ? 0 : peak_ - 1;
    if (p % 2 != 0) --p;
    for (int32_t y = 0; y + 1 < dark_.Height(); ++y) {
        for (int32_t x = 0; x < litEnd; x += 2) Pixel(dark_, x, y) = Pixel(lit_, x, y);
        for (int32_t k = 0, x = litEnd; k < trail && x < w; ++k, x += 2)
            Pixel(dark_, x, y) = Faded(Pixel(lit_, x, y), Pixel(dark_, x, y));
        if (p >= 4 && p < w) {
            Pixel(dark_, p, y) = Pixel(lit_, p, y);
            Pixel(dark_, p - 2, y) = Pixel(lit_, p - 2, y);
        }
    }
}

void VolBar::ComposeVertical(int32_t n) {
    const int32_t w = dark_.Width(), pairs = dark_.Height() / 2;
    const int32_t p = peak_ == 0 ? 0 : peak_ - 1;
    for (int32_t j = 0; j < pairs; ++j) {
        // Pair 0 is the lowest, and only the first row of a pair is drawn. With 50 pairs n = 49
        // lights them all, and n = 0 still lights the lowest. Column 0 can stand for its row
        // because ramp and blocks fill whole rows.
        const int32_t y = 2 * j, i = pairs - 1 - j;
        const uint32_t c = i <= n || i == p || i == p - 1 ? Pixel(lit_, 0, y) : Halved(Pixel(dark_, 0, y));
        for (int32_t x = 0; x < w; ++x) Pixel(dark_, x, y) = c;
    }
}

uint32_t VolBarContainer::Init(const gfx2d::SurfaceView& window, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t displayBits, uint32_t nowMs) {
    auto bar = std::make_unique<VolBar>(nowMs);
    // A bar that fails uses up no handle. next_ is 0 once it has wrapped past 0xFFFFFFFF, and from
    // then on no bar is given out, which keeps old handles from naming new bars.
    if (!bar->CreateBar(window, x, y, width, height, displayBits) || next_ == 0) return 0;
    const uint32_t handle = next_++;
    bars_.emplace(handle, std::move(bar));
    return handle;
}

void VolBarContainer::Draw(uint32_t handle, int32_t level, const gfx2d::SurfaceView& target, uint32_t nowMs) {
    auto it = bars_.find(handle);
    if (it != bars_.end()) it->second->SetLevel(level, target, nowMs);
}

// The container keeps ownership: the pointer is good until Remove of that handle or Close.
const VolBar* VolBarContainer::Find(uint32_t handle) const {
    auto it = bars_.find(handle);
    return it == bars_.end() ? nullptr : it->second.get();
}

}  // namespace kv::gfx::deck
