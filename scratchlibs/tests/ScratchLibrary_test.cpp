// The scratch libraries as the scratch surface meets them: opened by name,
// entries looked up by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace {

namespace fs = std::filesystem;

// Opens a shared library for a test and looks up its entries. There is no dlclose, so a pointer
// taken from Get stays callable for the rest of the process.
struct Lib {
    // RTLD_NOW resolves the library's undefined functions here, so an unmet dependency shows up as
    // a null handle and not as a crash at the first call.
    explicit Lib(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    template <class F>
    F* Get(const char* name) const {
        // dlsym knows nothing of types, so F has to match the exported signature exactly. Check
        // the handle first: glibc takes a null handle as RTLD_DEFAULT and searches the whole
        // process instead.
        return reinterpret_cast<F*>(dlsym(handle, name));
    }
    void* handle;
};

using SaveFn = std::int32_t(const char*, const char*, const char*, std::int32_t, std::int32_t, std::int32_t);

TEST(ScratchLibrary, SavingRendersTheFlowAtTheGainAndNeverOverwritesItsInputs) {
    Lib lib(SCRATCH_LIBRARY);
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    for (const char* name :
         {"scratchRGB", "scratchCreateBitmap", "scratchDeleteBitmap", "scratchLoadWave", "scratchDrawWave",
          "scratchDeleteWave", "scratchDrawLine", "scratchGetLineUpdate", "scratchStartFlow", "scratchDrawFlow",
          "scratchGetFlowUpdate", "scratchStopFlow", "scratchSaveAudioStreamWithVolume", "scratchStartAbsoluteCursor",
          "scratchGetAbsoluteCursorX", "scratchStopAbsoluteCursor", "scratchStartRecord", "scratchStopRecord"}) {
        // EXPECT rather than ASSERT, so one run lists every missing entry.
        EXPECT_NE(dlsym(lib.handle, name), nullptr) << name;
    }
    auto* save = lib.Get<SaveFn>("scratchSaveAudioStreamWithVolume");
    ASSERT_NE(save, nullptr);

    kv::test::TempFolder folder("scratchlib");
    const std::string wave = (folder.Path() / "loop.wav").string();
    kv::test::WriteWav(wave, std::vector<std::int16_t>(44100, 8000), 2);
    // Two records of two little-endian 32-bit numbers: 0, 0 and then 250, 0x2B11. The last is
    // 11025, which is the number of frames 250 ms take at 44100 Hz, so the movement runs at normal
    // speed.
    const std::string flow = (folder.Path() / "move.flow").string();
    // 250 ms of movement.
    kv::test::WriteFileBytes(flow, std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 250, 0, 0, 0, 0x11, 0x2B, 0, 0});
    const std::string out = (folder.Path() / "scratched.wav").string();
    ASSERT_EQ(save(wave.c_str(), out.c_str(), flow.c_str(), 0, 1000, 500), 1);
    const auto bytes = kv::test::ReadFileBytes(out);
    // A 44-byte header and 11025 mono samples of 2 bytes make 22094 bytes. This has to hold before
    // the fixed offsets below are read.
    ASSERT_EQ(bytes.size(), 44u + 2u * 11025u);
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    // In a plain WAV header the channel count is at byte 22 and the sample rate at byte 24.
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 44100u);
    std::int16_t sample = 0;
    // Sample 100 of the output: the constant input of 8000 comes out halved.
    std::memcpy(&sample, bytes.data() + 44 + 2 * 100, 2);
    EXPECT_EQ(sample, 4000);

    const auto waveBefore = kv::test::ReadFileBytes(wave);
    const auto flowBefore = kv::test::ReadFileBytes(flow);
    // The "." makes the string differ while the file stays the same, so comparing path strings
    // alone would not catch it.
    const std::string sameWave = (folder.Path() / "." / "loop.wav").string();
    EXPECT_EQ(save(wave.c_str(), sameWave.c_str(), flow.c_str(), 0, 1000, 0), 0);
    EXPECT_EQ(save(wave.c_str(), flow.c_str(), flow.c_str(), 0, 1000, 0), 0);
    EXPECT_EQ(save(wave.c_str(), "", flow.c_str(), 0, 1000, 0), 0);
    EXPECT_EQ(kv::test::ReadFileBytes(wave), waveBefore);
    EXPECT_EQ(kv::test::ReadFileBytes(flow), flowBefore);
    EXPECT_EQ(save((folder.Path() / "none.wav").c_str(), out.c_str(), flow.c_str(), 0, 1000, 0), 0);
    EXPECT_EQ(kv::test::ReadFileBytes(out), bytes) << "a failed save leaves the old file";
    // The three entries are loop.wav, move.flow and scratched.wav.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3)
        << "no temporary file is left behind";
}

// The environment is set before dlopen, so it is already in place for whatever the library reads
// while loading or in Sinit.
TEST(ScratchLibrary, SpindllBindsThePlayerBesideItAndPlaysAWave) {
    ::setenv("KV_SOUND_DEVICE", "null", 1);
    kv::test::TempFolder folder("spindll");
    ::setenv("XDG_CACHE_HOME", (folder.Path() / "cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (folder.Path() / "state").c_str(), 1);
    Lib lib((fs::path(SCRATCH_LIBRARY).parent_path() / "libSpindll.so").string());
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    auto* sinit = lib.Get<std::int32_t(const char*, std::int32_t, std::int32_t, std::int32_t)>("Sinit");
    auto* supdate = lib.Get<std::int32_t(std::int32_t)>("Supdate");
    auto* sclose = lib.Get<std::int32_t()>("Sclose");
    ASSERT_TRUE(sinit && supdate && sclose);
    const std::string wave = (folder.Path() / "loop.wav").string();
    kv::test::WriteWav(wave, std::vector<std::int16_t>(4410, 8000), 1);
    // A missing wave answers 0, and the same library must still start with a good one afterwards.
    EXPECT_EQ(sinit((folder.Path() / "none.wav").c_str(), 0, 1000, 32767), 0);
    EXPECT_EQ(sinit(wave.c_str(), 100, 1000, 32767), 1);
    EXPECT_EQ(supdate(0), 0);
    EXPECT_EQ(supdate(10), 0);
    EXPECT_EQ(sclose(), 0);
    // Closing again with nothing playing gives the same answer as the first close.
    EXPECT_EQ(sclose(), 0);
}

}  // namespace
