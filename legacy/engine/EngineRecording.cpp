// Takes recorded from the capture feed into the record temporary file, and
// copied into the take aligned with what played; the system mixer levels.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/AtomicFile.h"
#include "common/ByteReader.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/WavHeader.h"

namespace kv::legacy {

namespace {

// Bytes asked for in one read of the input, which makes 3072 samples.
constexpr std::size_t kInputBuffer = 6144;
constexpr int kFinalBuffers = 60;
// Stands in the temporary file's header while the real length is unknown. WriteTake skips that
// header and writes one of its own.
constexpr std::uint32_t kPlaceholderLength = 2200000;
// A larger offset in either direction is not believed, and WriteTake uses 0 instead.
constexpr std::int32_t kMostAlignment = 160000;
constexpr std::size_t kSilenceBlock = 32768;
constexpr std::uint32_t kStepUnity = kPitchStepUnity;

// Repeats until all is written, since write may take only part of the data. On false, some of it
// may already be in the file.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::int32_t Engine::SetPitch(int pitch) {
    // Kept for voices created later as well; the loop below changes those that exist now.
    voiceFrequency_ = std::clamp(pitch + kPitchBase, VoiceMixer::kMinFrequency, VoiceMixer::kMaxFrequency);
    std::lock_guard lock(voiceLock_);
    if (voices_ != nullptr)
        for (int v = 1; v < VoiceMixer::kVoices; ++v)
            if (voices_->Created(v)) voices_->SetFrequency(v, voiceFrequency_);
    return 1;
}

// Finds out how the input can be used: 2 when it opens beside playback, 1 when playback has to
// give way or half duplex is set, 0 when it doesn't open at all. Opening is only a trial here and
// RecInit opens it for real.
std::int32_t Engine::RecTest(std::string_view takePath) {
    // Comes before the lock and before takePath_ changes, so that a take still running is written
    // to its old path.
    RecStop();
    std::lock_guard lock(recordLock_);
    takePath_ = std::string(takePath);
    recordPeak_ = 0;
    std::error_code ec;
    std::filesystem::remove(TempPath(0), ec);
    ChooseRecordFolder();
    CaptureFeed* feed = env_.capture;
    int result = 0;
    if ((feed != nullptr && feed->Open()) || halfDuplex_) {
        if (feed != nullptr) feed->Close();
        if (halfDuplex_) CloseMainVoice();
        result = halfDuplex_ ? 1 : 2;
    } else {
        // Playback switched off, the input tried once more.
        CloseMainVoice();
        if (feed != nullptr && feed->Open()) {
            feed->Close();
            result = 1;
        }
    }
    duplexResult_ = result;
    alignment_ = 0;
    alignmentKept_ = false;
    differenceNoted_ = false;
    return result;
}

// Only sets the flag; RecTest and RecInit act on it by closing voice 1.
std::uint16_t Engine::RecHalfDuplex() {
    halfDuplex_ = true;
    return status_;
}

// Opens the input for a take. kStatusRecordBuffers is set at the start and cleared only once the
// input is open, so an early return still reports the failure.
std::uint16_t Engine::RecInit() {
    if (!Initialised()) return status_;
    if (recording_) RecStop();
    std::lock_guard lock(recordLock_);
    recordPeak_ = 0;
    status_ &= static_cast<std::uint16_t>(~kStatusTakeIncomplete);
    status_ |= kStatusRecordBuffers;
    CaptureFeed* feed = env_.capture;
    bool open = feed != nullptr && feed->Open();
    if (!open) {
        // A second attempt. If it succeeds, the take runs with playback marked off; if it fails,
        // only half duplex goes on.
        open = feed != nullptr && feed->Open();
        if (!open && !halfDuplex_) return status_;
        playbackOff_ = true;
    }
    if (halfDuplex_) {
        CloseMainVoice();
        playbackOff_ = true;
    }
    inputOpen_ = open;
    recording_ = true;
    captureBuffer_.assign(kInputBuffer, 0);
    if (inputOpen_) status_ &= static_cast<std::uint16_t>(~kStatusRecordBuffers);
    return status_;
}

// Starts the input and creates the temporary file. Needs RecInit first, since without an open
// input CollectCapture gathers nothing.
std::uint16_t Engine::RecStart() {
    if (!Initialised()) return status_;
    std::lock_guard lock(recordLock_);
    if (inputOpen_) env_.capture->Start();
    const std::string path = TempPath(0);
    if (path.empty()) return status_;
    // An earlier recording is cut to nothing, and only the owner may read or write the file.
    recordFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (recordFd_ < 0) return status_;
    const std::string header = WavHeader(1, kPlaceholderLength);
    if (!WriteAll(recordFd_, reinterpret_cast<const std::uint8_t*>(header.data()), header.size()))
        status_ |= kStatusTakeIncomplete;
    // Counts sample bytes only, without the header.
    recordLength_ = 0;
    return status_;
}

// Moves input into the temporary file; the caller holds recordLock_. The timer's call reads until
// a buffer comes back less than full, a stop reads until the input is empty or 60 rounds are done.
void Engine::CollectCapture(bool everything) {
    if (!inputOpen_ || recordFd_ < 0) return;
    // At a stop the input gives what it still holds, 60 buffers at most.
    for (int round = 0; !everything || round < kFinalBuffers; ++round) {
        const std::size_t n = env_.capture->Read(captureBuffer_);
        if (n == 0) break;
        // Tested before the write, so the last block may pass the limit: at 10000, blocks of 6144
        // bring the length to 12288 before input is dropped.
        if (recordLength_ < recordLimit_) {
            if (!WriteAll(recordFd_, captureBuffer_.data(), n))
                status_ |= kStatusTakeIncomplete;
            else
                recordLength_ += static_cast<std::int64_t>(n);
            if (mode_ == 3 || mode_ == 4) {
                std::int32_t peak = 0;
                // Looks at every 8th sample, enough for a level display: 384 of the 3072 in a full
                // buffer.
                for (std::size_t i = 0; i + 1 < n; i += 16)
                    peak = std::max(peak, std::abs(int{kv::LeI16(&captureBuffer_[i])}));
                recordPeak_ = peak;
            }
        } else {
            // The record limit: the rest of the input is dropped.
            status_ |= kStatusTakeIncomplete;
            recordPeak_ = 0;
        }
        if (!everything && n < captureBuffer_.size()) break;
    }
}

std::uint16_t Engine::RecTimer() {
    std::lock_guard lock(recordLock_);
    if (Initialised()) CollectCapture(false);
    return status_;
}

// Ends a take, writes it and resets playback. Status is cleared first, so the bits returned stem
// from this stop.
std::uint16_t Engine::RecStop() {
    status_ = 0;
    if (!Initialised()) return status_;
    {
        std::lock_guard lock(recordLock_);
        if (inputOpen_) {
            env_.capture->Stop();
            // Between Stop and Close: the input has ended but can still hand over what it holds.
            CollectCapture(true);
            env_.capture->Close();
            inputOpen_ = false;
        }
        recording_ = false;
        if (recordFd_ >= 0) {
            ::close(recordFd_);
            recordFd_ = -1;
            WriteTake();
        }
        // Cleared only after WriteTake, which reads it to decide on the alignment. duplexArmed_
        // below waits for the same reason.
        playbackOff_ = false;
    }
    {
        // streamLock_ before mixLock_, with recordLock_ already released.
        std::lock_guard stream(streamLock_);
        std::lock_guard mix(mixLock_);
        ResetTracks();
    }
    duplexArmed_ = 0;
    Stop();
    return status_;
}

// Builds the take from the temporary file: aligned by added silence or a cut start, then resampled
// by the playback frequency.
void Engine::WriteTake() {
    const std::string temp = TempPath(0);
    std::vector<std::uint8_t> recorded;
    {
        const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            recorded.resize(static_cast<std::size_t>(st.st_size));
            std::size_t got = 0;
            while (got < recorded.size()) {
                const ssize_t n = ::pread(fd, recorded.data() + got, recorded.size() - got, static_cast<off_t>(got));
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            recorded.resize(got);
        }
        if (fd >= 0) ::close(fd);
    }
    std::error_code ec;
    // Removed as soon as it is in memory, even when there is no path for a take.
    std::filesystem::remove(temp, ec);
    if (takePath_.empty()) return;

    // Alignment only makes sense if something played alongside the recording.
    const bool duplex = duplexArmed_ >= 1 && !playbackOff_ && duplexResult_ >= 1;
    std::int64_t silence = 0;
    std::int64_t start = kWavHeaderBytes;
    if (duplex) {
        std::int64_t a = alignment_;
        if (std::abs(a) > kMostAlignment) a = 0;
        if (voiceFrequency_ > 0) a = a * voiceFrequency_ / VoiceMixer::kOutputRate;
        // Whole steps of 8 bytes: 10 becomes 8 bytes of silence, while -10 becomes -16 and cuts 16
        // bytes from the start.
        a = a >= 0 ? a / 8 * 8 : -((-a + 7) / 8 * 8);
        if (a > 0)
            silence = a;
        else
            start = kWavHeaderBytes - a;
    }
    AtomicFile take(takePath_, SavePolicy::UserWork);
    // The length is not known yet, so the header goes in with 0 and is overwritten at the end.
    if (!take.Open() || !take.Write(WavHeader(1, 0))) {
        status_ |= kStatusTakeIncomplete;
        return;
    }
    const std::string zeros(kSilenceBlock, '\0');
    // 70000 bytes of silence go out as 32768, 32768 and 4464.
    for (std::int64_t left = silence; left > 0; left -= static_cast<std::int64_t>(kSilenceBlock))
        take.Write(
            std::string_view(zeros).substr(0, static_cast<std::size_t>(std::min<std::int64_t>(left, kSilenceBlock))));
    const std::int64_t have = static_cast<std::int64_t>(recorded.size()) - start;
    // The lesser of what was counted and what the file holds after the cut; a cut longer than the
    // recording gives 0.
    const std::int64_t count = std::min<std::int64_t>(recordLength_, std::max<std::int64_t>(have, 0));
    std::int64_t written = 0;
    // Also keeps count - 4 from going negative below.
    if (count >= 16) {
        const std::uint32_t step = TakeStep(voiceFrequency_);
        std::string out;
        out.reserve(static_cast<std::size_t>(count * kStepUnity / step + 4));
        std::uint64_t phase = 0;  // 16.16 source position, in samples
        const std::uint8_t* src = recorded.data() + start;
        // Stops early enough for the pair s0 and s1: 16 bytes give 6, so the last pair read is
        // samples 5 and 6 of 8.
        const std::uint64_t last = static_cast<std::uint64_t>(count - 4) / 2;
        for (;;) {
            const std::uint64_t i = phase >> 16;
            if (i >= last) break;
            const std::int64_t p = static_cast<std::int64_t>(phase & 0xFFFF);
            const std::int64_t s0 = kv::LeI16(src + 2 * i);
            const std::int64_t s1 = kv::LeI16(src + 2 * i + 2);
            // Weights that sum to one: a copy at the playback's own rate is exact.
            const auto v = static_cast<std::int16_t>((s1 * p + s0 * (65536 - p)) >> 16);
            out.push_back(static_cast<char>(static_cast<std::uint16_t>(v) & 0xFF));
            out.push_back(static_cast<char>(static_cast<std::uint16_t>(v) >> 8));
            // With a step of 98304 the second output sample lies at 1.5, halfway between source
            // samples 1 and 2.
            phase += step;
        }
        take.Write(out);
        written = static_cast<std::int64_t>(out.size());
    }
    take.WriteAt(0, WavHeader(1, static_cast<std::uint32_t>(silence + written)));
    // The take counts as complete only if the commit succeeds.
    if (!take.Commit()) status_ |= kStatusTakeIncomplete;
}

// Not 0: the input's last peak; 0: what the wave player plays.
std::int32_t Engine::RecPeak(int selector) const { return selector != 0 ? recordPeak_.load() : wavePeak_.load(); }

// Scales 0 to 32768 onto the control's minimum plus maximum: with 0 and 65535, a level of 16384
// sets 32767. Negative levels count as 0.
std::int32_t Engine::SetInputLevel(int level) {
    if (env_.mixer == nullptr) return 0;
    auto control = env_.mixer->Read(MixerLines::Line::Microphone);
    if (!control || control->channels.empty()) return 0;
    const std::uint64_t value =
        (std::uint64_t{control->minimum} + control->maximum) * static_cast<std::uint64_t>(std::max(level, 0)) / 32768;
    control->channels.front() = static_cast<std::uint32_t>(value);
    // First and last channel get the same value; with one channel both are the same entry.
    control->channels.back() = static_cast<std::uint32_t>(value);
    env_.mixer->Write(MixerLines::Line::Microphone, control->channels);
    return 0;
}

namespace {

// The reverse of the scaling in SetInputLevel, from the mean of the first and last channel.
// Division rounds down, so 32767 of 65535 reads back as 16383. A range of 0 skips the division.
std::int32_t LevelOf(const MixerLines::Control& c) {
    const std::uint64_t mean = (std::uint64_t{c.channels.front()} + c.channels.back()) / 2;
    const std::uint64_t range = std::uint64_t{c.minimum} + c.maximum;
    return static_cast<std::int32_t>(range == 0 ? mean * 32768 : mean * 32768 / range);
}

}  // namespace

// Answers 1 without a mixer and full level, 32768, when the line can't be read.
std::int32_t Engine::GetInputLevel() {
    if (env_.mixer == nullptr) return 1;
    const auto control = env_.mixer->Read(MixerLines::Line::Microphone);
    if (!control || control->channels.empty()) return 32768;
    return LevelOf(*control);
}

// Prefers the system mixer's line and leaves the voices' own level alone when that exists.
std::int32_t Engine::SetOutputVolume(int level) {
    outputVolume_ = static_cast<std::uint32_t>(level);
    if (env_.mixer != nullptr) {
        auto control = env_.mixer->Read(MixerLines::Line::WaveOutput);
        if (control && !control->channels.empty()) {
            const std::uint64_t value = (std::uint64_t{control->minimum} + control->maximum) *
                                        static_cast<std::uint64_t>(std::max(level, 0)) / 32768;
            control->channels.front() = static_cast<std::uint32_t>(value);
            control->channels.back() = static_cast<std::uint32_t>(value);
            env_.mixer->Write(MixerLines::Line::WaveOutput, control->channels);
            return 0;
        }
    }
    // No mixer line: the voices' own output level stands in for it.
    outputVolume_ = SetOutputLevel(level);
    return 0;
}

std::int32_t Engine::GetOutputVolume() {
    if (env_.mixer == nullptr) return 1;
    const auto control = env_.mixer->Read(MixerLines::Line::WaveOutput);
    if (!control || control->channels.empty()) return 32768;
    const std::int32_t level = LevelOf(*control);
    // Takes over a level changed outside the engine.
    outputVolume_ = static_cast<std::uint32_t>(level);
    return level;
}

}  // namespace kv::legacy
