// The library as a host meets it: opened by name, entries looked up by name.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace {

namespace fs = std::filesystem;

// The process's sound device is made at the first AInit: the null device
// with a level log, set before any test runs.
const fs::path kLevelLog = fs::temp_directory_path() / ("zrk-host-levels-" + std::to_string(::getpid()) + ".log");
// Runs during static initialisation, after kLevelLog because that is defined above it in the same
// file. The process id in the log's name keeps parallel runs apart.
const bool kDeviceChosen = [] {
    ::setenv("KV_SOUND_DEVICE", "null", 1);
    ::setenv("KV_SOUND_LEVELS", kLevelLog.c_str(), 1);
    return true;
}();

// Linux lists one directory per thread of the process here, the calling one included.
int Threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Reads numbers until one fails to parse; a log that does not exist gives an empty list.
std::vector<int> Levels() {
    std::vector<int> out;
    std::ifstream in(kLevelLog);
    for (int v = 0; in >> v;) out.push_back(v);
    return out;
}

// RTLD_NOW resolves the library's undefined functions at once, so one that is missing shows up as
// a null handle here and not in the middle of a test.
struct Library {
    // Kept loaded to the end, as a host keeps it: the process's sound device
    // lives as long as the process, and unloading would orphan it.
    explicit Library(const char* name) : handle(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
    template <class F>
    F* Get(const char* symbol) const {
        // The signature is the caller's word and nothing checks it against the library. An unknown
        // name gives null, so the tests assert their pointers before the first call.
        return reinterpret_cast<F*>(dlsym(handle, symbol));
    }
    void* handle;
};

}  // namespace

