#pragma once
// The studio's ten-band graphic equaliser: a low shelf at 60 Hz, eight peaks
// (1/Q 0.5) from 80 Hz to 9 kHz and a high shelf at 12 kHz, gains in dB.
#include <array>
#include <cstdint>

namespace kv::studio {

class StudioEqualiser {
public:
    static constexpr int kBands = 10;

    struct Coefficients {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    };

    explicit StudioEqualiser(float sampleRate = 44100.0f);

    // Redesigns one band; its filter memory is kept. A band outside 0..9 or
    // a gain that is not a number changes nothing.
    void SetBand(int index, float gainDb);
    void Reset();
    void Process(float* block, std::int32_t count);

    const Coefficients& Band(int index) const { return coeffs_[static_cast<std::size_t>(index)]; }
    static float BandFrequency(int index);

private:
    struct State {
        float x2 = 0.0f, x1 = 0.0f, y2 = 0.0f, y1 = 0.0f;
    };
    std::array<Coefficients, kBands> coeffs_{};
    std::array<State, kBands> state_{};
    float sampleRate_;
};

}  // namespace kv::studio
