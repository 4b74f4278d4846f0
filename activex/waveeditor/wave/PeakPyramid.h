#pragma once
// Minimum and maximum of any stretch of a wave without reading every sample:
// per channel, level 1 holds the extremes of each group of 100 frames, and
// every level above the extremes of 100 pairs of the level below. A query
// reads at most 99 values at each end of each level.

#include <cstdint>
#include <utility>
#include <vector>

namespace kv::waveeditor {

class CWaveFile;

struct MinMax {
    std::int16_t min = 32767;
    std::int16_t max = -32768;
    void Add(std::int16_t v) {
        if (v < min) min = v;
        if (v > max) max = v;
    }
    void Add(const MinMax& o) {
        if (o.min < min) min = o.min;
        if (o.max > max) max = o.max;
    }
    bool IsEmpty() const { return min > max; }
};

class PeakPyramid {
public:
    static constexpr std::int64_t kFactor = 100;

    // False when the memory cannot be had.
    bool Build(const CWaveFile& file);
    // Extremes of channel's frames [a, e] (inclusive). Without precise, the
    // raw frames at either end that fill no group of 100 are left out (a
    // coarse answer for wide displays), unless no whole group lies inside.
    MinMax Query(const CWaveFile& file, int channel, std::int64_t a, std::int64_t e, bool precise) const;

    int Levels(int channel) const { return static_cast<int>(levels_[static_cast<std::size_t>(channel)].size()); }
    const std::vector<MinMax>& Level(int channel, int k) const {
        return levels_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(k - 1)];
    }

private:
    // levels_[channel][k - 1] is level k.
    std::vector<std::vector<std::vector<MinMax>>> levels_;
};

}  // namespace kv::waveeditor
