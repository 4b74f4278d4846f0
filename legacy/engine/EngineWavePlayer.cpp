// The wave player on voice 4: its work file loaded, its first block laid
// into the voice's ring, and the feeding pass that keeps the ring filled a
// fixed distance ahead of the play cursor.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/MappedFile.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/VoiceSlots.h"
#include "legacy/engine/WavHeader.h"

namespace kv::legacy {

namespace {

constexpr int kPlayWorkFile = 123;
// At most this much stands written ahead of the play cursor, so that an
// effect change is heard within about 0.6 s.
constexpr std::uint32_t kAhead = 52200;
constexpr std::uint32_t kLeastWaveFeed = 2048;
constexpr std::uint32_t kPeakStep = 32;
constexpr std::uint32_t kPeakSpan = 16 * kPeakStep;

}  // namespace

WavePlayer& Engine::Player() {
    if (wavePlayer_ == nullptr) wavePlayer_ = std::make_unique<WavePlayer>(notes_.beatBytes);
    return *wavePlayer_;
}

void Engine::CloseWaveVoice() {
    if (voices_ != nullptr) voices_->Close(kWaveVoice);
    waveVoiceOn_ = false;
    waveWritten_ = 0;
}

std::int32_t Engine::WaveStop() {
    if (!Initialised()) return 0;
    std::lock_guard lock(voiceLock_);
    CloseWaveVoice();
    Player().Unload();
    wavePeak_ = 0;
    return 1;
}

std::int32_t Engine::WaveLoad(const char* file, int mode, int archiveFd, std::int64_t offset, std::int64_t length) {
    if (!Initialised()) return 0;
    std::lock_guard lock(voiceLock_);
    CloseWaveVoice();
    Player().Unload();
    wavePeak_ = 0;
    const std::string work = TempPath(2);
    if (mode != kPlayWorkFile &&
        WavToTemp(file == nullptr ? "" : file, work.c_str(), 0, archiveFd, offset, length, 0) != 0)
        return 1;
    MappedFile mapped;
    if (work.empty() || !mapped.OpenRead(work)) return 1;
    std::span<const std::uint8_t> bytes = mapped.Bytes();
    // A work file written with a header (conversion mode 4) starts with it.
    if (bytes.size() >= kWavHeaderBytes && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        bytes = bytes.subspan(kWavHeaderBytes);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    Player().Load(std::move(samples));
    if (wave_.konvertMode != 3 && wave_.konvertMode != 4) StartWaveVoice();
    return 0;
}

void Engine::RenderLoadedToRecordFile() {
    renderToFile_ = true;
    WaveStop();
    WaveLoad(nullptr, kPlayWorkFile, 0, 0, 0);
    WaveStop();
    renderToFile_ = false;
}

void Engine::StartWaveVoice() {
    if (Exporting() || recording_) return;
    if (renderToFile_) {
        renderToFile_ = false;
        Player().RenderToFile(wave_.recordFile, wave_, WaveCoefficients());
        return;
    }
    if (voices_ == nullptr) return;
    const std::uint32_t ring = VoiceRingBytes(kWaveVoice);
    voices_->Close(kWaveVoice);
    if (!voices_->Create(kWaveVoice, 1, ring)) return;
    voices_->SetFrequency(kWaveVoice, wave_.stretchMode != 0 ? VoiceMixer::kOutputRate : voiceFrequency_);
    voices_->SetVolume(kWaveVoice, voiceVolume_[kWaveVoice]);
    Player().Start(wave_);
    waveWritten_ = 0;
    RenderWaveInto(std::min<std::uint32_t>(kAhead, static_cast<std::uint32_t>(notes_.beatBytes)));
    // A looping sound starts in step with voice 1: frame f of this ring plays
    // with frame f of the output ring.
    if (wave_.loopMode != 0 && voices_->Created(kMainVoice))
        voices_->PlayInStepWith(kWaveVoice, kMainVoice, true);
    else
        voices_->Play(kWaveVoice, true);
    waveVoiceOn_ = true;
}

void Engine::RenderWaveInto(std::uint32_t bytes) {
    const std::uint32_t ring = voices_->RingBytes(kWaveVoice);
    bytes = std::min(bytes, ring) & ~1u;
    if (bytes == 0) return;
    std::vector<std::int16_t> block(bytes / 2);
    Player().Render(block, static_cast<std::int64_t>(waveWritten_), wave_, WaveCoefficients());
    WriteVoiceBytes(kWaveVoice, static_cast<std::uint32_t>(waveWritten_ % ring),
                    std::span(reinterpret_cast<const std::uint8_t*>(block.data()), bytes));
    waveWritten_ += bytes;
}

void Engine::FeedWaveVoice() {
    std::lock_guard lock(voiceLock_);
    if (!waveVoiceOn_ || voices_ == nullptr || !voices_->Created(kWaveVoice)) return;
    const auto cursors = voices_->GetCursors(kWaveVoice);
    if (!cursors) return;
    const std::uint64_t ring = voices_->RingBytes(kWaveVoice);
    // The byte of the stream the voice plays now: the stream is laid into
    // the ring at its own offset, so byte w plays when the cursor reaches w.
    const std::uint64_t played = voices_->Wraps(kWaveVoice) * ring + cursors->play;
    // A stream fallen behind the cursor picks up where the voice plays.
    if (waveWritten_ < played) waveWritten_ = played & ~std::uint64_t{1};
    if (played + kAhead <= waveWritten_) return;
    const std::uint64_t space = played + kAhead - waveWritten_;
    if (space < kLeastWaveFeed) return;
    RenderWaveInto(static_cast<std::uint32_t>(std::min<std::uint64_t>(space, ring)));
    // The level shown for the wave player: 16 samples spread over what
    // plays next are enough for a meter.
    const std::vector<std::uint8_t> ahead = voices_->Read(kWaveVoice, cursors->play, kPeakSpan);
    std::int32_t peak = 0;
    for (std::size_t at = 0; at + 1 < ahead.size(); at += kPeakStep) {
        const auto v = static_cast<std::int16_t>(ahead[at] | (ahead[at + 1] << 8));
        peak = std::max(peak, std::abs(static_cast<std::int32_t>(v)));
    }
    wavePeak_ = peak;
}

}  // namespace kv::legacy
