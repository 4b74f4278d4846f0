// The scratch player as a host meets it: the library opened by name, its
// entries looked up by name, playing through the process's null sound device
// whose level log tells what reached the output.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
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

// The process id keeps runs that go on at the same time out of each other's folder.
const fs::path kHostFolder = fs::temp_directory_path() / ("zrkha-host-" + std::to_string(::getpid()));
const fs::path kHostLevels = kHostFolder / "levels.log";
// This initialiser runs before main, so the environment is in place before the library is opened.
// It has to stay below the two paths, because objects in one source file are initialised in the
// order of their definition.
const bool kHostDeviceChosen = [] {
    fs::create_directories(kHostFolder);
    ::setenv("KV_SOUND_DEVICE", "null", 1);
    ::setenv("KV_SOUND_LEVELS", kHostLevels.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (kHostFolder / "cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (kHostFolder / "state").c_str(), 1);
    return true;
}();

// Reads the whole log afresh on each call; a log that does not exist yet gives an empty list.
std::vector<int> HostLevels() {
    std::vector<int> out;
    std::ifstream in(kHostLevels);
    for (int v = 0; in >> v;) out.push_back(v);
    return out;
}

// -30 dBFS of the level log's full scale, 32768.
constexpr int kQuiet = 1036;

TEST(ScratchHost, PlaysAtTheHostsSpeedAndFallsSilentWhenMuted) {
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call.
    void* lib = dlopen(ZRK_HA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name :
         {"AInit", "AEnd", "AStart", "AStop", "RWaveLaden", "RWaveTransfer", "RWaveStop", "RWaveParam", "RWaveRec",
          "AWellePos", "AGetString", "ADSoff", "ASetFader", "ASetPitch", "ASetScratch", "CNummer", "AWelle"}) {
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    }
    auto* aInit = reinterpret_cast<std::int32_t (*)(std::intptr_t)>(dlsym(lib, "AInit"));
    auto* aEnd = reinterpret_cast<std::int32_t (*)()>(dlsym(lib, "AEnd"));
    auto* laden = reinterpret_cast<std::int32_t (*)(const char*, std::int32_t, std::int32_t)>(dlsym(lib, "RWaveLaden"));
    auto* transfer = reinterpret_cast<std::int32_t (*)(std::int32_t)>(dlsym(lib, "RWaveTransfer"));
    auto* param = reinterpret_cast<std::int32_t (*)(std::int32_t, std::int32_t)>(dlsym(lib, "RWaveParam"));
    auto* getString = reinterpret_cast<std::int32_t (*)(char*, std::int32_t)>(dlsym(lib, "AGetString"));
    auto* stop = reinterpret_cast<std::int32_t (*)()>(dlsym(lib, "RWaveStop"));
    // dlsym gives untyped addresses, so the signatures written above have to match the library's
    // entries; nothing checks them.
    ASSERT_TRUE(aInit && aEnd && laden && transfer && param && getString && stop);

    kv::test::TempFolder tmp("zrkha");
    std::vector<std::int16_t> tone(44101);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(12000 * std::sin(i * 0.0626));
    const fs::path wav = tmp.Path() / "tone.wav";
    kv::test::WriteWav(wav.string(), tone, 1);

    EXPECT_EQ(aInit(0) & 0x03, 0);
    char jc[260] = {};
    // No buffer length is passed, so the caller has to provide enough room. The file named here
    // must exist until aEnd.
    getString(jc, 0);
    EXPECT_TRUE(fs::exists(jc));
    // 44101 samples of 2 bytes are 88202 bytes.
    ASSERT_EQ(laden(wav.c_str(), 0, 0), 88202);
    param(22, 65535);
    param(23, 2000);
    // The host's polling: a transfer every few milliseconds until the output
    // has been loud, then until it has been quiet for a while after the mute.
    auto pollUntil = [&](auto done) {
        // 20000 polls with 3 ms of sleep give up after a minute at the earliest.
        for (int i = 0; i < 20000; ++i) {
            transfer(0);
            if (done(HostLevels())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return false;
    };
    std::size_t loudAt = 0;
    EXPECT_TRUE(pollUntil([&](const std::vector<int>& levels) {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i] > kQuiet) {
                loudAt = i;
                return true;
            }
        }
        return false;
    }));
    param(59, 1);
    EXPECT_TRUE(pollUntil([&](const std::vector<int>& levels) {
        // Eight entries past the loud one keep it out of the window of the last five: with loudAt
        // 10 the log needs 18 entries, and 13 to 17 are checked.
        if (levels.size() < loudAt + 8) return false;
        for (std::size_t i = levels.size() - 5; i < levels.size(); ++i) {
            if (levels[i] > kQuiet) return false;
        }
        return true;
    }));
    EXPECT_EQ(stop(), 0);
    EXPECT_EQ(transfer(0), 0);
    // Ending removes the temporary file and leaves the timing log in the state folder, which the
    // environment set at start-up has moved under kHostFolder.
    aEnd();
    EXPECT_FALSE(fs::exists(jc));
    EXPECT_TRUE(fs::exists(kHostFolder / "state" / "Vimba50" / "flow.tmp"));
    std::error_code ec;
    // The error_code form does not throw, so a failed clean-up does not fail the test.
    fs::remove_all(kHostFolder, ec);
}

}  // namespace
