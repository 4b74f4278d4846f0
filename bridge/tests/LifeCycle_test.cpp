// Start, stop and the caller-flag protocol, through the exports.
#include <functional>
#include <memory>
#include <string>

#include "bridge/Soundgate.h"
#include "bridge/tests/SoundgateLib.h"

namespace {

TEST_F(BridgeTest, NewSongHasTheAudioTracksAndShowsTheArranger) {
    StartBridge();
    for (int t : {0, 47}) EXPECT_NE(TrackHandle(t), nullptr) << t;
    EXPECT_EQ(TrackHandle(48), nullptr);
    // The generator tracks follow the audio tracks; beyond them there is no track.
    EXPECT_EQ(sg.Call<double>("GetTrackVol", 47), 0.0);
    for (int t : {48, 49, 50}) EXPECT_EQ(sg.Call<double>("GetTrackVol", t), 0.0) << t;
    EXPECT_EQ(sg.Call<double>("GetTrackVol", 51), -1.0);
    EXPECT_EQ(Arranger().Call<int>("TestArranger_WindowShown"), 1);
    EXPECT_DOUBLE_EQ(Engine().Call<double>("TestEngine_Tempo"), 140.0 / 60.0);
}

TEST_F(BridgeTest, InitTwiceChangesNothing) {
    StartBridge();
    const int parts = Engine().Call<int>("TestEngine_LiveParts");
    EXPECT_EQ(Init(12), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_LiveParts"), parts);
    EXPECT_NE(TrackHandle(47), nullptr);
    EXPECT_EQ(Engine().Call<int>("TestEngine_Alive"), 1);
}

TEST_F(BridgeTest, CleanUpBeforeInitTouchesNothing) { EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0); }

// The mixer's master section and the transport may send their values before
// the song exists (a start under load): each call is refused, not a fault of
// the program.
TEST_F(BridgeTest, CallsOnTheSongWithoutOneAreRefused) {
    EXPECT_EQ(sg.Call<int>("MainPlay", 1), -1);
    EXPECT_EQ(sg.Call<int>("SetMasterPitch", 1.0), -1);
    EXPECT_EQ(sg.Call<int>("MChorusSetSpeed", 0.3), -1);
    EXPECT_EQ(sg.Call<int>("MEchoUse", 1), -1);
    EXPECT_EQ(sg.Call<int>("MEchoUsage"), -1);
    EXPECT_EQ(sg.Call<double>("MReverbGetTime"), -1.0);
    StartBridge();
    EXPECT_EQ(sg.Call<int>("MChorusSetSpeed", 0.3), 0);
    EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    EXPECT_EQ(sg.Call<int>("MChorusSetSpeed", 0.3), -1);
}

TEST_F(BridgeTest, CleanUpDestroysModulesAndParts) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(3, 4.0f), 0);
    EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_Alive"), 0);
    EXPECT_EQ(Arranger().Call<int>("TestArranger_Alive"), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_LiveParts"), 0);
    EXPECT_EQ(Arranger().Call<int>("TestArranger_LiveParts"), 0);
    // A second clean-up runs nothing; an init after clean-up stays a no-op.
    EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    EXPECT_EQ(Init(), 0);
    EXPECT_EQ(Engine().Call<int>("TestEngine_Alive"), 0);
    // The exports then refuse rather than reach the document that is gone.
    EXPECT_EQ(sg.Call<int>("LoadMix", "/nonexistent/song.mix"), -1);
    EXPECT_EQ(sg.Call<int>("ClearAll"), -1);
}

