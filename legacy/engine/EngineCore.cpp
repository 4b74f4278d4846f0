// The engine's life cycle: initialisation and its sizes, the temporary files
// and the data folder, the worker thread and the stop and start hand-off.
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "legacy/codec/ZrkCodec.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/SoundCaptureFeed.h"
#include "legacy/engine/SoundMixerLines.h"
#include "platform/sound/CaptureDevice.h"
#include "platform/sound/SoundOutput.h"

namespace kv::legacy {

namespace {

constexpr int kQueueBytes = 7920;  // the part queue in front of each track buffer
constexpr int kTrackSlack = 32;
constexpr int kWholeFileMargin = 4000;
constexpr int kRingSlackBytes = 512;
constexpr int kWorkerCycleMs = 10;
constexpr int kStopPolls = 21;
constexpr int kStartPolls = 61;
constexpr int kTempChars = 250;
constexpr std::int64_t kRecordFolderRoomMb = 35;
constexpr std::int64_t kTempFolderLowMb = 26;
constexpr std::int64_t kTempFolderGapMb = 50;

// Counts the blocks open to unprivileged users. A path that can't be queried counts as 0 MB, so a
// data folder that fails here is not chosen for recordings.
std::int64_t StatvfsFreeMegabytes(const std::filesystem::path& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return 0;
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize) / 1048576;
}

std::filesystem::path UserCache() {
    // Only an absolute XDG_CACHE_HOME counts; a relative or empty one falls through to HOME.
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x != nullptr && x[0] == '/') return x;
    if (const char* h = std::getenv("HOME"); h != nullptr && h[0] != '\0') return std::filesystem::path(h) / ".cache";
    return std::filesystem::temp_directory_path();
}

}  // namespace

