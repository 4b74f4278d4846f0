// The shell's part of the sample pool: start-up, the main loop's flags and
// the pool's keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "testing/TempFolder.h"
#include "testing/shell/PlacedEngine.h"

namespace kv::shell::test {
namespace {

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

struct PoolShell : StateRig {
    kv::test::TempFolder dir{"poolshell"};
    PoolShell() {
        engine.appSpecials["PRODUKT"] = "Vimba5";
        engine.appSpecials["BLOCK"] = "Vimba50";
        engine.texts["M_DATABASE_DAMAGED"] = "%1 skipped from line %2";
        shell.programFolder = dir.File("bin") + "/";
        std::filesystem::create_directories(dir.File("ZRK"));
        std::ofstream(dir.File("ZRK/Vimba50D"), std::ios::binary) << std::string("tZrK") + std::string(60, '\0');
        std::ofstream(dir.File("ZRK/Vimba50d.inf"), std::ios::binary)
            << "\"T\"\r\n[SAMPLES]\r\n1,0,\"a\",0,64,\"Kick\",\"\",1,1,\"\",0,\"\"\r\n"
            << "2,0,\"b\",900,64,\"Bad\",\"\",1,1,\"\",0,\"\"\r\n";
    }
    kv_SamplePool& Pool() { return scenes->Pool(); }
};

TEST(PoolShell, StartUpReadsTheDatabaseMakesTheArchiveViewAndReportsDamageOnce) {
    PoolShell rig;
    ASSERT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    EXPECT_EQ(rig.Pool().samples.recordCount, 1);
    EXPECT_EQ(rig.Pool().samples.Find("Kick"), 1);
    const std::string block = rig.dir.File("ZRK/Vimba50D");
    EXPECT_TRUE(Has(rig.bridge.calls, "BlockPath " + block + " 1"));
    EXPECT_TRUE(Has(rig.bridge.calls, "BlockPath " + block + " 2"));
    EXPECT_TRUE(Mentions(rig.bridge.calls, "ArchiveView "));
    rig.engine.calls.clear();
    rig.uni->Pass();
    rig.uni->Pass();
    EXPECT_EQ(std::count_if(rig.engine.calls.begin(), rig.engine.calls.end(),
                            [](const std::string& l) { return l.find("1 skipped from line 4") != std::string::npos; }),
              1);
}

TEST(PoolShell, FlagsOfTheArchiveViewAndTheKeys) {
    PoolShell rig;
    ASSERT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    rig.uni->Pass();
    // The damage message is answered first.
    rig.scenes->Message().CloseBox();
    rig.shell.messageShown = false;
    SceneOrganizer& o = rig.scenes->Organizer();
    o.poolInUse = true;
    rig.Pool().actualGroupNum = 1;
    // A double click previews the clicked sample; the flag is taken back.
    rig.bridge.clickedSample = "Kick";
    rig.Pool().archivePreviewFlag = 1;
    rig.engine.calls.clear();
    rig.uni->Pass();
    EXPECT_EQ(rig.Pool().archivePreviewFlag, 0);
    EXPECT_TRUE(Has(rig.engine.calls, "UB UB_MausUhr"));
    // A click shows the clicked loop's whole name on the pool's title line;
    // a click on no loop leaves it.
    rig.bridge.clickedSample = "Kick_Long Name 140";
    rig.Pool().archiveLeftFlag = 1;
    rig.engine.calls.clear();
    rig.uni->Pass();
    EXPECT_EQ(rig.Pool().archiveLeftFlag, 0);
    EXPECT_TRUE(Has(rig.engine.calls, "Text SP_TITLE 'Kick_Long Name 140'"));
    rig.bridge.clickedSample.clear();
    rig.Pool().archiveLeftFlag = 1;
    rig.engine.calls.clear();
    rig.uni->Pass();
    EXPECT_TRUE(rig.engine.Only({"Text"}).empty());
    rig.bridge.clickedSample = "Kick";
    // A right click opens menu 1 outside My sounds, menu 2 on one of its samples.
    rig.Pool().archiveRightFlag = 1;
    rig.uni->Pass();
    rig.Pool().actualGroupNum = 12;
    rig.Pool().archiveRightFlag = 1;
    rig.uni->Pass();
    EXPECT_EQ(rig.engine.Only({"PoolMenu"}),
              (std::vector<std::string>{"PoolMenu SP_SAMPLE_WINDOW 1", "PoolMenu SP_SAMPLE_WINDOW 2"}));
    // Delete asks only in My sounds; arrows are the pool's while it shows.
    rig.uni->HandleShortcutKey(UniMatrix::kKeyDelete, 0);
    EXPECT_EQ(rig.scenes->Message().answerTo, kv_SamplePool::kDeleteAnswer);
    rig.scenes->Message().answerTo = MessageBox::kNobody;
    rig.Pool().actualGroupNum = 1;
    rig.uni->HandleShortcutKey(UniMatrix::kKeyDelete, 0);
    EXPECT_EQ(rig.scenes->Message().answerTo, MessageBox::kNobody);
    rig.uni->HandleShortcutKey(UniMatrix::kKeyUp, 0);
    EXPECT_TRUE(rig.shell.keysPressed.empty());
    o.poolInUse = false;
    rig.Pool().archiveRightFlag = 1;
    rig.engine.calls.clear();
    rig.uni->Pass();
    EXPECT_TRUE(rig.engine.Only({"PoolMenu"}).empty());
}

TEST(PoolShell, ASampleDroppedBackOntoThePoolStaysThere) {
    PoolShell rig;
    rig.engine.centerX = 50;
    rig.engine.centerY = 20;
    rig.engine.sceneRects["MAIN"] = {4, 6, 1600, 1000};
    rig.engine.sceneRects["SAMPLEPOOL"] = {210, 560, 1420, 450};
    ASSERT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    const Rect4 r = rig.uni->poolSceneRect;
    EXPECT_EQ(std::vector<int32_t>({r.left, r.top, r.width, r.height}), std::vector<int32_t>({264, 586, 1420, 450}));
    rig.scenes->Organizer().actualScene = "MAIN";
    struct Case {
        int32_t x, y;
        bool taken;
    };
    // Inside the pool (edges excluded) the drop is taken; above it the
    // arranger gets the sample.
    for (const Case c : {Case{700, 800, true}, Case{265, 587, true}, Case{264, 800, false}, Case{700, 300, false}}) {
        std::string name = "Kick";
        EXPECT_EQ(rig.uni->DispatchDrop(c.x, c.y, name), c.taken) << c.x << "," << c.y;
    }
}

// A started shell whose input count and clock the test moves; Draws runs a
// pass and counts the redraws of one engine view it asked for.
struct ViewDrawRig : PoolShell {
    uint64_t input = 0;
    uint32_t clock = 1000;
    bool animating = false;
    ViewDrawRig() {
        uni->inputCount = [this] { return input; };
        uni->windowsAnimating = [this] { return animating; };
        shell.now = [this] { return clock; };
    }
    long Draws(const std::string& command) {
        bridge.calls.clear();
        uni->Pass();
        return long(std::count(bridge.calls.begin(), bridge.calls.end(), "Proxy " + command));
    }
};

TEST(PoolShell, TheArchiveViewDrawsWhenSeenAndAfterInputNotOnIdlePasses) {
    ViewDrawRig rig;
    ASSERT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    SceneOrganizer& o = rig.scenes->Organizer();
    uint64_t& input = rig.input;
    uint32_t& clock = rig.clock;
    auto draws = [&] { return rig.Draws("UpdateSampleWindow"); };
    // The passes after input, and the time the view takes to settle.
    auto settle = [&] {
        for (uint32_t k = 0; k < UniMatrix::kSettlePasses; ++k) rig.uni->Pass();
        EXPECT_EQ(draws(), 1);
        clock += UniMatrix::kSampleWindowSettleMs;
    };
    o.poolInUse = false;
    EXPECT_EQ(draws(), 0);
    o.poolInUse = true;
    EXPECT_EQ(draws(), 1);
    settle();
    // Nothing happened since: no drawing.
    EXPECT_EQ(draws(), 0);
    EXPECT_EQ(draws(), 0);
    // Input (a scroll, a click on a category, a resize): drawn on this pass
    // and the next ones, where what it started shows.
    ++input;
    EXPECT_EQ(draws(), 1);
    EXPECT_EQ(draws(), 1);
    settle();
    EXPECT_EQ(draws(), 0);
    // Hidden and seen again: drawn at once, even without input.
    o.poolInUse = false;
    EXPECT_EQ(draws(), 0);
    o.poolInUse = true;
    EXPECT_EQ(draws(), 1);
    settle();
    EXPECT_EQ(draws(), 0);
    // A view still flying in, long after the input that filled it: drawn on
    // every pass until it has landed.
    rig.animating = true;
    EXPECT_EQ(draws(), 1);
    EXPECT_EQ(draws(), 1);
    rig.animating = false;
    EXPECT_EQ(draws(), 0);
}

TEST(PoolShell, TheArrangerDrawsWhilePlayingAndAfterInputNotOnIdlePasses) {
    ViewDrawRig rig;
    ASSERT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    SceneOrganizer& o = rig.scenes->Organizer();
    o.poolInUse = false;
    auto draws = [&] { return rig.Draws("UpdateArranger"); };
    auto settle = [&] {
        for (uint32_t k = 0; k < UniMatrix::kSettlePasses; ++k) rig.uni->Pass();
        rig.clock += UniMatrix::kSampleWindowSettleMs;
        rig.uni->Pass();
    };
    o.actualScene = "SAMPLEEDITOR";
    EXPECT_EQ(draws(), 0);
    // MAIN shows the arranger: drawn at once, then it settles.
    o.actualScene = "MAIN";
    EXPECT_EQ(draws(), 1);
    settle();
    EXPECT_EQ(draws(), 0);
    // Input: drawn on this pass and the next ones, where a glide moves on.
    ++rig.input;
    EXPECT_EQ(draws(), 1);
    EXPECT_EQ(draws(), 1);
    settle();
    EXPECT_EQ(draws(), 0);
    // Playing: its play line moves on every pass, without input.
    Arranger* arranger = rig.scenes->Modules().arranger;
    ASSERT_NE(arranger, nullptr);
    arranger->isPlaying = true;
    EXPECT_EQ(draws(), 1);
    EXPECT_EQ(draws(), 1);
    // A scene without the arranger: nothing to draw, playing or not.
    o.actualScene = "SAMPLEEDITOR";
    EXPECT_EQ(draws(), 0);
    arranger->isPlaying = false;
}

// After the passes that follow input, the settling arranger draws at the
// frame pace, not on every pass: each frame of it at full size costs the
// software GL driver most of a core. The archive view, whose clips are laid
// out frame by frame, draws on every pass until it has settled.
TEST(PoolShell, TheSettlingArrangerDrawsAtTheFramePace) {
    constexpr uint32_t kPassMs = 10;
    constexpr uint32_t kTail = UniMatrix::kSampleWindowSettleMs - UniMatrix::kSettlePasses * kPassMs;
    const struct {
        const char* command;
        bool pool;
        long tailDraws;
    } views[] = {{"UpdateArranger", false, long(kTail / UniMatrix::kFramePaceMs)},
                 {"UpdateSampleWindow", true, long(kTail / kPassMs)}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.command);
        ViewDrawRig rig;
        ASSERT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
        SceneOrganizer& o = rig.scenes->Organizer();
        o.actualScene = "MAIN";
        o.poolInUse = v.pool;
        // The first pass's own draws, and the settle after the start.
        for (uint32_t k = 0; k <= UniMatrix::kSettlePasses; ++k) rig.uni->Pass();
        rig.clock += UniMatrix::kSampleWindowSettleMs;
        ASSERT_EQ(rig.Draws(v.command), 0);
        ++rig.input;
        long settlePasses = 0;
        for (uint32_t k = 0; k < UniMatrix::kSettlePasses; ++k, rig.clock += kPassMs)
            settlePasses += rig.Draws(v.command);
        EXPECT_EQ(settlePasses, long(UniMatrix::kSettlePasses)) << "right after input: every pass";
        const uint32_t settleEnd = rig.clock + kTail;
        long tail = 0;
        for (; rig.clock < settleEnd; rig.clock += kPassMs) tail += rig.Draws(v.command);
        EXPECT_NEAR(tail, v.tailDraws, 1) << "the rest of the settle";
        EXPECT_EQ(rig.Draws(v.command), 0) << "settled";
        ++rig.input;
        EXPECT_EQ(rig.Draws(v.command), 1) << "new input draws at once";
    }
}

}  // namespace
}  // namespace kv::shell::test
