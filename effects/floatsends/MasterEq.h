#pragma once
// The song engine's master equaliser stage: up to ten bands of second-order
// sections whose coefficients the caller designs, on interleaved float stereo
// in place. It differs from the rack's BandEqualizer (which designs its own
// bands from a band table and runs each channel as its own buffer) in that it
// takes finished designs per channel, skips flat bands, refuses designs that
// would not decay, and runs the active bands four at a time in eight-lane
// vectors where the processor has them (MasterEqWide.h), and otherwise two at
// a time, the second one sample behind the first, so that four recursions
// overlap (with SSE where the target has it); bench/effects/SendStage_bench.cpp
// times it next to the rack's. Process never allocates.

#include <array>

namespace kv::floatsends {

// One band as the caller designs it: the coefficients of
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2) per channel, and
// the band's gain in dB (0: the band is flat and skipped).
struct EqBandDesign {
    std::array<float, 5> left{};   // a1 a2 b0 b1 b2
    std::array<float, 5> right{};  // the same order
    float gainDb = 0.0f;

    // Every word is finite and both recursions decay.
    bool Stable() const;
    bool operator==(const EqBandDesign&) const = default;
};

class MasterEq {
public:
    static constexpr int kBands = 10;

    // Takes the design for the band (0..kBands-1), unless it would not decay
    // (or holds a word that is no number): then the band keeps its last good
    // design and the call answers false. Every band starts flat.
    bool SetBand(int band, const EqBandDesign& design);
    // mix: n interleaved stereo frames, processed in place.
    void Process(float* mix, int n);
    // Silences the bands' memories; the designs stay.
    void Reset();

private:
    // per band, left and right x1 x2 y1 y2
    std::array<std::array<float, 8>, kBands> state_{};
    // The gain each band had in the last block: a band that comes back from
    // flat starts from silence.
    std::array<float, kBands> lastGain_{};
    std::array<EqBandDesign, kBands> design_{};
};

}  // namespace kv::floatsends
