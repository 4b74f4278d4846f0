#pragma once
// The layout of the master mixer block, as 32-bit words: the engine hands out
// the block's address through MasterMixerControl, the bridge writes the
// equaliser's bands and switch into it and the engine's audio thread reads
// them. Both sides take the word positions, and the writer's and reader's
// steps, from here.
//
// A band is five coefficients per channel (a1, a2, b0, b1, b2), four words of
// filter state per channel, and its gain in dB. Each band has a sequence word
// (an unsigned count kept in the float's bits), odd while the band is being
// written, so a reader never takes half of one design and half of the next.

#include <atomic>
#include <bit>
#include <cstdint>
#include <span>

namespace kv::mixerblock {

inline constexpr int kWords = 256;
inline constexpr int kBands = 10;
inline constexpr int kSampleRate = 1;
inline constexpr int kFirstBand = 2;
inline constexpr int kBandStride = 19;
// Inside a band, from its first word.
inline constexpr int kLeftCoefficients = 0;
inline constexpr int kLeftState = 5;
inline constexpr int kRightCoefficients = 9;
inline constexpr int kRightState = 14;
inline constexpr int kStateWords = 4;
inline constexpr int kBandGain = 18;
inline constexpr int kBandwidth = 192;
inline constexpr int kSwitch = 196;
inline constexpr int kFirstSequence = 200;  // one word per band

static_assert(kFirstBand + kBandStride * kBands <= kBandwidth, "the bands end before the shared words");
static_assert(kFirstSequence + kBands <= kWords, "every band's sequence word lies in the block");

// Writes one band into a block of kWords words that the audio thread may be
// reading: the sequence word goes odd, then the coefficients, the cleared
// filter state (when asked: a band that was flat may hold stale state from
// long ago) and the gain, then the sequence goes even again. One thread
// writes a band at a time.
inline void StoreBand(float* words, int band, std::span<const float, 5> left, std::span<const float, 5> right,
                      float gainDb, bool clearState) {
    float& sequence = words[kFirstSequence + band];
    const std::uint32_t count =
        std::bit_cast<std::uint32_t>(std::atomic_ref<float>(sequence).load(std::memory_order_relaxed));
    std::atomic_ref<float>(sequence).store(std::bit_cast<float>(count + 1), std::memory_order_relaxed);
    // Release stores, not a fence: a reader that sees any of these words also
    // sees the odd count stored before them.
    auto store = [&](int index, float v) { std::atomic_ref<float>(words[index]).store(v, std::memory_order_release); };
    const int base = kFirstBand + kBandStride * band;
    for (int i = 0; i < 5; ++i) {
        store(base + kLeftCoefficients + i, left[static_cast<std::size_t>(i)]);
        store(base + kRightCoefficients + i, right[static_cast<std::size_t>(i)]);
    }
    if (clearState) {
        for (int i = 0; i < kStateWords; ++i) {
            store(base + kLeftState + i, 0.0f);
            store(base + kRightState + i, 0.0f);
        }
    }
    store(base + kBandGain, gainDb);
    std::atomic_ref<float>(sequence).store(std::bit_cast<float>(count + 2), std::memory_order_release);
}

// Reads one band that the writer may be writing: true with a consistent band,
// false when a write was under way (the caller keeps the design it had, so
// two designs never mix).
inline bool LoadBand(const float* words, int band, std::span<float, 5> left, std::span<float, 5> right, float& gainDb) {
    auto word = [&](int index) -> std::atomic_ref<float> {
        return std::atomic_ref<float>(const_cast<float&>(words[index]));
    };
    const std::uint32_t before =
        std::bit_cast<std::uint32_t>(word(kFirstSequence + band).load(std::memory_order_acquire));
    if ((before & 1u) != 0) return false;
    // Acquire loads, not a fence: a word written after the writer made the
    // sequence odd makes the second reading below see that odd count (and
    // ThreadSanitizer follows loads and stores, not fences).
    const int base = kFirstBand + kBandStride * band;
    float l[5], r[5];
    for (int i = 0; i < 5; ++i) {
        l[i] = word(base + kLeftCoefficients + i).load(std::memory_order_acquire);
        r[i] = word(base + kRightCoefficients + i).load(std::memory_order_acquire);
    }
    const float gain = word(base + kBandGain).load(std::memory_order_acquire);
    if (std::bit_cast<std::uint32_t>(word(kFirstSequence + band).load(std::memory_order_relaxed)) != before)
        return false;
    for (int i = 0; i < 5; ++i) {
        left[static_cast<std::size_t>(i)] = l[i];
        right[static_cast<std::size_t>(i)] = r[i];
    }
    gainDb = gain;
    return true;
}

}  // namespace kv::mixerblock
