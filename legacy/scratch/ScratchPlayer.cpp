/*
 * Plays a mono source at a changing speed by rendering short blocks into a looping ring just ahead
 * of the mixer's write cursor. Positions are kept as byte offsets that grow across ring wraps and
 * are reduced to ring offsets only when samples are stored. Loading starts the voice through a
 * command that the worker cycle takes; after that each Transfer estimates where to write, rewinds
 * to a traced state or goes on, and renders. The cycle copies finished output from a second ring
 * to the record file. One lock guards the shared state, and waits for the worker must happen
 * without it.
 */
#include "legacy/scratch/ScratchPlayer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>

#include "common/MappedFile.h"
#include "legacy/engine/VoiceGain.h"
#include "legacy/engine/WavHeader.h"
#include "platform/sound/SoundOutput.h"

namespace kv::legacy {

namespace {

constexpr std::uint32_t kFirstSampleByte = 46;
constexpr std::uint32_t kHeaderBytes = 44;
constexpr int kCyclePollMs = 10;
// Polls are 10 ms apart, so a stop waits about 1.7 s at most and a start about 4.7 s.
constexpr int kStopPolls = 171;
constexpr int kStartPolls = 471;
constexpr int kWorkerRestMs = 6;
constexpr int kIdleRestMs = 100;
constexpr std::uint32_t kWrapBackBytes = 28000;
constexpr std::uint32_t kMarginFrom = 9000;
constexpr std::uint32_t kMarginGapLimit = 40000;
constexpr std::uint32_t kMarginGapWide = 4500;
constexpr std::uint32_t kMarginWide = 9000;
constexpr std::uint32_t kMarginNarrow = 1000;
// Must stay below the 8192 bytes of a render, since only those have traced states to go back to.
constexpr std::int64_t kRestartWithin = 8129;
constexpr std::uint32_t kFlowStepBytes = 1764;
constexpr std::uint32_t kTraceBytes = 2 * kTraceEvery;
constexpr int kFeederBlockFrames = 256;

std::int64_t RoundDown32(std::int64_t v) { return v & ~std::int64_t{31}; }

// Up to 9 is full volume and from 30000 a fixed -4000. Between them the value falls in a line, cut
// towards zero: 100 gives -4, 29999 gives -1310.
int FaderVolume(std::int32_t fader) {
    if (fader <= 9) return 0;
    if (fader > 29999) return -4000;
    return static_cast<int>(static_cast<std::int64_t>(fader) * -10000 / 228900);
}

}  // namespace

ScratchPlayer::ScratchPlayer(ScratchEnvironment env) : env_(std::move(env)) {
    // Empty callbacks are replaced, so the other methods call them without a test. Without a clock
    // every log entry gets time 0.
    if (!env_.sleep) env_.sleep = [](int) {};
    if (!env_.nowMs) env_.nowMs = [] { return std::uint32_t{0}; };
}

ScratchPlayer::~ScratchPlayer() { End(); }

// Does nothing but answer 1 when already initialised, which lets Load call it each time.
std::uint16_t ScratchPlayer::Init() {
    std::lock_guard hold(lock_);
    if (state_ == kScratchReady) return 1;
    for (int i = 0; i < kParams; ++i) {
        // These three parameters keep their values when the player is initialised again after End.
        if (i != 49 && i != 62 && i != 63) p_[static_cast<std::size_t>(i)] = 0;
    }
    MakeTempFiles();
    trace_.reserve(kRenderBytes / kTraceBytes + 1);
    flow_.clear();
    // Room for the full log of 30000 entries, so adding to it during a Transfer doesn't allocate.
    flow_.reserve(kFlowLogBytes / sizeof(FlowEntry));
    state_ = kScratchReady;
    status_ &= static_cast<std::uint16_t>(~0x01);
    quit_ = false;
    // Assigning to a thread that is still joinable would end the process, hence the test.
    if (env_.startWorker && !worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
    return status_;
}

// The order matters: Stop needs the worker alive to take its command, and the log must be written
// before it is cleared.
std::uint16_t ScratchPlayer::End() {
    if (state_ != kScratchReady) return status_;
    Stop();
    WriteFlow();
    SoundOff();
    {
        std::lock_guard wake(wakeLock_);
        // Set under the wake lock, so the change can't fall between the worker's test and its
        // wait.
        quit_ = true;
    }
    wake_.notify_all();
    // The worker only waits on the wake condition: it always comes back.
    if (worker_.joinable()) worker_.join();
    // Taken only after the join: the worker's cycle needs this lock, and holding it while joining
    // could block both threads for good.
    std::lock_guard hold(lock_);
    trace_.clear();
    flow_.clear();
    state_ = 0;
    status_ |= 0x01;
    DeleteTempFiles();
    return status_;
}

void ScratchPlayer::MakeTempFiles() {
    if (tempFolder_.empty()) {
        // A private folder: nobody else can put a file, or a link, where the
        // player's temporary files go.
        std::error_code ec;
        std::filesystem::create_directories(env_.cacheFolder, ec);
        std::string pattern = (env_.cacheFolder / "zrkha-XXXXXX").string();
        // mkdtemp fills in the X's in the string itself. On failure the file names stay empty, and
        // so does what TempPath answers.
        if (::mkdtemp(pattern.data()) == nullptr) return;
        tempFolder_ = pattern;
    }
    const char* names[] = {"zrk32jc.tmp", "zrk32jd.tmp"};
    for (std::size_t i = 0; i < tempFiles_.size(); ++i) {
        tempFiles_[i] = (tempFolder_ / names[i]).string();
        // O_EXCL makes the open fail if the name already exists. The descriptor is closed at once,
        // as only the empty file is wanted.
        const int fd = ::open(tempFiles_[i].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) ::close(fd);
    }
}

void ScratchPlayer::DeleteTempFiles() {
    for (const std::string& f : tempFiles_) {
        if (!f.empty()) ::unlink(f.c_str());
    }
    if (!tempFolder_.empty()) {
        std::error_code ec;
        // remove takes only an empty folder, so the files go first. Clearing the name makes the
        // next Init create a new folder.
        std::filesystem::remove(tempFolder_, ec);
        tempFolder_.clear();
    }
    tempFiles_ = {};
}

std::string ScratchPlayer::TempPath(int type) const {
    std::lock_guard hold(lock_);
    if (type < 0 || type > 1) return {};
    return tempFiles_[static_cast<std::size_t>(type)];
}

// The caller holds the lock. Mixer and voice are made separately because a stop command closes the
// voice but keeps the mixer. Bit 0x02 of the status word is set while either is unavailable.
bool ScratchPlayer::SetUpOutput() {
    if (mixer_ == nullptr) {
        kv::sound::SoundDevice* device = env_.device;
        if (device == nullptr && env_.defaultDevice) device = &kv::sound::DefaultSoundDevice();
        // Short blocks: the feeder reads the ring a few milliseconds at a time,
        // so what Transfer renders just ahead of it is heard soon after.
        mixer_ = std::make_unique<VoiceMixer>(device, kFeederBlockFrames);
    }
    if (!mixer_->OutputOpen()) {
        status_ |= 0x02;
        return false;
    }
    if (!voiceMade_) {
        if (!mixer_->Create(kVoice, 1, kRingBytes)) {
            status_ |= 0x02;
            return false;
        }
        mixer_->SetVolume(kVoice, volume_);
        voiceMade_ = true;
    }
    status_ &= static_cast<std::uint16_t>(~0x02);
    return true;
}

// Call it without the lock, or the worker can't run the cycle that clears the command. There is
// one slot, so a new command replaces one not yet taken; when the polls run out, the command stays
// pending.
std::uint16_t ScratchPlayer::HandOff(int command, int polls) {
    pending_ = command;
    wake_.notify_all();
    for (int i = 0; i < polls && pending_ != 0; ++i) {
        // A worker not (or no longer) running takes nothing; without a worker
        // at all the caller's sleep runs the cycles.
        if (env_.startWorker && !worker_.joinable()) break;
        env_.sleep(kCyclePollMs);
    }
    return status_;
}

std::uint16_t ScratchPlayer::Start() {
    {
        std::lock_guard hold(lock_);
        p_[kCleared] = 0;
        // The voice has to exist before the command is handed over, because the cycle only plays a
        // voice already made.
        if (state_ == kScratchReady) SetUpOutput();
    }
    return HandOff(2, kStartPolls);
}

// Silences the voice at once, then has the cycle drop the source and close the voice. Playing
// again therefore takes a new Load, not just Start.
std::int32_t ScratchPlayer::Stop() {
    {
        std::lock_guard hold(lock_);
        p_[kCleared] = 0;
        StopVoice();
        ResetEstimate();
    }
    HandOff(1, kStopPolls);
    return 1;
}

// The caller holds the lock. Any open recording ends here too. While started_ stays set, the next
// cycle plays the voice again.
void ScratchPlayer::StopVoice() {
    if (mixer_ != nullptr && voiceMade_) mixer_->Stop(kVoice);
    playing_ = false;
    FinishRecording();
}

void ScratchPlayer::ResetEstimate() {
    wraps_ = 0;
    lastWrite_ = 0;
    margin_ = kMarginNarrow;
    target_ = 0;
    // The old trace belongs to offsets counted before the reset, so the next Transfer must not
    // rewind into it.
    rendered_ = false;
    firstAfterStart_ = true;
}

void ScratchPlayer::StopWork() {
    source_.clear();
    loaded_ = false;
    p_[kMute] = 1;
    voice_.gain = 0;
    voice_.muted = true;
    voice_.mode = FadeMode::Silent;
    started_ = false;
    StopVoice();
    if (mixer_ != nullptr && voiceMade_) {
        mixer_->Close(kVoice);
        voiceMade_ = false;
    }
}

int ScratchPlayer::RunCycle() {
    std::lock_guard hold(lock_);
    int rest = kWorkerRestMs;
    // Runs ahead of the command, so output already rendered is saved before a stop.
    if (p_[kRecording] == 1) RecordStep();
    // The command first: a start handed over is played in the same cycle.
    const int command = pending_.load();
    if (command == 1) {
        StopWork();
    } else if (command == 2) {
        started_ = true;
        firstAfterStart_ = true;
    }
    // This is what ends the wait in HandOff, so it comes after the command has been carried out.
    if (command != 0) pending_ = 0;
    if (p_[kHoldVoice] == 0) {
        if (started_ && state_ == kScratchReady && !playing_) {
            if (mixer_ != nullptr && voiceMade_) {
                // Also the way back for a voice halted by StopWave: it loops from the ring's start
                // again.
                mixer_->SetPlayCursor(kVoice, 0);
                mixer_->SetVolume(kVoice, volume_);
                mixer_->Play(kVoice, true);
                playing_ = true;
            }
        } else if (!started_) {
            // Nothing to play, so the rest grows from 6 to 106 ms; a new command still wakes the
            // worker early.
            rest += kIdleRestMs;
        }
    }
    return rest;
}

void ScratchPlayer::WorkerLoop() {
    for (;;) {
        int rest = 0;
        try {
            rest = RunCycle();
        } catch (...) {
            // An exception leaving the thread would end the process, so the cycle is given up and
            // tried again after the usual rest.
            rest = kWorkerRestMs;
        }
        std::unique_lock wake(wakeLock_);
        if (quit_) return;
        // The player's lock is free during this wait. The time limit keeps recording steps coming
        // even when no command arrives.
        wake_.wait_for(wake, std::chrono::milliseconds(rest), [this] { return quit_ || pending_ != 0; });
        if (quit_) return;
    }
}

std::int32_t ScratchPlayer::Load(const std::string& path, std::int32_t startByte, std::int32_t fader) {
    Init();
    Stop();
    {
        std::lock_guard hold(lock_);
        p_[kLoadMark] = 0;
        // Must follow Stop, whose command sets the mute to 1.
        p_[kMute] = 0;
    }
    Start();
    std::lock_guard hold(lock_);
    volume_ = FaderVolume(fader);
    if (mixer_ != nullptr && voiceMade_) mixer_->SetVolume(kVoice, volume_);
    source_.clear();
    loaded_ = false;
    kv::MappedFile file;
    // On failure the voice is already running but nothing is loaded, and Transfer answers 0.
    if (!file.OpenRead(path)) return 0;
    const std::size_t size = file.Size();
    // Two samples after the header at least: the first one played is the
    // second of the file, and it needs a neighbour to be interpolated with.
    if (size < kHeaderBytes + 4) return 0;
    // The answer counts from byte 44, while the source starts one sample later. A file of 50 bytes
    // answers 6 and keeps 2 samples; a file of 49 answers 4 and keeps 1, the odd byte dropped.
    const std::size_t playable = (size - kHeaderBytes) & ~std::size_t{1};
    const std::size_t count = (size - kFirstSampleByte - 2) / 2 + 1;
    source_.resize(count);
    std::memcpy(source_.data(), file.Data() + kFirstSampleByte, count * 2);
    loaded_ = true;
    voice_ = ScratchState{};
    voice_.muted = true;
    voice_.mode = FadeMode::Silent;
    // Bytes become a sample index on a 16-sample step: 100 is rounded to 96 and gives 48. Negative
    // starts become 0, and so does one at or past the end.
    const std::int64_t start = RoundDown32(std::max<std::int32_t>(startByte, 0)) / 2;
    voice_.position = start < static_cast<std::int64_t>(count) ? static_cast<std::uint32_t>(start) : 0;
    p_[kTargetSpeed] = 0;
    p_[kSpeedStep] = 0;
    rendered_ = false;
    return static_cast<std::int32_t>(std::min<std::size_t>(playable, 0x7FFFFFFF));
}

std::int32_t ScratchPlayer::StopWave() {
    std::lock_guard hold(lock_);
    source_.clear();
    loaded_ = false;
    StopVoice();
    // The worker starts a stopped voice again while the player is started:
    // it then plays silence, not the last render round and round.
    if (mixer_ != nullptr && voiceMade_) mixer_->WriteSilence(kVoice, 0, kRingBytes);
    rendered_ = false;
    voice_.speed = 0;
    return 0;
}

std::uint16_t ScratchPlayer::SetParam(int index, std::int32_t value) {
    // An index outside 0 to 98 is ignored. The parameters are atomic, so no lock is needed; a new
    // speed counts from the next render.
    if (index >= 0 && index < kParams) p_[static_cast<std::size_t>(index)] = value;
    return status_;
}

std::int32_t ScratchPlayer::Param(int index) const {
    if (index < 0 || index >= kParams) return 0;
    return p_[static_cast<std::size_t>(index)];
}

std::int32_t ScratchPlayer::Speed() const {
    std::lock_guard hold(lock_);
    return voice_.speed;
}

std::int64_t ScratchPlayer::RenderEnd() const {
    std::lock_guard hold(lock_);
    return renderEnd_;
}

std::vector<FlowEntry> ScratchPlayer::Flow() const {
    std::lock_guard hold(lock_);
    return flow_;
}

// Scaled to the last sample's index, so that sample answers the full scale: at position 250 of
// 1001 samples, a scale of 1000 gives 250. With fewer than two samples there is no span to divide
// by.
std::int32_t ScratchPlayer::Position(std::int32_t scale) const {
    std::lock_guard hold(lock_);
    const std::int64_t at = voice_.position;
    const std::int64_t span = source_.size() > 1 ? static_cast<std::int64_t>(source_.size()) - 1 : 0;
    if (span == 0) return static_cast<std::int32_t>(scale * at);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(scale) * at / span);
}

bool ScratchPlayer::EstimateTarget(std::int64_t& target) {
    const auto cursors = mixer_->GetCursors(kVoice);
    if (!cursors) return false;
    const std::uint32_t write = cursors->write;
    // Only a large step back is a wrap: from 219000 to 500 counts, from 5000 to 4900 doesn't.
    if (write + kWrapBackBytes < lastWrite_) ++wraps_;
    lastWrite_ = write;
    // Adding the ring size first keeps the unsigned difference from going below zero: write 100
    // and play 220000 give 350.
    const std::uint32_t gap = (write + kRingBytes - cursors->play) % kRingBytes;
    // Near the ring's start, or with an implausibly large gap, the last margin is kept.
    if (write > kMarginFrom && gap < kMarginGapLimit) margin_ = gap > kMarginGapWide ? kMarginWide : kMarginNarrow;
    // With one wrap, write 10000 and margin 1000 the sum is 231250, rounded down to 231232. The
    // maximum keeps the target from moving back when the cursor or margin does.
    target = std::max(target_, RoundDown32(wraps_ * kRingBytes + write + margin_));
    target_ = target;
    return true;
}

// Both rings use the same offset, so the recording finds each sample where the voice has it. A
// block crossing the end wraps: at offset 220224, sample 13 goes to index 0 of the 110125.
void ScratchPlayer::RenderInto(std::int64_t at, std::span<std::int16_t> out) {
    const ScratchControls controls{p_[kTargetSpeed], p_[kSpeedStep], p_[kMute] == 1};
    RenderScratch(source_, voice_, controls, out, trace_);
    const auto offset = static_cast<std::uint32_t>(at % kRingBytes);
    mixer_->Write(kVoice, offset,
                  std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size() * sizeof(std::int16_t)));
    if (!recordRing_.empty()) {
        const std::size_t frames = recordRing_.size();
        for (std::size_t i = 0; i < out.size(); ++i) recordRing_[(offset / 2 + i) % frames] = out[i];
    }
}

