// Scene and window members, scene geometry, shortcuts, engine queries, Pause.
#include <gtest/gtest.h>

#include "platform/window/KeyCodes.h"
#include "skin/engine/tests/EngineFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;
namespace window = kv::window;

namespace {

// Answers the engine's queries with values that show which arguments arrived, and notes shortcuts
// in a list owned by the fixture. That list has to outlive the element.
struct QueryElement : ZkElement {
    std::vector<std::string>* log;
    explicit QueryElement(std::vector<std::string>* l) : log(l) {}
    // Takes over name, place and the other fields of the skin's record without building any
    // picture, so the element can be found by name like a real one.
    void CreateElement(ZkElementContext& c) override { CopyTransferToElement(*this, *c.record); }
    void ShortcutEvent(std::string& message, int32_t& key, int32_t& shift, int32_t& x, int32_t& y) override {
        log->push_back(BName + " " + message + " " + std::to_string(key) + " " + std::to_string(shift) + " " +
                       std::to_string(x) + "," + std::to_string(y));
    }
    std::string GetEQBandValue(int32_t band) override { return std::to_string(band * 100); }
    // The comma expression stores the status and then answers 1, which tells a stored value from
    // the 0 for a missing element. The indices are not checked and must stay within 0 to 3.
    int32_t SetMatrixElement(int32_t x, int32_t y, int32_t status) override { return cells[x][y] = status, 1; }
    int32_t GetMatrixElement(int32_t x, int32_t y) override { return cells[x][y]; }
    int32_t cells[4][4] = {};
};

struct SceneQueries : EngineFixture {
    std::vector<std::string> fired;
    int32_t play = 0, stop = 0;
    // The order matters: the element factory and the host have to be in place before InitSkin, and
    // names can be looked up only once the skin's elements exist. A failing ASSERT leaves just
    // this method, not the test that called it.
    void Start() {
        engine = MakeEngine([this](const ZkTransferbutton&) { return std::make_unique<QueryElement>(&fired); });
        engine->SetComObject(&host);
        ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
        // Shows the main scene together with the child and the dialog, then pumps, so messages
        // caused by showing them are out of the way before a test begins.
        engine->SetScene(kMain, {kChild, kDialog});
        layer->Pump();
        play = engine->GetNameIndexCollection().Get("MA_PLAY");
        stop = engine->GetNameIndexCollection().Get("MA_STOP");
    }
    // Press and release are queued together and handled by a single Pump. The keys go to the
    // window that has the focus, so a test sets that first.
    void Press(int32_t key) {
        backend->KeyPress(key);
        backend->KeyRelease(key);
        layer->Pump();
    }
};

}  // namespace

TEST_F(SceneQueries, BeforeStartUpEveryQueryAnswersEmpty) {
    // Start has not been called, so there are no scenes or elements; each query must give its
    // empty answer instead of reaching for index 1.
    EXPECT_EQ(engine->GetSceneWindow(1), nullptr);
    // The background window is the exception: it exists without a skin.
    EXPECT_EQ(engine->GetBGWindow(), &engine->Background());
    EXPECT_EQ(engine->GetPicturePath(), "");
    EXPECT_EQ(engine->GetGrafikStr(), "");
    EXPECT_EQ(engine->CalcKoordinate(100), 0);
    EXPECT_EQ(engine->GetMainLoopMouseX() + engine->GetMainLoopMouseY(), 0);
    EXPECT_EQ(engine->GetCenterX() + engine->GetCenterY(), 0);
    EXPECT_EQ(engine->GetSceneIndex("MAIN"), 0);
    EXPECT_EQ(engine->GetSceneLeft(1) + engine->GetSceneTop(1), 0);
    EXPECT_EQ(engine->Scene_GetSceneLeft(1) + engine->Scene_GetSceneWidth(1), 0);
    EXPECT_EQ(engine->GetEQValue(1, 1), "");
    EXPECT_EQ(engine->SetDrumMatrixElement(1, 0, 0, 3), 0);
    EXPECT_EQ(engine->GetDrumMatrixElement(1, 0, 0), 0);
    // A refusal is -1 here, while the drag-and-drop setter below answers 0.
    EXPECT_EQ(engine->SetAlwaysOnTopState(1, true), -1);
    EXPECT_EQ(engine->SetSceneElementsDragDrop(1, true), 0);
}

