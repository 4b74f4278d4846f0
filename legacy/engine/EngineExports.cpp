/*
 * Gives a host plain C functions over one process-wide engine, and over process-wide bitmap slots,
 * a sorted text list and a cursor switch. A call typically runs through Guarded into the object
 * that holds the state, and the answer comes back as a bare integer. AInit has to come before
 * parts are queued, tracks panned or an export begun, because the engine ignores those calls until
 * it is initialised. The list is used in the order ASortInit, ASortIn for the texts, one of the
 * two sorts, then ASortOut. The P entries form a short player built from the A entries.
 */
#include "legacy/engine/EngineExports.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "kv/settings/UserFolders.h"
#include "legacy/engine/BitmapSlots.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/HostServices.h"
#include "legacy/engine/SortedList.h"
#include "legacy/engine/WaveLength.h"
#include "legacy/stretch/TimeStretcher.h"

namespace {

using kv::legacy::Engine;

// The buffer size AGetString assumes on the host's side, terminator included.
constexpr std::size_t kHostPathBytes = 260;

// Lets the unload hook ask whether an engine exists without calling TheEngine, which would make
// one. It is set after construction, so a constructor that throws leaves it false and the next
// call tries again.
std::atomic<bool> g_engineMade{false};

// One engine per process, made on first use.
Engine& TheEngine() {
    static Engine engine(kv::legacy::DefaultEngineEnvironment());
    g_engineMade = true;
    return engine;
}

// Separate from the engine, so bitmaps can be loaded before AInit.
kv::legacy::BitmapSlots& Bitmaps() {
    static kv::legacy::BitmapSlots slots;
    return slots;
}

kv::legacy::SortedList& Sorted() {
    static kv::legacy::SortedList list;
    return list;
}

constexpr std::int32_t kBuildNumber = 0x5A524B05;
// Turns the byte budget worked out in ASortInit into a number of entries.
constexpr std::size_t kSortSlotBytes = 128;
std::int32_t g_deviceClass = 0;
// The halftone brush's handle while it exists; the pattern itself is the
// drawing side's (rows alternating 0xAA and 0x55).
std::int32_t g_brush = 0;
// Starts at 1 because 0 in g_brush means that no brush exists.
std::int32_t g_nextBrush = 1;
std::intptr_t g_window = 0;

kv::legacy::CursorSwitch& Cursor() {
    static kv::legacy::CursorSwitch cursor;
    return cursor;
}

// Where the host's small files go: the data folder once the host set one,
// else the user's data folder.
std::filesystem::path HostFileFolder() {
    const std::string& data = TheEngine().DataFolder();
    if (!data.empty()) return data;
    const std::filesystem::path folder = kv::settings::UserDataFolder();
    std::string error;
    kv::settings::MakeUserFolder(folder, error);
    return folder;
}

// No failure crosses the library's boundary: a call that threw answers its
// neutral value.
template <class F>
std::int32_t Guarded(std::int32_t neutral, F f) {
    // The neutral value is chosen by each entry and is often also a normal answer, so a host
    // cannot tell from it that something was thrown. BWaveDauer, for example, falls back to the
    // size it was given.
    try {
        return f();
    } catch (...) {
        return neutral;
    }
}

}  // namespace

