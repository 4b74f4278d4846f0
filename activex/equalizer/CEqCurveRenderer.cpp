/*
 * Turns the slider values into a picture and mouse positions back into values. Setup must come
 * before Draw, because it supplies the geometry, the sample count and the working picture. Each
 * Draw then repaints that picture from nothing: background, grid, the curve sampled into samples_
 * and stroked as many short cross-lines, and finally the reduction into the caller's picture. The
 * mouse methods only change values_ and dragSlider_, so their effect shows at the next Draw. They
 * share Setup's origin, margins and inner size, which keeps pointer rows and drawn rows in
 * agreement.
 */
#include "activex/equalizer/CEqCurveRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kv::equalizer {

namespace {

// Gives red, green, blue, while picture bytes run blue, green, red; code that writes pixels from
// this array must index it backwards.
void SplitRgb(std::uint32_t rgb, std::uint8_t out[3]) {
    out[0] = static_cast<std::uint8_t>(rgb >> 16);
    out[1] = static_cast<std::uint8_t>(rgb >> 8);
    out[2] = static_cast<std::uint8_t>(rgb);
}

}  // namespace

CEqCurveRenderer::CEqCurveRenderer() { values_.fill(0.5f); }

void CEqCurveRenderer::SetColors(std::uint32_t background, std::uint32_t grid, std::uint32_t lineInside,
                                 std::uint32_t lineOutside) {
    background_ = background;
    grid_ = grid;
    lineInside_ = lineInside;
    lineOutside_ = lineOutside;
    // The line colours are split at the next drawing.
    setupPending_ = true;
}

void CEqCurveRenderer::Setup(const EqSettings& s, Picture24 work) {
    background_ = s.background;
    lineInside_ = s.lineInside;
    lineOutside_ = s.lineOutside;
    grid_ = s.grid;
    originX_ = s.originX;
    originY_ = s.originY;
    width_ = s.width;
    height_ = s.height;
    marginX_ = s.marginX;
    marginY_ = s.marginY;
    // Can come out zero or negative on a small control: width 16 with margins of 8 leaves 0. Code
    // that divides by the inner size must therefore be reached only when HasInner() holds.
    innerW_ = width_ - 2 * marginX_;
    innerH_ = height_ - 2 * marginY_;
    // At least 2, since the grid and the interpolation divide by n_ - 1; at most the size of
    // values_.
    n_ = std::clamp(s.sliderCount, 2, kMaxSliders);
    halfWidth_ = s.lineHalfWidth;
    // Only a view is kept, so the caller's buffer must stay alive and unmoved until the next
    // Setup.
    work_ = work;
    // Ten samples per working column, however wide the control.
    samples_.assign(HasInner() ? static_cast<std::size_t>(20) * static_cast<std::size_t>(innerW_) : 0, 0.0f);
    setupPending_ = true;
}

void CEqCurveRenderer::Draw(Picture24 target) {
    if (work_.bytes.empty()) return;
    if (setupPending_) {
        SplitRgb(lineInside_, inside_);
        SplitRgb(lineOutside_, outside_);
    }
    FillBackground();
    if (HasInner()) {
        DrawGrid();
        Interpolate();
        DrawCurve();
    }
    Reduce(target);
    setupPending_ = false;
}

void CEqCurveRenderer::FillBackground() {
    const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(background_), static_cast<std::uint8_t>(background_ >> 8),
                                 static_cast<std::uint8_t>(background_ >> 16)};
    std::uint8_t* first = work_.bytes.data();
    // One row is built pixel by pixel and then copied to the others, leaving the padding at the
    // row ends untouched.
    for (int x = 0; x < work_.width; ++x) std::memcpy(first + 3 * x, bgr, 3);
    const std::size_t row = static_cast<std::size_t>(work_.width) * 3;
    for (int y = 1; y < work_.height; ++y) std::memcpy(first + static_cast<std::size_t>(y) * work_.stride, first, row);
}

void CEqCurveRenderer::DrawGrid() {
    std::uint8_t c[3];
    SplitRgb(grid_, c);
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= work_.width || y >= work_.height) return;
        std::uint8_t* p =
            work_.bytes.data() + static_cast<std::size_t>(y) * work_.stride + 3 * static_cast<std::size_t>(x);
        p[0] = c[2];
        p[1] = c[1];
        p[2] = c[0];
    };
    const int x0 = 2 * marginX_, y0 = 2 * marginY_, w2 = 2 * innerW_, h2 = 2 * innerH_;
    for (int k = 0; k < n_; ++k) {
        // The column is found in control pixels and then doubled, so the two-pixel line fills
        // exactly one pixel after the reduction. With an inner width of 180, a margin of 10 and 10
        // sliders, k = 1 gives 179 / 9 = 19, then 20 + 38 = 58, and columns 58 and 59 become
        // control column 29.
        const int col = x0 + 2 * (k * (innerW_ - 1) / (n_ - 1));
        for (int y = y0; y < y0 + h2; ++y) {
            put(col, y);
            put(col + 1, y);
        }
    }
    for (int x = x0; x < x0 + w2; ++x) {
        put(x, y0 + h2 / 2);
        put(x, y0 + h2 / 2 + 1);
    }
}