// Takes one arrangement from source files to an exported mix, then tries the sorted list, the
// brush and the length query on the same engine. The clock, the file size and the samples are each
// checked against the length given to AExport and AStart.
TEST(EngineHost, ExportsAnArrangementThroughTheLibrary) {
    kv::test::TempFolder tmp;
    const fs::path lib = fs::path(ZRK_LIBRARY);
    Library zrk(lib.c_str());
    ASSERT_NE(zrk.handle, nullptr) << dlerror();
    auto* aTyp = zrk.Get<std::int32_t(std::int32_t)>("ATyp");
    auto* aInit = zrk.Get<std::int32_t(std::intptr_t)>("AInit");
    auto* aSetPfad = zrk.Get<std::int32_t(const char*)>("ASetPfad");
    auto* aGetString = zrk.Get<std::int32_t(char*, std::int32_t)>("AGetString");
    auto* aPlay =
        zrk.Get<std::int32_t(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::int16_t*,
                             const char*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t)>(
            "APlay");
    auto* aExport = zrk.Get<std::int32_t(const char*, std::int32_t)>("AExport");
    auto* aStart = zrk.Get<std::int32_t(std::int32_t)>("AStart");
    auto* rTimer = zrk.Get<std::int32_t()>("RTimer");
    auto* aEnd = zrk.Get<std::int32_t()>("AEnd");
    auto* w2p = zrk.Get<std::int32_t(const char*, const char*)>("W2P");
    for (void* f : {reinterpret_cast<void*>(aTyp), reinterpret_cast<void*>(aInit), reinterpret_cast<void*>(aSetPfad),
                    reinterpret_cast<void*>(aGetString), reinterpret_cast<void*>(aPlay),
                    reinterpret_cast<void*>(aExport), reinterpret_cast<void*>(aStart), reinterpret_cast<void*>(rTimer),
                    reinterpret_cast<void*>(aEnd), reinterpret_cast<void*>(w2p)})
        ASSERT_NE(f, nullptr);

    // One second that changes sign at every sample and contains no zero, so later counts of
    // nonzero samples measure how long the parts sound.
    std::vector<std::int16_t> tone(44100);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(i % 2 ? 4000 : -4000);
    const fs::path wav = tmp.Path() / "tone.wav";
    kv::test::WriteWav(wav.string(), tone, 1);
    const fs::path packed = tmp.Path() / "tone.zrk";
    // The packed copy must exist before the tracks are laid, since every second track plays it.
    ASSERT_EQ(w2p(wav.c_str(), packed.c_str()), 1);

    aTyp(220);
    aTyp(0);
    EXPECT_EQ(aInit(0) & 0x01, 0);
    aSetPfad(tmp.Path().c_str());
    char temp[260] = {};
    // The path that comes back is kept, because its parent folder is expected to be gone after
    // AEnd.
    aGetString(temp, 0);
    const fs::path take = temp;
    ASSERT_FALSE(take.empty());
    const std::int16_t byName = 99;
    for (int track = 0; track < 8; ++track) {
        const fs::path& file = track % 2 ? packed : wav;
        // Positions are in bytes of 16-bit stereo at 44100, 176400 a second: 17640 is a tenth of a
        // second, and the eighth part starts at 0.7 s.
        EXPECT_EQ(aPlay(track + 1, 0, 0, 0, 0, &byName, file.c_str(), track, track * 17640, 0, 0, 256), 0);
    }
    const std::int32_t length = 4 * 176400;
    const fs::path out = tmp.Path() / "mix.wav";
    // The export is named before AStart begins the run, and is ended with an empty path before the
    // file is read back.
    aExport(out.c_str(), length);
    aStart(length);
    // In milliseconds, as 882 bytes last 5 ms: 705600 / 882 * 5 is 4000. The bound on the calls
    // turns a clock that stands still into a failure instead of a hang.
    auto* aGetTime = zrk.Get<std::int32_t(std::int32_t)>("AGetTime");
    ASSERT_NE(aGetTime, nullptr);
    // While exporting the clock follows what has been rendered into the file.
    for (int i = 0; i < 200000 && aGetTime(1) < length / 882 * 5; ++i) rTimer();
    EXPECT_EQ(aGetTime(1), length / 882 * 5);
    aExport("", 0);
    const auto bytes = kv::test::ReadFileBytes(out);
    ASSERT_EQ(bytes.size(), 44u + static_cast<std::size_t>(length));
    // 1.7 seconds hold 1.7 * 88200 = 149940 samples over both channels, so the limit of 140000
    // leaves room for some that are zero.
    int loud = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
        if (static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8) != 0) ++loud;
    // Eight one-second parts a tenth of a second apart: sound for about 1.7
    // seconds, silence after the last part up to the limit.
    EXPECT_GT(loud, 140000);
    // The parts end near byte 299880, so checking from 320000 leaves about a tenth of a second of
    // margin.
    for (std::size_t i = 44 + 320000; i + 1 < bytes.size(); i += 2) {
        ASSERT_EQ(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8), 0) << i;
    }

    // The sorted list lives in the engine; the brush needs nothing.
    auto* sortInit = zrk.Get<std::int32_t()>("ASortInit");
    auto* sortIn = zrk.Get<std::int32_t(const char*)>("ASortIn");
    auto* sortStart2 = zrk.Get<std::int32_t()>("ASortStart2");
    auto* sortOut = zrk.Get<std::int32_t()>("ASortOut");
    auto* extra = zrk.Get<std::int32_t()>("Extra");
    auto* extraAus = zrk.Get<std::int32_t()>("ExtraAus");
    auto* waveDauer = zrk.Get<std::int32_t(const char*)>("AWaveDauer");
    ASSERT_TRUE(sortInit && sortIn && sortStart2 && sortOut && extra && extraAus && waveDauer);
    // ASortInit is called twice: before the entries go in and again before the results are read.
    sortInit();
    for (const char* t : {"b", "", "aa", "A"}) sortIn(t);
    sortStart2();
    sortInit();
    std::vector<std::int32_t> order;
    for (int i = 0; i < 5; ++i) order.push_back(sortOut());
    // The answers are ranks in the order of entry, not indices in sorted order: "b" comes last
    // with 3, the empty text first with 0, then "aa" with 2 and "A" with 1. A call past the last
    // entry gives -1.
    EXPECT_EQ(order, (std::vector<std::int32_t>{3, 0, 2, 1, -1}));
    // A second call while the first is in force gives 0. After ExtraAus a new value is handed out,
    // different from the first.
    const std::int32_t brush = extra();
    EXPECT_NE(brush, 0);
    EXPECT_EQ(extra(), 0);
    extraAus();
    const std::int32_t again = extra();
    EXPECT_NE(again, 0);
    EXPECT_NE(again, brush);
    // Both forms of the one-second tone must report the same length, 4 for each of its 44100
    // samples.
    EXPECT_EQ(waveDauer(wav.c_str()), 4 * 44100);
    EXPECT_EQ(waveDauer(packed.c_str()), 4 * 44100);

    aEnd();
    EXPECT_FALSE(fs::exists(take.parent_path()));
}

