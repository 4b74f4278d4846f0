/*
 * Drives a reverb network as a mono effect. The setters turn integer thousandths into gains and
 * pass them to the network, while the wet level is kept here and handed over with each block.
 * Process feeds one input to both network inputs and averages the two outputs.
 */
#include "effects/dsp/ReverbUnit.h"

#include <algorithm>
#include <cmath>

namespace kv::dsp {
namespace {

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

}  // namespace

ReverbUnit::ReverbUnit(const ReverbTables& tables)
    : network_(std::make_unique<cReverb<float>>(kSampleRate, tables, settings_)) {
    // A fresh network loops at gain 1 and would never decay; start it at the
    // stored time.
    network_->Tail().SetFeedback(Clamp01(time_));
}

void ReverbUnit::SetColour(std::int16_t colour) {
    // An unknown colour is ignored, and the current one stays in force.
    if (colour < 0 || colour >= kColourCount) return;
    const ColourPreset& row = kColourPresets[colour];
    settings_.room = row.room;
    network_->Build(settings_);
    // Sent again after Build, so a colour change keeps the time chosen earlier.
    network_->Tail().SetFeedback(Clamp01(time_));

    tailGain_ = static_cast<float>(row.tailGain) * 0.001f;
    network_->SetTailGain(std::max(tailGain_, 0.0f));

    damping_ = static_cast<float>(row.diffusionDamping) * 0.001f;
    // The square root lifts small values: a preset of 250 becomes 0.25 and then 0.5.
    network_->Tail().SetDamping(std::sqrt(Clamp01(damping_)));

    earlyLevel_ = static_cast<float>(row.earlyLevel) * 0.001f;
    const float e = Clamp01(earlyLevel_);
    // The two weights add up to 1: a level of 350 gives 0.1225 and 0.8775.
    network_->Early().SetOutput(e * e, 1.0f - e * e);

    colour_ = static_cast<float>(row.colour) * 0.001f;
    const float c = Clamp01(colour_);
    network_->SetColour(c * c);
}

void ReverbUnit::SetTime(std::int32_t promille) {
    // Negative times would give a NaN feedback.
    promille = std::clamp(promille, 0, kMaxTime);
    // The 0.3 power spreads out the long times: 500 gives a feedback of about 0.81, and 999 about
    // 0.9997.
    time_ = static_cast<float>(std::pow(promille * 0.001, 0.3));
    network_->Tail().SetFeedback(Clamp01(time_));
}

void ReverbUnit::SetPreDelay(std::int32_t samples) {
    network_->SetPreDelayTarget(std::clamp(samples, 0, kMaxPreDelay));
}

void ReverbUnit::SetFXVolume(std::int32_t promille) {
    // The scale reaches 2.0 at 1000, so 250 matches the initial wet level of 0.5.
    wet_ = promille < 0 ? 0.0f : static_cast<float>(std::min(promille, 1000)) * 0.002f;
}

void ReverbUnit::Reserve(std::int32_t count) {
    // Both buffers grow together and never shrink here, so the size of scratch_ stands for both.
    if (count > 0 && scratch_.size() < static_cast<std::size_t>(count)) {
        scratch_.resize(static_cast<std::size_t>(count));
        input_.resize(static_cast<std::size_t>(count));
    }
}

void ReverbUnit::Process(const float* in, float* out, std::int32_t count) {
    if (count <= 0) return;
    Reserve(count);
    // The network gets its input from a copy here, so writing out cannot change samples it has yet
    // to read.
    if (in == out) {
        std::copy(in, in + count, input_.begin());
        in = input_.data();
    }
    network_->Process(in, in, out, scratch_.data(), count, wet_);
    for (std::int32_t t = 0; t < count; ++t) out[t] = (out[t] + scratch_[static_cast<std::size_t>(t)]) * 0.5f;
}

}  // namespace kv::dsp
