// The bridge over the real engine module: what the bridge relies on of it.
#include <cstring>

#include "SoundgateLib.h"

namespace {

class RealEngine : public ::testing::Test {
protected:
    Library sg{KV_SOUNDGATE_LIB};
    void SetUp() override {
        if (!FirstBridgeCase()) GTEST_SKIP() << "one bridge per process: run each case on its own, as ctest does";
        running_ = true;
        ASSERT_EQ(sg.Call<int>("DoSoundgateInit", KV_BRIDGE_MODULES, "ArrangerConstants_a.txt", "", 10, 20, 640, 480,
                               140.0 / 60.0, 48, 1, 1, 1),
                  0);
    }
    void TearDown() override {
        if (running_) {
            EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
        }
    }
    bool running_ = false;
};

TEST_F(RealEngine, TrackValuesAndMasterParametersAreKept) {
    ASSERT_EQ(sg.Call<int>("SetTrackPan", 3, 0.75), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GetTrackPan", 3), 0.5);
    ASSERT_EQ(sg.Call<int>("SetTrackVol", 47, 0.25), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("GetTrackVol", 47), 0.25);
    ASSERT_EQ(sg.Call<int>("MEchoSetTime", 0.4), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("MEchoGetTime"), 0.4);
    ASSERT_EQ(sg.Call<int>("MChorusSetDrive", 0.3), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("MChorusGetVolume"), 0.3);
    ASSERT_EQ(sg.Call<int>("MReverbUse", 1), 0);
    EXPECT_EQ(sg.Call<int>("MReverbUsage"), 1);
}

TEST_F(RealEngine, EqualiserAndLevelGoThroughTheMixerBlock) {
    EXPECT_EQ(sg.Call<int>("MEQUse", 1), 0);
    EXPECT_EQ(sg.Call<int>("MEQSetFader", 5, 0.75), 0);
    double left = -1.0, right = -1.0;
    ASSERT_EQ(sg.Call<int>("GetMasterVolume", &left, &right), 0);
    EXPECT_GE(left, 0.0);
    EXPECT_LE(left, 100.0);
}

TEST_F(RealEngine, ClipsCanBeMadeAndUndone) {
    ASSERT_EQ(
        sg.Call<int>("ArrangerCreateNewClip", 0, 4.0f, 4.0, "Loop", "/nonexistent/loop.wav", 1, -1, 0, 0, 0, 0, -1), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1);
    EXPECT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0);
}

}  // namespace