// Plays in real time against the null device and judges the run from outside: by the clock, by the
// logged levels and by the number of threads left after AEnd.
TEST(EngineHost, PlaysEightTracksOnTheNullDeviceAndEndsClean) {
    ASSERT_TRUE(kDeviceChosen);
    kv::test::TempFolder tmp;
    Library zrk(fs::path(ZRK_LIBRARY).c_str());
    ASSERT_NE(zrk.handle, nullptr) << dlerror();
    auto* aTyp = zrk.Get<std::int32_t(std::int32_t)>("ATyp");
    auto* aInit = zrk.Get<std::int32_t(std::intptr_t)>("AInit");
    auto* aSetPfad = zrk.Get<std::int32_t(const char*)>("ASetPfad");
    auto* aPlay =
        zrk.Get<std::int32_t(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::int16_t*,
                             const char*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t)>(
            "APlay");
    auto* rWaveParam = zrk.Get<std::int32_t(std::int32_t, std::int32_t)>("RWaveParam");
    auto* aStart = zrk.Get<std::int32_t(std::int32_t)>("AStart");
    auto* aGetTime = zrk.Get<std::int32_t(std::int32_t)>("AGetTime");
    auto* aEnd = zrk.Get<std::int32_t()>("AEnd");
    ASSERT_TRUE(aTyp && aInit && aSetPfad && aPlay && rWaveParam && aStart && aGetTime && aEnd);

    std::vector<std::int16_t> tone(44100);
    // A square wave of 40 samples a cycle, well above the level threshold tested below.
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(i % 40 < 20 ? 6000 : -6000);
    const fs::path wav = tmp.Path() / "tone.wav";
    kv::test::WriteWav(wav.string(), tone, 1);
    // A first engine makes the process's sound device (and its clock), which
    // outlive every engine; the count is taken after it.
    aInit(0);
    aEnd();
    const int threadsBefore = Threads();
    aTyp(220);
    aTyp(0);
    aInit(0);
    aSetPfad(tmp.Path().c_str());
    const std::int16_t byName = 99;
    for (int track = 0; track < 8; ++track) aPlay(0, 0, 0, 0, 0, &byName, wav.c_str(), track, track * 17640, 0, 0, 256);
    rWaveParam(50, 1);
    // Three seconds in bytes. The wait below runs to 4500 ms, so the clock has to go on past the
    // limit and the log gains a silent tail.
    const std::int32_t limit = 3 * 176400;
    aStart(limit);
    // Waits for the state, bounded only against a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    std::int32_t last = 0;
    bool forward = true;
    while (aGetTime(1) < 4500 && std::chrono::steady_clock::now() < until) {
        const std::int32_t now = aGetTime(1);
        // Once a reading falls behind the one before it, forward stays false, so a single step
        // back fails the test.
        forward = forward && now >= last;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Tells a clock that arrived from a wait that ran out of time.
    ASSERT_GE(aGetTime(1), 4500);
    EXPECT_TRUE(forward);  // the clock follows the device and never goes back
    const auto levels = Levels();
    // Also a precondition of the loop below: with fewer than 40 entries, size() - 40 would wrap
    // around.
    ASSERT_GT(levels.size(), 100u);
    // 32768 * 10^(-30/20) is about 1036.
    EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 1036);  // above -30 dBFS
    // The last 0.4 s lie past the limit and the voice's ring: silence.
    for (std::size_t i = levels.size() - 40; i < levels.size(); ++i) EXPECT_EQ(levels[i], 0) << i;
    aEnd();
    // The worker and the feeder are joined. A joined thread may still be
    // listed for a moment: the kernel wakes the joiner before it has reaped
    // the thread's task, which on a busy machine takes a while.
    const auto reaped = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Threads() > threadsBefore && std::chrono::steady_clock::now() < reaped)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Equality is meant in both directions: a lost device thread would fail as much as one left
    // over.
    EXPECT_EQ(Threads(), threadsBefore);
    // With an error code the removal does not throw, so a log that is already gone does not fail
    // the test.
    std::error_code ec;
    fs::remove(kLevelLog, ec);
}

