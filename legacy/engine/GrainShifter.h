#pragma once
// The wave player's granular pitch shifter: up to five Gaussian grains read
// the sound at its own speed, and the mixed stream is read back at the
// pitch's rate, so the pitch changes and the speed does not.

#include <array>
#include <cstdint>
#include <span>

#include "legacy/engine/EffectTables.h"

namespace kv::legacy {

inline constexpr std::int32_t kUnityPitch = 16384;

struct GrainParameters {
    std::int32_t hop = 0;
    std::int32_t interval = 1;
    std::int32_t windowStep = 0;
    std::int32_t rate = kUnityPitch;
};

// The grain spacing for a pitch value (16384 = unchanged, held to
// 1..65536 so the divisions stay positive); stretch mode 1 reads at 1.0.
GrainParameters GrainParametersFor(std::int32_t pitch, std::int32_t stretchMode = 0);

class GrainShifter {
public:
    explicit GrainShifter(const EffectTables& tables = SharedEffectTables()) : tables_(tables) {}

    // Starts on a new sound in the steady state, with the grains that would
    // already be sounding. Answers whether the countdown came out >= 0.
    bool Reset(std::span<const std::int16_t> source, const GrainParameters& p);
    // Changes the spacing for the next steps (the grains keep sounding).
    void SetParameters(const GrainParameters& p);
    // Fills out from the current state.
    void Run(std::span<std::int16_t> out);

private:
    struct Grain {
        std::int64_t position = 0;
        std::int64_t phase = 0;
        bool active = false;
    };
    void Step();

    const EffectTables& tables_;
    std::span<const std::int16_t> source_;
    GrainParameters p_{};
    std::int64_t windowEnd_ = std::int64_t{kGrainWindowLength} * 256;
    std::int32_t previous_ = 0, current_ = 0;
    std::int32_t fraction_ = 0;
    std::int64_t countdown_ = 1;
    std::int64_t nextStart_ = 0;
    std::array<Grain, kGrainCount> grains_{};
};

}  // namespace kv::legacy
