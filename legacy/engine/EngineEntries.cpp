// The host's small entries on tracks, levels, the clock and the export.
#include <algorithm>
#include <string>

#include "common/ByteWriter.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/WavHeader.h"

namespace kv::legacy {

std::int32_t Engine::QueuePart(const PartEntry& part, int track, std::int32_t length) {
    if (!Initialised() || track < 0 || track >= trackCount_) return 0;
    std::lock_guard lock(streamLock_);
    Track& t = tracks_[static_cast<std::size_t>(track)];
    // A full queue refuses the part: taking it would make the ring look
    // empty and lose every part waiting on the track.
    if (t.Waiting() >= kQueueEntries - 1) return 1;
    PartEntry& e = t.queue[static_cast<std::size_t>(t.queueWrite)];
    e = part;
    e.start &= ~3;
    e.seek &= ~3;
    length &= ~3;
    e.end = length > 0 ? e.start + length : kNoEnd;
    if (e.fileName.size() > kPartNameChars) e.fileName.resize(kPartNameChars);
    t.queueWrite = (t.queueWrite + 1) % kQueueEntries;
    return 0;
}

std::int32_t Engine::SetPan(int track, int code) {
    if (track < 0 || track >= kTrackRecords || !Initialised()) return 0;
    std::lock_guard lock(mixLock_);
    tracks_[static_cast<std::size_t>(track)].panCode = PanCodeFromHost(code);
    return 1;
}

std::int32_t Engine::SetFader(int fader) {
    mainVolume_ = FaderToCentibel(fader);
    std::lock_guard lock(voiceLock_);
    if (voices_ != nullptr && voices_->Created(1)) voices_->SetVolume(1, mainVolume_);
    return 1;
}

std::uint32_t Engine::SetOutputLevel(int level) {
    const auto volume = static_cast<std::uint32_t>(OutputVolumeFromLevel(level));
    std::lock_guard lock(voiceLock_);
    if (voices_ != nullptr) voices_->SetOutputLevel(static_cast<std::uint16_t>(volume));
    return volume << 16 | volume;
}

std::uint16_t Engine::SetParam(int index, std::int32_t value) {
    if (index < 0 || index >= kParams) return status_;
    params_[static_cast<std::size_t>(index)] = value;
    if (index >= 60 && index <= 108 && Initialised()) {
        std::lock_guard lock(mixLock_);
        tracks_[static_cast<std::size_t>(index - 60)].level = TrackLevelFromParam(value);
    }
    return status_;
}

std::int32_t Engine::GetReadBack(int index) const {
    if (index < 0 || index >= kReadBack) return 0;
    return readBack_[static_cast<std::size_t>(index)];
}

std::int32_t Engine::GetTimeMs(int voice) {
    (void)voice;
    if (Exporting()) return clockMs_;
    if (!Initialised()) return 0;
    CaptureFeed* feed = env_.capture;
    const bool duplex = duplexArmed_ == 3 && !playbackOff_ && duplexResult_ >= 1 && feed != nullptr;
    if (!duplex) {
        if (playbackOff_ && recording_ && feed != nullptr) return static_cast<std::int32_t>(feed->Position() / 441 * 5);
        return MainVoicePosition() / 882 * 5;
    }
    // While a take runs with playback, the distance between what played and
    // what came in is measured; the second measurement is the take's alignment.
    std::lock_guard lock(recordLock_);
    const std::int64_t w = static_cast<std::int64_t>(feed->Position());
    const std::int32_t d = MainVoicePosition();
    const std::int64_t c = d / 2;
    if (w > 0 && c > 0 && lastWaveIn_ > 0 && lastVoice_ > 0) {
        if (differenceNoted_ && !alignmentKept_) {
            alignment_ = static_cast<std::int32_t>(c - w);
            alignmentKept_ = true;
        }
        differenceNoted_ = true;
    }
    lastWaveIn_ = w;
    lastVoice_ = c;
    return d / 882 * 5;
}

std::uint16_t Engine::Export(std::string_view path, std::int32_t length) {
    if (!Initialised()) return status_;
    std::unique_lock stream(streamLock_);
    std::unique_lock mix(mixLock_);
    if (!path.empty() && length != 0) {
        exportFile_ = std::make_unique<AtomicFile>(std::string(path), SavePolicy::UserWork);
        exportLength_ = length;
        exportCount_ = 0;
        exportWritten_ = 0;
        exportPhase_ = 0;
        overlay_ = 0;
        stereoReady_ = 0;
        cleared_ = 0;
        outputMode_ = 1;
        if (!exportFile_->Open() || !exportFile_->Write(WavHeader(2, static_cast<std::uint32_t>(length))))
            exportFile_->Fail(EIO);
        return status_;
    }
    if (outputMode_ == 1 && exportFile_ != nullptr) {
        WriteExport();
        // The header tells what the file holds: a mix that ended short of
        // the length asked for (an export at a higher pitch is shorter than
        // its arrangement) is not padded out by a header that claims more.
        const std::uint32_t count =
            static_cast<std::uint32_t>(mode_ == 4 ? exportCount_ : std::min(exportLength_, exportCount_));
        exportFile_->WriteAt(0, WavHeader(2, count));
        exportFile_->Commit();
        exportFile_.reset();
        outputMode_ = 0;
        mix.unlock();
        stream.unlock();
        Stop();
    }
    outputMode_ = 0;
    return status_;
}

void Engine::WriteExport() {
    if (exportFile_ == nullptr) return;
    std::int32_t end = FinalLimit();
    // With a groove the file takes only what the groove has been laid over.
    if (GrooveOverlaid()) end = std::min(end, overlay_);
    // Outside engine mode 4 the header carries the length the host asked
    // for, so the file holds no more than that.
    const std::int64_t room = mode_ != 4 ? std::int64_t{exportLength_} - exportCount_ : INT64_MAX;
    // The mix is resampled as voice 1 plays it, so the file sounds at the
    // pitch the host heard; at 44100 Hz the step is 1 and the samples pass
    // unchanged.
    const std::uint32_t step = ExportStep(voiceFrequency_);
    const std::int64_t frames = std::max(end, 0) / 4;
    std::int64_t frame = exportWritten_ / 4;
    std::uint32_t phase = exportPhase_;
    auto sample = [&](std::int64_t f, int channel) {
        return std::int64_t{ring_[static_cast<std::size_t>(((f * 4) % ringBytes_) / 2 + channel)]};
    };
    std::string bytes;
    // The next frame is needed only when it is weighed in.
    while (frame < frames && (phase == 0 || frame + 1 < frames) &&
           static_cast<std::int64_t>(bytes.size()) + 2 <= room) {
        // A length the host gave in half frames ends on a left sample.
        for (int channel = 0; channel < 2 && static_cast<std::int64_t>(bytes.size()) + 2 <= room; ++channel) {
            const std::int64_t s0 = sample(frame, channel);
            const std::int64_t s1 = phase == 0 ? 0 : sample(frame + 1, channel);
            const auto v = static_cast<std::uint16_t>(
                static_cast<std::int16_t>((s1 * phase + s0 * (std::int64_t{0x10000} - phase)) >> 16));
            bytes.push_back(static_cast<char>(v & 0xFF));
            bytes.push_back(static_cast<char>(v >> 8));
        }
        const std::uint64_t next = std::uint64_t{phase} + step;
        frame += static_cast<std::int64_t>(next >> 16);
        phase = static_cast<std::uint32_t>(next & 0xFFFF);
    }
    if (bytes.empty()) return;
    exportFile_->Write(bytes);
    exportCount_ += static_cast<std::int32_t>(bytes.size());
    exportWritten_ = static_cast<std::int32_t>(frame * 4);
    exportPhase_ = phase;
}

}  // namespace kv::legacy