// Covers the wave player, the keyword entries and the small file helpers, mostly by their return
// values: 1 for a keyword that is known and 0 for one that is not, with RpDrum as the exception.
TEST(EngineHost, WavePlayerKeywordsAndSmallEntriesThroughTheLibrary) {
    kv::test::TempFolder tmp;
    Library zrk(fs::path(ZRK_LIBRARY).c_str());
    ASSERT_NE(zrk.handle, nullptr) << dlerror();
    auto* aInit = zrk.Get<std::int32_t(std::intptr_t)>("AInit");
    auto* aSetPfad = zrk.Get<std::int32_t(const char*)>("ASetPfad");
    auto* aEnd = zrk.Get<std::int32_t()>("AEnd");
    auto* waveLaden =
        zrk.Get<std::int32_t(const char*, std::int32_t, std::int32_t, std::int32_t, std::int32_t)>("RWaveLaden");
    auto* waveStop = zrk.Get<std::int32_t()>("RWaveStop");
    // The second argument is as wide as a pointer because it carries a number for some keywords
    // and the address of a text for others.
    auto* effekt = zrk.Get<std::intptr_t(const char*, std::intptr_t)>("REffekt");
    auto* drum = zrk.Get<std::int32_t(const char*, std::intptr_t, std::int32_t)>("RDrum");
    auto* pDrum = zrk.Get<std::int32_t(const char*, std::intptr_t, std::int32_t)>("RpDrum");
    auto* regUnIn = zrk.Get<std::int32_t(const char*, const char*)>("ARegUnIn");
    auto* regDelete = zrk.Get<std::int32_t()>("ARegDelete");
    auto* debimem = zrk.Get<std::int32_t(const char*)>("Debimem");
    auto* setCur = zrk.Get<std::int32_t(std::int32_t)>("ASetCur");
    ASSERT_TRUE(aInit && aSetPfad && aEnd && waveLaden && waveStop && effekt && drum && pDrum && regUnIn && regDelete &&
                debimem && setCur);

    ASSERT_EQ(aInit(0), 0);
    // The folder is given with a closing slash here and without one in the tests above. The files
    // checked at the end must land directly inside it.
    aSetPfad((tmp.Path().string() + "/").c_str());
    const fs::path sound = tmp.Path() / "loop.wav";
    kv::test::WriteWav(sound.string(), std::vector<std::int16_t>(44100, 2000), 1);
    // These are set before any sound is loaded and must be accepted all the same.
    EXPECT_EQ(effekt("cutoff", 1000), 1);
    EXPECT_EQ(effekt("FilterLed", 1), 1);
    EXPECT_EQ(effekt("LoopMode", 1), 1);
    ASSERT_EQ(waveLaden(sound.c_str(), 0, 0, 0, 0), 0);
    EXPECT_EQ(effekt("CutOf", 1), 0);  // a typo does nothing
    const std::string rendered = (tmp.Path() / "rendered.wav").string();
    // The path lives in a named string, so its address stays valid after the call. The file is
    // read on the next line, which requires the rendering to be finished when the call returns.
    EXPECT_EQ(effekt("RecordFile", reinterpret_cast<std::intptr_t>(rendered.c_str())), 1);
    const auto bytes = kv::test::ReadFileBytes(rendered);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(waveStop(), 1);
    EXPECT_EQ(drum("DVolume", 16384, 0), 1);
    // RpDrum answers 1 even to an unknown keyword, while RDrum answers 0 to the same one.
    EXPECT_EQ(pDrum("NoSuchKeyword", 0, 0), 1);
    EXPECT_EQ(drum("NoSuchKeyword", 0, 0), 0);
    EXPECT_EQ(setCur(0), 1);
    EXPECT_EQ(setCur(1), 1);

    // Writes into the folder set by ASetPfad, so that call has to come first. ARegDelete must then
    // remove the very file made here.
    EXPECT_EQ(regUnIn("/opt/studio/uninstall", "Studio"), 1);
    EXPECT_TRUE(fs::exists(tmp.Path() / "uninstall.ini"));
    EXPECT_EQ(regDelete(), 1);
    EXPECT_FALSE(fs::exists(tmp.Path() / "uninstall.ini"));
    EXPECT_EQ(debimem("host"), 1);
    EXPECT_TRUE(fs::exists(tmp.Path() / "memo.txt"));
    aEnd();
}