// Fills samples_ with a piecewise cubic through the values, placing slider k at x = 10k.
// Neighbouring pieces use the same slope at their common node, so the curve has no kinks there.
// Needs n_ of at least 2 and a non-empty samples_.
void CEqCurveRenderer::Interpolate() {
    const int n = n_;
    const double span = 10.0 * (n - 1);
    const double a = (n - 1) / span;
    const std::size_t total = samples_.size();
    auto x = [](int k) { return 10.0 * k; };
    auto y = [&](int k) { return static_cast<double>(values_[static_cast<std::size_t>(k)]); };
    auto chord = [&](int k) { return (y(k + 1) - y(k)) / (x(k + 1) - x(k)); };
    // End nodes take the slope of their only chord. Inner nodes take the slope between their two
    // neighbours, damped as the chords on either side differ more. With values in 0..1 a chord is
    // at most a = 0.1 steep, so the factor stays within 0..1. Values 0, 0, 1 give chords 0 and
    // 0.1, a central slope of 0.05, a factor of 0.5 and a slope of 0.025.
    auto slope = [&](int k) {
        if (k == 0) return chord(0);
        if (k == n - 1) return chord(n - 2);
        return (y(k + 1) - y(k - 1)) / (x(k + 1) - x(k - 1)) * (1.0 - std::fabs(chord(k) - chord(k - 1)) / (2.0 * a));
    };
    const double scale = static_cast<double>(total) / span;
    std::size_t at = 0;
    for (int k = 0; k < n - 1 && at < total; ++k) {
        const double xa = x(k), xb = x(k + 1), h = xb - xa;
        const double y0 = y(k), y1 = y(k + 1), m0 = slope(k), m1 = slope(k + 1);
        // Hermite coefficients in t = (x - xa) / h, then in x itself.
        const double c3 = 2 * y0 + h * m0 - 2 * y1 + h * m1;
        const double c2 = -3 * y0 - 2 * h * m0 + 3 * y1 - h * m1;
        const double c1 = h * m0;
        const double b3 = c3 / (h * h * h), b2 = c2 / (h * h), b1 = c1 / h, b0 = y0;
        const double a3 = b3;
        const double a2 = b2 - 3 * b3 * xa;
        const double a1 = b1 - 2 * b2 * xa + 3 * b3 * xa * xa;
        const double a0 = b0 - b1 * xa + b2 * xa * xa - b3 * xa * xa * xa;
        // Differences of floored positions add up across the pieces without accumulating rounding
        // error. For 3600 samples and 10 sliders the scale is 40, so each piece gets 400.
        const auto count =
            static_cast<long>(std::floor((xb - x(0)) * scale)) - static_cast<long>(std::floor((xa - x(0)) * scale));
        for (long j = 0; j < count && at < total; ++j) {
            const double px = xa + static_cast<double>(j) * h / static_cast<double>(count);
            samples_[at++] = static_cast<float>(((a3 * px + a2) * px + a1) * px + a0);
        }
    }
    // Rounding may leave the last sample or two: they take the last value.
    for (; at < total; ++at) samples_[at] = static_cast<float>(y(n - 1));
}

