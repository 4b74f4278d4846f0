/*
 * Mixes several pitch-shifted voices that read the same source samples. Load binds the voices to
 * the samples and their pitch marks, and the setters store tempo, looping and transposition so
 * that voices added later get them too. Read fills a block through PlainRead and, when looping,
 * rewinds all voices together at the end of the source.
 */
#include "effects/studio/VoicePlayer.h"

#include <algorithm>
#include <cmath>

#include "effects/dsp/PitchMarks.h"

namespace kv::studio {

// Only the pointer is kept, so the samples must outlive their use here. The marks are found before
// the voices are bound to them.
void VoicePlayer::Load(const std::int16_t* samples, std::int32_t count) {
    samples_ = count > 0 ? samples : nullptr;
    count_ = samples_ != nullptr ? count : 0;
    marks_ = dsp::FindPitchMarks(samples_, count_);
    for (auto& v : voices_) v->Bind(samples_, static_cast<std::uint32_t>(count_), &marks_);
    position_ = 0.0;
}

void VoicePlayer::AddVoice(std::int32_t interval) {
    auto voice = std::make_unique<dsp::PitchVoice>();
    voice->Bind(samples_, static_cast<std::uint32_t>(count_), &marks_);
    // A twelfth in single precision, as new voices have always been tuned.
    voice->SetPitch(std::pow(2.0, static_cast<double>(interval + transpose_) * static_cast<double>(0.083333336f)));
    voice->SetTimeRatio(tempo_);
    voice->loop = voicesLoop_;
    voice->interval = interval;
    // A new voice is silent until EnableVoice names its interval.
    voice->enabled = false;
    voices_.push_back(std::move(voice));
}

void VoicePlayer::DelVoice(std::int32_t interval) {
    std::erase_if(voices_, [interval](const auto& v) { return v->interval == interval; });
}

void VoicePlayer::EnableVoice(std::int32_t interval, bool on) {
    for (auto& v : voices_) {
        if (v->interval == interval) v->enabled = on;
    }
}

void VoicePlayer::EnableVoices(bool on) {
    for (auto& v : voices_) v->enabled = on;
}

void VoicePlayer::SetPitchOf(dsp::PitchVoice& voice) const {
    voice.SetPitch(std::pow(2.0, static_cast<double>(transpose_ + voice.interval) / 12.0));
}

void VoicePlayer::TransposeBy(std::int32_t semitones) {
    transpose_ = semitones;
    for (auto& v : voices_) SetPitchOf(*v);
}

void VoicePlayer::SetTempo(double ratio) {
    tempo_ = ratio;
    for (auto& v : voices_) v->SetTimeRatio(ratio);
}

// With this on, each voice restarts by itself in PlainRead, whereas loop_ makes Read rewind them
// all at once.
void VoicePlayer::SetVoicesLoop(bool on) {
    voicesLoop_ = on;
    for (auto& v : voices_) v->loop = on;
}

void VoicePlayer::Rewind() {
    for (auto& v : voices_) v->RewindTo(0);
    position_ = 0.0;
}

std::int32_t VoicePlayer::PlainRead(std::int32_t* out, std::int32_t count) {
    work_.Grow(count);
    std::fill_n(out, count, 0);
    std::int32_t longest = 0;
    std::int16_t* work = work_.Data();
    for (auto& v : voices_) {
        std::int32_t n = v->ReadMono(work, count);
        // A voice that runs dry restarts once per block and fills the rest behind what it already
        // gave.
        if (v->loop && n < count) {
            v->RewindTo(0);
            n += v->ReadMono(work + n, count - n);
        }
        // Disabled voices are read as well but not mixed in, so they keep pace and can be switched
        // on mid-play.
        if (v->enabled) {
            for (std::int32_t i = 0; i < n; ++i) out[i] += work[i];
        }
        longest = std::max(longest, n);
    }
    // The position counts source samples: 1000 frames at tempo 1.5 advance it by 1500.
    position_ += longest * tempo_;
    return longest;
}

std::int32_t VoicePlayer::Read(std::int32_t* out, std::int32_t count) {
    if (count <= 0) return 0;
    if (!loop_) return PlainRead(out, count);
    std::int32_t produced = 0;
    bool afterRewind = false;
    while (produced < count) {
        // With 1000 source samples, position 900, tempo 1 and count 300, the first pass asks for
        // 100 frames and, after the rewind, the second for 200.
        const double left = std::trunc(static_cast<double>(count_) - position_);
        const std::int32_t want =
            static_cast<std::int32_t>(std::clamp(left, 0.0, static_cast<double>(count - produced)));
        const std::int32_t r = want > 0 ? PlainRead(out + produced, want) : 0;
        produced += r;
        // A pass that yields nothing straight after a rewind ends the loop, which would otherwise
        // spin forever with no voices or an empty source.
        if (produced >= count || (r == 0 && afterRewind)) break;
        Rewind();
        afterRewind = true;
    }
    if (produced < count) std::fill(out + produced, out + count, 0);
    return produced;
}

std::vector<std::pair<std::int32_t, bool>> VoicePlayer::Settings() const {
    std::vector<std::pair<std::int32_t, bool>> s;
    s.reserve(voices_.size());
    for (const auto& v : voices_) s.emplace_back(v->interval, v->enabled);
    return s;
}

void VoicePlayer::ExchangeVoiceSettings(VoicePlayer& other) {
    // Both lists are copied first, since the first loop already changes this player's switches.
    // Only on/off states cross over: an interval the receiving player has no voice for is skipped,
    // and no voice is created.
    const auto mine = Settings();
    const auto theirs = other.Settings();
    for (const auto& [interval, on] : theirs) EnableVoice(interval, on);
    for (const auto& [interval, on] : mine) other.EnableVoice(interval, on);
    // The voices are retuned to the transposition they now carry.
    const std::int32_t t = transpose_;
    TransposeBy(other.transpose_);
    other.TransposeBy(t);
}

}  // namespace kv::studio
