// Voice 1: the output ring played through the voice mixer. The voice's own
// ring is fed from the output ring up to the play limit, the position up to
// which the mix is final; its play cursor, with the wraps counted, is the
// engine's clock.
#include <algorithm>

#include "legacy/engine/Engine.h"
#include "legacy/engine/VoiceGain.h"
#include "legacy/engine/VoiceSlots.h"

namespace kv::legacy {

namespace {

constexpr std::int32_t kInitialLimit = 352800;  // two seconds
constexpr std::int32_t kLeastMainFeed = 4097;

}  // namespace

void Engine::StartMainVoice(bool play) {
    std::lock_guard lock(voiceLock_);
    // While the mix is written to a file the output is the file's: voice 1
    // would play the export's blocks and take them from the ring.
    if (voices_ == nullptr || Exporting()) return;
    const std::uint32_t ring = 4u * static_cast<std::uint32_t>(notes_.beatBytes);
    voices_->Close(kMainVoice);
    if (!voices_->Create(kMainVoice, 2, ring)) return;
    if (mainVolume_ != 0) voices_->SetVolume(kMainVoice, mainVolume_);
    mainWritten_ = 0;
    mainLastCursor_ = 0;
    mainWraps_ = 0;
    mainPosition_ = 0;
    mainTotal_ = std::min(kInitialLimit, FinalLimit());
    voices_->SetFrequency(kMainVoice, voiceFrequency_);
    mainVoiceStarted_ = true;
    FeedMainVoice();
    simulation_ = !play;
    if (!play) return;
    if (wave_.recMode == 1) {
        // A count-in: the click plays alone while voice 1 waits prepared,
        // until the host starts it.
        StartMetronome(0);
        wave_.recMode = 2;
        return;
    }
    // A preloaded groove waits for the output: both start in the same frame.
    if (groove_.preload && voices_->Created(kGrooveVoice) && !voices_->IsPlaying(kGrooveVoice)) {
        const int both[] = {kMainVoice, kGrooveVoice};
        voices_->PlayTogether(both, true);
    } else {
        voices_->Play(kMainVoice, true);
    }
    if (duplexArmed_ == 1) duplexArmed_ = 2;
}

void Engine::CloseMainVoice() {
    std::lock_guard lock(voiceLock_);
    if (voices_ != nullptr) voices_->Close(kMainVoice);
    mainVoiceStarted_ = false;
    mainWritten_ = 0;
    mainPosition_ = 0;
}

std::int32_t Engine::MainVoicePosition() {
    std::lock_guard lock(voiceLock_);
    if (!mainVoiceStarted_ || voices_ == nullptr) return mainPosition_;
    const auto cursors = voices_->GetCursors(kMainVoice);
    if (!cursors) return mainPosition_;
    const std::uint32_t ring = voices_->RingBytes(kMainVoice);
    if (cursors->play + kWrapDrop < mainLastCursor_) ++mainWraps_;
    mainLastCursor_ = cursors->play;
    const std::int64_t p = static_cast<std::int64_t>(mainWraps_) * ring + cursors->play;
    mainPosition_ = std::max(mainPosition_, static_cast<std::int32_t>(std::min<std::int64_t>(p, 0x7FFFFFFF)) & ~3);
    return mainPosition_;
}

void Engine::FeedMainVoice() {
    // The feed reads the output ring: the mix lock first, as the mix step
    // takes the two.
    std::lock_guard mix(mixLock_);
    std::lock_guard lock(voiceLock_);
    if (!mainVoiceStarted_ || voices_ == nullptr || Exporting()) return;
    const std::uint32_t ring = voices_->RingBytes(kMainVoice);
    if (ring == 0) return;
    const std::int64_t play = MainVoicePosition();
    const std::int64_t room = play + ring - kLeadMargin;
    std::int64_t upTo = std::min<std::int64_t>(mainTotal_, room);
    // At the render limit the mix is over: what follows is silence, not the
    // voice's ring played round again.
    const bool ended = renderLimit_ > 0 && mainTotal_ >= renderLimit_;
    if (ended) upTo = room;
    std::int64_t space = upTo - mainWritten_;
    if (space < kLeastMainFeed) return;
    space &= ~std::int64_t{3};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(space));
    for (std::int64_t b = mainWritten_; b < mainWritten_ + space; b += 2) {
        std::int16_t s = 0;
        if (b < mainTotal_) s = ring_[static_cast<std::size_t>((b % ringBytes_) / 2)];
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    WriteVoiceBytes(kMainVoice, mainWritten_ % ring, bytes);
    mainWritten_ += static_cast<std::uint32_t>(space);
}

}  // namespace kv::legacy