EngineEnvironment DefaultEngineEnvironment() {
    EngineEnvironment env;
    env.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    env.nowMs = [] {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    env.freeMegabytes = StatvfsFreeMegabytes;
    env.cacheFolder = UserCache() / "Vimba50";
    env.defaultDevice = true;
    // The sound card's input and mixer live as long as the process: the one
    // engine of the library outlives every host call.
    static SoundCaptureFeed capture(kv::sound::DefaultCaptureDevice());
    env.capture = &capture;
    static const std::unique_ptr<SoundMixerLines> mixer = [] {
        std::unique_ptr<kv::sound::MixerDevice> device = kv::sound::OpenAlsaMixer();
        return device != nullptr ? std::make_unique<SoundMixerLines>(std::move(device)) : nullptr;
    }();
    env.mixer = mixer.get();
    return env;
}

Engine::Engine(EngineEnvironment env) : env_(std::move(env)) {
    if (!env_.sleep) env_.sleep = [](int) {};
    // With 0 MB reported everywhere, ChooseRecordFolder leaves the takes in the temporary folder.
    if (!env_.freeMegabytes) env_.freeMegabytes = [](const std::filesystem::path&) { return std::int64_t{0}; };
}

Engine::~Engine() { End(); }

std::int32_t Engine::SetType(std::int32_t value) {
    // Values below 100 set the mode and refresh the note lengths; 200 to 299 set the tempo class,
    // so 203 means class 3. The class alone leaves notes_ as it was until a mode is set or Init
    // runs, so send the class first.
    if (value < 100) {
        mode_ = value;
        notes_ = NoteLengthsFor(tempoClass_);
    } else if (value >= 200 && value < 300) {
        tempoClass_ = value - 200;
    }
    return 1;
}

std::uint16_t Engine::Init() {
    for (auto& p : params_) p = 0;
    params_[19] = 32767;  // the full scale of the effect values
    readBack_.fill(0);
    PrepareEngine();
    if (!AllocateBuffers()) return status_;
    if (!workerRunning_) StartWorker();
    return status_;
}

void Engine::PrepareEngine() {
    trackCount_ = TrackCountFor(tempoClass_);
    notes_ = NoteLengthsFor(tempoClass_);
    outputMode_ = 0;
    dataFolder_.clear();
    ringBytes_ = OutputRingBytesFor(tempoClass_);
    regionBytes_ = (mode_ == 3 || mode_ == 4) ? 104456 : 147456;
    // What a track buffer holds after the queue and slack, less a margin: 147456 - 7920 - 32 -
    // 4000 = 135504 bytes, or 92504 in modes 3 and 4.
    wholeFileLimit_ = regionBytes_ - kQueueBytes - kTrackSlack - kWholeFileMargin;
    if (tempFolder_.empty()) MakeTempFolder();
    voicePan_.fill(0);
    voiceVolume_.fill(0);
    voiceVolume_[7] = -600;
}

void Engine::MakeTempFolder() {
    // A private folder of our own: nobody else can put a file, or a link, where
    // the engine writes its takes and work files.
    std::error_code ec;
    std::filesystem::create_directories(env_.cacheFolder, ec);
    std::string pattern = (env_.cacheFolder / "zrk-XXXXXX").string();
    // When the path is too long or mkdtemp fails, tempFolder_ stays empty and TempPath answers an
    // empty string for types that were not moved.
    if (pattern.size() > kTempChars) return;
    if (::mkdtemp(pattern.data()) == nullptr) return;
    tempFolder_ = pattern;
}

std::string Engine::TempPath(int type) const {
    if (type == 0 && !movedPaths_[0].empty()) return movedPaths_[0];
    if (type == 1 && !movedPaths_[1].empty()) return movedPaths_[1];
    if (type == 20 && !movedPaths_[2].empty()) return movedPaths_[2];
    if (tempFolder_.empty()) return {};
    // Type 0 becomes 'a', the instruments' types 3 to 18 become 'd' to 's', and 25 becomes 'z'.
    // Type 20 takes '0' instead of its letter.
    const char letter = type == 20 ? '0' : static_cast<char>(97 + type);
    std::string name = "zrk32p";
    name += letter;
    name += ".tmp";
    return (tempFolder_ / name).string();
}

bool Engine::AllocateBuffers() {
    if (state_ == kEngineReady) return true;
    // Set before the allocation and cleared only after it succeeds, so a failed Init returns with
    // this bit in its status.
    status_ |= kStatusNoBuffers;
    try {
        ring_.assign(static_cast<std::size_t>(ringBytes_ + kRingSlackBytes) / 2, 0);
        tracks_.assign(kTrackRecords, Track{});
        const std::size_t capacity = static_cast<std::size_t>(regionBytes_ - kQueueBytes - kTrackSlack);
        for (Track& t : tracks_) t.buffer.assign(capacity + kTrackSlack, 0);
    } catch (const std::bad_alloc&) {
        ring_ = {};
        tracks_ = {};
        return false;
    }
    status_ &= static_cast<std::uint16_t>(~kStatusNoBuffers);
    ResetTracks();
    // ResetTracks carries pan codes over, so a newly allocated engine has to centre them itself.
    for (Track& t : tracks_) t.panCode = 0;
    state_ = kEngineReady;
    return true;
}

// Puts each track back to its defaults but keeps its pan code, part level and buffer. The file is
// closed before the assignment overwrites the fields, and the buffer is moved out and back so that
// a stop needs no new allocation.
void Engine::ResetTracks() {
    for (Track& t : tracks_) {
        const std::int16_t pan = t.panCode;
        const std::int32_t partLevel = t.partLevel;
        CloseTrackFile(t);
        std::vector<std::uint8_t> buffer = std::move(t.buffer);
        t = Track{};
        t.buffer = std::move(buffer);
        t.panCode = pan;
        t.partLevel = partLevel;
        // Every pattern starts terminated, so a code that plays a pattern the
        // stream never defined plays nothing; pattern 0 holds five zero steps.
        for (PatternTable* p : {&t.patternsA, &t.patternsB}) {
            p->fill(kPatternEnd);
            for (int i = 0; i < 5; ++i) (*p)[static_cast<std::size_t>(i)] = 0;
        }
    }
    const ZrkTables& tables = ZrkBuildTables();
    for (int i = 0; i < 256; ++i)
        steps_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(2 * tables.delta[static_cast<std::size_t>(i)]);
}

void Engine::FreeBuffers() {
    for (Track& t : tracks_) CloseTrackFile(t);
    ring_ = {};
    tracks_ = {};
    state_ = 0;
}

void Engine::StartWorker() {
    if (env_.device == nullptr && env_.defaultDevice) env_.device = &kv::sound::DefaultSoundDevice();
    // A mixer without a device is kept if one exists; with a device a new one is built on it.
    if (env_.device != nullptr || voices_ == nullptr) voices_ = std::make_unique<VoiceMixer>(env_.device);
    if (!voices_->OutputOpen()) status_ |= kStatusNoOutput;
    quit_ = false;
    // Set even when no thread is started, so a second Init doesn't replace the voices of an engine
    // whose cycles are run by hand.
    workerRunning_ = true;
    if (env_.startWorker) worker_ = std::thread([this] { WorkerLoop(); });
}

void Engine::StopWorker() {
    {
        // The flag changes under the mutex so that the worker can't miss the wake-up between
        // testing quit_ and going to sleep.
        std::lock_guard lock(wakeMutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // Every wait of the worker is bounded and wakes on quit, so joining ends.
    if (worker_.joinable()) worker_.join();
    workerRunning_ = false;
    // The voices go only after the join, when no worker cycle can still be feeding them.
    CloseAllVoices();
    voices_.reset();
}

void Engine::WorkerLoop() {
    for (;;) {
        {
            std::unique_lock lock(wakeMutex_);
            // True means quit; a timeout gives false and runs the next cycle, outside the mutex.
            if (wake_.wait_for(lock, std::chrono::milliseconds(kWorkerCycleMs), [this] { return quit_.load(); }))
                return;
        }
        RunCycle();
    }
}

void Engine::RunCycle() {
    if (quit_) return;
    try {
        StreamStep();
        // Parameter 50 gates the mix; StopPlaybackWork sets it back to 0.
        if (params_[50] == 1) MixStep();
        FeedVoices();
        if (pending_ == 1) {
            StopPlaybackWork();
            // Cleared only after the work is done, because the host polls pending_ to learn that
            // its command was carried out. If the work throws, the command stays pending and the
            // next cycle tries it again.
            pending_ = 0;
        } else if (pending_ == 2) {
            StartPlaybackWork(startArgument_);
            pending_ = 0;
        }
    } catch (...) {
        // A cycle that failed is abandoned; the next one runs.
    }
}

// Only signals the worker to leave; joining it and freeing the buffers is left to End.
std::int32_t Engine::Exit() {
    {
        std::lock_guard lock(wakeMutex_);
        quit_ = true;
    }
    wake_.notify_all();
    return 1;
}

void Engine::WaitForCommandTaken(std::int32_t command) {
    // Bounds the host's wait to about 210 ms for a stop and 610 ms for a start. After that the
    // call returns although the command may still be pending.
    const int polls = command == 1 ? kStopPolls : kStartPolls;
    for (int i = 0; i < polls && pending_ != 0 && !quit_; ++i) env_.sleep(kWorkerCycleMs);
}

std::int32_t Engine::Stop() {
    if (!Initialised()) return 1;
    pending_ = 1;
    WaitForCommandTaken(1);
    return 1;
}

std::uint16_t Engine::Start(std::int32_t renderLimit) {
    if (!Initialised()) return status_;
    // Stored before pending_, since the worker reads the argument as soon as it sees command 2.
    startArgument_ = renderLimit;
    pending_ = 2;
    WaitForCommandTaken(2);
    return status_;
}

void Engine::StreamStep() {
    if (!Initialised()) {
        env_.sleep(40);
        return;
    }
    if (!playing_) {
        env_.sleep(6);
        return;
    }
    {
        std::lock_guard lock(streamLock_);
        if (!StartNextPart()) ReadTrackData(0);
    }
    if (started_ && !Exporting()) {
        // Reads more the closer the mix is to running dry: a lead of 400000 over the clock passes
        // the first two marks and reads for the last two, while a lead under 150000 reads for all
        // four if it doesn't grow meanwhile. The lock is taken anew for each mark, so host calls
        // can get in between.
        for (std::int32_t ahead : {150000, 350000, 550000, 800000}) {
            std::lock_guard lock(streamLock_);
            if (stereoReady_ < clock_ + ahead) ReadTrackData(0);
        }
    }
}

void Engine::StartPlaybackWork(std::int32_t limit) {
    if (!Initialised()) return;
    // Stream lock first, then mix lock, as in StopPlaybackWork; the opposite order could deadlock
    // against a part start that renders its seek.
    std::lock_guard stream(streamLock_);
    std::lock_guard mix(mixLock_);
    // Counters and track states are reset only when no limit was in force. A start during a
    // running render just replaces the limit and keeps the mix position.
    if (renderLimit_ <= 0 && limit > 0) {
        lateParts_ = 0;
        status_ &= static_cast<std::uint16_t>(~kStatusFellBehind);
        cleared_ = 0;
        stereoReady_ = 0;
        exportWritten_ = 0;
        exportPhase_ = 0;
        overlay_ = 0;
        for (Track& t : tracks_) t.state = Idle;
    }
    renderLimit_ = limit;
    // Starts parts until none is left to start, before playing_ lets StreamStep read data.
    while (StartNextPart()) {
    }
    playing_ = true;
}

void Engine::StopPlaybackWork() {
    if (!Initialised()) return;
    std::lock_guard stream(streamLock_);
    std::lock_guard mix(mixLock_);
    params_[50] = 0;
    playing_ = false;
    started_ = false;
    playStatus_ = 0;
    simulation_ = false;
    renderLimit_ = 0;
    cleared_ = 0;
    stereoReady_ = 0;
    clock_ = 0;
    clockMs_ = 0;
    for (Track& t : tracks_) {
        CloseTrackFile(t);
        t.queueRead = t.queueWrite = 0;
        t.state = Idle;
    }
    std::fill(ring_.begin(), ring_.end(), std::int16_t{0});
    CloseMainVoice();
    // Runs last, as it rebuilds the tracks from their defaults; pans and part levels survive the
    // stop.
    ResetTracks();
}

std::uint16_t Engine::End() {
    if (!Initialised()) return status_;
    Stop();
    // The worker must have ended before FreeBuffers empties the ring and tracks it works on.
    // FreeBuffers also clears state_, so a second End, such as the destructor's, returns at once.
    StopWorker();
    // A recording the host never finished is kept, not lost with the engine.
    FinishRecordVoice();
    // Without a worker a stop still pending is carried out here.
    if (pending_ == 1) {
        StopPlaybackWork();
        pending_ = 0;
    }
    FreeBuffers();
    RemoveTempFiles();
    return status_;
}

void Engine::RemoveTempFiles() {
    std::error_code ec;
    // TempPath gives the moved paths, so takes of types 0 and 1 are deleted from the data folder
    // too.
    for (int type : {0, 1, 2, 25}) std::filesystem::remove(TempPath(type), ec);
    for (int i = 0; i < kInstruments; ++i) std::filesystem::remove(InstrumentPath(i), ec);
    // The host's work file (type 20) is kept when it lives in the data folder;
    // the private folder goes when nothing is left in it.
    if (!tempFolder_.empty() && std::filesystem::path(TempPath(20)).parent_path() == tempFolder_)
        std::filesystem::remove(TempPath(20), ec);
    // Removing a folder fails while it still holds files; tempFolder_ then keeps its path and a
    // later Init uses the same folder.
    if (!tempFolder_.empty() && std::filesystem::remove(tempFolder_, ec)) tempFolder_.clear();
}

std::int32_t Engine::SetDataFolder(std::string_view folder) {
    dataFolder_ = std::string(folder);
    ChooseRecordFolder();
    return 0;
}

void Engine::ChooseRecordFolder() {
    std::filesystem::path recordDrive = tempFolder_;
    if (!recordFolderChosen_ && !dataFolder_.empty()) {
        // The choice is made once, for the first data folder that isn't empty; later calls only
        // recompute the limit.
        recordFolderChosen_ = true;
        const std::int64_t dataFree = env_.freeMegabytes(dataFolder_);
        const std::int64_t tempFree = env_.freeMegabytes(tempFolder_);
        // The data folder needs over 35 MB free, and the temporary one must be under 26 MB or more
        // than 50 MB behind. With 200 MB free for data, 100 MB of temporary room moves the files
        // and 160 MB doesn't.
        if (dataFree > kRecordFolderRoomMb && (tempFree < kTempFolderLowMb || tempFree < dataFree - kTempFolderGapMb)) {
            const std::filesystem::path data(dataFolder_);
            movedPaths_ = {(data / "zrk01.tmp").string(), (data / "zrk02.tmp").string(), (data / "zrk03.tmp").string()};
            recordDrive = data;
        }
    } else if (!movedPaths_[0].empty()) {
        recordDrive = std::filesystem::path(movedPaths_[0]).parent_path();
    }
    // Measured on the drive the takes really go to, whether chosen now or by an earlier call.
    recordLimit_ = RecordLimitBytes(env_.freeMegabytes(recordDrive));
}

}  // namespace kv::legacy
