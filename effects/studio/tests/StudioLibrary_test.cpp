// The built studio library as a client meets it: opened by name, called by
// name, never failing across its boundary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/WavFile.h"
#include "testing/LoadedLibrary.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace {

class StudioLibrary : public ::testing::Test {
protected:
    // Runs before the first fixture object exists, so the variable is already set when lib_ opens
    // the library. The final 1 overwrites any value inherited from the environment.
    static void SetUpTestSuite() { setenv("KV_SOUND_DEVICE", "null", 1); }
    // Runs while lib_ is still alive, since members are destroyed only after TearDown. Each test
    // therefore ends with an unload, whatever state it left behind.
    void TearDown() override { lib_.Call<int>("FxUnload"); }

    kv::test::LoadedLibrary lib_{EFFECTBAYDLL_PATH};
    kv::test::TempFolder dir_{"studio-lib"};
};

TEST_F(StudioLibrary, FirstCallsAndUnloadsAreHarmless) {
    EXPECT_EQ(lib_.Call<int>("FxInitialize"), 0);
    EXPECT_EQ(lib_.Call<int>("FxUnload"), 0);
    EXPECT_EQ(lib_.Call<int>("FxUnload"), 0);
    EXPECT_EQ(lib_.Call<float>("FxGetPeak"), 0.0f);
    lib_.Call<void>("FxSetFile", static_cast<const char*>(nullptr));
    lib_.Call<void>("FxSetFileNoTS", "/no/such/file.wav");
    lib_.Call<void>("FxPlay");
    lib_.Call<void>("FxStop");
}

TEST_F(StudioLibrary, RendersAFileWithEffectsAndRefusesAnUnwritablePlace) {
    std::vector<std::int16_t> s(8820);
    // A ramp from -10000 to 9800 in steps of 200, repeating every 100 samples.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>((i % 100) * 200 - 10000);
    const std::string in = dir_.File("in.wav"), out = dir_.File("out.wav");
    kv::test::WriteWav(in, s, 1);
    lib_.Call<void>("FxSetFile", in.c_str());
    lib_.Call<void>("FxUseEQ", 256);  // only the low byte counts: off
    lib_.Call<void>("FxUseEcho", 1);
    lib_.Call<void>("FxEcho_SetFXVolume", 500);
    lib_.Call<void>("FxSetTempo", 2.0f);
    EXPECT_EQ(lib_.Call<int>("FxWriteToWAV", out.c_str()), 1);
    kv::MappedWav wav;
    kv::WavLimits limits;
    limits.maxDataBytes = 1 << 24;
    ASSERT_EQ(wav.Open(out, limits), kv::WavStatus::Ok);
    // 8820 mono frames at tempo 2.0 leave 8820 / 2 = 4410.
    EXPECT_EQ(wav.Frames(), 4410u);
    // The folder "none" is not created in dir_, so the path cannot be opened for writing. This and
    // the null path must return 0 without spoiling the loaded file, which the last render proves.
    EXPECT_EQ(lib_.Call<int>("FxWriteToWAV", dir_.File("none/out.wav").c_str()), 0);
    EXPECT_EQ(lib_.Call<int>("FxWriteToWAV", static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(lib_.Call<int>("FxWriteToWAV", out.c_str()), 1) << "the engine stays usable";
}

}  // namespace
