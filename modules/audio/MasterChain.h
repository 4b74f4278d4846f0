#pragma once
// The master section: the send effects (chorus, echo, reverb) fed by the
// tracks' sends, then the equaliser of the master mixer block, the
// compressor, the stereo widener, the master volume and a limiter that keeps
// the mix half a decibel under full scale. The stages are the
// engine's float stages of effects/floatsends; this chain feeds them the
// settings and the bridge's equaliser bands. Every buffer is allocated at
// construction; Process never allocates.

#include <cstdint>
#include <vector>

#include "common/MasterMixerLayout.h"
#include "effects/floatsends/FloatSends.h"
#include "effects/floatsends/MasterCompressor.h"
#include "effects/floatsends/MasterEq.h"
#include "effects/floatsends/SafetyLimiter.h"
#include "modules/audio/EngineConstants.h"
#include "modules/audio/Snapshot.h"

namespace kv::audio {

// One equaliser band as the bridge designs it.
using floatsends::EqBandDesign;

// The block whose address is handed out through MasterMixerControl; the
// bridge writes the equaliser's coefficients and gains into it. The word
// positions are common/MasterMixerLayout.h's.
//
// A band is five coefficients per channel and a gain, written word by word
// while the audio thread renders. Each band therefore has a sequence word
// (an unsigned count kept in the float's bits): the writer makes it odd
// before it touches the band and even again afterwards, and a reader takes
// the band only when the count was even and unchanged across its read. A
// torn read keeps the design the reader had, so two designs never mix.
struct MasterMixerBlock {
    static constexpr int kFloats = mixerblock::kWords;
    static constexpr int kSampleRateIndex = mixerblock::kSampleRate;
    static constexpr int kFirstBand = mixerblock::kFirstBand;
    static constexpr int kBandStride = mixerblock::kBandStride;
    static constexpr int kBands = mixerblock::kBands;
    static constexpr int kBandGain = mixerblock::kBandGain;
    static constexpr int kRightCoefficients = mixerblock::kRightCoefficients;
    static constexpr int kBandwidthIndex = mixerblock::kBandwidth;
    static constexpr int kSwitchIndex = mixerblock::kSwitch;
    static constexpr int kFirstSequence = mixerblock::kFirstSequence;
    alignas(16) float words[kFloats] = {};

    MasterMixerBlock();
    // Read by the audio thread while the bridge may write: word by word.
    float Load(int index) const;
    std::int32_t LoadSwitch() const;
    // One consistent band, or false when a write was under way.
    bool LoadBand(int band, EqBandDesign& out) const;
    // The writer's side of the sequence (the bridge follows the same steps;
    // tests use this one). Only one thread writes a band at a time.
    void StoreBand(int band, const EqBandDesign& design);
};

class MasterChain {
public:
    MasterChain();
    // The longest echo delay; a note value longer than this at a slow tempo
    // is halved until it fits.
    static constexpr int kEchoMaxFrames = 4 * kSampleRate;

    // mix: n interleaved stereo frames, processed in place. The send buses
    // are interleaved stereo too and are consumed. framesPerBeat: output
    // frames per beat at the song's tempo (the echo keeps note values).
    void Process(float* mix, const float* chorusBus, const float* echoBus, const float* reverbBus, int n,
                 const MasterSettings& settings, const MasterMixerBlock* block,
                 double framesPerBeat = kNativeFramesPerBeat);
    void Reset();

    // The echo's delay in frames for a time setting (0..1) at a tempo:
    // a note value from a thirty-second to a whole note.
    static int EchoDelayFrames(float time, double framesPerBeat) {
        return floatsends::SendEcho::DelayFrames(time, framesPerBeat, kEchoMaxFrames);
    }

private:
    void Equalise(float* mix, int n, const MasterMixerBlock& block);

    // the stages, on the engine's float stereo blocks
    floatsends::SendChorus chorus_{kSampleRate};
    floatsends::SendEcho echo_{kSampleRate};
    floatsends::SendReverb reverb_{kSampleRate};
    // keeps the last design read whole that passed the stability test
    floatsends::MasterEq eq_;
    static_assert(floatsends::MasterEq::kBands == MasterMixerBlock::kBands,
                  "one stage band for each band of the block");
    floatsends::MasterCompressor compressor_;
    // Last: the mix never reaches full scale, where the 16-bit conversion
    // would cut the wave off.
    floatsends::SafetyLimiter limiter_;
};

}  // namespace kv::audio
