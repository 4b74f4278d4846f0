/*
 * Plays the edit buffer through pitched voices and, with the vocoder on, shapes a carrier sound
 * with it. Sample and carrier each have a mono and a stereo voice set; a voice's key is its pitch
 * ratio, 1.0 being the sound itself, and the harmonizer adds further keys. Process goes one of two
 * ways: the plain one passes on the voices' stereo sum and may shorten the block, the vocoder's
 * turns everything to mono and fills the whole block. SetCarrier and ClearCarrier change storage
 * the voices are bound to, so they must not overlap Process; the vocoder switch, contour and tone
 * travel through atomics.
 */
#include "bridge/audio/editor/VoiceBank.h"

#include <algorithm>
#include <cmath>

#include "bridge/audio/RenderPlayer.h"

namespace kv::editor {
namespace {

// Gives -1 for an interval that is not in kIntervals, which AddHarmony and RemoveHarmony take as
// nothing to do.
int SlotOf(int semitones) {
    for (int i = 0; i < VoiceBank::kHarmonies; ++i) {
        if (VoiceBank::kIntervals[static_cast<std::size_t>(i)] == semitones) return i;
    }
    return -1;
}

}  // namespace

// Equal temperament, a twelfth of an octave for each semitone: 12 gives 2.0, 7 about 1.498 and -12
// gives 0.5.
float VoiceBank::Ratio(int semitones) { return std::pow(2.0f, static_cast<float>(semitones) * 0.083333336f); }

VoiceBank::VoiceBank() {
    sampleMono_.Add(1.0f);
    sampleStereo_.Add(1.0f);
    // Blocks up to the player's size never allocate on the feeder.
    const std::size_t n = RenderPlayer::kBlockFrames;
    for (auto* v : {&a_, &b_, &c_, &work1_, &work2_}) v->reserve(n * 2);
    pcm_.reserve(n * 2);
}

void VoiceBank::BindSample(const std::int16_t* stereoFrames, std::uint32_t frames) {
    sampleIsStereo_ = true;
    sampleStereo_.Bind(stereoFrames, frames);
    Publish();
}

void VoiceBank::SetCarrier(const std::int16_t* samples, std::uint32_t frames, int channels) {
    if (samples == nullptr || frames == 0 || (channels != 1 && channels != 2)) {
        ClearCarrier();
        return;
    }
    // The samples are copied, so the caller may let go of its own. The set is bound only after
    // this, as assign may move the storage.
    carrier_.assign(samples, samples + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    carrierStereo_ = channels == 2;
    VoiceSet& matching = carrierStereo_ ? carrierStereoSet_ : carrierMono_;
    VoiceSet& other = carrierStereo_ ? carrierMono_ : carrierStereoSet_;
    matching.Bind(carrier_.data(), frames);
    // The other form no longer has a sound: its voices must not keep the old one.
    other.Bind(nullptr, 0);
    carrierLoaded_ = true;
    carrierMono_.Add(1.0f);
    carrierStereoSet_.Add(1.0f);
}

// Leaves the vocoder off; a later SetCarrier does not turn it on again, UseVocoder has to.
void VoiceBank::ClearCarrier() {
    vocoderOn_.store(false, std::memory_order_relaxed);
    carrierLoaded_ = false;
    carrierMono_.Bind(nullptr, 0);
    carrierStereoSet_.Bind(nullptr, 0);
    carrier_.clear();
}

void VoiceBank::UseVocoder(bool on) {
    if (carrierLoaded_) vocoderOn_.store(on, std::memory_order_relaxed);
}

void VoiceBank::SetContour(double c) {
    // A NaN would never equal contourApplied_, so Process would set the contour anew in every
    // block.
    if (!std::isnan(c)) contour_.store(static_cast<float>(c), std::memory_order_relaxed);
}

void VoiceBank::SetTone(double t) {
    if (std::isnan(t)) return;
    // The slider's 0..1 is the tone's -1..1.
    const dsp::ToneWeights w = dsp::ToneFor(static_cast<float>(2.0 * std::clamp(t, 0.0, 1.0) - 1.0));
    toneA_.store(w.input, std::memory_order_relaxed);
    toneB_.store(w.feedback, std::memory_order_relaxed);
    toneHighPass_.store(w.highPass, std::memory_order_relaxed);
}

// Until this has run with a positive rate, Vocode gives silence.
void VoiceBank::DesignBands(float sampleRate) {
    if (!(sampleRate > 0.0f)) return;
    bands_.SetUp(sampleRate);
    bands_.SetContour(contour_.load(std::memory_order_relaxed));
    bandsDesigned_ = true;
}

void VoiceBank::AddHarmony(int semitones) {
    const int slot = SlotOf(semitones);
    if (slot < 0) return;
    const float key = Ratio(semitones);
    // Kept even while the harmonizer is off, so that UseHarmonizer can add the voice later.
    slots_[static_cast<std::size_t>(slot)] = key;
    if (!harmonizerOn_) return;
    const SetPair pair = TargetPair();
    pair.mono->Add(key);
    pair.stereo->Add(key);
}

void VoiceBank::RemoveHarmony(int semitones) {
    const int slot = SlotOf(semitones);
    if (slot < 0) return;
    float& key = slots_[static_cast<std::size_t>(slot)];
    const SetPair pair = TargetPair();
    pair.mono->Remove(key);
    pair.stereo->Remove(key);
    // Marks the slot as empty: a ratio is never negative, and UseHarmonizer skips keys below zero.
    key = -1.0f;
}

void VoiceBank::UseHarmonizer(bool on) {
    harmonizerOn_ = on;
    const SetPair pair = TargetPair();
    for (float key : slots_) {
        if (key < 0.0f) continue;
        if (on) {
            pair.mono->Add(key);
            pair.stereo->Add(key);
        } else {
            pair.mono->Remove(key);
            pair.stereo->Remove(key);
        }
    }
}

void VoiceBank::SetPitchFactor(float factor) {
    // All four sets get the same factor, so sample and carrier stay in step whichever of them is
    // sounding.
    for (VoiceSet* s : {&sampleMono_, &sampleStereo_, &carrierMono_, &carrierStereoSet_}) s->SetPitchFactor(factor);
}

void VoiceBank::SetTimeRatio(double ratio) {
    for (VoiceSet* s : {&sampleMono_, &sampleStereo_, &carrierMono_, &carrierStereoSet_}) s->SetTimeRatio(ratio);
}

// The position is that of the stereo sample's first voice, or 0 when it has none.
void VoiceBank::Publish() {
    const dsp::PitchVoice* first = sampleStereo_.First();
    position_.store(first != nullptr ? static_cast<std::int64_t>(first->TimePosition()) : 0, std::memory_order_release);
}

void VoiceBank::Vocode(float* out, const float* modulator, const float* carrier, std::int32_t n) {
    if (!bandsDesigned_) {
        std::fill_n(out, n, 0.0f);
        return;
    }
    work1_.resize(static_cast<std::size_t>(n));
    work2_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < dsp::VocoderBands::kBands; ++i) {
        const auto band = static_cast<std::size_t>(i);
        // The filters work in place, so each band starts from fresh copies of both inputs.
        std::copy_n(modulator, n, work1_.data());
        bands_.modulator[band].Process(work1_.data(), n);
        bands_.envelope[band].Process(work1_.data(), n);
        std::copy_n(carrier, n, work2_.data());
        bands_.carrier[band].Process(work2_.data(), n);
        for (std::int32_t k = 0; k < n; ++k) {
            // The square root of the modulator's envelope in this band sets how loud the same band
            // of the carrier is.
            const float e = std::sqrt(work1_[static_cast<std::size_t>(k)]);
            const float v = work2_[static_cast<std::size_t>(k)] * e;
            out[k] = i == 0 ? v : out[k] + v;
        }
    }
}

void VoiceBank::Process(RenderContext& c) {
    const std::int64_t frames = c.Frames();
    if (frames <= 0) return;
    const auto n = static_cast<std::int32_t>(frames);
    if (c.reset) {
        for (VoiceSet* s : {&sampleMono_, &sampleStereo_, &carrierMono_, &carrierStereoSet_}) s->Rewind();
    }
    const float contour = contour_.load(std::memory_order_relaxed);
    if (contour != contourApplied_) {
        bands_.SetContour(contour);
        contourApplied_ = contour;
    }
    pcm_.resize(static_cast<std::size_t>(n) * 2);
    if (vocoderOn_.load(std::memory_order_relaxed) && carrierLoaded_) {
        // a_ and b_ must start at zero because the voices add to them; c_ needs no clearing, as
        // Vocode writes all n values.
        a_.assign(static_cast<std::size_t>(n), 0.0f);
        b_.assign(static_cast<std::size_t>(n), 0.0f);
        c_.resize(static_cast<std::size_t>(n));
        sampleStereo_.AddMonoInto(a_.data(), n, pcm_.data());
        sampleMono_.AddMonoInto(a_.data(), n, pcm_.data());
        (carrierStereo_ ? carrierStereoSet_ : carrierMono_).AddMonoInto(b_.data(), n, pcm_.data());
        Vocode(c_.data(), a_.data(), b_.data(), n);
        const float a = toneA_.load(std::memory_order_relaxed), b = toneB_.load(std::memory_order_relaxed);
        const bool highPass = toneHighPass_.load(std::memory_order_relaxed);
        for (std::int32_t i = 0; i < n; ++i) {
            const float x = c_[static_cast<std::size_t>(i)];
            // A one-pole filter whose state runs on from block to block; the high-pass is the
            // input less this filter's output.
            toneState_ = toneState_ * b + x * a;
            const float y = highPass ? x - toneState_ : toneState_;
            c.begin[i] = {y, y};
        }
        Publish();
        return;
    }
    a_.assign(static_cast<std::size_t>(n) * 2, 0.0f);
    VoiceSet& set = sampleIsStereo_ ? sampleStereo_ : sampleMono_;
    const std::int32_t produced = set.AddInto(a_.data(), n, pcm_.data());
    for (std::int32_t i = 0; i < produced; ++i) {
        c.begin[i] = {a_[2 * static_cast<std::size_t>(i)], a_[2 * static_cast<std::size_t>(i) + 1]};
    }
    // Where the voices run out the block is cut short, so what follows sees only the frames
    // produced; with none it is empty.
    c.end = c.begin + produced;
    Publish();
}

}  // namespace kv::editor
