// Voices that play sample files (the drum pads, previews): the file is read
// whole and fed into the voice's ring ahead of its play cursor by the
// worker's feeding pass; a voice played once is followed by silence and
// reports itself finished after two rings of it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "common/ByteReader.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/VoiceGain.h"
#include "legacy/engine/VoiceSlots.h"

namespace kv::legacy {

namespace {

constexpr std::uint32_t kLeastFileFeed = 2048;
// This voice is never marked finished, so it goes on taking silence until something closes it.
constexpr int kNeverFinishes = 6;
constexpr int kFirstPad = 10;
constexpr std::int64_t kMostVoiceFileBytes = std::int64_t{256} << 20;
// Sixteen samples 10 bytes apart cover one slot of 160 bytes; the step is even, so each probe
// starts on a 16-bit sample.
constexpr std::int64_t kPeakSlotBytes = 160;
constexpr std::int64_t kPeakSampleStep = 10;

// A voice's file, read whole; false when it can't be opened or is too big.
bool ReadVoiceFile(const char* path, std::vector<std::uint8_t>& file) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMostVoiceFileBytes) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    file.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < file.size()) {
        const ssize_t n = ::pread(fd, file.data() + got, file.size() - got, static_cast<off_t>(got));
        // An error or a file that has shrunk ends the reading without failing it: the caller gets
        // the bytes read so far.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    file.resize(got);
    return true;
}

}  // namespace

// A reference below 1 starts the click on its own. The voice's slot is reset and never given
// hasFile, so FeedFileVoices passes it over and the ring alone keeps it sounding.
void Engine::StartMetronome(int reference) {
    std::lock_guard lock(voiceLock_);
    // The metronome ticks with what it accompanies: without that voice, none.
    if (voices_ == nullptr || (reference >= 1 && !voices_->Created(reference))) return;
    if (groove_.metronome.empty() || Exporting() || recording_) return;
    CloseFileVoice(kMetronomeVoice);
    std::vector<std::uint8_t> file;
    if (!ReadVoiceFile(groove_.metronome.c_str(), file) || !StartVoice(kMetronomeVoice)) return;
    // The click is written once and the ring repeats it: the ring is one bar
    // long, as the rings of the voices it follows are.
    const std::uint32_t ring = voices_->RingBytes(kMetronomeVoice);
    voices_->SetFrequency(kMetronomeVoice, voiceFrequency_);
    voices_->SetPlayCursor(kMetronomeVoice, 0);
    const int pan = voicePan_[kMetronomeVoice];
    // The mute code is a marker and no pan position, so it is turned into a silent volume and
    // SetPan is not called.
    if (pan == kPanMute) {
        voices_->SetVolume(kMetronomeVoice, kVolumeSilent);
    } else {
        voices_->SetPan(kMetronomeVoice, pan);
        voices_->SetVolume(kMetronomeVoice, voiceVolume_[kMetronomeVoice]);
    }
    // A click longer than the ring less the margin is cut there, and the count is rounded down to
    // whole 16-bit samples.
    const auto first =
        static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), ring - kLeadMargin)) & ~std::size_t{1};
    if (first > 0) WriteVoiceBytes(kMetronomeVoice, 0, std::span(file.data(), first));
    // Frame f of the click's ring plays with frame f of the reference's.
    if (reference >= 1)
        voices_->PlayInStepWith(kMetronomeVoice, reference, true);
    else
        voices_->Play(kMetronomeVoice, true);
}

void Engine::StopMetronome() {
    std::lock_guard lock(voiceLock_);
    CloseFileVoice(kMetronomeVoice);
}

std::uint32_t Engine::VoiceRingBytes(int voice) const {
    const std::uint32_t beat = static_cast<std::uint32_t>(notes_.beatBytes);
    // A beat is counted in 4-byte stereo frames, so 4 * beat holds a bar of stereo and 2 * beat a
    // bar of mono: 302400 and 151200 bytes at the default tempo.
    return (voice == 1 || voice == 3 || voice == 6) ? 4 * beat : 2 * beat;
}

