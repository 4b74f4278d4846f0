#pragma once
// Sixteen-tap chorus on 16-bit values held in 32-bit integers: eight slowly
// smoothed, randomly walking modulators set the delays of one tap set, and
// their mirror images the delays of the other.
#include <cstdint>

namespace kv::dsp {

class Chorus {
public:
    static constexpr int kModulators = 8;
    static constexpr std::int32_t kRing = 1024;
    static constexpr std::int32_t kMask = kRing - 1;

    // Draws the modulators' start phases from the process-wide generator.
    Chorus();

    void SetVolume(std::int32_t a) { volume_ = static_cast<std::int16_t>(a * 255 / 1000); }
    void SetSpeed(std::int32_t a) { speed_ = static_cast<std::int16_t>(a * 96 / 1000); }
    // v > 0 runs min(v, 8) taps per set, anything else one.
    void SetVoices(std::int32_t v) {
        voices_ = static_cast<std::int16_t>(v > 0 ? (v < kModulators ? v : kModulators) : 1);
    }
    // The chorus keeps running across resets.
    void Reset() {}
    // in and out may be the same buffer.
    void Process(const std::int32_t* in, std::int32_t* out, std::int32_t count);

    std::int16_t Volume() const { return volume_; }
    std::int16_t SmoothedVolume() const { return smoothedVolume_; }
    std::int16_t Speed() const { return speed_; }
    std::int16_t Voices() const { return voices_; }
    std::uint32_t Phase(int i) const { return phase_[i]; }
    std::int32_t Step(int i) const { return step_[i]; }
    // Test hooks: the taps in four-lane vectors, or at most eight-lane ones,
    // even where wider ones would run; all give the same samples.
    void UseNarrowVectors() { wide_ = widest_ = false; }
    void UseEightLaneVectors() { widest_ = false; }

private:
    // Samples are taken through the chain in chunks: the modulators' delays
    // for a whole chunk first, then each tap over the chunk.
    static constexpr std::int32_t kChunk = 512;
    // Up to this magnitude a tap's interpolation fits in 32 bits.
    static constexpr std::int32_t kQuiet = 1 << 18;

    void RunModulators(std::int32_t len);
    void Glide(int i, std::int32_t s, std::int32_t n, std::int32_t speed);
    void GlideAll(std::int32_t s, std::int32_t n, std::int32_t speed);
    template <bool kMirrored, typename W>
    void AddTaps(const std::uint32_t* delays, std::int32_t from, std::int32_t len, W* sums);

    // The last kRing input samples in time order, then room for a chunk.
    std::int32_t history_[kRing + kChunk] = {};
    // How many of the latest inputs in a row are within +-kQuiet (at most kRing).
    std::int32_t quietFor_ = kRing;
    std::uint32_t phase_[kModulators];
    std::int32_t step_[kModulators];
    std::int32_t countdown_[kModulators] = {};
    std::int64_t position_[kModulators];
    std::int16_t speed_ = 0;
    std::int16_t volume_ = 0;
    std::int16_t smoothedVolume_ = 0;
    std::int16_t voices_ = kModulators;
    bool wide_ = false;    // the taps and modulators in eight-lane vectors (AVX2)
    bool widest_ = false;  // the taps and modulators in sixteen-lane vectors (AVX-512)
    // Scratch of one chunk: each modulator's delay (in 1/4096 samples; only
    // the low 28 bits count) per sample, and the tap sums, in 32 bits while
    // they fit.
    std::uint32_t delays_[kModulators][kChunk];
    std::int32_t narrowSums_[kChunk];
    std::int64_t sums_[kChunk];
};

}  // namespace kv::dsp