extern "C" {

std::int32_t AInit(std::intptr_t window) {
    g_window = window;
    return Guarded(1, [] { return std::int32_t{TheEngine().Init()}; });
}

// With an engine that is not initialised this only answers the status and leaves loaded bitmaps
// open; ACloseAll closes them in either case.
std::int32_t AEnd() {
    return Guarded(0, [] {
        if (!TheEngine().Initialised()) return std::int32_t{TheEngine().Status()};
        Bitmaps().CloseAll();
        return std::int32_t{TheEngine().End()};
    });
}

std::int32_t AExit() {
    return Guarded(1, [] { return TheEngine().Exit(); });
}

std::int32_t AStop() {
    return Guarded(1, [] { return TheEngine().Stop(); });
}

std::int32_t AStart(std::int32_t renderLimit) {
    return Guarded(0, [&] { return std::int32_t{TheEngine().Start(renderLimit)}; });
}

std::int32_t ATyp(std::int32_t value) {
    return Guarded(1, [&] { return TheEngine().SetType(value); });
}

std::int32_t AFenster(std::intptr_t window) {
    g_window = window;
    return 1;
}

std::int32_t ASetPfad(const char* folder) {
    if (folder == nullptr) return 0;
    return Guarded(0, [&] { return TheEngine().SetDataFolder(folder); });
}

// The caller's buffer must have room for the path and its terminator, up to 260 bytes. A longer
// path is cut to 259 characters, and the answer is 0 either way, so the cut is not reported. If
// the engine throws, the buffer is left as it was.
std::int32_t AGetString(char* dest, std::int32_t type) {
    if (dest == nullptr) return 0;
    return Guarded(0, [&] {
        const std::string path = TheEngine().TempPath(type);
        const std::size_t n = std::min(path.size(), kHostPathBytes - 1);
        std::memcpy(dest, path.data(), n);
        dest[n] = '\0';
        return std::int32_t{0};
    });
}

std::int32_t ABilder(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return 0;
}

std::int32_t ABildpos(std::int32_t) { return 0; }

// Answers 1 only when the track's queue is full. 0 means queued, but also a track out of range, an
// engine that is not initialised, or a throw. QueuePart rounds start, seek and length down to
// multiples of 4, whole 16-bit stereo frames: start 1003 with length 4099 becomes start 1000 and
// end 1000 + 4096 = 5096. A length below 4 leaves the part without an end.
std::int32_t APlay(std::int32_t identifier, std::int32_t sharedHandle, std::int32_t secondHandle,
                   std::int32_t dataLength, std::int32_t fileOffset, const std::int16_t* stateReference,
                   const char* fileName, std::int32_t track, std::int32_t start, std::int32_t length, std::int32_t seek,
                   std::int32_t level) {
    return Guarded(0, [&] {
        kv::legacy::PartEntry e;
        // Only the low 16 bits are kept: 70000 arrives as 4464.
        e.identifier = static_cast<std::int16_t>(identifier);
        // Either handle value stands for the other when one is missing.
        if (sharedHandle == 0) sharedHandle = secondHandle;
        e.sharedHandle = sharedHandle;
        e.dataLength = dataLength;
        e.fileOffset = fileOffset;
        e.stateReference = stateReference;
        // The length is bounded, so a name with no terminator is read no further than
        // kPartNameChars. A null name leaves the field as PartEntry made it.
        if (fileName != nullptr) e.fileName.assign(fileName, strnlen(fileName, kv::legacy::kPartNameChars));
        e.start = start;
        e.seek = seek;
        e.level = level;
        return TheEngine().QueuePart(e, track, length);
    });
}

// Answers 1 when the pan was stored and 0 when the track is out of range or the engine is not
// initialised.
std::int32_t AMitte(std::int32_t track, std::int32_t code) {
    return Guarded(0, [&] { return TheEngine().SetPan(track, code); });
}

// The first argument is ignored: the fader acts on voice 1. Its value is kept in the engine even
// while that voice does not exist.
std::int32_t ASetFader(std::int32_t, std::int32_t fader) {
    return Guarded(1, [&] { return TheEngine().SetFader(fader); });
}

// The voice is ignored. The time moves in steps of 5 ms, which is 882 bytes of 16-bit stereo at
// 44100 Hz: byte position 10000 gives 10000 / 882 = 11 steps, so 55 ms. During an export the
// export's clock is answered instead. While a take runs with playback, the call also measures the
// distance between played and recorded sound that sets the take's alignment, so it is more than a
// read.
std::int32_t AGetTime(std::int32_t voice) {
    return Guarded(0, [&] { return TheEngine().GetTimeMs(voice); });
}

std::int32_t APos(std::int32_t position) {
    return Guarded(1, [&] { return TheEngine().SetRenderLimit(position); });
}

std::int32_t RTimer() {
    return Guarded(0, [] { return std::int32_t{TheEngine().MixStep()}; });
}

// Indexes 60 to 108 also set the level of track index - 60, so 63 sets track 3. That second step
// happens only on an initialised engine; earlier calls store the parameter alone. An index out of
// range changes nothing, and the answer is the engine's status in every case.
std::int32_t RWaveParam(std::int32_t index, std::int32_t value) {
    return Guarded(0, [&] { return std::int32_t{TheEngine().SetParam(index, value)}; });
}

std::int32_t RGetParam(std::int32_t index) {
    return Guarded(0, [&] { return TheEngine().GetReadBack(index); });
}

// Used in pairs. A path with a nonzero length opens the file and writes a provisional header; a
// later call with a null or empty path, or length 0, writes what is left, corrects the header to
// the bytes really written, commits the file and stops the engine. Both calls answer the status,
// so a file that failed to open does not show in the result.
std::int32_t AExport(const char* path, std::int32_t length) {
    return Guarded(0, [&] { return std::int32_t{TheEngine().Export(path == nullptr ? "" : path, length)}; });
}

std::int32_t ALautSet(std::int32_t level) {
    return Guarded(0, [&] { return TheEngine().SetOutputVolume(level); });
}

std::int32_t ALautGet(std::int32_t) {
    return Guarded(1, [] { return TheEngine().GetOutputVolume(); });
}

std::int32_t ARecTest(const char* takePath) {
    return Guarded(0, [&] { return TheEngine().RecTest(takePath == nullptr ? "" : takePath); });
}

std::int32_t ARecDuplex(std::int32_t) {
    return Guarded(0, [] { return std::int32_t{TheEngine().RecHalfDuplex()}; });
}

std::int32_t ARecInit(std::int32_t) {
    return Guarded(0, [] { return std::int32_t{TheEngine().RecInit()}; });
}

std::int32_t ARecStart() {
    return Guarded(0, [] { return std::int32_t{TheEngine().RecStart()}; });
}

std::int32_t ARecTimer() {
    return Guarded(0, [] { return std::int32_t{TheEngine().RecTimer()}; });
}

std::int32_t ARecStop() {
    return Guarded(0, [] { return std::int32_t{TheEngine().RecStop()}; });
}

// Plays nothing: it measures the wave file at temporary path 0. An engine that is not initialised
// answers its status instead of a length.
std::int32_t ARecPlay() {
    return Guarded(0, [] {
        Engine& e = TheEngine();
        if (!e.Initialised()) return std::int32_t{e.Status()};
        return kv::legacy::WaveLengthOfFile(e.TempPath(0).c_str());
    });
}

std::int32_t ARecPegel(std::int32_t selector) {
    return Guarded(0, [&] { return TheEngine().RecPeak(selector); });
}

std::int32_t ARecInput(std::int32_t level) {
    return Guarded(0, [&] { return TheEngine().SetInputLevel(level); });
}

std::int32_t AGetInput() {
    return Guarded(1, [] { return TheEngine().GetInputLevel(); });
}

std::int32_t ASetPitch(std::int32_t pitch) {
    return Guarded(1, [&] { return TheEngine().SetPitch(pitch); });
}

// The voice is opened only on an initialised engine that is not recording, and only for numbers
// above 0. The status is answered whether or not it was opened.
std::int32_t DStart(std::int32_t voice) {
    return Guarded(0, [&] {
        Engine& e = TheEngine();
        if (e.Initialised() && !e.Recording() && voice > 0) e.OpenVoice(voice);
        return std::int32_t{e.Status()};
    });
}

std::int32_t DCloseAll() {
    return Guarded(1, [] { return TheEngine().CloseAllVoices(); });
}

std::int32_t DPlayFile(const char* file, std::int32_t looping, std::int32_t voice) {
    return Guarded(0, [&] { return TheEngine().PlayFile(file, looping != 0, voice); });
}

std::int32_t DPlayFileClose(std::int32_t voice) {
    return Guarded(1, [&] { return TheEngine().PlayFileClose(voice); });
}

std::int32_t DPlayFileCheck(std::int32_t voice) {
    return Guarded(0, [&] { return TheEngine().PlayFileCheck(voice); });
}

std::int32_t DGetZeit(std::int32_t voice) {
    return Guarded(0, [&] { return static_cast<std::int32_t>(TheEngine().VoicePosition(voice)); });
}

std::int32_t DPlayUpdate() {
    return Guarded(0, [] {
        Engine& e = TheEngine();
        if (!e.Initialised()) return std::int32_t{0};
        e.FeedVoices();
        return std::int32_t{1};
    });
}

std::int32_t ATest(std::int32_t, std::int32_t) { return 1; }

// Answers 1 whatever closing the voices returned, where DCloseAll passes that result on.
std::int32_t ADSoff() {
    return Guarded(1, [] {
        TheEngine().CloseAllVoices();
        return std::int32_t{1};
    });
}

std::int32_t RWavePause1() {
    return Guarded(1, [] { return TheEngine().PauseVoices(); });
}

std::int32_t RWavePause2() {
    return Guarded(1, [] { return TheEngine().ResumeVoices(); });
}

// Has its own try block because Guarded answers 32 bits and this result is 64 bits wide. It gives
// half of voice 1's position, not milliseconds, and 0 until the engine has been started.
std::int64_t RWaveGetTime() {
    try {
        Engine& e = TheEngine();
        if (!e.Initialised() || !e.Started()) return 0;
        return std::int64_t{e.VoicePosition(1)} / 2;
    } catch (...) {
        return 0;
    }
}

std::int32_t RWaveLaden(const char* file, std::int32_t mode, std::int32_t archiveFd, std::int32_t offset,
                        std::int32_t length) {
    return Guarded(1, [&] { return TheEngine().WaveLoad(file, mode, archiveFd, offset, length); });
}

std::int32_t RWaveStop() {
    return Guarded(0, [] { return TheEngine().WaveStop(); });
}
// From here to AWellePos the entries answer a constant, except RWavePlay and RWaveRec, which
// answer the engine's status and start neither playback nor recording.
std::int32_t RWaveTransfer(std::int32_t) { return 0; }
std::int32_t RRecoSave(std::int32_t) { return 0; }
std::int32_t RWavePlay() { return TheEngine().Status(); }
std::int32_t RWaveRec(std::int32_t) { return TheEngine().Status(); }
std::int32_t RWaveSave() { return 1; }
std::int32_t RWaveFilter() { return 1; }
std::int32_t RWaveTakt() { return 1; }
std::int32_t AVbInfoCall() { return 1; }
std::int32_t RWaveSetInfo() { return 1; }
std::int32_t RMenu() { return 1; }
std::int32_t RGetName(std::int32_t, std::int32_t) { return 1; }
std::int32_t Fade() { return 1; }
std::int32_t ATimer() { return 1; }
std::int32_t RWaveGetInfo(std::int32_t) { return 0; }
std::int32_t ASelectMic(std::int32_t) { return 0; }
std::int32_t AWellePos(std::int32_t) { return 0; }

// The handle is given out only by the call that creates the brush, so the host has to keep it. A
// first call answers 1, a second 0, and after ExtraAus the next answers 2.
std::int32_t Extra() {
    if (g_brush != 0) return 0;
    g_brush = g_nextBrush++;
    if (g_nextBrush <= 0) g_nextBrush = 1;
    return g_brush;
}

std::int32_t ExtraAus() {
    g_brush = 0;
    return 1;
}

// Value and result are as wide as a pointer, so this cannot go through Guarded, which would cut
// the result to 32 bits.
std::intptr_t REffekt(const char* keyword, std::intptr_t value) {
    if (keyword == nullptr) return 0;
    try {
        return TheEngine().Effect(keyword, value);
    } catch (...) {
        return 0;
    }
}

std::int32_t RDrum(const char* keyword, std::intptr_t value, std::int32_t track) {
    if (keyword == nullptr) return 0;
    return Guarded(0, [&] { return TheEngine().Drum(keyword, value, track); });
}

// Drops RDrum's result and answers 1 even for a null keyword.
std::int32_t RpDrum(const char* keyword, std::intptr_t value, std::int32_t track) {
    RDrum(keyword, value, track);
    return 1;
}

std::int32_t RWavToTemp(const char* source, const char* target, std::int32_t instrument, std::int32_t archiveFd,
                        std::int32_t offset, std::int32_t length, std::int32_t pad) {
    return Guarded(1,
                   [&] { return TheEngine().WavToTemp(source, target, instrument, archiveFd, offset, length, pad); });
}

// Works on files alone and needs no engine. Null names are passed on as empty strings, and a throw
// answers -1.
std::int32_t Stretcher(const char* source, const char* destination, float factor, const char* periodFile) {
    return Guarded(-1, [&] {
        return kv::legacy::StretchWave(source == nullptr ? "" : source, destination == nullptr ? "" : destination,
                                       factor, periodFile == nullptr ? "" : periodFile);
    });
}

std::int32_t PInit() {
    ADevice(0);
    AInit(0);
    // Must follow AInit: index 60 is the level of track 0, and it reaches the track only once the
    // engine is initialised.
    RWaveParam(60, 32000);
    return 0;
}

std::int32_t PStart() {
    AStart(176223600);
    // Index 50 lies below the track levels, so this only stores the parameter.
    RWaveParam(50, 1);
    return 0;
}

// Answers 0 even when the queue was full and the part refused; a caller that needs to know has to
// use APlay.
std::int32_t PPlay(const char* file, std::int32_t track, std::int32_t start, std::int32_t length, std::int32_t seek,
                   std::int32_t level) {
    // Static, so the pointer handed on stays valid after this call has returned.
    static const std::int16_t kState[] = {'c', 0};
    APlay(0, 0, 0, 0, 0, kState, file, track, start, length, seek, level);
    return 0;
}

std::int32_t PStop() {
    AStop();
    return 0;
}

std::int32_t PClose() {
    AStop();
    AEnd();
    return 0;
}

std::int32_t ASetCur(std::int32_t flag) {
    Cursor().Set(flag);
    return 1;
}

std::int32_t Debimem(const char* caption) {
    return Guarded(1, [&] {
        kv::legacy::AppendMemoryLine(HostFileFolder() / "memo.txt", caption == nullptr ? "" : caption);
        return std::int32_t{1};
    });
}

std::int32_t ARegUnIn(const char* command, const char* displayName) {
    return Guarded(1, [&] {
        kv::legacy::WriteUninstallEntry(HostFileFolder(), command == nullptr ? "" : command,
                                        displayName == nullptr ? "" : displayName);
        return std::int32_t{1};
    });
}

// Looks in the folder HostFileFolder names now. If the data folder changed since ARegUnIn, that is
// not the folder the entry was written to.
std::int32_t ARegDelete() {
    return Guarded(1, [] {
        kv::legacy::DeleteUninstallEntry(HostFileFolder());
        return std::int32_t{1};
    });
}

std::int32_t AWaveDauer(const char* path) {
    return Guarded(0, [&] { return kv::legacy::WaveLengthOfFile(path); });
}

std::int32_t BWaveDauer(std::int32_t fd, std::int32_t offset, std::int32_t size) {
    return Guarded(size, [&] { return kv::legacy::WaveLengthInFile(fd, offset, size); });
}

std::int32_t AWelle(const char* path, std::int32_t n, std::int16_t* out) {
    return Guarded(1, [&] { return kv::legacy::WaveOverview(path, n, out); });
}

std::int32_t AGetFree(std::int32_t) {
    // No drive letters here: every drive stands for the filesystem of the
    // engine's temporary folder, where takes and work files go.
    return Guarded(0, [] {
        const std::string take = TheEngine().TempPath(0);
        const std::string folder = take.empty() ? std::string(".") : take.substr(0, take.rfind('/') + 1);
        struct statvfs info {};
        if (::statvfs(folder.c_str(), &info) != 0) return std::int32_t{0};
        // f_bavail counts the blocks open to ordinary users, in units of f_frsize, and the product
        // is taken in 64 bits so that large disks do not overflow: 2621440 blocks of 4096 bytes
        // give 10240 MB.
        const std::uint64_t mb = std::uint64_t{info.f_bavail} * info.f_frsize / 1048576;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(mb));
    });
}

