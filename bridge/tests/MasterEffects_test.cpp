// Master effect exports: parameter scaling, the master volume's range, the
// equaliser written into the engine's mixer block and the master level.
#include <bit>
#include <cstring>
#include <string>

#include "bridge/tests/SoundgateLib.h"
#include "effects/dsp/EqDesign.h"

namespace {

struct Scaling {
    const char* setter;
    const char* getter;  // reads the same parameter back
    double given, stored;
};
class MasterScaling : public BridgeTest, public ::testing::WithParamInterface<Scaling> {};

// Getters for parameters that have no getter export read through another export of the same parameter.
TEST_P(MasterScaling, SetterStoresTheScaledValue) {
    StartBridge();
    const Scaling& s = GetParam();
    ASSERT_EQ(sg.Call<int>(s.setter, s.given), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>(s.getter), s.stored);
}
INSTANTIATE_TEST_SUITE_P(Parameters, MasterScaling,
                         ::testing::Values(Scaling{"MChorusSetSpeed", "MChorusGetSpeed", 0.3, 0.3},
                                           Scaling{"MChorusSetVolume", "MChorusGetVolume", 0.3, 0.3},
                                           Scaling{"MChorusSetDrive", "MChorusGetVolume", 0.3, 0.3},
                                           Scaling{"MEchoSetTime", "MEchoGetTime", 0.4, 0.4},
                                           Scaling{"MEchoSetFeedback", "MEchoGetFeedback", 0.6, 0.6},
                                           Scaling{"MReverbSetTime", "MReverbGetTime", 0.2, 0.2},
                                           Scaling{"MReverbSetPredelay", "MReverbGetPredelay", 0.1, 0.1},
                                           Scaling{"MReverbSetVolume", "MReverbGetVolume", 0.8, 0.8}),
                         [](const auto& info) { return std::string(info.param.setter); });

// Parameters without a getter are read from the document through the engine's stored values.
struct Stored {
    const char* setter;
    const KVGUID* id;
    double given, stored;
};
class MasterStored : public BridgeTest, public ::testing::WithParamInterface<Stored> {};

TEST_P(MasterStored, SetterStoresTheScaledValue) {
    StartBridge();
    const Stored& s = GetParam();
    ASSERT_EQ(sg.Call<int>(s.setter, s.given), 0);
    double v = -99.0;
    ASSERT_EQ(Engine().Call<int>("TestEngine_MasterDouble", s.id, &v), 0);
    EXPECT_DOUBLE_EQ(v, s.stored);
}
INSTANTIATE_TEST_SUITE_P(Parameters, MasterStored,
                         ::testing::Values(Stored{"SetStereoWide", &KvId::StereoWideIntensity, 0.5, 1.0},
                                           Stored{"SetCompressorGain", &KvId::MasterCompressorGain, 0.25, 0.5},
                                           Stored{"SetCompressorDrive", &KvId::MasterCompressorDrive, 0.25, 0.25},
                                           Stored{"MEchoSetVolume", &KvId::MasterEchoVol, 0.7, 0.7},
                                           Stored{"SetMasterVolume", &KvId::MasterVolume, 1.0, 1.0}),
                         [](const auto& info) { return std::string(info.param.setter); });

TEST_F(BridgeTest, SwitchesAreReadBack) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("MChorusUse", 1), 0);
    ASSERT_EQ(sg.Call<int>("MEchoUse", 1), 0);
    ASSERT_EQ(sg.Call<int>("MReverbUse", 0), 0);
    EXPECT_EQ(sg.Call<int>("MChorusUsage"), 1);
    EXPECT_EQ(sg.Call<int>("MEchoUsage"), 1);
    EXPECT_EQ(sg.Call<int>("MReverbUsage"), 0);
    ASSERT_EQ(sg.Call<int>("MEchoSetVolume", 0.3), 0);
    EXPECT_DOUBLE_EQ(sg.Call<double>("MEchoGetVolume", 0, 0), 0.3);
}

TEST_F(BridgeTest, MasterVolumeOutOfRangeChangesNothing) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("SetMasterVolume", 0.5), 0);
    for (double bad : {1.0001, -0.1}) EXPECT_EQ(sg.Call<int>("SetMasterVolume", bad), -1) << bad;
    double v = 0.0;
    ASSERT_EQ(Engine().Call<int>("TestEngine_MasterDouble", &KvId::MasterVolume, &v), 0);
    EXPECT_EQ(v, 0.5);
}

