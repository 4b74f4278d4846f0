// The engine's loop between passes: it waits for input while nothing is due
// and keeps its short pace while anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "skin/engine/ZkInterface.h"
#include "skin/engine/tests/RunTimeFixture.h"

namespace kv::skin::test {
namespace {

TEST_F(RunTimeTest, TheDueTimeFollowsWhatRuns) {
    struct Case {
        const char* what;
        void (*set)(ZkAppMaster2&, uint32_t now);
        uint32_t due;
    };
    const Case cases[] = {
        {"nothing", [](ZkAppMaster2&, uint32_t) {}, ZkAppMaster2::kNothingDue},
        {"a fade", [](ZkAppMaster2& e, uint32_t) { e.FadingElements.Add("1", 1); }, 0},
        {"a fade with animations off",
         [](ZkAppMaster2& e, uint32_t) {
             e.FadingElements.Add("1", 1);
             e.animationsOff = true;
         },
         ZkAppMaster2::kNothingDue},
        {"a pushed button", [](ZkAppMaster2& e, uint32_t) { e.pushColl.Add(1); }, 0},
        {"a held button", [](ZkAppMaster2& e, uint32_t) { e.holdColl.Add(1); }, 0},
        {"a window drag", [](ZkAppMaster2& e, uint32_t) { e.dragSceneColl.Add(1); }, 0},
        {"one open list", [](ZkAppMaster2& e, uint32_t) { e.openListColl.Add(1); }, ZkAppMaster2::kNothingDue},
        {"two open lists",
         [](ZkAppMaster2& e, uint32_t) {
             e.openListColl.Add(1);
             e.openListColl.Add(2);
         },
         0},
        {"a dialog to take in", [](ZkAppMaster2& e, uint32_t) { e.InterfaceObject()->findDialogName = "Save"; }, 0},
        {"a quick tip 200 ms into its rest",
         [](ZkAppMaster2& e, uint32_t now) {
             e.quicktipText = "tip";
             e.quicktipScene = 1;
             e.lastInputTime = now - 200;
         },
         300},
        {"a quick tip shown",
         [](ZkAppMaster2& e, uint32_t now) {
             e.quicktipText = "tip";
             e.quicktipScene = 1;
             e.quicktipShown = true;
             e.lastInputTime = now - 200;
         },
         ZkAppMaster2::kNothingDue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinPlatform p;
        p.layer = layer.get();
        p.libraryFolder = std::filesystem::temp_directory_path();
        ZkAppMaster2 e(std::move(p));
        c.set(e, clock.NowMs());
        EXPECT_EQ(e.MsUntilDue(), c.due);
    }
}

// Counts the engine's passes (each starts with a 2 ms pause) and ends the
// loop once a second of its time has gone by.
struct SecondClock : window::ManualClock {
    ZkAppMaster2* engine = nullptr;
    int passes = 0;
    void SleepMs(uint32_t ms) override {
        passes += ms == 2;
        ManualClock::SleepMs(ms);
        if (NowMs() >= 1000) engine->StopMainLoop();
    }
};

TEST(IdlePasses, TheLoopWaitsForInputWhileNothingIsDue) {
    struct Case {
        const char* what;
        bool busy;
        int minPasses, maxPasses;
    };
    // Idle: a pass, then up to the idle wait; busy: a pass every 3 ms.
    for (const Case& c : {Case{"idle", false, 15, 20}, Case{"a held button", true, 300, 334}}) {
        SCOPED_TRACE(c.what);
        SecondClock clock;
        window::WindowLayer layer(std::make_unique<window::HeadlessBackend>(window::Size{640, 480}), &clock);
        SkinPlatform p;
        p.layer = &layer;
        p.libraryFolder = std::filesystem::temp_directory_path();
        ZkAppMaster2 engine(std::move(p));
        clock.engine = &engine;
        // An element that is gone: the held button stays in its collection.
        if (c.busy) engine.holdColl.Add(99);
        engine.StartMainLoop();
        EXPECT_GE(clock.passes, c.minPasses);
        EXPECT_LE(clock.passes, c.maxPasses);
    }
}

}  // namespace
}  // namespace kv::skin::test