// Reports the installed memory, not the free part. The kernel counts it in units of mem_unit,
// hence the product, and the answer stops at 4294967295, which is what a machine with 16 GB gets.
std::uint32_t AMemory() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    const std::uint64_t bytes = std::uint64_t{info.totalram} * info.mem_unit;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
}

std::int32_t ADevice(std::int32_t) {
    // The sound output always opens at 44100 Hz, 16-bit stereo (a null
    // output when there is no card), so the class is 0.
    g_deviceClass = 0;
    return g_deviceClass;
}

std::int32_t ANummer() { return kBuildNumber; }

// The capacity follows the engine's beat length: 88200 bytes per beat give (8 * 88200 + 256) / 128
// = 5514 entries, before the cap at kMaxEntries. Without an initialised engine the list stays as
// it was.
std::int32_t ASortInit() {
    return Guarded(0, [] {
        Engine& e = TheEngine();
        if (!e.Initialised()) return std::int32_t{0};
        const int capacity =
            static_cast<int>((8 * static_cast<std::size_t>(e.Notes().beatBytes) + 256) / kSortSlotBytes);
        // Remembers the capacity before the cap, so SetCapacity runs again only when the beat
        // length has changed it. The -1 makes the first call set it.
        static int current = -1;
        if (capacity != current) {
            Sorted().SetCapacity(std::min(capacity, kv::legacy::SortedList::kMaxEntries));
            current = capacity;
        }
        Sorted().Reset();
        return std::int32_t{0};
    });
}

