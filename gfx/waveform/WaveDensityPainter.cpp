#include "gfx/waveform/WaveDensityPainter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kv::gfx {
namespace {

constexpr int kScaleBits = 8;  // the count scale keeps 8 bits below the largest count's power of two

uint32_t ChannelOf(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFFu; }

void PutPixel(uint8_t* p, uint32_t rgb) {
    p[0] = uint8_t(rgb);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb >> 16);
}

}  // namespace

std::array<uint32_t, WaveDensityPainter::kRampEntries> WaveDensityPainter::ColorRamp(const WaveColors& c) {
    std::array<uint32_t, kRampEntries> ramp{};
    for (int i = 0; i < kRampEntries; ++i) {
        double t = double(i) / kTopEntry;
        if (t != 0.0) t = std::pow(t, double(c.contrast));
        uint32_t rgb = 0;
        for (int shift : {16, 8, 0}) {
            const double bg = ChannelOf(c.background, shift), fg = ChannelOf(c.foreground, shift);
            const double v = std::trunc(bg + (fg - bg) * t);
            // A contrast of NaN or below 0 must not turn into an out-of-range conversion.
            const uint32_t byte = !(v > 0.0) ? 0u : v >= 255.0 ? 255u : uint32_t(v);
            rgb |= byte << shift;
        }
        ramp[size_t(i)] = rgb;
    }
    return ramp;
}

void WaveDensityPainter::CountColumn(int channel, int64_t first, int64_t end, int32_t rows, int32_t* counts,
                                     std::vector<int32_t>& diff) const {
    std::fill(diff.begin(), diff.end(), 0);
    const int64_t last = std::min(end, wave_.frames - 1);  // frames with a successor
    if (first < last) {
        const int channels = wave_.channels;
        kv::Pcm16Ptr s = wave_.data() + first * channels + channel;
        int32_t a = RowOf(*s, rows);
        for (int64_t j = first; j < last; ++j) {
            s += channels;
            const int32_t b = RowOf(*s, rows);
            // Down the picture (a < b) counts rows a .. b - 1, up (a > b)
            // rows b + 1 .. a; equal rows add and remove at the same entry.
            // Without branches: real waves go up and down at random.
            const bool down = a < b;
            ++diff[size_t(down ? a : b + 1)];
            --diff[size_t(down ? b : a + 1)];
            a = b;
        }
    }
    int32_t running = 0;
    for (int32_t r = 0; r < rows; ++r) {
        running += diff[size_t(r)];
        counts[r] = running;
    }
}

bool WaveDensityPainter::Paint(const gfx2d::SurfaceView& target) {
    if (!target.Valid() || target.format != gfx2d::PixelFormat::Bgr24) return true;
    const int32_t width = target.width;
    const bool stereo = wave_.channels > 1;
    const int bands = stereo ? 2 : 1;
    const int32_t rows = stereo ? target.height / 2 : target.height;
    if (rows <= 0 || width <= 0) return true;
    const int32_t bandTop[2] = {0, target.height / 2};

    std::vector<int32_t> counts, diff;
    try {
        counts.resize(size_t(bands) * size_t(width) * size_t(rows));
        diff.resize(size_t(rows) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const auto ramp = ColorRamp(colors_);

    const double framesPerColumn = double(wave_.frames) / width;
    for (int band = 0; band < bands; ++band)
        for (int32_t col = 0; col < width; ++col) {
            const auto first = int64_t(std::floor(framesPerColumn * col));
            const auto end = std::min<int64_t>(int64_t(std::floor(framesPerColumn * (col + 1))), wave_.frames);
            CountColumn(band, first, end, rows, &counts[(size_t(band) * width + size_t(col)) * size_t(rows)], diff);
        }

    const int32_t largest = std::max(1, *std::max_element(counts.begin(), counts.end()));
    int log2Ceil = 0;
    while ((uint64_t(1) << log2Ceil) < uint64_t(largest)) ++log2Ceil;
    const int shift = log2Ceil + kScaleBits;
    const uint64_t scale = (uint64_t(1) << shift) / uint64_t(largest);

    for (int band = 0; band < bands; ++band) {
        const int32_t top = bandTop[band];
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* p = target.GetRow(top + r);
            const int32_t* c = &counts[size_t(band) * width * size_t(rows) + size_t(r)];
            for (int32_t col = 0; col < width; ++col, p += 3, c += rows) {
                const uint64_t entry = (uint64_t(kTopEntry) * uint64_t(*c) * scale) >> shift;
                PutPixel(p, ramp[size_t(entry)]);
            }
        }
        // Zero line: each byte the larger of the pixel's and the line colour's.
        uint8_t* p = target.GetRow(top + rows / 2);
        const uint8_t zero[3] = {uint8_t(colors_.zeroLine), uint8_t(colors_.zeroLine >> 8),
                                 uint8_t(colors_.zeroLine >> 16)};
        for (int32_t col = 0; col < width; ++col, p += 3)
            for (int k = 0; k < 3; ++k) p[k] = std::max(p[k], zero[k]);
    }
    return true;
}

}  // namespace kv::gfx
