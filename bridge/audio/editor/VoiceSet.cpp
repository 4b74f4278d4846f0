/*
 * Mixes pitch voices that read one 16-bit sound, adding them into float buffers. Binding gives
 * every voice the same data and pitch marks; a voice added later copies the first one's position
 * and tempo, so the voices stay in step. Both mixing methods read each voice into the one scratch
 * buffer and move it on, so a second mix continues after the first instead of repeating it.
 */
#include "bridge/audio/editor/VoiceSet.h"

#include <algorithm>

#include "effects/dsp/PitchMarks.h"

namespace kv::editor {

void VoiceSet::Bind(const std::int16_t* data, std::uint32_t frames) {
    data_ = frames != 0 ? data : nullptr;
    frames_ = data_ != nullptr ? frames : 0;
    // The voices hold a pointer to marks_, so its contents change in place and the loop below
    // binds every voice again.
    marks_ = dsp::FindPitchMarks(data_, static_cast<std::int32_t>(frames_), stereo_ ? 2 : 1);
    for (auto& [key, v] : voices_) v.Bind(data_, frames_, &marks_, stereo_);
}

void VoiceSet::Add(float key) {
    dsp::PitchVoice v;
    v.Bind(data_, frames_, &marks_, stereo_);
    // The set keeps its tune but no tempo: a voice added to an empty set has its own initial
    // position and ratio.
    if (const dsp::PitchVoice* first = First()) {
        v.RewindTo(static_cast<std::uint32_t>(first->TimePosition()));
        v.SetTimeRatio(first->TimeRatio());
    }
    Pitch(key, v);
    voices_.insert_or_assign(key, v);
}

const dsp::PitchVoice* VoiceSet::Voice(float key) const {
    const auto it = voices_.find(key);
    return it == voices_.end() ? nullptr : &it->second;
}

void VoiceSet::SetPitchFactor(float factor) {
    pitchFactor_ = factor;
    for (auto& [key, v] : voices_) Pitch(key, v);
}

void VoiceSet::SetTimeRatio(double ratio) {
    for (auto& [key, v] : voices_) v.SetTimeRatio(ratio);
}

void VoiceSet::Rewind() {
    for (auto& [key, v] : voices_) v.RewindTo(0);
}

std::int32_t VoiceSet::AddInto(float* out, std::int32_t frames, std::int16_t* work) {
    std::int32_t longest = 0;
    for (auto& [key, v] : voices_) {
        const std::int32_t n = Read(v, work, frames);
        for (std::int32_t i = 0; i < n; ++i) {
            const float l = work[stereo_ ? 2 * i : i] / 32768.0f;
            const float r = stereo_ ? work[2 * i + 1] / 32768.0f : l;
            out[2 * i] += l;
            out[2 * i + 1] += r;
        }
        longest = std::max(longest, n);
    }
    return longest;
}

std::int32_t VoiceSet::AddMonoInto(float* out, std::int32_t frames, std::int16_t* work) {
    std::int32_t longest = 0;
    for (auto& [key, v] : voices_) {
        const std::int32_t n = Read(v, work, frames);
        for (std::int32_t i = 0; i < n; ++i) {
            out[i] += stereo_ ? (work[2 * i] + work[2 * i + 1]) / 32768.0f : 2.0f * work[i] / 32768.0f;
        }
        longest = std::max(longest, n);
    }
    return longest;
}

}  // namespace kv::editor
