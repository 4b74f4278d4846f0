/*
 * Finds the lowest and highest sample of each channel by reading the range through a CWaveReader
 * in blocks and comparing every sample read. An empty range, or one that yields no frames, gives
 * zeros.
 */
#include "activex/waveeditor/wave/ExactPeaks.h"

#include <algorithm>
#include <array>

#include "activex/waveeditor/wave/WaveReader.h"

namespace kv::waveeditor {

ChannelPeaks ExactPeaks(const CWaveEditList& list, std::int64_t start, std::int64_t end) {
    ChannelPeaks peaks;
    if (end <= start) return peaks;
    const bool stereo = list.IsStereo();
    const int channels = stereo ? 2 : 1;
    CWaveReader reader;
    reader.SetList(&list);
    reader.SetRange(start, end);
    reader.Seek(start);
    constexpr std::int64_t kBlock = 4096;
    // Sized for two channels; the block length and the counts from Read are in frames.
    std::array<std::int16_t, kBlock * 2> block{};
    bool first = true;
    for (std::int64_t done = 0; done < end - start;) {
        const std::int64_t got = reader.Read(block.data(), std::min(kBlock, end - start - done), false, false);
        // A read that gives nothing ends the scan, and the extremes found so far are the answer.
        if (got <= 0) break;
        for (std::int64_t i = 0; i < got; ++i) {
            const std::int16_t l = block[static_cast<std::size_t>(i * channels)];
            // The fields start at 0, so the first frame must replace them: samples 100 and 300
            // would otherwise give a minimum of 0 instead of 100.
            if (first) peaks.leftMin = peaks.leftMax = l;
            peaks.leftMin = std::min(peaks.leftMin, l);
            peaks.leftMax = std::max(peaks.leftMax, l);
            if (stereo) {
                const std::int16_t r = block[static_cast<std::size_t>(i * 2 + 1)];
                if (first) peaks.rightMin = peaks.rightMax = r;
                peaks.rightMin = std::min(peaks.rightMin, r);
                peaks.rightMax = std::max(peaks.rightMax, r);
            }
            first = false;
        }
        done += got;
    }
    return peaks;
}

}  // namespace kv::waveeditor
