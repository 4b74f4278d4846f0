#pragma once
// The sample editor's graphic equaliser: 21 faders over ten bands (a low
// shelf at 60 Hz, peaks from 80 Hz to 9 kHz, a high shelf at 12 kHz), each
// band -12..+12 dB. Faders move on the owner's thread; the feeder takes the
// new designs at its next block. A band at 0 dB is skipped, so a reset is a
// bypass.
#include <array>
#include <atomic>
#include <cstdint>

#include "bridge/audio/RenderContext.h"
#include "effects/dsp/EqDesign.h"

namespace kv::editor {

class EditorEqualiser {
public:
    static constexpr int kFaders = 21;
    static constexpr int kBands = 10;

    EditorEqualiser();

    // Owner's thread. A fader outside 0..20, or a value that is not a
    // number, changes nothing and answers false.
    bool SetFader(int fader, double value);
    // Every band back to 0 dB; the faders keep their values.
    void Reset();
    double Fader(int fader) const { return faders_[static_cast<std::size_t>(fader)]; }
    float BandGain(int band) const { return target_[static_cast<std::size_t>(band)].load(std::memory_order_relaxed); }
    static float BandFrequency(int band);

    // Feeder thread.
    void Process(StereoFrame* frames, std::int64_t count);
    void ClearStates();
    const dsp::FloatEqSection& Design(int band) const { return bands_[static_cast<std::size_t>(band)].design; }

private:
    struct Filter {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };
    struct Band {
        dsp::FloatEqSection design;
        Filter left, right;
        float gain = 0.0f;  // the gain designed for
    };
    void Redesign(int band, float gain);

    std::array<double, kFaders> faders_{};
    std::array<std::atomic<float>, kBands> target_{};
    std::array<Band, kBands> bands_{};
};

}  // namespace kv::editor
