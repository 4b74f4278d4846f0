#pragma once
// Voices that read one sound, each under its own transposition key (1.0 for
// the sound itself), all at the set's tune and tempo. The sound's pitch marks
// are found once, when it is bound. Voices render in ascending key order.
#include <cstdint>
#include <map>
#include <vector>

#include "effects/dsp/PitchVoice.h"

namespace kv::editor {

class VoiceSet {
public:
    explicit VoiceSet(bool stereo) : stereo_(stereo) {}
    // The voices point into the set's marks.
    VoiceSet(const VoiceSet&) = delete;
    VoiceSet& operator=(const VoiceSet&) = delete;

    // The sound stays the caller's. Every voice starts again at its start.
    void Bind(const std::int16_t* data, std::uint32_t frames);
    // A voice in step with the others: the first voice's position and tempo,
    // the set's tune times its key. A voice of the same key is replaced.
    void Add(float key);
    void Remove(float key) { voices_.erase(key); }
    void SetPitchFactor(float factor);
    void SetTimeRatio(double ratio);
    void Rewind();

    // Adds each voice's frames (16-bit / 32768) into out (frames x 2 floats:
    // stereo frames, a mono voice to both); answers the most frames any
    // voice produced. work must hold frames x 2 samples.
    std::int32_t AddInto(float* out, std::int32_t frames, std::int16_t* work);
    // The same as one mono signal: left + right, or twice a mono sample.
    std::int32_t AddMonoInto(float* out, std::int32_t frames, std::int16_t* work);

    bool Stereo() const { return stereo_; }
    bool Empty() const { return voices_.empty(); }
    std::size_t Count() const { return voices_.size(); }
    bool Has(float key) const { return voices_.count(key) != 0; }
    const dsp::PitchVoice* First() const { return voices_.empty() ? nullptr : &voices_.begin()->second; }
    const dsp::PitchVoice* Voice(float key) const;
    float PitchFactor() const { return pitchFactor_; }
    const std::vector<std::int32_t>& Marks() const { return marks_; }

private:
    void Pitch(float key, dsp::PitchVoice& v) const { v.SetPitch(static_cast<double>(key) * pitchFactor_); }
    std::int32_t Read(dsp::PitchVoice& v, std::int16_t* work, std::int32_t frames) const {
        return stereo_ ? v.ReadStereo(work, frames) : v.ReadMono(work, frames);
    }

    bool stereo_;
    const std::int16_t* data_ = nullptr;
    std::uint32_t frames_ = 0;
    std::vector<std::int32_t> marks_;
    float pitchFactor_ = 1.0f;
    std::map<float, dsp::PitchVoice> voices_;
};

}  // namespace kv::editor