void ScratchPlayer::AppendFlow() {
    const std::uint32_t now = env_.nowMs() - flowStartMs_;
    // Steps at 0, 1764, 3528, 5292 and 7056 give up to five entries per render, all with the same
    // time. A full log takes no more.
    for (std::uint32_t b = 0; b < kRenderBytes; b += kFlowStepBytes) {
        if (flow_.size() >= kFlowLogBytes / sizeof(FlowEntry)) return;
        const std::size_t entry = b / kTraceBytes;
        if (entry >= trace_.size()) return;
        flow_.push_back({static_cast<std::int32_t>(now), static_cast<std::int32_t>(trace_[entry].position)});
    }
}

std::int32_t ScratchPlayer::Transfer() {
    std::lock_guard hold(lock_);
    try {
        if (!loaded_) return 0;
        if (mixer_ == nullptr || !voiceMade_ || !playing_) return voice_.speed;
        if (!flowClockRunning_) {
            flowClockRunning_ = true;
            flowStartMs_ = env_.nowMs();
        }
        if (firstAfterStart_) {
            mixer_->SetPlayCursor(kVoice, 0);
            ResetEstimate();
            // Must come after ResetEstimate, which sets the flag again.
            firstAfterStart_ = false;
        }
        std::int64_t a = 0;
        if (!EstimateTarget(a)) return voice_.speed;
        const std::int64_t previousStart = renderStart_;
        if (rendered_ && a < previousStart + kRestartWithin) {
            // What lies ahead of the write cursor is rendered again from the
            // state the trace kept for its first byte, with the new target.
            a = std::max(a, previousStart);
            const auto entry = static_cast<std::size_t>((a - previousStart) / kTraceBytes);
            if (entry < trace_.size()) voice_ = trace_[entry];
        } else if (rendered_) {
            // Too far on for the trace: the render continues from where the last one ended, with
            // the voice state left as it was.
            a = renderEnd_;
        }
        renderStart_ = a;
        renderEnd_ = a + kRenderBytes;
        rendered_ = true;
        // Only now, since the rewind above still reads the old trace.
        trace_.clear();
        std::array<std::int16_t, kRenderBytes / 2> out{};
        // The first 2048 bytes reach the mixer before the other 6144 are computed.
        RenderInto(a, std::span(out).first(kFirstPartBytes / 2));
        RenderInto(a + kFirstPartBytes, std::span(out).subspan(kFirstPartBytes / 2));
        AppendFlow();
        return voice_.speed;
    } catch (...) {
        return 0;
    }
}