void CEqCurveRenderer::DrawCurve() {
    const int x0 = 2 * marginX_, y0 = 2 * marginY_;
    const int h2 = 2 * innerH_;
    const auto count = static_cast<long>(samples_.size());
    const auto h2f = static_cast<float>(h2);
    bool have = false;
    int p1x = 0, p1y = 0, p2x = 0, p2y = 0;
    // The first and last samples are left out because the slope needs a neighbour on both sides.
    for (long i = 1; i < count - 1; ++i) {
        const double s = samples_[static_cast<std::size_t>(i)];
        const double x = x0 + 0.1 * static_cast<double>(i);
        // Value 0.5 falls on the middle row, 1 at 10 % of the inner height and 0 at 90 %.
        // ValueOfRow inverts this mapping for the mouse, so the two must change together.
        const double y = y0 + h2 / 2 - (2.0 * s - 1.0) * h2 * 0.4;
        const double A = (static_cast<double>(samples_[static_cast<std::size_t>(i + 1)]) -
                          static_cast<double>(samples_[static_cast<std::size_t>(i - 1)])) *
                         h2f * -0.8;
        // Two samples span 0.2 columns, so (0.2, A) is the curve's direction and B its length; the
        // 0.04 also keeps B above zero. Turned by a right angle and scaled to halfWidth_, it gives
        // the offsets u and t to the tube's two edges. On a flat stretch u is 0 and t is the full
        // half width.
        const double B = std::sqrt(A * A + 0.04);
        const double u = -(A / B) * halfWidth_;
        const double t = (0.2 / B) * halfWidth_;
        const int ax = static_cast<int>(x + u + 0.5), ay = static_cast<int>(y + t + 0.5);
        const int bx = static_cast<int>(x - u + 0.5), by = static_cast<int>(y - t + 0.5);
        // At ten samples per column, successive cross-lines often round to the same end points.
        // Drawing them again would blend the soft pixels twice and harden them.
        if (have && ax == p1x && ay == p1y && bx == p2x && by == p2y) continue;
        int highlight = 0;
        if (dragSlider_ >= 0) {
            // The sample's position in slider units. The highlight is 255 at the dragged slider
            // and 0 from half a spacing away; a quarter spacing off gives 0.25 * 510 = 127.
            const double pos = static_cast<double>(n_ - 1) * static_cast<double>(i) / static_cast<double>(count);
            highlight = static_cast<int>((0.5 - std::min(std::fabs(pos - dragSlider_), 0.5)) * 510.0);
        }
        if (have) {
            // Diagonals between the previous cross-line and this one cover pixels that would stay
            // open where the edges move apart on a bend.
            if (ax != p1x || ay != p1y) Segment(p1x, p1y, bx, by, highlight);
            if (bx != p2x || by != p2y) Segment(ax, ay, p2x, p2y, highlight);
        }
        Segment(ax, ay, bx, by, highlight);
        p1x = ax;
        p1y = ay;
        p2x = bx;
        p2y = by;
        have = true;
    }
}

void CEqCurveRenderer::Blend(int x, int y, const std::uint8_t c[3], std::uint32_t keep) {
    // Every write is clipped: a tube near the border reaches past the picture.
    if (x < 0 || y < 0 || x >= work_.width || y >= work_.height) return;
    std::uint8_t* p = work_.bytes.data() + static_cast<std::size_t>(y) * work_.stride + 3 * static_cast<std::size_t>(x);
    // The weights add up to 65535 but the shift divides by 65536, so results round down: writing
    // 255 with keep 0 stores 254.
    const std::uint32_t put = 65535 - keep;
    for (int b = 0; b < 3; ++b) {
        // Bytes are blue, green, red; c is red, green, blue.
        p[b] = static_cast<std::uint8_t>((p[b] * keep + c[2 - b] * put) >> 16);
    }
}

// Draws one cross-line of the tube, shading it along its length and sharing each step between two
// pixels across the minor axis.
void CEqCurveRenderer::Segment(int xa, int ya, int xb, int yb, int highlight) {
    // A line of no length would divide by zero below.
    if (xa == xb && ya == yb) return;
    const bool flat = std::abs(xb - xa) > std::abs(yb - ya);
    // Walk the major axis from the end with the smaller coordinate.
    int ma = flat ? xa : ya, mb = flat ? xb : yb, na = flat ? ya : xa, nb = flat ? yb : xb;
    // Can be taken before the swap, since exchanging the ends negates both differences and leaves
    // the quotient as it is.
    const std::int64_t step = (static_cast<std::int64_t>(nb - na) * 65536) / (mb - ma);
    if (mb < ma) {
        std::swap(ma, mb);
        std::swap(na, nb);
    }
    const int d = mb - ma;
    std::int64_t minor = static_cast<std::int64_t>(na) * 65536;
    for (int j = 0; j <= d; ++j, minor += step) {
        // Distance from the line's middle, where 32768 is full weight for the outside colour. With
        // d = 4, j = 2 gives 1, practically the inside colour.
        const std::int64_t g = std::llabs((static_cast<std::int64_t>(j) * 65536) / d - 32767);
        std::uint8_t c[3];
        for (int b = 0; b < 3; ++b) {
            const int in = inside_[b], out = outside_[b];
            int v = static_cast<std::uint8_t>(in - (((in - out) * g) >> 15));
            if (highlight > 0) v = std::min(255, v + (highlight * v) / 255);
            c[b] = static_cast<std::uint8_t>(v);
        }
        // The fraction is what the nearer-to-zero pixel keeps of its old colour. At a minor
        // position of 3.25, pixel 3 keeps a quarter and pixel 4 about three quarters.
        const auto f = static_cast<std::uint32_t>(minor & 0xFFFF);
        const auto p = static_cast<int>(minor >> 16);
        const int m = ma + j;
        if (flat) {
            Blend(m, p, c, f);
            Blend(m, p + 1, c, 65535 - f);
        } else {
            Blend(p, m, c, f);
            Blend(p + 1, m, c, 65535 - f);
        }
    }
}

