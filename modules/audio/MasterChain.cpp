#include "modules/audio/MasterChain.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#include "effects/floatsends/MasterWidth.h"
#include "modules/audio/EngineConstants.h"

namespace kv::audio {

namespace {

// Compressor: threshold down to -30 dB with drive, 4:1, 5 ms attack, 120 ms
// release; the gain is recomputed every kCompressorStep frames and reached
// over the step after.
constexpr float kCompressorMaxDepthDb = 30.0f;
constexpr float kCompressorRatio = 4.0f;
constexpr float kAttackMs = 5.0f;
constexpr float kReleaseMs = 120.0f;
constexpr int kCompressorStep = 16;
// Limiter: half a decibel under full scale (rounded to 16 bits the output
// stays under -0.3 dBFS), back to unity over 100 ms.
const float kLimiterCeiling = std::pow(10.0f, -0.5f / 20.0f);
constexpr float kLimiterReleaseMs = 100.0f;

}  // namespace

MasterMixerBlock::MasterMixerBlock() {
    words[kSampleRateIndex] = static_cast<float>(kSampleRate);
    // The Q the bridge computes the eight middle bands with.
    words[kBandwidthIndex] = 1.0f;
}

float MasterMixerBlock::Load(int index) const {
    // The block itself is never const; only this reader's view of it is.
    return std::atomic_ref<float>(const_cast<float&>(words[index])).load(std::memory_order_relaxed);
}

std::int32_t MasterMixerBlock::LoadSwitch() const {
    static_assert(sizeof(float) == sizeof(std::int32_t));
    const float raw = Load(kSwitchIndex);
    std::int32_t v;
    std::memcpy(&v, &raw, sizeof v);
    return v;
}

bool MasterMixerBlock::LoadBand(int band, EqBandDesign& out) const {
    EqBandDesign d;
    if (!mixerblock::LoadBand(words, band, d.left, d.right, d.gainDb)) return false;
    out = d;
    return true;
}

void MasterMixerBlock::StoreBand(int band, const EqBandDesign& design) {
    mixerblock::StoreBand(words, band, design.left, design.right, design.gainDb, false);
}

MasterChain::MasterChain()
    : compressor_(kSampleRate, {kCompressorMaxDepthDb, kCompressorRatio, kAttackMs, kReleaseMs, kCompressorStep}),
      limiter_(kSampleRate, kLimiterCeiling, kLimiterReleaseMs) {}

void MasterChain::Reset() {
    chorus_.Reset();
    echo_.Reset();
    reverb_.Reset();
    eq_.Reset();
    compressor_.Reset();
    limiter_.Reset();
}

void MasterChain::Equalise(float* mix, int n, const MasterMixerBlock& block) {
    // A band caught in the middle of a write keeps the design the stage has;
    // the stage itself refuses a design that would not decay.
    for (int b = 0; b < MasterMixerBlock::kBands; ++b) {
        EqBandDesign fresh;
        if (block.LoadBand(b, fresh)) eq_.SetBand(b, fresh);
    }
    eq_.Process(mix, n);
}

void MasterChain::Process(float* mix, const float* chorusBus, const float* echoBus, const float* reverbBus, int n,
                          const MasterSettings& s, const MasterMixerBlock* block, double framesPerBeat) {
    if (s.chorusOn) chorus_.Process(mix, chorusBus, n, s.chorusSpeed, s.chorusVolume);
    if (s.echoOn) echo_.Process(mix, echoBus, n, s.echoType, s.echoTime, s.echoFeedback, s.echoVolume, framesPerBeat);
    if (s.reverbOn) reverb_.Process(mix, reverbBus, n, s.reverbType, s.reverbTime, s.reverbPredelay, s.reverbVolume);
    if (block != nullptr && block->LoadSwitch() != 0) Equalise(mix, n, *block);
    if (s.compressorOn) compressor_.Process(mix, n, s.compressorDrive, s.compressorGain);
    if (s.wideOn) floatsends::Widen(mix, n, s.wideIntensity);
    if (s.volume != 1.0f)
        for (int i = 0; i < 2 * n; ++i) mix[i] *= s.volume;
    limiter_.Process(mix, n);
}

}  // namespace kv::audio
