/*
 * Mixes the voices of one edit list into 16-bit stereo buffers. Stream clears the buffer and calls
 * Mix, which lets a lone voice write directly and otherwise adds the voices up block by block in
 * sums_. The voice map has no lock; AddVoice, RemoveVoice and Mix assert the same thread role
 * instead. The list is held by reference and must outlive the mixer.
 */
#include "activex/waveeditor/wave/VoiceMixer.h"

#include <algorithm>

namespace kv::waveeditor {

CVoiceMixer::CVoiceMixer(const CWaveEditList& list, MillisecondClock clock) : list_(list), clock_(std::move(clock)) {}

int CVoiceMixer::AddVoice() {
    KV_ASSERT_THREAD(ui_);
    auto voice = std::make_unique<CPlayVoice>(clock_);
    voice->SetList(&list_);
    voice->SetSmoothPosition(correctPlayLine_);
    const int id = nextId_++;
    // Several voices mix through the sums: they are had once, here.
    if (!voices_.empty() && sums_.empty()) sums_.assign(static_cast<std::size_t>(kBlockFrames) * 2, 0);
    voices_.emplace(id, std::move(voice));
    return id;
}

// The pointer stays owned by the map and is valid until that voice is removed; an unknown id gives
// null.
CPlayVoice* CVoiceMixer::GetVoice(int id) {
    const auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : it->second.get();
}

void CVoiceMixer::RemoveVoice(int id) {
    KV_ASSERT_THREAD(ui_);
    voices_.erase(id);
    // The sums are kept while a voice remains, so going from one voice back to two needs no new
    // allocation.
    if (voices_.empty()) {
        sums_.clear();
        sums_.shrink_to_fit();
    }
}

void CVoiceMixer::RemoveAll() {
    voices_.clear();
    sums_.clear();
    sums_.shrink_to_fit();
}

void CVoiceMixer::SetCorrectPlayLine(bool on) {
    correctPlayLine_ = on;
    for (auto& [id, voice] : voices_) voice->SetSmoothPosition(on);
}

void CVoiceMixer::RestartAll() {
    for (auto& [id, voice] : voices_) voice->ResetPosition();
}

std::int64_t CVoiceMixer::Mix(std::span<std::int16_t> stereo) {
    KV_ASSERT_THREAD(ui_);
    const auto frames = static_cast<std::int64_t>(stereo.size() / 2);
    if (voices_.empty() || frames == 0) return frames;
    if (voices_.size() == 1) return voices_.begin()->second->Read(stereo.data(), frames, true, true);
    if (sums_.empty()) sums_.assign(static_cast<std::size_t>(kBlockFrames) * 2, 0);
    for (std::int64_t done = 0; done < frames;) {
        // A request of 10000 frames runs as 4096, 4096 and 1808.
        const std::int64_t n = std::min(kBlockFrames, frames - done);
        std::fill_n(sums_.begin(), n * 2, 0);
        for (auto& [id, voice] : voices_) voice->Accumulate(sums_.data(), n);
        std::int16_t* out = stereo.data() + done * 2;
        // Clipping waits until all voices are added: 30000 + 10000 - 15000 gives 25000 intact,
        // where clipping after the second voice would give 17767. A final sum of 40000 is written
        // as 32767.
        for (std::int64_t i = 0; i < n * 2; ++i)
            out[i] =
                static_cast<std::int16_t>(std::clamp<std::int32_t>(sums_[static_cast<std::size_t>(i)], -32768, 32767));
        done += n;
    }
    return frames;
}

std::int64_t CVoiceMixer::Stream(std::span<std::int16_t> stereo) {
    // Mix leaves the buffer untouched when there are no voices, so without this the host would
    // hear its old contents.
    std::fill(stereo.begin(), stereo.end(), std::int16_t{0});
    return Mix(stereo);
}

void CVoiceMixer::StreamToNowhere(std::int64_t frames) {
    constexpr std::int64_t kPiece = 2048;
    if (scratch_.empty()) scratch_.assign(static_cast<std::size_t>(kPiece) * 2, 0);
    // 5000 frames run as 2048, 2048 and 904, all into the same scratch buffer, which is kept for
    // later calls.
    for (std::int64_t done = 0; done < frames; done += kPiece)
        Stream(std::span<std::int16_t>(scratch_.data(), static_cast<std::size_t>(std::min(kPiece, frames - done) * 2)));
}

void CVoiceMixer::DrawPlayLines(const std::function<int(std::int64_t)>& toPixel, std::vector<PlayLineChange>& changed) {
    for (auto& [id, voice] : voices_) {
        IPlayLine* line = voice->GetPlayLine();
        if (line == nullptr) continue;
        // The end is tested on the read position, while the line is drawn at the shown position.
        // Skipping a voice does not erase its line; ErasePlayLines does that.
        if (!voice->Loop() && voice->ReadPosition() >= voice->RangeEnd()) continue;
        line->DrawAt(toPixel(voice->Position()), changed);
    }
}

void CVoiceMixer::ErasePlayLines(std::vector<PlayLineChange>& changed) {
    for (auto& [id, voice] : voices_)
        if (IPlayLine* line = voice->GetPlayLine()) line->Erase(changed);
}

}  // namespace kv::waveeditor