void CEqCurveRenderer::Reduce(Picture24 target) const {
    // Limited by both pictures, so a target of another size is neither overrun nor read for from
    // outside the working picture.
    const int w = std::min(target.width, work_.width / 2);
    const int h = std::min(target.height, work_.height / 2);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* r0 = work_.bytes.data() + static_cast<std::size_t>(2 * y) * work_.stride;
        const std::uint8_t* r1 = r0 + work_.stride;
        std::uint8_t* out = target.bytes.data() + static_cast<std::size_t>(y) * target.stride;
        for (int x = 0; x < w; ++x) {
            for (int b = 0; b < 3; ++b) {
                // Six bytes are two working pixels, and i + 3 is the same colour channel in the
                // right-hand one.
                const std::size_t i = 6 * static_cast<std::size_t>(x) + static_cast<std::size_t>(b);
                out[3 * x + b] = static_cast<std::uint8_t>((r0[i] + r0[i + 3] + r1[i] + r1[i + 3]) >> 2);
            }
        }
    }
}

// ------------------------------------------------------------------ mouse

void CEqCurveRenderer::Clamp(int& x, int& y) const {
    x = std::clamp(x, originX_, originX_ + width_ - 1);
    const int top = static_cast<int>(0.1 * height_ + originY_);
    // The limits are taken from the full height, not the inner one; rows they let through beyond
    // the curve's range are caught by the clamp in ValueOfRow.
    const int bottom = static_cast<int>(0.9 * height_ + originY_);
    y = std::clamp(y, top, std::max(top, bottom));
}

int CEqCurveRenderer::SliderOfColumn(int x) const {
    // Adding 0.5 picks the nearest slider. With the inner area 180 wide from column 10, column 20
    // gives 0.5 + 0.5 = 1 and column 19 gives 0.95, slider 0.
    const int k = static_cast<int>(static_cast<double>(x - marginX_ - originX_) * (n_ - 1) / innerW_ + 0.5);
    return std::clamp(k, 0, n_ - 1);
}

float CEqCurveRenderer::ValueOfRow(int y) const {
    // The row of value 1, a tenth of the inner height below the margin. For height 84 and margin 8
    // it is 16, and row 50 then gives 1 - 34 / 67.2, about 0.49.
    const int top = static_cast<int>(marginY_ + originY_ + (1.0 - 0.8f) * innerH_ * 0.5);
    const double v = 1.0 - static_cast<double>(y - top) / (innerH_ * 0.8f);
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

void CEqCurveRenderer::MouseDown(int x, int y) {
    if (!HasInner()) return;
    Clamp(x, y);
    const int k = SliderOfColumn(x);
    dragSlider_ = k;
    Value(k) = ValueOfRow(y);
    // The clamped point is kept as the start of the next Drag's sweep.
    lastX_ = x;
    lastY_ = y;
}

void CEqCurveRenderer::Drag(int x, int y) {
    if (!HasInner()) return;
    Clamp(x, y);
    const int k0 = SliderOfColumn(lastX_);
    const int k1 = SliderOfColumn(x);
    dragSlider_ = k1;
    // Staying on a slider or moving to its neighbour skips none, so only the one under the pointer
    // changes.
    if (std::abs(k1 - k0) < 2) {
        Value(k1) = ValueOfRow(y);
    } else {
        const bool forward = k0 < k1;
        // Ordered left to right, each row staying with its own column, so kh - kl is positive.
        // From slider 1 at row 16 to slider 6 at row 84 the rows are 16, 29, 43, 56, 70, 84.
        const int kl = forward ? k0 : k1, kh = forward ? k1 : k0;
        const int yl = forward ? lastY_ : y, yh = forward ? y : lastY_;
        for (int k = kl; k <= kh; ++k) Value(k) = ValueOfRow(yl + (yh - yl) * (k - kl) / (kh - kl));
    }
    lastX_ = x;
    lastY_ = y;
}

// -1 means no slider is held, which turns the highlight off at the next Draw.
void CEqCurveRenderer::MouseUp(int /*x*/, int /*y*/) { dragSlider_ = -1; }

}  // namespace kv::equalizer
