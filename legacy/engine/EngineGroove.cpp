// The groove machine on voice 3: the instruments' work files loaded, the
// one-bar loop rendered a 16th note at a time ahead of the play cursor, and
// started in step with voice 1 (or together with it when preloaded).
#include <algorithm>
#include <cstring>

#include "common/MappedFile.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/VoiceGain.h"
#include "legacy/engine/VoiceSlots.h"
#include "legacy/engine/WavHeader.h"

namespace kv::legacy {

namespace {

// At most this much stands written ahead of the play cursor.
constexpr std::uint64_t kGrooveAhead = 84400;

// Gives the 16-bit samples of a work file, with or without a WAV header. An empty path or a file
// that won't open gives no samples, which callers take as a silent instrument rather than an
// error.
std::vector<std::int16_t> ReadWorkFile(const std::string& path) {
    MappedFile file;
    if (path.empty() || !file.OpenRead(path)) return {};
    std::span<const std::uint8_t> bytes = file.Bytes();
    // The size test comes first so that the compare stays inside a very short file. The header is
    // taken to have its fixed length; no chunks are searched.
    if (bytes.size() >= kWavHeaderBytes && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        bytes = bytes.subspan(kWavHeaderBytes);
    // A last odd byte is dropped: 7 bytes of data make 3 samples.
    std::vector<std::int16_t> s(bytes.size() / 2);
    if (!s.empty()) std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

}  // namespace

// Made at first use. No lock is taken here: the callers in this file already hold voiceLock_.
GrooveRenderer& Engine::Grooves() {
    if (grooveRenderer_ == nullptr) grooveRenderer_ = std::make_unique<GrooveRenderer>(notes_);
    return *grooveRenderer_;
}

// Does nothing unless a kit is loaded, so it can be called repeatedly, as LoadDrumKit does before
// each load.
void Engine::CloseDrumKit() {
    std::lock_guard lock(voiceLock_);
    if (!grooveLoaded_) return;
    if (voices_ != nullptr) {
        voices_->Close(kGrooveVoice);
        CloseFileVoice(5);
    }
    Grooves().ClearInstruments();
    grooveLoaded_ = false;
}

// Has to work with voiceLock_ already held, since Drum calls it that way; the lock must therefore
// be recursive.
void Engine::LoadDrumKit() {
    CloseDrumKit();
    std::lock_guard lock(voiceLock_);
    for (int n = 0; n < kInstruments; ++n) Grooves().SetInstrument(n, ReadWorkFile(InstrumentPath(n)));
    grooveLoaded_ = true;
    // Must come before StartGrooveVoice, which renders the first stretch at once.
    Grooves().ResetSections();
    StartGrooveVoice();
}

namespace {

// Wraps the host's own memory without copying it. The block must hold the full pattern table and
// stay valid for as long as the groove renders; an address of 0 gives an empty span.
std::span<const std::uint16_t> HostPatterns(const GrooveSettings& g) {
    if (g.patterns == 0) return {};
    return {reinterpret_cast<const std::uint16_t*>(g.patterns), static_cast<std::size_t>(kPatternRows) * kPatternWords};
}

std::span<const std::int32_t> HostSections(const GrooveSettings& g) {
    if (g.sections == 0) return {};
    return {reinterpret_cast<const std::int32_t*>(g.sections), static_cast<std::size_t>(kSections)};
}

}  // namespace

// Mixes the groove into the output ring, one 16th per round, up to what FinalLimit allows. With a
// limit of 10000 and 16ths of 4000 bytes, it fills 0 to 8000 and leaves the next 16th for a later
// call.
void Engine::OverlayGroove() {
    std::lock_guard lock(voiceLock_);
    if (!GrooveOverlaid()) return;
    const std::int32_t sixteenth = notes_.sixteenthBytes;
    // The groove's level: its "DVolume" as a gain, 32768 for unity.
    const auto gain = static_cast<std::int64_t>(CentibelToGain(groove_.volume) * 32768.0f);
    std::vector<std::int16_t> block(static_cast<std::size_t>(sixteenth / 2));
    for (int i = 0; i < 61; ++i) {
        const std::int32_t a = FinalLimit();
        playLimit_ = a;
        if (a < 0 || a < overlay_ + sixteenth) return;
        Grooves().Render(block, overlay_, HostPatterns(groove_), HostSections(groove_), groove_, tempoClass_,
                         currentRow_);
        // overlay_ counts bytes without wrapping. A block is not split at the ring's end, so the
        // ring has to hold whole 16ths.
        const auto at = static_cast<std::size_t>((overlay_ % ringBytes_) / 2);
        for (std::size_t k = 0; k < block.size(); ++k) {
            std::int16_t& out = ring_[at + k];
            // At unity, gain / 4 is 8192 and the shift by 13 divides it out again, so a sample of
            // 1000 adds 1000. Sums past 16 bits are clamped instead of wrapping.
            out =
                static_cast<std::int16_t>(std::clamp<std::int64_t>(out + ((gain / 4 * block[k]) >> 13), -32767, 32767));
        }
        overlay_ += sixteenth;
    }
}

// Writes whole 16ths only: 10000 bytes at 4000 a 16th make two blocks. The voice must exist and
// voiceLock_ be held.
void Engine::RenderGrooveInto(std::uint32_t bytes) {
    const std::uint32_t ring = voices_->RingBytes(kGrooveVoice);
    const auto sixteenth = static_cast<std::uint32_t>(notes_.sixteenthBytes);
    std::vector<std::int16_t> block(sixteenth / 2);
    const auto patterns = groove_.patterns != 0 ? std::span(reinterpret_cast<const std::uint16_t*>(groove_.patterns),
                                                            static_cast<std::size_t>(kPatternRows) * kPatternWords)
                                                : std::span<const std::uint16_t>();
    const auto sections = groove_.sections != 0
                              ? std::span(reinterpret_cast<const std::int32_t*>(groove_.sections), kSections)
                              : std::span<const std::int32_t>();
    for (std::uint32_t done = 0; done + sixteenth <= bytes; done += sixteenth) {
        // The renderer gets the position in the output, base included, while the ring offset below
        // uses grooveWritten_ alone.
        Grooves().Render(block, grooveBase_ + static_cast<std::int64_t>(grooveWritten_), patterns, sections, groove_,
                         tempoClass_, currentRow_);
        WriteVoiceBytes(kGrooveVoice, static_cast<std::uint32_t>(grooveWritten_ % ring),
                        std::span(reinterpret_cast<const std::uint8_t*>(block.data()), sixteenth));
        grooveWritten_ += sixteenth;
    }
}

void Engine::StartGrooveVoice() {
    grooveWritten_ = 0;
    if (Exporting() || voices_ == nullptr) return;
    const std::uint32_t ring = VoiceRingBytes(kGrooveVoice);
    voices_->Close(kGrooveVoice);
    if (!voices_->Create(kGrooveVoice, 2, ring)) return;
    voices_->SetFrequency(kGrooveVoice, voiceFrequency_);
    voices_->SetPan(kGrooveVoice, voicePan_[kGrooveVoice]);
    // A mute is carried by the volume, because kPanMute is not passed on as a real position.
    voices_->SetVolume(kGrooveVoice, voicePan_[kGrooveVoice] == kPanMute ? kVolumeSilent : voiceVolume_[kGrooveVoice]);
    // The loop is laid into the ring frame for frame as the output ring is,
    // so the groove's position is the output's.
    const bool withMain = voices_->Created(kMainVoice);
    grooveBase_ = 0;
    if (withMain) {
        const std::int64_t played = MainVoicePosition();
        // Rounds down to a whole ring: with a ring of 100000 and 250000 played, the base is
        // 200000.
        grooveBase_ = played - played % ring;
    }
    const auto sixteenth = static_cast<std::uint64_t>(notes_.sixteenthBytes);
    const std::uint64_t first = std::min<std::uint64_t>(kGrooveAhead, ring) / sixteenth * sixteenth;
    // Rendered before the voice plays, so it starts with sound in its ring.
    RenderGrooveInto(static_cast<std::uint32_t>(first));
    if (withMain && !groove_.preload)
        voices_->PlayInStepWith(kGrooveVoice, kMainVoice, true);
    else if (!groove_.preload)
        voices_->Play(kGrooveVoice, true);
}

void Engine::FeedGrooveVoice() {
    std::lock_guard lock(voiceLock_);
    if (!grooveLoaded_ || voices_ == nullptr || !voices_->Created(kGrooveVoice)) return;
    if (!voices_->IsPlaying(kGrooveVoice)) return;
    const auto cursors = voices_->GetCursors(kGrooveVoice);
    if (!cursors) return;
    const std::uint64_t ring = voices_->RingBytes(kGrooveVoice);
    const auto sixteenth = static_cast<std::uint64_t>(notes_.sixteenthBytes);
    const std::uint64_t played = voices_->Wraps(kGrooveVoice) * ring + cursors->play;
    // Fallen behind the cursor: go on from the 16th the voice plays.
    if (grooveWritten_ < played) grooveWritten_ = played / sixteenth * sixteenth;
    // Less than or just one 16th is free, so there is nothing to do. Adding on both sides also
    // keeps the unsigned subtraction below from going under zero.
    if (played + kGrooveAhead <= grooveWritten_ + sixteenth) return;
    const std::uint64_t space = played + kGrooveAhead - grooveWritten_;
    // With 16ths of 20000, 100000 played and 160000 written, the space is 24400 and one 16th is
    // rendered.
    RenderGrooveInto(static_cast<std::uint32_t>(std::min<std::uint64_t>(space, ring) / sixteenth * sixteenth));
}

}  // namespace kv::legacy
