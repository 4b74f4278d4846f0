/*
 * Draws the wave as one vertical run of rows per pixel column, in one band or in two for stereo.
 * Draw lays out the bands and chooses by scale: DrawPeaks takes minimum and maximum from the peak
 * reader, DrawLine reads samples into frames_ and interpolates them through ValueAt. Both turn
 * values into rows with RowOf, join each column to the one before, and paint through Span, which
 * clips to the band. Resize must run first, as it sizes frames_ for the surface's width.
 */
#include "activex/waveeditor/view/ZoomWaveRenderer.h"

#include <algorithm>
#include <cmath>

#include "activex/waveeditor/view/WaveBackground.h"

namespace kv::waveview {
namespace {

constexpr double kPi = 3.141592653589;
constexpr int32_t kWindowLimit = 10000;  // no tap beyond this buffer frame

}  // namespace

CZoomWaveRenderer::CZoomWaveRenderer(const waveeditor::CWaveEditList& list, waveeditor::CPeakReader& peaks,
                                     CWaveBackground& painter)
    : list_(list), peaks_(peaks), painter_(painter) {
    // The reader is given the list's address, so the list must outlive this renderer.
    reader_.SetList(&list_);
}

void CZoomWaveRenderer::Resize(const gfx::PixelSurface& surface) {
    surface_ = surface;
    width_ = surface.IsAttached() ? surface.GetWidth() : 0;
    height_ = surface.IsAttached() ? surface.GetHeight() : 0;
    // Two samples a frame. Line mode shows fewer frames than columns, so its range plus kMargin on
    // both sides fits.
    frames_.assign(size_t(width_ + 2 * kMargin + 2) * 2, 0);
}

// Rows grow downwards from the middle. In a band of 200 rows, 0 lands on row 100, 16384 on row 50
// and -32768 on row 200, one past the last, which Span cuts off.
int32_t CZoomWaveRenderer::RowOf(const Band& band, double v) {
    const int32_t amplitude = band.height / 2;
    return band.height / 2 - int32_t((int64_t(v) * amplitude) >> 15);
}

void CZoomWaveRenderer::Span(const Band& band, int32_t x, int32_t y0, int32_t y1) const {
    const int32_t top = std::max(y0, 0), bottom = std::min(y1, band.height - 1);
    if (top > bottom) return;
    painter_.FillSpan(x, band.start + top, band.start + bottom, top);
}

void CZoomWaveRenderer::Draw(std::int64_t viewStart, std::int64_t viewFrames) {
    if (!surface_.IsAttached() || width_ <= 0 || viewFrames <= 0 || list_.IsEmpty()) return;
    const bool stereo = list_.IsStereo();
    const int32_t bandHeight = int32_t(1.0f * float(stereo ? height_ / 2 : height_));
    Band bands[2];
    int count = 1;
    if (stereo) {
        bands[0] = Band{(height_ / 2 - bandHeight) / 2, bandHeight};
        bands[1] = Band{bands[0].start + height_ / 2, bandHeight};
        count = 2;
    } else {
        bands[0] = Band{(height_ - bandHeight) / 2, bandHeight};
    }
    for (int c = 0; c < count; ++c) {
        const Band& band = bands[c];
        painter_.SetZoomColour(double(viewFrames) / double(width_));
        if (zeroLine_)
            surface_.FillRect(gfx::Rect{0, band.start + band.height / 2, width_ - 1, band.start + band.height / 2},
                              zeroColour_);
        if (viewFrames < width_)
            DrawLine(band, c, viewStart, viewFrames);
        else
            DrawPeaks(band, c, viewStart, viewFrames);
    }
}

void CZoomWaveRenderer::DrawPeaks(const Band& band, int channel, std::int64_t viewStart, std::int64_t viewFrames) {
    peaks_.SetPreciseMode(double(viewFrames), width_);
    const double x = double(viewFrames) / double(width_);
    // Columns sit on multiples of x, so a bar keeps its frames while the view scrolls. With x 30
    // and a start of 100, column 0 covers 90 to 120, beginning a little before the view.
    const std::int64_t r = std::int64_t(double(viewStart) / x) + 1;
    int32_t prevTop = 0, prevBottom = 0;
    for (int32_t i = 0; i < width_; ++i) {
        const std::int64_t a = std::int64_t(double(r + i - 1) * x);
        const std::int64_t b = std::max(std::int64_t(double(r + i) * x), a + 1);
        const waveeditor::ChannelPeaks p = peaks_.Peaks(a, b - a);
        const int32_t hi = channel == 0 ? p.leftMax : p.rightMax;
        const int32_t lo = channel == 0 ? p.leftMin : p.rightMin;
        int32_t top = RowOf(band, hi), bottom = RowOf(band, lo);
        // The next column joins to the unextended bar; remembering the extended one would let the
        // joins carry over from column to column.
        const int32_t rawTop = top, rawBottom = bottom;
        const bool skip = top >= band.height || bottom < 0;
        if (i > 0 && !skip) {
            // Joined to the previous column so that steep edges have no gaps.
            if (prevBottom < top)
                top = prevBottom + 1;
            else if (bottom < prevTop)
                bottom = prevTop - 1;
        }
        prevTop = rawTop;
        prevBottom = rawBottom;
        if (!skip) Span(band, i, top, bottom);
    }
}

double CZoomWaveRenderer::ValueAt(double p, int channel) const {
    const int64_t whole = int64_t(p);
    // On a whole position the sample itself is the answer; the sum below would divide zero by zero
    // at that tap.
    if (double(whole) == p) {
        if (whole < 0 || size_t(whole) * 2 + 1 >= frames_.size()) return 0;
        return frames_[size_t(whole) * 2 + size_t(channel)];
    }
    const float h = float(p);
    // Position 30.5 uses frames 11 to 50, twenty on each side; near the ends of the buffer the
    // window is cut short.
    const int64_t first = std::max<int64_t>(int64_t(h) - (kHalfWindow - 1), 0);
    const int64_t last = std::min<int64_t>({int64_t(h) + kHalfWindow, kWindowLimit, int64_t(frames_.size() / 2) - 1});
    if (first > last) return 0;
    // sin(pi (h - k)) only changes its sign from one tap to the next.
    double s = std::sin(kPi * (double(h) - double(first)));
    double sum = 0;
    for (int64_t k = first; k <= last; ++k, s = -s) {
        const double d = kPi * (double(h) - double(k));
        // Each sample is weighted by sin(d) / d. Halfway between two samples both neighbours get 2
        // / pi, about 0.64, and those further off get smaller weights of alternating sign.
        sum += frames_[size_t(k) * 2 + size_t(channel)] * s / d;
    }
    return sum;
}

void CZoomWaveRenderer::DrawLine(const Band& band, int channel, std::int64_t viewStart, std::int64_t viewFrames) {
    const std::int64_t length = list_.Length();
    // The view is widened by half a frame on both sides, hence the extra frame in span.
    const double start = double(viewStart) - 0.5;
    const double span = double(viewFrames) + 1.0;
    const std::int64_t first = std::max<std::int64_t>(std::int64_t(std::floor(start)), 0);
    const std::int64_t last = std::min<std::int64_t>(first + std::int64_t(std::ceil(span)), length);
    const std::int64_t readFrom = std::max<std::int64_t>(first - kMargin, 0);
    const std::int64_t readTo = std::min<std::int64_t>(length, last + kMargin);
    // Buffer frame kMargin is list frame first; what lies outside the wave
    // counts as silence.
    std::fill(frames_.begin(), frames_.end(), std::int16_t{0});
    // Near the start of the wave fewer than kMargin frames precede the view: with first at 5,
    // reading begins at list frame 0 and lands at buffer frame 15, leaving 0 to 14 silent.
    const std::int64_t at = kMargin - (first - readFrom);
    const std::int64_t room = std::int64_t(frames_.size() / 2) - at;
    const std::int64_t n = std::min(readTo - readFrom, room);
    if (n > 0 && at >= 0) {
        // reader_ is kept between draws, so range, position and looping are set again before each
        // read.
        reader_.SetRange(readFrom, readFrom + n);
        reader_.Seek(readFrom);
        reader_.SetLoop(false);
        reader_.Read(frames_.data() + at * 2, n, true, false);
    }
    int32_t prev = 0;
    for (int32_t i = 0; i < width_; ++i) {
        // Maps the column to a buffer position. For viewStart 100, start is 99.5 and first is 99,
        // so column 0 lies at 20.5; for viewStart 0 it lies at 19.5, half a frame before the wave.
        const double p = (start - std::trunc(start)) + span * i / width_ + kMargin;
        // Interpolation can overshoot the samples around it, so the value is brought back into the
        // 16-bit range.
        const double v = std::clamp(ValueAt(p, channel), -32768.0, 32767.0);
        const int32_t row = RowOf(band, v);
        int32_t y0 = row, y1 = row;
        // Covers the rows between the two points without repeating the previous one: from row 40
        // to 45 it paints 41 to 45, from 45 to 40 it paints 40 to 44.
        if (i > 0) {
            if (row > prev)
                y0 = prev + 1;
            else if (row < prev)
                y1 = prev - 1;
        }
        prev = row;
        Span(band, i, std::min(y0, y1), std::max(y0, y1));
    }
}

}  // namespace kv::waveview
