// The interface object between the elements and the engine: commands, keys,
// wheel turns, shortcuts and scene queries reach the engine and the host.
#include <gtest/gtest.h>

#include "skin/engine/tests/EngineFixture.h"

namespace kv::skin::test {
namespace {

TEST(InterfaceShortcut, KeyTextsGiveCodeAndShiftMask) {
    const struct {
        const char* text;
        // The mask adds 1 for Shift, 2 for Control and 4 for Alt, so F5+Control+ALT gives 6.
        // Modifiers count in either case and without a plus between them (a+SHIFTcontrol is 3). An
        // unknown key gives code 0 but keeps its mask, as Nokey+Shift does.
        int16_t key, shift;
    } cases[] = {
        {"Return", 13, 0},
        {"return+Shift", 13, 1},
        {"F5+Control+ALT", 116, 6},
        {"a+SHIFTcontrol", 65, 3},
        {"5+alt", 53, 4},
        {"Numpad3", 99, 0},
        {"F16", 127, 0},
        {"F17", 0, 0},
        {"LButton", 1, 0},
        {"Tab+", 9, 0},
        {"Nokey+Shift", 0, 1},
        {"", 0, 0},
        {"Escape+Alt+Shift", 27, 5},
        {"Space+shift", 32, 1},
        {"Delete", 46, 0},
        {"F", 70, 0},
    };
    for (const auto& c : cases) {
        const ZkInterface::ShortcutKey k = ZkInterface::ParseShortcut(c.text);
        EXPECT_EQ(k.key, c.key) << c.text;
        EXPECT_EQ(k.shift, c.shift) << c.text;
    }
}

TEST_F(EngineFixture, InterfaceCallsReachTheEngineAndTheHost) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    ZkInterface* i = engine->InterfaceObject();
    ASSERT_NE(i, nullptr);
    const int32_t play = engine->GetNameIndexCollection().Get("MA_PLAY");
    ASSERT_GT(play, 0);
    // Drops whatever start-up reported, since the whole record is compared below.
    host.calls.clear();
    // An element index of 0 is found by the element's name.
    i->BefehlDown("MA_PLAY", "1", "MA_PLAY", 0);
    // A name without an index is still passed on, with index 0, and the optional fifth text ends
    // the host's line.
    i->BefehlDown("X", "2", "NOT_THERE", 0, "7");
    i->KeyDown(13, 1);
    i->KeyUp(13, 0);
    i->MouseWheelElement = 3;
    // The turn of 120 sits in the upper half of the first value. The host sees neither it nor the
    // second value, only the element index set in MouseWheelElement.
    i->MouseWheelEvent(120 << 16, (20 << 16) | 10);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"Befehl MA_PLAY 1 MA_PLAY " + std::to_string(play), "Befehl X 2 NOT_THERE 0 7",
                                        "KeyDown 13 1", "KeyUp 13 0", "Universal MouseWheelEvent 3"}));
    EXPECT_EQ(i->GetSceneIndex("dialog"), 4);
    EXPECT_EQ(i->GetSceneIndex(""), 0);
    EXPECT_EQ(i->Get_CenterX(), engine->GetCenterX());
}

TEST_F(EngineFixture, MatrixCellsReachTheHostWithTheShortcutOnlyWhenOneChangedThem) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    ZkInterface* i = engine->InterfaceObject();
    host.calls.clear();
    i->MatrixEvent("DRUMS", 5, 3, 2, 1);
    // A last argument of 0 reads the same as none: no shortcut is appended, while the 65 of the
    // next call is.
    i->MatrixEvent("DRUMS", 5, 4, 2, 0, 0);
    i->MatrixEvent("DRUMS", 5, 7, 1, 1, 65);
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"Matrix DRUMS 5 3,2 1", "Matrix DRUMS 5 4,2 0", "Matrix DRUMS 5 7,1 1 65"}));
}

TEST_F(EngineFixture, KeysLockQuicktipsWhileDownAndRestartTheirDelay) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    clock.Advance(1000);
    engine->KeyDown(65, 0);
    EXPECT_TRUE(engine->quicktipLock);
    EXPECT_EQ(engine->lastInputTime, clock.NowMs());
    // Without this step press and release would share one time, and the last check would pass even
    // if KeyUp left lastInputTime alone.
    clock.Advance(300);
    engine->KeyUp(65, 0);
    EXPECT_FALSE(engine->quicktipLock);
    EXPECT_EQ(engine->lastInputTime, clock.NowMs());
}

TEST_F(EngineFixture, InterfaceShortcutsGoToTheirSceneWindow) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    ZkInterface* i = engine->InterfaceObject();
    // The skin may bring shortcuts of its own, so the test counts from here. Exactly one more
    // shows that scenes 0 and 99 added nothing to this window.
    const size_t before = engine->SceneWindows[1]->Shortcuts().size();
    i->SetShorcut(1, 5, "play", "F5+Control");
    // Scenes without a window are passed over.
    i->SetShorcut(0, 5, "none", "F5");
    i->SetShorcut(99, 5, "none", "F5");
    const auto& targets = engine->SceneWindows[1]->Shortcuts();
    ASSERT_EQ(targets.size(), before + 1);
    EXPECT_EQ(targets.back().key, 116);
    EXPECT_EQ(targets.back().shift, 2);
    EXPECT_EQ(targets.back().elementindex, 5);
    EXPECT_EQ(targets.back().message, "play");
}

}  // namespace
}  // namespace kv::skin::test