bool Engine::StartVoice(int voice) {
    if (voices_ == nullptr || voice < 1 || voice >= VoiceMixer::kVoices) return false;
    // A voice that exists is kept with its ring and cursor as they are; callers that need a fresh
    // one call CloseFileVoice first.
    if (voices_->Created(voice)) return true;
    return voices_->Create(voice, VoiceChannels(voice), VoiceRingBytes(voice));
}

// Call with voiceLock_ held and a voice number within range, as the index isn't checked here.
// Resetting the slot also drops the file, the write count and the wrap count, so the next sound
// counts from zero.
void Engine::CloseFileVoice(int voice) {
    FileVoice& v = fileVoices_[static_cast<std::size_t>(voice)];
    if (voices_ != nullptr) voices_->Close(voice);
    v = FileVoice{};
}

// Lays the next n bytes of the voice's stream into the ring: file bytes while there are some, then
// silence. For a looping voice the caller must keep n within what is left of the file, because all
// of n is copied from source on.
void Engine::WriteFileVoice(int voice, std::uint32_t n) {
    FileVoice& v = fileVoices_[static_cast<std::size_t>(voice)];
    const std::uint32_t ring = voices_->RingBytes(voice);
    n = std::min(n, ring) & ~1u;
    if (n == 0) return;
    const std::uint64_t size = v.file.size();
    std::uint32_t copied = 0;
    if (v.looping) {
        copied = n;
    } else if (v.source < size) {
        copied = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, size - v.source));
    }
    if (copied > 0) {
        WriteVoiceBytes(voice, static_cast<std::uint32_t>(v.written % ring),
                        std::span<const std::uint8_t>(v.file.data() + v.source, copied));
        v.source += copied;
        v.written += copied;
    }
    if (n > copied) {
        voices_->WriteSilence(voice, static_cast<std::uint32_t>(v.written % ring), n - copied);
        v.written += n - copied;
    }
    // The feeding pass writes at most a ring less the margin ahead of the position, so by now the
    // file has been played to its end and more than a ring of silence after it. A file of 10000
    // bytes in a ring of 151200 finishes at 312400 bytes written.
    if (!v.looping && voice != kNeverFinishes && v.written >= size + 2ull * ring) v.finished = true;
}

// Turns the ring's cursor into a byte count since the start. It must be called at least once in
// each turn of the ring, or a wrap goes uncounted. With a ring of 151200, a cursor that falls from
// 150000 to 1200 counts as a wrap if the drop exceeds kWrapDrop, and the position becomes 152400.
std::uint32_t Engine::UpdateVoicePosition(int voice) {
    FileVoice& v = fileVoices_[static_cast<std::size_t>(voice)];
    const auto cursors = voices_ != nullptr ? voices_->GetCursors(voice) : std::nullopt;
    if (!cursors) return v.position;
    // A cursor far below the last one has gone round the ring; a small step
    // back is the cursor's own jitter, not a wrap.
    if (cursors->play + kWrapDrop < v.lastCursor) ++v.wraps;
    v.lastCursor = cursors->play;
    const std::uint64_t p = v.wraps * voices_->RingBytes(voice) + cursors->play;
    // The maximum keeps the position from going back with the cursor's jitter; it is also held
    // within 32 bits and rounded down to a multiple of 4.
    v.position =
        std::max<std::uint32_t>(v.position, static_cast<std::uint32_t>(std::min<std::uint64_t>(p, 0xFFFFFFFFu)) & ~3u);
    return v.position;
}

