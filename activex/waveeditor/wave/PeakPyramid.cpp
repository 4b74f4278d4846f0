/*
 * Builds and searches layers of minimum and maximum pairs over a wave. Build makes level 1 from
 * the samples and each further level from the one below, until fewer than 100 entries remain.
 * Query climbs the same levels, reading only the ends that do not fill a group and leaving the
 * middle to the level above. Without levels it reads the samples themselves, so a failed Build
 * costs speed, not correctness.
 */
#include "activex/waveeditor/wave/PeakPyramid.h"

#include <algorithm>
#include <new>

#include "activex/waveeditor/wave/WaveFile.h"

namespace kv::waveeditor {

bool PeakPyramid::Build(const CWaveFile& file) {
    const int channels = file.Channels();
    const std::int64_t frames = file.Frames();
    try {
        levels_.assign(static_cast<std::size_t>(channels), {});
        // Frames after the last full group belong to no entry. 1,234,567 frames give levels of
        // 12345, 123 and 1 entries.
        std::int64_t groups = frames / kFactor;
        if (groups == 0) return true;
        for (auto& levels : levels_) levels.emplace_back(static_cast<std::size_t>(groups));
        // Level 1 in one pass over the interleaved samples: each group is
        // copied out whole, and its extremes taken in plain loops the
        // compiler turns into vector code.
        const Pcm16Ptr samples = file.Samples();
        // Room for two channels, so the file may have no more.
        std::int16_t group[kFactor * 2];
        for (std::int64_t g = 0; g < groups; ++g) {
            (samples + g * kFactor * channels).CopyTo(group, static_cast<std::size_t>(kFactor * channels));
            for (int c = 0; c < channels; ++c) {
                std::int16_t lo = 32767, hi = -32768;
                for (std::int64_t i = 0; i < kFactor; ++i) {
                    const std::int16_t v = group[i * channels + c];
                    lo = v < lo ? v : lo;
                    hi = v > hi ? v : hi;
                }
                levels_[static_cast<std::size_t>(c)][0][static_cast<std::size_t>(g)] = MinMax{lo, hi};
            }
        }
        for (auto& levels : levels_) {
            while ((groups = static_cast<std::int64_t>(levels.back().size()) / kFactor) > 0) {
                // This reference ends with the push_back below, which may move the levels; up must
                // be filled before it.
                const auto& below = levels.back();
                std::vector<MinMax> up(static_cast<std::size_t>(groups));
                for (std::int64_t g = 0; g < groups; ++g)
                    for (std::int64_t i = 0; i < kFactor; ++i)
                        up[static_cast<std::size_t>(g)].Add(below[static_cast<std::size_t>(g * kFactor + i)]);
                levels.push_back(std::move(up));
            }
        }
    } catch (const std::bad_alloc&) {
        // Levels and Level index this list unchecked, so they must not be called after a failure.
        levels_.clear();
        return false;
    }
    return true;
}

MinMax PeakPyramid::Query(const CWaveFile& file, int channel, std::int64_t a, std::int64_t e, bool precise) const {
    MinMax out;
    const int channels = file.Channels();
    if (channel < 0 || channel >= channels) return out;
    a = std::max<std::int64_t>(a, 0);
    e = std::min(e, file.Frames() - 1);
    // The empty result has min above max; callers test IsEmpty before using it.
    if (a > e) return out;
    const Pcm16Ptr samples = file.Samples() + channel;
    static const std::vector<std::vector<MinMax>> kNone;
    const auto& levels =
        static_cast<std::size_t>(channel) < levels_.size() ? levels_[static_cast<std::size_t>(channel)] : kNone;
    // level 0 is the raw samples; level k reads levels[k - 1].
    for (std::size_t k = 0;; ++k) {
        const std::int64_t firstWhole = (a + kFactor - 1) / kFactor;
        const std::int64_t endWhole = (e + 1) / kFactor;  // one past the last whole group
        const bool hasUp = k < levels.size() && firstWhole < endWhole;
        // With no whole group to hand up, the head takes everything and the tail is empty.
        const std::int64_t headEnd = hasUp ? firstWhole * kFactor : e + 1;
        const std::int64_t tailStart = hasUp ? endWhole * kFactor : e + 1;
        auto read = [&](std::int64_t from, std::int64_t to) {
            for (std::int64_t i = from; i < to; ++i) {
                if (k == 0)
                    out.Add(samples[i * channels]);
                else
                    out.Add(levels[k - 1][static_cast<std::size_t>(i)]);
            }
        };
        // Coarse answers skip the raw ends, as long as something remains.
        if (k > 0 || precise || !hasUp) {
            // Ends of higher levels are read even in a coarse answer, since each entry there
            // stands for at least 100 frames.
            read(a, headEnd);
            read(tailStart, e + 1);
        }
        if (!hasUp) break;
        a = firstWhole;
        e = endWhole - 1;
    }
    return out;
}

}  // namespace kv::waveeditor