// An earlier recording is finished first. The header written here only holds the place, with the
// previous recording's length, until FinishRecording replaces it.
std::int32_t ScratchPlayer::Record(const std::string& path) {
    std::lock_guard hold(lock_);
    if (state_ != kScratchReady) return status_;
    FinishRecording();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return status_;
    recordFile_.reset(f);
    recordPath_ = path;
    const std::string header = WavHeader(1, lastRecordLength_);
    recordFailed_ = std::fwrite(header.data(), 1, header.size(), f) != header.size();
    recordRing_.assign(kRingBytes / 2, 0);
    // With nothing rendered yet, -1 makes the first record step begin at the first render's start.
    recordWritten_ = rendered_ ? renderStart_.load() : -1;
    recordCount_ = 0;
    return 1;
}

void ScratchPlayer::RecordStep() {
    if (recordFile_ == nullptr || recordRing_.empty() || recordFailed_) return;
    // Output past the newest render's start may still be rendered again with another speed, so it
    // isn't final and waits.
    const std::int64_t until = renderStart_;
    if (!rendered_) return;
    if (recordWritten_ < 0) recordWritten_ = until;
    // What the ring no longer holds is lost; the file goes on from what it has.
    recordWritten_ = std::max(recordWritten_, until - static_cast<std::int64_t>(kRingBytes));
    const std::size_t frames = recordRing_.size();
    while (recordWritten_ < until) {
        const std::size_t at = static_cast<std::size_t>(recordWritten_ / 2) % frames;
        // Stops at the ring's end: 300 samples from index 110000 are written as 125, then 175 from
        // index 0.
        const std::size_t n =
            std::min<std::size_t>(frames - at, static_cast<std::size_t>((until - recordWritten_) / 2));
        // Less than a whole sample left would otherwise keep the loop going for ever.
        if (n == 0) break;
        if (std::fwrite(recordRing_.data() + at, 2, n, recordFile_.get()) != n) {
            recordFailed_ = true;
            return;
        }
        recordWritten_ += static_cast<std::int64_t>(n) * 2;
        recordCount_ += static_cast<std::uint32_t>(n * 2);
    }
}