TEST_F(BridgeTest, FailedInitUnwindsAndMayBeRetried) {
    // A modules folder without the arranger module.
    EXPECT_EQ(Init(48, 10, KV_BRIDGE_ENGINE_ONLY), -1);
    Library engineOnly(std::string(KV_BRIDGE_ENGINE_ONLY) + "/Audio.so");
    EXPECT_EQ(engineOnly.Call<int>("TestEngine_Alive"), 0);
    EXPECT_EQ(engineOnly.Call<int>("TestEngine_LiveParts"), 0);
    EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 0, 0.5), -1);
    // A folder that does not exist fails the same way.
    EXPECT_EQ(Init(48, 10, "/nonexistent/modules"), -1);
}

TEST_F(BridgeTest, FailedInitThenGoodInitRuns) {
    EXPECT_EQ(Init(48, 10, KV_BRIDGE_ENGINE_ONLY), -1);
    ASSERT_EQ(Init(), 0);
    // The library loaded first keeps serving the engine's identifier.
    Library engineOnly(std::string(KV_BRIDGE_ENGINE_ONLY) + "/Audio.so");
    EXPECT_EQ(engineOnly.Call<int>("TestEngine_Alive"), 1);
    EXPECT_NE(engineOnly.Call<void*>("TestEngine_TrackHandle", 0), nullptr);
    Library arranger(ArrangerPath());
    EXPECT_EQ(arranger.Call<int>("TestArranger_Alive"), 1);
}

TEST_F(BridgeTest, TooManyAudioTracksFailInit) { EXPECT_EQ(Init(100000), -1); }

struct XCase {
    int given, placed;
};
class ArrangerX : public BridgeTest, public ::testing::WithParamInterface<XCase> {};

TEST_P(ArrangerX, WindowIsPlacedWithoutTheOffset) {
    ASSERT_EQ(Init(4, GetParam().given), 0);
    Library arranger(ArrangerPath());
    EXPECT_EQ(arranger.Call<int>("TestArranger_WindowX"), GetParam().placed);
}
INSTANTIATE_TEST_SUITE_P(Positions, ArrangerX, ::testing::Values(XCase{2150, 150}, XCase{2000, 2000}, XCase{150, 150}));

using ScrollProc = void (*)(float, float, int, unsigned char, unsigned char);
using NumbersProc = void (*)(int, int, unsigned char, unsigned char);
using MouseProc = void (*)();

TEST_F(BridgeTest, ScrollReportWritesOnlyTheChangedAxis) {
    StartBridge();
    float x = 0, y = 0;
    sg.Call<int>("GetNewScrollPos", &x, &y);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, -1.0f);
    std::int32_t xFlag = 0, yFlag = 0;
    ASSERT_EQ(sg.Call<int>("SetScrollFlags", &xFlag, &yFlag), 0);
    auto scroll =
        reinterpret_cast<ScrollProc>(Arranger().Call<void*>("TestArranger_Callback", &KvId::OnChangedScrollPosAdresse));
    ASSERT_NE(scroll, nullptr);
    scroll(3.0f, 7.5f, 0, 0, 1);
    EXPECT_EQ(xFlag, 0);
    EXPECT_EQ(yFlag, 1);
    sg.Call<int>("GetNewScrollPos", &x, &y);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, 7.5f);
}

TEST_F(BridgeTest, DisplayNumbersRaiseTheirFlags) {
    StartBridge();
    std::int32_t bar = 0, track = 0, barFlag = 0, trackFlag = 0;
    sg.Call<int>("GetNewPositions", &bar, &track);
    EXPECT_EQ(bar, -1);
    EXPECT_EQ(track, -1);
    sg.Call<int>("SetPositionFlags", &barFlag, &trackFlag);
    auto numbers = reinterpret_cast<NumbersProc>(
        Arranger().Call<void*>("TestArranger_Callback", &KvId::OnChangedDisplayNumbersAdresse));
    numbers(12, 3, 1, 1);
    sg.Call<int>("GetNewPositions", &bar, &track);
    EXPECT_EQ(bar, 12);
    EXPECT_EQ(track, 3);
    EXPECT_EQ(barFlag, 1);
    EXPECT_EQ(trackFlag, 1);
}

