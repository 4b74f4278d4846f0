/*
 * Feeds one mono signal, the gain-scaled sum of both predelayed inputs, to two filter banks, left
 * and right. In each bank the combs run in parallel and are summed, then the allpasses run in
 * series. The two results are cross-mixed by the width and added to the dry input. Setters store
 * scaled parameters, and Update turns them into the mix gains and comb coefficients that Process
 * reads.
 */
#include "effects/dsp/CombReverb.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kv::dsp {

namespace {
constexpr int kCombLengths[CombReverb::kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassLengths[CombReverb::kAllpasses] = {556, 441, 341, 225};
// The right channel's lines are longer, which decorrelates the two sides.
constexpr int kStereoSpread = 23;
constexpr float kAllpassFeedback = 0.5f;
constexpr float kFixedGain = 0.015f;
// Tiny but still a normal float, even after scaling by kFixedGain (about 3e-36 for two channels),
// so idle predelay rings feed no denormals to the combs.
constexpr float kSilence = 1e-34f;
constexpr float kScaleWet = 3.0f, kScaleDry = 2.0f, kScaleDamp = 0.4f, kScaleRoom = 0.28f, kOffsetRoom = 0.7f;
constexpr float kFreezeMode = 0.5f;

// Denormals (all exponent bits zero) slow the filters down by orders of magnitude.
float Flush(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Zero also has a zero exponent and stays zero; infinities and NaNs pass through.
    return (bits & 0x7F800000u) == 0 ? 0.0f : v;
}
}  // namespace

// Returns the sample written one line length ago. The one-pole low-pass in store sits only in the
// feedback path, so y itself leaves undamped and highs fade faster with each pass.
float CombReverb::Comb::Run(float input) {
    const float y = Flush(line[static_cast<std::size_t>(pos)]);
    store = Flush(y * damp2 + store * damp1);
    line[static_cast<std::size_t>(pos)] = input + store * feedback;
    if (++pos >= static_cast<int>(line.size())) pos = 0;
    return y;
}

// An impulse of 1 comes out as -1 at once, then as 1, 0.5, 0.25 and so on, one line length apart.
float CombReverb::Allpass::Run(float input) {
    const float y = Flush(line[static_cast<std::size_t>(pos)]);
    line[static_cast<std::size_t>(pos)] = input + y * kAllpassFeedback;
    if (++pos >= static_cast<int>(line.size())) pos = 0;
    return y - input;
}

CombReverb::CombReverb() : ringL_(kPredelayFrames, kSilence), ringR_(kPredelayFrames, kSilence) {
    for (int i = 0; i < kCombs; ++i) {
        combL_[static_cast<std::size_t>(i)].line.assign(static_cast<std::size_t>(kCombLengths[i]), 0.0f);
        combR_[static_cast<std::size_t>(i)].line.assign(static_cast<std::size_t>(kCombLengths[i] + kStereoSpread),
                                                        0.0f);
    }
    for (int i = 0; i < kAllpasses; ++i) {
        allpassL_[static_cast<std::size_t>(i)].line.assign(static_cast<std::size_t>(kAllpassLengths[i]), 0.0f);
        allpassR_[static_cast<std::size_t>(i)].line.assign(static_cast<std::size_t>(kAllpassLengths[i] + kStereoSpread),
                                                           0.0f);
    }
    ReverbSetWet(1.0f / 3.0f);
    ReverbSetRoomSize(0.5f);
    ReverbSetDry(0.0f);
    ReverbSetDamp(0.5f);
    ReverbSetWidth(1.0f);
    ReverbSetMode(0.0f);
}

// x from 0 to 1 gives a comb feedback of 0.7 to 0.98, below the 1 at which the tail stops
// decaying. x is not clamped.
void CombReverb::ReverbSetRoomSize(float x) {
    roomSize_ = x * kScaleRoom + kOffsetRoom;
    Update();
}
void CombReverb::ReverbSetDamp(float x) {
    damp_ = x * kScaleDamp;
    Update();
}
void CombReverb::ReverbSetWet(float x) {
    wet_ = x * kScaleWet;
    Update();
}
// Needs no Update: Process reads dry_ directly and no coefficient derives from it.
void CombReverb::ReverbSetDry(float x) { dry_ = x * kScaleDry; }
void CombReverb::ReverbSetWidth(float x) {
    width_ = x;
    Update();
}
void CombReverb::ReverbSetMode(float x) {
    mode_ = x;
    Update();
}
void CombReverb::ReverbSetPredelayFrames(int frames) { predelay_ = std::clamp(frames, 0, kPredelayFrames - 1); }

void CombReverb::Update() {
    // The two gains add up to wet_: with wet_ 1, width 1 gives 1 and 0, width 0.5 gives 0.75 and
    // 0.25, and width 0 gives 0.5 each, which is mono.
    wet1_ = wet_ * (width_ / 2.0f + 0.5f);
    wet2_ = wet_ * (1.0f - width_) / 2.0f;
    // Freezing shuts off the input and lets the comb lines recirculate undamped at unity feedback.
    // roomSize_ and damp_ keep their values, so leaving the mode restores them.
    const bool frozen = mode_ >= kFreezeMode;
    const float feedback = frozen ? 1.0f : roomSize_;
    const float damping = frozen ? 0.0f : damp_;
    gain_ = frozen ? 0.0f : kFixedGain;
    for (auto* bank : {&combL_, &combR_})
        for (Comb& c : *bank) {
            c.feedback = feedback;
            c.damp1 = damping;
            c.damp2 = 1.0f - damping;
        }
}

void CombReverb::ReverbClear() {
    if (mode_ >= kFreezeMode) return;
    for (auto* bank : {&combL_, &combR_})
        for (Comb& c : *bank) std::fill(c.line.begin(), c.line.end(), 0.0f);
    for (auto* bank : {&allpassL_, &allpassR_})
        for (Allpass& a : *bank) std::fill(a.line.begin(), a.line.end(), 0.0f);
    std::fill(ringL_.begin(), ringL_.end(), kSilence);
    std::fill(ringR_.begin(), ringR_.end(), kSilence);
}

void CombReverb::Process(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut, int n,
                         int stride) {
    constexpr int kMask = kPredelayFrames - 1;
    for (int f = 0; f < n; ++f) {
        // Both inputs are copied before either output is written, which is what lets the buffers
        // overlap in place.
        const float inL = *leftIn, inR = *rightIn;
        ringL_[static_cast<std::size_t>(writeL_)] = inL;
        writeL_ = (writeL_ + 1) & kMask;
        ringR_[static_cast<std::size_t>(writeR_)] = inR;
        writeR_ = (writeR_ + 1) & kMask;
        // The write positions have already moved on, so a predelay of 3 reads the frame stored two
        // frames before this one. The mask wraps negative differences because the ring length is a
        // power of two.
        const float input = (ringL_[static_cast<std::size_t>((writeL_ - predelay_) & kMask)] +
                             ringR_[static_cast<std::size_t>((writeR_ - predelay_) & kMask)]) *
                            gain_;
        float accL = 0.0f, accR = 0.0f;
        for (int i = 0; i < kCombs; ++i) {
            accL += combL_[static_cast<std::size_t>(i)].Run(input);
            accR += combR_[static_cast<std::size_t>(i)].Run(input);
        }
        for (int i = 0; i < kAllpasses; ++i) {
            accL = allpassL_[static_cast<std::size_t>(i)].Run(accL);
            accR = allpassR_[static_cast<std::size_t>(i)].Run(accR);
        }
        *leftOut = accL * wet1_ + accR * wet2_ + inL * dry_;
        *rightOut = accR * wet1_ + accL * wet2_ + inR * dry_;
        leftIn += stride;
        rightIn += stride;
        leftOut += stride;
        rightOut += stride;
    }
}

}  // namespace kv::dsp
