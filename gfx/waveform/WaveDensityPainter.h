#pragma once
// Density picture of a waveform: every pixel column covers a run of frames;
// each pixel of a column is coloured by how many sample-to-sample segments
// pass through its row, through a ramp from the background colour to the
// foreground colour, on a logarithmic scale of the largest count. A zero line
// is lightened through the middle of each channel's band.

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/waveform/WaveFile16.h"
#include "platform/gfx2d/Surface.h"

namespace kv::gfx {

struct WaveColors {
    uint32_t foreground = 0x80FFFF;  // 0x00RRGGBB
    uint32_t zeroLine = 0x80FFFF;
    uint32_t background = 0x000000;
    float contrast = 0.5f;  // exponent of the ramp
};

class WaveDensityPainter {
public:
    static constexpr int kRampEntries = 256;
    static constexpr int kTopEntry = 254;  // the largest count's entry at most

    WaveDensityPainter(const WaveFile16& wave, const WaveColors& colors) : wave_(wave), colors_(colors) {}

    // Paints the whole wave into a 24-bit target; false, leaving the target
    // untouched, when its work memory cannot be had. A target without rows
    // or columns for a band is left alone.
    bool Paint(const gfx2d::SurfaceView& target);

    // Ramp entry i: t = i / 254 raised to the contrast, each channel
    // background + (foreground - background) x t, truncated, capped at 255.
    static std::array<uint32_t, kRampEntries> ColorRamp(const WaveColors& colors);
    // Row of a sample in a band of `rows` rows: 32767 at the top, -32768 at
    // the bottom.
    static int32_t RowOf(int32_t sample, int32_t rows) {
        return rows - 1 - int32_t((int64_t(sample) + 32768) * rows >> 16);
    }

private:
    void CountColumn(int channel, int64_t first, int64_t end, int32_t rows, int32_t* counts,
                     std::vector<int32_t>& diff) const;

    const WaveFile16& wave_;
    WaveColors colors_;
};

}  // namespace kv::gfx