// A text that arrives while the engine is not initialised is dropped, and the answer is 0 all the
// same.
std::int32_t ASortIn(const char* text) {
    return Guarded(0, [&] {
        if (TheEngine().Initialised()) Sorted().Add(text == nullptr ? "" : text);
        return std::int32_t{0};
    });
}

std::int32_t ASortStart() {
    return Guarded(0, [] {
        Sorted().SortByText();
        return std::int32_t{0};
    });
}

std::int32_t ASortStart2() {
    return Guarded(0, [] {
        Sorted().SortByLength();
        return std::int32_t{0};
    });
}

std::int32_t ASortOut() {
    return Guarded(-1, [] { return Sorted().Next(); });
}

// The record carries the path in and the bitmap out. The answer is 0 whether or not the load
// worked, so the host has to look at the record. Handle and pointers are cleared first and stay
// cleared after a failed load, while width and height keep their earlier values.
std::int32_t ALoad(ZrkLoadRecord* record) {
    if (record == nullptr) return 0;
    return Guarded(0, [&] {
        record->handle = 0;
        record->pixels = nullptr;
        record->colours = nullptr;
        // One byte longer than the record's field and zeroed, so a path that fills the field
        // completely still ends in a terminator.
        char path[sizeof record->path + 1] = {};
        std::memcpy(path, record->path, sizeof record->path);
        if (auto loaded = Bitmaps().Load(path)) {
            record->handle = loaded->handle;
            record->width = loaded->width;
            record->height = loaded->height;
            record->pixels = loaded->pixels;
            record->colours = loaded->colours;
        }
        return std::int32_t{0};
    });
}

std::int32_t AClose(std::int32_t handle) {
    return Guarded(1, [&] {
        Bitmaps().Close(handle);
        return std::int32_t{1};
    });
}

std::int32_t ACloseAll() {
    return Guarded(1, [] {
        Bitmaps().CloseAll();
        return std::int32_t{1};
    });
}
}

// Unloading the library ends the engine: worker joined, temporaries gone.
__attribute__((destructor)) static void EndOnUnload() {
    // Without the flag, unloading a library whose engine was never used would build one just to
    // end it.
    if (g_engineMade) AEnd();
}
