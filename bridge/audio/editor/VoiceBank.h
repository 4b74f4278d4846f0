#pragma once
// The first stage of the sample editor's chain: the voices that turn the edit
// buffer into sound (the sample and its harmonizer copies), the voices of the
// vocoder's carrier, the 16-band vocoder and a tone filter behind it.
//
// Thread rule: Process runs on the feeder thread under the editor's render
// lock; every operation that adds, removes or rebinds voices, or changes
// tune or tempo, runs on the owner's thread with that lock held. Tone,
// contour and switches are single values read once a block.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "bridge/audio/RenderContext.h"
#include "bridge/audio/editor/VoiceSet.h"
#include "effects/dsp/VocoderBands.h"

namespace kv::editor {

class VoiceBank : public RenderNode {
public:
    static constexpr int kHarmonies = 5;
    // The harmonizer's intervals, in slot order.
    static constexpr std::array<int, kHarmonies> kIntervals = {-12, -5, 5, 7, 12};

    VoiceBank();

    void Process(RenderContext& context) override;

    // Under the render lock.
    void BindSample(const std::int16_t* stereoFrames, std::uint32_t frames);
    // The carrier, copied; channels 1 or 2. No frames: no carrier, vocoder off.
    void SetCarrier(const std::int16_t* samples, std::uint32_t frames, int channels);
    void ClearCarrier();
    // Intervals other than the harmonizer's do nothing.
    void AddHarmony(int semitones);
    void RemoveHarmony(int semitones);
    void UseHarmonizer(bool on);
    void SetPitchFactor(float factor);
    void SetTimeRatio(double ratio);
    // The bands for the edited sound's rate; silent until designed.
    void DesignBands(float sampleRate);

    // Single values.
    void UseVocoder(bool on);
    void SetContour(double c);
    void SetTone(double t);

    bool VocoderOn() const { return vocoderOn_.load(std::memory_order_relaxed); }
    bool CarrierLoaded() const { return carrierLoaded_; }
    bool HarmonizerOn() const { return harmonizerOn_; }
    float Slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }
    const VoiceSet& SampleSet() const { return sampleStereo_; }
    const VoiceSet& CarrierSet() const { return carrierStereo_ ? carrierStereoSet_ : carrierMono_; }
    // Frames of the edit buffer the first sample voice has consumed, as the
    // last block left it (any thread).
    std::int64_t OutputPosition() const { return position_.load(std::memory_order_acquire); }
    static float Ratio(int semitones);

private:
    struct SetPair {
        VoiceSet* mono;
        VoiceSet* stereo;
    };
    SetPair SamplePair() { return {&sampleMono_, &sampleStereo_}; }
    SetPair CarrierPair() { return {&carrierMono_, &carrierStereoSet_}; }
    SetPair TargetPair() { return VocoderOn() ? CarrierPair() : SamplePair(); }
    void Vocode(float* out, const float* modulator, const float* carrier, std::int32_t n);
    void Publish();

    VoiceSet sampleMono_{false}, sampleStereo_{true};
    VoiceSet carrierMono_{false}, carrierStereoSet_{true};
    bool sampleIsStereo_ = false;
    bool carrierStereo_ = false;
    bool carrierLoaded_ = false;
    std::vector<std::int16_t> carrier_;
    dsp::VocoderBands bands_;
    bool bandsDesigned_ = false;
    float toneState_ = 0.0f;
    std::atomic<float> toneA_{1.0f}, toneB_{0.0f};
    std::atomic<bool> toneHighPass_{false};
    std::atomic<bool> vocoderOn_{false};
    std::atomic<float> contour_{1.0f};
    float contourApplied_ = 1.0f;
    std::array<float, kHarmonies> slots_{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    bool harmonizerOn_ = false;
    std::vector<float> a_, b_, c_, work1_, work2_;
    std::vector<std::int16_t> pcm_;
    std::atomic<std::int64_t> position_{0};
};

}  // namespace kv::editor