// Word b of band n in the mixer block.
float BandWord(const float* block, int band, int word) { return block[2 + 19 * band + word]; }

TEST_F(BridgeTest, EqualiserFaderWritesTheBand) {
    StartBridge();
    const float* block = Engine().Call<float*>("TestEngine_MixerBlock");
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(sg.Call<int>("MEQSetFader", 0, 1.0), 0);
    const kv::dsp::FloatEqSection shelf = kv::dsp::LowShelfFloat(60.0f, 12.0f, 44100.0f);
    const float expected[5] = {shelf.a1, shelf.a2, shelf.b0, shelf.b1, shelf.b2};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(BandWord(block, 0, i), expected[i]) << i;
        EXPECT_EQ(BandWord(block, 0, 9 + i), expected[i]) << i;
    }
    EXPECT_EQ(BandWord(block, 0, 18), 12.0f);

    ASSERT_EQ(sg.Call<int>("MEQSetFader", 0, 0.5), 0);
    EXPECT_EQ(BandWord(block, 0, 18), 0.0f);
    EXPECT_NEAR(BandWord(block, 0, 2), 1.0f, 1e-6);

    float before[256];
    std::memcpy(before, block, sizeof before);
    EXPECT_EQ(sg.Call<int>("MEQSetFader", 10, 1.0), 0);
    EXPECT_EQ(std::memcmp(before, block, sizeof before), 0);
}

TEST_F(BridgeTest, EqualiserBandWriteIsFramedByItsSequenceWord) {
    StartBridge();
    const float* block = Engine().Call<float*>("TestEngine_MixerBlock");
    auto sequence = [&](int band) { return std::bit_cast<std::uint32_t>(block[200 + band]); };
    const std::uint32_t before = sequence(6);
    ASSERT_EQ(before % 2, 0u);
    ASSERT_EQ(sg.Call<int>("MEQSetFader", 6, 0.25), 0);
    // Even again (no write under way) and moved on, so a reader that
    // overlapped the write knows to keep the design it had.
    EXPECT_EQ(sequence(6), before + 2);
    EXPECT_EQ(sequence(5), 0u);
}

TEST_F(BridgeTest, EqualiserStateIsClearedWhenABandLeavesFlat) {
    StartBridge();
    float* block = Engine().Call<float*>("TestEngine_MixerBlock");
    for (int w : {5, 6, 7, 8, 14, 15, 16, 17}) block[2 + 19 * 4 + w] = 0.25f;
    ASSERT_EQ(sg.Call<int>("MEQSetFader", 4, 0.75), 0);
    for (int w : {5, 6, 7, 8, 14, 15, 16, 17}) EXPECT_EQ(block[2 + 19 * 4 + w], 0.0f) << w;
    EXPECT_EQ(block[2 + 19 * 4 + 18], 6.0f);
}

TEST_F(BridgeTest, EqualiserSwitchIsAnIntegerWord) {
    StartBridge();
    const float* block = Engine().Call<float*>("TestEngine_MixerBlock");
    ASSERT_EQ(sg.Call<int>("MEQUse", 1), 0);
    std::int32_t word = 0;
    std::memcpy(&word, &block[196], sizeof word);
    EXPECT_EQ(word, 1);
}

TEST_F(BridgeTest, MasterLevelIsHalfTheSumLimitedTo100) {
    StartBridge();
    double left = -1.0, right = -1.0;
    ASSERT_EQ(sg.Call<int>("GetMasterVolume", &left, &right), 0);
    EXPECT_EQ(left, 0.0);
    EXPECT_EQ(right, 0.0);
    // Every one of the 48 audio tracks at 1.5 left, 0.001 right (the three
    // generator tracks get the levels too, and are not part of the sum).
    ASSERT_EQ(Engine().Call<int>("TestEngine_SetMeters", 1.5f, 0.001f), 51);
    ASSERT_EQ(sg.Call<int>("GetMasterVolume", &left, &right), 0);
    EXPECT_EQ(left, 100.0);
    EXPECT_NEAR(right, 48 * 0.001 * 0.5 * 100.0, 1e-4);
}

}  // namespace