TEST_F(SceneQueries, TheSkinsPlaceAndTheWindowsPlaceAreTwoAnswers) {
    Start();
    ZkSceneWindow& child = *engine->GetSceneWindow(kChild);
    // The user moves the child scene: its window is elsewhere, the skin's place stays.
    layer->SetRect(child.hwnd(), kv::gfx2d::Rect::FromSize(70, 80, 200, 100));
    // The first pair is in pixels and comes from the skin, the rest is in twips and comes from the
    // window. At 15 twips a pixel the moved child answers 70 * 15 = 1050 for its left, while its
    // skin place is still 20. Indices below and beyond the scenes give zeros.
    const struct {
        int32_t index;
        int32_t skinLeft, skinTop;      // GetSceneLeft / GetSceneTop, pixels
        int32_t windowLeft, windowTop;  // Scene_GetSceneLeft / Top, twips
        int32_t width, height;          // Scene_GetSceneWidth / Height, twips
    } cases[] = {
        {kChild, 20, 30, 70 * 15, 80 * 15, 200 * 15, 100 * 15},
        {kDialog, 300, 200, engine->GetSceneWindow(kDialog)->left(), engine->GetSceneWindow(kDialog)->top(), 200 * 15,
         100 * 15},
        {-1, 0, 0, 0, 0, 0, 0},
        {99, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(engine->GetSceneLeft(c.index), c.skinLeft);
        EXPECT_EQ(engine->GetSceneTop(c.index), c.skinTop);
        EXPECT_EQ(engine->Scene_GetSceneLeft(c.index), c.windowLeft);
        EXPECT_EQ(engine->Scene_GetSceneTop(c.index), c.windowTop);
        EXPECT_EQ(engine->Scene_GetSceneWidth(c.index), c.width);
        EXPECT_EQ(engine->Scene_GetSceneHeight(c.index), c.height);
    }
    // Index 0: the background window where it is, in pixels; it has no scene window.
    layer->SetRect(engine->Background().hWnd(), kv::gfx2d::Rect::FromSize(11, 12, 640, 480));
    // For the background the pixel query reads the live window position, unlike for a scene, where
    // it stays with the skin's value.
    EXPECT_EQ(engine->GetSceneLeft(0), 11);
    EXPECT_EQ(engine->GetSceneTop(0), 12);
    EXPECT_EQ(engine->Scene_GetSceneLeft(0), 0);
    EXPECT_EQ(engine->GetSceneWindow(0), nullptr);
    EXPECT_EQ(engine->GetSceneWindow(kChild), engine->SceneWindows[kChild].get());
}

TEST_F(SceneQueries, ScenesAreFoundByNameInAnyLetterCase) {
    Start();
    EXPECT_EQ(engine->GetSceneIndex("main"), kMain);
    EXPECT_EQ(engine->GetSceneIndex("Child"), kChild);
    // An empty or unknown name gives 0, which is also the index that stands for the background, so
    // 0 never names a scene.
    EXPECT_EQ(engine->GetSceneIndex(""), 0);
    EXPECT_EQ(engine->GetSceneIndex("nowhere"), 0);
}

TEST_F(SceneQueries, SkinPathsAndScaledCoordinatesComeFromTheDatabase) {
    Start();
    EXPECT_EQ(engine->GetPicturePath(), engine->DataBase()->GetPicPath());
    EXPECT_FALSE(engine->GetPicturePath().empty());
    EXPECT_EQ(engine->GetGrafikStr(), engine->DataBase()->GetGrafikstring());
    // The form with one argument equals passing 0 as the second.
    EXPECT_EQ(engine->CalcKoordinate(100), engine->CalcKoordinate(100, 0));
    EXPECT_EQ(engine->CalcKoordinate(100, 1280), engine->DataBase()->CalcCoordinate(100, 1280));
}

TEST_F(SceneQueries, NoScreenDensityGivesNoCentringOffset) {
    // Offsets are kept in twips: 1500 / 15 = 100 pixels and 3000 / 15 = 200.
    engine->CenterOffsetX = 1500;
    engine->CenterOffsetY = 3000;
    EXPECT_EQ(engine->GetCenterX(), 100);
    EXPECT_EQ(engine->GetCenterY(), 200);
    // The offsets stay set, so the zeros below come from the density check that prevents a
    // division by zero.
    engine->TwipsPerPixelX = 0;
    engine->TwipsPerPixelY = 0;
    EXPECT_EQ(engine->GetCenterX(), 0);
    EXPECT_EQ(engine->GetCenterY(), 0);
    EXPECT_EQ(engine->GetSceneLeft(0), 0);
    EXPECT_EQ(engine->GetSceneTop(0), 0);
}

TEST_F(SceneQueries, TheFirstMatchingShortcutTakesTheKeyAndAnyShiftMatchesMinusOne) {
    Start();
    // Two shortcuts share the key P on the same scene; the one set first is expected to win.
    engine->SetShortcut(kMain, play, "first", int16_t('P'), 0);
    engine->SetShortcut(kMain, stop, "second", int16_t('P'), 0);
    // A shift value of -1 matches with and without the shift key.
    engine->SetShortcut(kMain, stop, "any", int16_t('Q'), -1);
    // Scene 99 does not exist; setting a shortcut on it must not fail or disturb the others.
    engine->SetShortcut(99, stop, "nowhere", int16_t('R'), 0);
    layer->SetFocus(engine->GetSceneWindowHwnd(kMain));
    Press('P');
    // Pressed without a release, so shift stays held during the next two keys.
    backend->KeyPress(window::vk::kShift);
    Press('Q');
    Press('P');  // shift held: no target for P with shift
    backend->KeyRelease(window::vk::kShift);
    layer->Pump();
    Press('Q');
    // P is 80 and Q is 81. The number after the key is the shift state, and -1,-1 is the position
    // given for a key, which has none. "second" does not appear, and P with shift fires nothing.
    EXPECT_EQ(fired, (std::vector<std::string>{"MA_PLAY first 80 0 -1,-1", "MA_STOP any 81 1 -1,-1",
                                               "MA_STOP any 81 0 -1,-1"}));
    // A shortcut's key goes no further; the others reach the host.
    EXPECT_EQ(std::count_if(host.calls.begin(), host.calls.end(),
                            [](const std::string& c) { return c.rfind("KeyDown 80", 0) == 0; }),
              1);
    // Both presses of Q, with shift and without, were used up by the shortcut. The single P
    // counted above is the one with shift held.
    EXPECT_EQ(std::count_if(host.calls.begin(), host.calls.end(),
                            [](const std::string& c) { return c.rfind("KeyDown 81", 0) == 0; }),
              0);
    // A shortcut for an element that does not exist consumes nothing else.
    fired.clear();
    engine->SendShortcut(999, "lost", 'P', 0, -1, -1);
    EXPECT_TRUE(fired.empty());
}

TEST_F(SceneQueries, OnlyAFreeSceneKeepsItselfInFront) {
    Start();
    ZkSceneWindow& dialog = *engine->GetSceneWindow(kDialog);
    ZkSceneWindow& child = *engine->GetSceneWindow(kChild);
    ASSERT_TRUE(dialog.Free);
    // 1 means the change was made, and both the flag in the scene window and the layer's real
    // state have to follow it.
    EXPECT_EQ(engine->SetAlwaysOnTopState(kDialog, false), 1);
    EXPECT_FALSE(dialog.alwaysOnTop);
    EXPECT_FALSE(layer->AlwaysOnTop(dialog.hwnd()));
    EXPECT_EQ(engine->SetAlwaysOnTopState(kDialog, true), 1);
    EXPECT_TRUE(dialog.alwaysOnTop);
    EXPECT_TRUE(layer->AlwaysOnTop(dialog.hwnd()));
    // Asking for the opposite of the current value makes sure an accepted call would show as a
    // change.
    const bool before = child.alwaysOnTop;
    EXPECT_EQ(engine->SetAlwaysOnTopState(kChild, !before), -1);
    EXPECT_EQ(child.alwaysOnTop, before);
    // Index 0 has no scene window, so it is refused in the same way as a scene that is not free.
    EXPECT_EQ(engine->SetAlwaysOnTopState(0, true), -1);
}

TEST_F(SceneQueries, QuicktipLocksAndSuppression) {
    EXPECT_EQ(engine->Enable_QuicktipsIntern(false), 0);
    // The flag is the reverse of the argument: enabling false sets the lock.
    EXPECT_TRUE(engine->quicktipLock);
    engine->Enable_QuicktipsIntern(true);
    EXPECT_FALSE(engine->quicktipLock);
    EXPECT_EQ(engine->LockQuicktips(true), 0);
    // Suppression is a flag of its own, separate from the lock set above.
    EXPECT_TRUE(engine->quicktipsSuppressed);
    engine->LockQuicktips(false);
    EXPECT_FALSE(engine->quicktipsSuppressed);
}

TEST_F(SceneQueries, ElementQueriesReachTheElementAndWrongIndicesAnswerEmpty) {
    Start();
    // The element answers band times 100, so "300" shows that band 3 reached it.
    EXPECT_EQ(engine->GetEQValue(3, play), "300");
    EXPECT_EQ(engine->SetDrumMatrixElement(play, 1, 2, 5), 1);
    EXPECT_EQ(engine->GetDrumMatrixElement(play, 1, 2), 5);
    // Zero, a negative index and one beyond the last element are all answered without touching an
    // element.
    for (int32_t wrong : {0, -3, 999}) {
        EXPECT_EQ(engine->GetEQValue(3, wrong), "");
        EXPECT_EQ(engine->SetDrumMatrixElement(wrong, 1, 2, 5), 0);
        EXPECT_EQ(engine->GetDrumMatrixElement(wrong, 1, 2), 0);
    }
}

TEST_F(SceneQueries, PauseSleepsThenLetsWaitingMessagesThrough) {
    Start();
    layer->SetFocus(engine->GetSceneWindowHwnd(kMain));
    const uint32_t t0 = clock.NowMs();
    host.calls.clear();
    // Left in the queue on purpose, so that Pause has a message to let through.
    backend->KeyPress('Z');
    EXPECT_EQ(engine->Pause(), 0);
    // Without an argument the pause lasts 20 ms.
    EXPECT_EQ(clock.NowMs() - t0, 20u);
    // The key arrived during Pause, with no Pump by the test.
    EXPECT_EQ(host.calls, std::vector<std::string>{"KeyDown 90 0"});
    backend->KeyRelease('Z');
    // A pause of 0 takes no time but still handles what is waiting, here the release of the key.
    EXPECT_EQ(engine->Pause(0), 0);
    EXPECT_EQ(clock.NowMs() - t0, 20u);
    EXPECT_EQ(host.calls.back(), "KeyUp 90 0");
    engine->Pause(35);
    // 20 + 0 + 35 = 55 ms since the start.
    EXPECT_EQ(clock.NowMs() - t0, 55u);
}

TEST_F(SceneQueries, ElementsAskThroughTheInterfaceObjectByName) {
    Start();
    ZkInterface& i = *engine->InterfaceObject();
    layer->SetRect(engine->Background().hWnd(), kv::gfx2d::Rect::FromSize(11, 12, 640, 480));
    // Known names, in either letter case, give the skin's place. An empty or unknown name falls
    // back to the background window at (11, 12).
    const struct {
        const char* scene;
        int32_t left, top;
    } cases[] = {{"child", 20, 30}, {"DIALOG", 300, 200}, {"", 11, 12}, {"nowhere", 11, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(i.GetSceneLeft(c.scene), c.left);
        EXPECT_EQ(i.GetSceneTop(c.scene), c.top);
    }
    // Set directly, without a pass, to show that the answer is the position the engine stored and
    // not a fresh reading of the pointer.
    engine->cursorX = 123;
    engine->cursorY = 456;
    EXPECT_EQ(i.GetMainLoopMouseX(), 123);
    EXPECT_EQ(i.GetMainLoopMouseY(), 456);
    EXPECT_EQ(i.GetPicturePath(), engine->GetPicturePath());
    EXPECT_EQ(i.GetGrafikStr(), engine->GetGrafikStr());
}
