#pragma once
// The classic waveform, one pixel column at a time: with at least one frame
// a column, a bar from the lowest to the highest sample of its frames (from
// the peak pyramids); with fewer frames than columns, the wave's value at
// each column, band-limited interpolation between the samples, joined into
// a line. It never writes colours: each column's rows go to the painter.

#include <cstdint>
#include <vector>

#include "activex/waveeditor/wave/PeakReader.h"
#include "activex/waveeditor/wave/WaveReader.h"
#include "gfx/picturekit/PixelSurface.h"

namespace kv::waveview {

class CWaveBackground;

class CZoomWaveRenderer {
public:
    static constexpr int32_t kMargin = 20;      // frames read beyond each side
    static constexpr int32_t kHalfWindow = 20;  // taps on each side of a point

    CZoomWaveRenderer(const waveeditor::CWaveEditList& list, waveeditor::CPeakReader& peaks, CWaveBackground& painter);

    void Resize(const gfx::PixelSurface& surface);
    void SetZeroLine(bool on, uint32_t colour) {
        zeroLine_ = on;
        zeroColour_ = colour & 0xFFFFFF;
    }
    bool ZeroLineOn() const { return zeroLine_; }
    uint32_t ZeroLineColour() const { return zeroColour_; }
    void Draw(std::int64_t viewStart, std::int64_t viewFrames);

    // The interpolated value at buffer position p of the frames read last
    // (one channel), as line mode computes it; for tests.
    double ValueAt(double p, int channel) const;

private:
    struct Band {
        int32_t start = 0;
        int32_t height = 0;
    };
    void DrawPeaks(const Band& band, int channel, std::int64_t viewStart, std::int64_t viewFrames);
    void DrawLine(const Band& band, int channel, std::int64_t viewStart, std::int64_t viewFrames);
    void Span(const Band& band, int32_t x, int32_t y0, int32_t y1) const;
    static int32_t RowOf(const Band& band, double v);

    const waveeditor::CWaveEditList& list_;
    waveeditor::CPeakReader& peaks_;
    CWaveBackground& painter_;
    waveeditor::CWaveReader reader_;
    std::vector<std::int16_t> frames_;  // stereo, interleaved
    gfx::PixelSurface surface_;
    int32_t width_ = 0, height_ = 0;
    bool zeroLine_ = true;
    uint32_t zeroColour_ = 0xC0C0C0;
};

}  // namespace kv::waveview