// Replaces whatever the voice was playing. The result is 0 only when the engine isn't initialised;
// a refused or unreadable file gives 1, just as a started one does.
std::int32_t Engine::PlayFile(const char* path, bool looping, int voice) {
    if (!Initialised()) return 0;
    if (Exporting() || recording_ || path == nullptr || voice < 2 || voice >= VoiceMixer::kVoices) return 1;
    // Has to come before FillPeakHistory: the first call sets the start time that PeakSlot counts
    // from, and later ones clear the slots that have gone by, which would otherwise mix with the
    // new peaks.
    if (voice >= kFirstPad) ClockPeakHistory();
    std::lock_guard lock(voiceLock_);
    CloseFileVoice(voice);
    if (!StartVoice(voice)) return 1;
    std::vector<std::uint8_t> file;
    if (!ReadVoiceFile(path, file)) {
        // The voice was created before the file was read, so it has to be closed again here.
        CloseFileVoice(voice);
        return 1;
    }
    FileVoice& v = fileVoices_[static_cast<std::size_t>(voice)];
    v.file = std::move(file);
    v.hasFile = true;
    v.looping = looping;
    const std::uint32_t ring = voices_->RingBytes(voice);
    if (voice >= kFirstPad) FillPeakHistory(v.file);
    voices_->SetFrequency(voice, voiceFrequency_);
    voices_->SetPlayCursor(voice, 0);
    const int pan = voicePan_[static_cast<std::size_t>(voice)];
    if (pan == kPanMute) {
        voices_->SetVolume(voice, kVolumeSilent);
    } else {
        voices_->SetPan(voice, pan);
        voices_->SetVolume(voice, voiceVolume_[static_cast<std::size_t>(voice)]);
    }
    // The ring gets its first bytes before Play, so the cursor finds sound at once; the rest of a
    // longer file comes from FeedFileVoices.
    WriteFileVoice(voice, static_cast<std::uint32_t>(std::min<std::uint64_t>(v.file.size(), ring - kLeadMargin)));
    voices_->Play(voice, true);
    return 1;
}

std::int32_t Engine::PlayFileClose(int voice) {
    if (!Initialised()) return 0;
    if (voices_ == nullptr || voice < 1 || voice >= VoiceMixer::kVoices) return 1;
    std::lock_guard lock(voiceLock_);
    if (!fileVoices_[static_cast<std::size_t>(voice)].hasFile) return 1;
    CloseFileVoice(voice);
    return 0;
}

std::int32_t Engine::PlayFileCheck(int voice) {
    if (!Initialised() || voice < 1 || voice >= VoiceMixer::kVoices) return 0;
    std::lock_guard lock(voiceLock_);
    const FileVoice& v = fileVoices_[static_cast<std::size_t>(voice)];
    if (!v.hasFile) return 0;
    // The position counts on through silence and loops, so this turns 0 once as many bytes as the
    // file holds have been played.
    return UpdateVoicePosition(voice) < v.file.size() ? 1 : 0;
}

std::uint32_t Engine::VoicePosition(int voice) {
    if (!Initialised() || voices_ == nullptr) return 0;
    if (voice == 111 || voice == 1) return static_cast<std::uint32_t>(MainVoicePosition());
    if (voice < 1 || voice >= VoiceMixer::kVoices) return 0;
    std::lock_guard lock(voiceLock_);
    return UpdateVoicePosition(voice);
}

void Engine::FeedFileVoices() {
    std::lock_guard lock(voiceLock_);
    if (voices_ == nullptr || Exporting() || recording_) return;
    for (int voice = 2; voice < VoiceMixer::kVoices; ++voice) {
        FileVoice& v = fileVoices_[static_cast<std::size_t>(voice)];
        if (!v.hasFile) continue;
        // Closed on the pass after WriteFileVoice set the mark, so the slot isn't reset while that
        // method still works on it.
        if (v.finished) {
            CloseFileVoice(voice);
            continue;
        }
        const std::uint32_t ring = voices_->RingBytes(voice);
        // Room up to the margin behind the play cursor, and no more than one file length a pass.
        // The sum is signed because written can stand beyond that point, and an unsigned
        // difference would become a huge count.
        const std::int64_t space = std::min<std::int64_t>(static_cast<std::int64_t>(UpdateVoicePosition(voice)) + ring -
                                                              kLeadMargin - static_cast<std::int64_t>(v.written),
                                                          static_cast<std::int64_t>(v.file.size()));
        // Small gaps wait until they are worth a write. A file of 2048 bytes or less could never
        // pass that test, since the space is capped at its size, so it is let through with any
        // room at all.
        if (space <= kLeastFileFeed && !(space > 0 && v.file.size() <= kLeastFileFeed)) continue;
        std::uint32_t n = static_cast<std::uint32_t>(space);
        if (v.looping && !v.file.empty()) {
            // Split at the file's end: with 30000 bytes to write and source at 90000 in a file of
            // 100000, 10000 go first, then 20000 from the start.
            while (n > 0) {
                if (v.source >= v.file.size()) v.source = 0;
                const std::uint32_t part =
                    static_cast<std::uint32_t>(std::min<std::uint64_t>(n, v.file.size() - v.source));
                WriteFileVoice(voice, part);
                n -= part;
            }
        } else {
            WriteFileVoice(voice, n);
        }
    }
}

