#pragma once
// The bridge library as the program sees it: loaded from its file and every
// export bound by name on first call. The test modules are reached the same
// way, for the extra functions through which tests look inside them.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "common/KvIds.h"
#include "testing/LoadedLibrary.h"

using Library = kv::test::LoadedLibrary;

inline std::string EnginePath() { return std::string(KV_BRIDGE_MODULES) + "/Audio.so"; }
inline std::string ArrangerPath() { return std::string(KV_BRIDGE_MODULES) + "/Trackview.so"; }

// For a test that makes a module throw on purpose: while it lives, a fault
// that reaches an export's guard answers the export's failure instead of
// stopping the debug build, so the test sees what is left behind.
class FaultsAnswerFailure {
public:
    FaultsAnswerFailure() { ::setenv("KV_FAULTS_ANSWER_FAILURE", "1", 1); }
    ~FaultsAnswerFailure() { ::unsetenv("KV_FAULTS_ANSWER_FAILURE"); }
    FaultsAnswerFailure(const FaultsAnswerFailure&) = delete;
    FaultsAnswerFailure& operator=(const FaultsAnswerFailure&) = delete;
};

// One running bridge over the test modules. Each test case runs in a process
// of its own (CTest runs them so): a bridge comes up once per process.
// The bridge comes up once per process: only the first case of a process runs.
inline bool FirstBridgeCase() {
    static int cases = 0;
    return ++cases == 1;
}

class BridgeTest : public ::testing::Test {
protected:
    Library sg{KV_SOUNDGATE_LIB};

    void SetUp() override {
        if (!FirstBridgeCase()) GTEST_SKIP() << "one bridge per process: run each case on its own, as ctest does";
        running_ = true;
    }

    int Init(int tracks = 48, int x = 10, const char* folder = KV_BRIDGE_MODULES) {
        return sg.Call<int>("DoSoundgateInit", folder, "ArrangerConstants_a.txt", "", x, 20, 640, 480, 140.0 / 60.0,
                            tracks, 1, 1, 1);
    }
    void StartBridge() {
        ASSERT_EQ(Init(), 0);
        engine_ = std::make_unique<Library>(EnginePath());
        arranger_ = std::make_unique<Library>(ArrangerPath());
    }
    void TearDown() override {
        if (!running_) return;
        if (engine_) engine_->Call<void>("TestEngine_SetThrowing", 0);
        EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    }
    Library& Engine() { return *engine_; }
    Library& Arranger() { return *arranger_; }

    // Clip creation as the main program calls it, with a plain wave file.
    int CreateWaveClip(int track, float position, const char* name = "Drums", const char* path = "/samples/drums.wav",
                       double length = 4.0) {
        return sg.Call<int>("ArrangerCreateNewClip", track, position, length, name, path, 1, -1, 0, 0, 0, 0, -1);
    }
    int ClipCount(int track) { return Engine().Call<int>("TestEngine_ClipCount", track); }
    void* TrackHandle(int track) { return Engine().Call<void*>("TestEngine_TrackHandle", track); }
    void* ClipHandle(int track, int index = 0) { return Engine().Call<void*>("TestEngine_ClipHandle", track, index); }
    double ClipPosition(int track, int index = 0) {
        return Engine().Call<double>("TestEngine_ClipPosition", track, index);
    }

    std::unique_ptr<Library> engine_;
    std::unique_ptr<Library> arranger_;
    bool running_ = false;
};
