#pragma once
// The wave player's live effect chain over mono 16-bit samples: curve
// distortion, moving-sum low-pass with resonator, robot comb, slope
// distortion, echo, output gain and slew limiter. Its memories carry from
// block to block until Clear.

#include <cstdint>
#include <span>
#include <vector>

#include "legacy/engine/EffectCoefficients.h"
#include "legacy/engine/EffectTables.h"

namespace kv::legacy {

class EffectChain {
public:
    static constexpr int kSmoothRing = 1515;
    static constexpr std::int32_t kStartStep = 512;

    // beatBytes: the tempo's beat in output bytes; the echo and robot lines
    // hold beatBytes / 2 entries each.
    explicit EffectChain(int beatBytes, const EffectTables& tables = SharedEffectTables());

    // Processes min(out, in) samples. position: the stream position in
    // samples, which places the echo and robot lines' read and write points.
    // stretchMode 1 passes the input through untouched.
    void Run(std::span<std::int16_t> out, std::span<const std::int16_t> in, std::int32_t position,
             const EffectCoefficients& c, std::int32_t stretchMode = 0);

    void Clear();
    void ClearEcho();
    void ClearRobot();
    // Rebuilds the running sum from the last `length` ring entries, for a
    // moving-sum length that changed between blocks.
    void RebuildSum(int length);

    std::int32_t SlewStep() const { return slewStep_; }

private:
    void CurveAndFilter(std::span<const std::int16_t> in, const EffectCoefficients& c);
    void Comb(std::vector<std::int32_t>& line, std::int32_t position, std::int32_t delay, std::int32_t feedback,
              std::int32_t mix, bool robot);
    void Slope(const EffectCoefficients& c);
    void Output(std::span<std::int16_t> out, const EffectCoefficients& c);

    const EffectTables& tables_;
    std::vector<std::int32_t> work_;
    std::vector<std::int32_t> smooth_;
    int smoothIndex_ = 0;
    int smoothLength_ = 0;
    std::int64_t smoothSum_ = 0;
    std::int32_t in1_ = 0, in2_ = 0, out1_ = 0, out2_ = 0;
    std::int32_t slopePrevious_ = 0;
    std::vector<std::int32_t> echo_;
    std::vector<std::int32_t> robot_;
    std::int32_t slewLast_ = 0;
    std::int32_t slewStep_ = kStartStep;
};

}  // namespace kv::legacy