std::int32_t Engine::PauseVoices() {
    std::lock_guard lock(voiceLock_);
    if (voices_ == nullptr) return 1;
    for (int voice = 1; voice < VoiceMixer::kVoices; ++voice) {
        const bool playing = voices_->IsPlaying(voice);
        // Rewritten for every voice on each call, so a pause has to be paired with ResumeVoices
        // before the next one.
        paused_[static_cast<std::size_t>(voice)] = playing;
        if (playing) voices_->Stop(voice);
    }
    return 1;
}

std::int32_t Engine::ResumeVoices() {
    std::lock_guard lock(voiceLock_);
    if (voices_ == nullptr) return 1;
    for (int voice = 1; voice < VoiceMixer::kVoices; ++voice)
        if (paused_[static_cast<std::size_t>(voice)]) voices_->Play(voice, true);
    // Cleared so that another resume doesn't restart voices that were stopped since.
    paused_.fill(false);
    return 1;
}

std::int32_t Engine::CloseAllVoices() {
    std::lock_guard lock(voiceLock_);
    if (voices_ == nullptr) return 1;
    for (int voice = 2; voice < VoiceMixer::kVoices; ++voice) CloseFileVoice(voice);
    CloseMainVoice();
    return 0;
}

void Engine::ClockPeakHistory() {
    const std::int64_t now = static_cast<std::int64_t>(env_.nowMs ? env_.nowMs() : 0);
    if (!peakClockStarted_) {
        peakClockStarted_ = true;
        peakStart_ = now;
        peakCleared_ = 0;
        return;
    }
    const std::int64_t slot = PeakSlot(now);
    // The history is a ring: at most every slot once.
    for (std::int64_t s = peakCleared_; s < slot && s < peakCleared_ + kPeakSlots; ++s)
        peaks_[static_cast<std::size_t>(s % kPeakSlots)] = 0;
    // Never moves back, so a clock reading earlier than the last one doesn't get slots cleared
    // twice.
    peakCleared_ = std::max(peakCleared_, slot);
}

std::int64_t Engine::PeakSlot(std::int64_t nowMs) const {
    // 0.55125 slots a millisecond: one slot per 160 bytes of 88200 bytes a second.
    return (nowMs - peakStart_) * 55125 / 100000;
}

// Lays the peaks of the whole file down at once, from the present slot onward, so a meter can read
// them as time reaches them. They are the file's own levels, before volume and pan. A last part
// shorter than 160 bytes gets no slot: 1000 bytes fill 6.
void Engine::FillPeakHistory(const std::vector<std::uint8_t>& file) {
    const std::int64_t now = static_cast<std::int64_t>(env_.nowMs ? env_.nowMs() : 0);
    const std::int64_t first = PeakSlot(now);
    const std::int64_t slots =
        std::min<std::int64_t>(static_cast<std::int64_t>(file.size()) / kPeakSlotBytes, kPeakSlots);
    for (std::int64_t s = 0; s < slots; ++s) {
        std::int32_t peak = 0;
        for (std::int64_t k = 0; k < 16; ++k) {
            const std::int64_t at = s * kPeakSlotBytes + k * kPeakSampleStep;
            if (at + 1 >= static_cast<std::int64_t>(file.size())) break;
            peak = std::max(peak, std::abs(int{kv::LeI16(file.data() + at)}));
        }
        std::int32_t& slot = peaks_[static_cast<std::size_t>((first + s) % kPeakSlots)];
        // Pads that sound together share slots, and the louder peak stays.
        slot = std::max(slot, peak);
    }
}

}  // namespace kv::legacy