void ScratchPlayer::FinishRecording() {
    if (recordFile_ == nullptr) return;
    RecordStep();
    p_[kRecording] = 0;
    // Closing flushes the samples before the file is opened again by name; "r+b" then overwrites
    // the header and keeps the rest.
    recordFile_.reset();
    recordRing_.clear();
    recordRing_.shrink_to_fit();
    // The header is written last, with the length the file really holds.
    lastRecordLength_ = p_[kRecordHalf] == 1 ? recordCount_ / 2 : recordCount_;
    if (std::FILE* f = std::fopen(recordPath_.c_str(), "r+b")) {
        const std::string header = WavHeader(1, lastRecordLength_);
        std::fwrite(header.data(), 1, header.size(), f);
        std::fclose(f);
    }
}

bool ScratchPlayer::ReadFlow(const std::string& path) {
    std::lock_guard hold(lock_);
    kv::MappedFile file;
    // Cleared before the open, so a failed read leaves an empty log, not the old one.
    flow_.clear();
    if (!file.OpenRead(path)) return false;
    const std::size_t bytes = std::min<std::size_t>(file.Size(), kFlowReadBytes);
    // At most 17500 entries are read, and a partial one at the end is dropped: 20 bytes give 2.
    const std::size_t n = bytes / sizeof(FlowEntry);
    flow_.resize(n);
    std::memcpy(flow_.data(), file.Data(), n * sizeof(FlowEntry));
    return true;
}

// The log is copied under the lock and written without it, so slow storage doesn't hold up the
// worker.
bool ScratchPlayer::WriteFlow() {
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard hold(lock_);
        bytes.resize(flow_.size() * sizeof(FlowEntry));
        if (!bytes.empty()) std::memcpy(bytes.data(), flow_.data(), bytes.size());
    }
    std::error_code ec;
    std::filesystem::create_directories(env_.logFolder, ec);
    return kv::WriteFileReplacing(FlowFile().string(), bytes);
}

std::int32_t ScratchPlayer::SoundOff() {
    std::lock_guard hold(lock_);
    // Stopping needs the mixer, so it comes before the reset. The next Start builds mixer and
    // voice again.
    StopVoice();
    voiceMade_ = false;
    mixer_.reset();
    return 1;
}

}  // namespace kv::legacy