TEST_F(BridgeTest, BothArrangerButtonsWriteTheFirstFlag) {
    StartBridge();
    std::int32_t left = 0, right = 0;
    sg.Call<int>("SetArrangerMouseFlags", &left, &right, static_cast<std::int32_t*>(nullptr));
    auto l =
        reinterpret_cast<MouseProc>(Arranger().Call<void*>("TestArranger_Callback", &KvId::OnMouseDownLeftAdresse));
    auto r =
        reinterpret_cast<MouseProc>(Arranger().Call<void*>("TestArranger_Callback", &KvId::OnMouseDownRghtAdresse));
    r();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    left = 0;
    l();
    EXPECT_EQ(left, 1);
    // A null address is skipped.
    sg.Call<int>("SetArrangerMouseFlags", static_cast<std::int32_t*>(nullptr), &right,
                 static_cast<std::int32_t*>(nullptr));
    l();
    EXPECT_EQ(right, 0);
}

// A module that throws from every call never lets an exception out of an export.
TEST_F(BridgeTest, ThrowingEngineNeverEscapesAnExport) {
    StartBridge();
    ASSERT_EQ(CreateWaveClip(0, 0.0f), 0);
    const FaultsAnswerFailure fault;
    Engine().Call<void>("TestEngine_SetThrowing", 1);
    Arranger().Call<void>("TestArranger_SetThrowing", 1);
    EXPECT_EQ(CreateWaveClip(1, 0.0f), -1);
    EXPECT_EQ(sg.Call<int>("ArrangerCreateNewClipAt", 5, 5, 4.0, "a", "/a.wav", 1, -1, 0, 0, 0, 0, -1), -1);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 0, 0.5), -1);
    EXPECT_EQ(sg.Call<double>("GetTrackPan", 0), -1.0);
    EXPECT_EQ(sg.Call<int>("SetMasterVolume", 0.5), -1);
    EXPECT_EQ(sg.Call<double>("MEchoGetTime"), -1.0);
    EXPECT_EQ(sg.Call<int>("MReverbUsage"), -1);
    const int deleted = sg.Call<int>("DeleteSound", "Drums");
    EXPECT_TRUE(deleted == 0 || deleted == -1);
    char text[kSoundgateTextSize] = {};
    EXPECT_EQ(sg.Call<int>("GetImportSample", text), -1);
    EXPECT_EQ(sg.Call<int>("MainUndo"), -1);
    Engine().Call<void>("TestEngine_SetThrowing", 0);
    Arranger().Call<void>("TestArranger_SetThrowing", 0);
    EXPECT_EQ(sg.Call<int>("SetTrackVol", 0, 0.5), 0);
}

// A module that throws breaks the rule that no exception crosses a module
// boundary: the guard logs the export and the message, and the debug build
// stops there, so the test that caused the fault fails.
TEST_F(BridgeTest, FaultStopsTheDebugBuildNamingTheExport) {
#ifdef NDEBUG
    GTEST_SKIP() << "the release build answers the failure instead";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StartBridge();
    ASSERT_EQ(CreateWaveClip(0, 0.0f), 0);
    Engine().Call<void>("TestEngine_SetThrowing", 1);
    const struct {
        const char* exportName;
        std::function<double()> call;
    } calls[] = {
        {"ArrangerCreateNewClip", [&] { return CreateWaveClip(1, 0.0f); }},
        // Through a helper of several exports: the export is named all the same.
        {"SetTrackVol", [&] { return sg.Call<int>("SetTrackVol", 0, 0.5); }},
        {"MEchoGetTime", [&] { return sg.Call<double>("MEchoGetTime"); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.exportName);
        EXPECT_DEATH(c.call(),
                     std::string("Soundgate: fault in [^\n]*") + c.exportName + "[^\n]*: test module fails on purpose");
    }
    Engine().Call<void>("TestEngine_SetThrowing", 0);
}

}  // namespace
