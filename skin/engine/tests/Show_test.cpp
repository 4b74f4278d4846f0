/*
 * Shows scenes of a loaded skin on the test's window layer and reads back where their windows
 * ended up. The tests build the windows first, with InitSkin or by filling the records by hand,
 * then ask the engine for scenes and compare parents, rectangles, shapes and flags from `layer`
 * with the engine's own tables. Scene numbers start at 1, and 0 stands for the background window.
 * The layer counts in pixels while scene windows and centre offsets count in twips, 15 to the
 * pixel.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "skin/engine/tests/EngineFixture.h"
#include "testing/GoldenFile.h"

using namespace kv::skin;
using namespace kv::skin::test;
using kv::window::kNoWindow;

namespace {

// The golden dumps live in the test data folder, the working folder's data/.
void ExpectGolden(const std::string& name, const std::string& text) {
    // A mismatch is recorded without ending the test, so the checks that follow a dump still run.
    EXPECT_TRUE(kv::test::MatchesGoldenFile("data/golden/" + name, text));
}

constexpr int32_t kInner = 3, kPool = 5;

}  // namespace

// A list entry carries a scene and, if wanted, its parent in one number: parent * 10000 + scene,
// so scene 3 under a parent 2 is 20003. A plain number puts the scene under the main scene, unless
// it is a free one such as the dialog.
TEST_F(EngineFixture, WindowTreeAfterInitAndAfterShowingTheMainScene) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    ExpectGolden("tree_after_init.txt", layer->Dump());
    // Inner nested in the child scene, itself nested in the main scene.
    engine->SetScene(kMain, {kChild, kChild * 10000 + kInner, kDialog});
    ExpectGolden("tree_after_show.txt", layer->Dump());
    // The order goes by scene number behind the main scene, not by nesting depth.
    EXPECT_EQ(engine->VisibleScenes, (std::vector<int32_t>{kMain, kChild, kInner, kDialog}));
    EXPECT_EQ(layer->Parent(engine->GetSceneWindowHwnd(kMain)), engine->Background().hWnd());
    EXPECT_EQ(layer->Parent(engine->GetSceneWindowHwnd(kChild)), engine->GetSceneWindowHwnd(kMain));
    EXPECT_EQ(layer->Parent(engine->GetSceneWindowHwnd(kInner)), engine->GetSceneWindowHwnd(kChild));
    // The free dialog stays a top-level window of its own, always on top.
    EXPECT_EQ(layer->Parent(engine->GetSceneWindowHwnd(kDialog)), kNoWindow);
    EXPECT_TRUE(layer->AlwaysOnTop(engine->GetSceneWindowHwnd(kDialog)));
    EXPECT_FALSE(layer->IsVisible(engine->GetSceneWindowHwnd(kPool)));
    // Picture boxes are not loaded by init. The pool was left out of the list and still has none,
    // while the child got its own by being shown.
    EXPECT_FALSE(engine->SceneWindows[kPool]->PictureBoxesLoaded());
    EXPECT_TRUE(engine->SceneWindows[kChild]->PictureBoxesLoaded());
}

TEST_F(EngineFixture, OnBlackCentresTheMainSceneOnTheScreen) {
    ASSERT_EQ(InitSkin(true), ZkAppMaster2::kInitDone);
    const auto bg = engine->Background().hWnd();
    // On black the background covers the whole 1024 x 768 screen, so the main scene's place inside
    // it is also its place on the screen.
    EXPECT_EQ(layer->GetRect(bg), kv::gfx2d::Rect::FromSize(0, 0, 1024, 768));
    engine->SetScene(kMain, {});
    // (1024 - 640) / 2 = 192 pixels, 2880 twips; (768 - 480) / 2 = 144, 2160 twips.
    EXPECT_EQ(engine->CenterOffsetX, 2880);
    EXPECT_EQ(engine->CenterOffsetY, 2160);
    EXPECT_EQ(engine->GetCenterX(), 192);
    EXPECT_EQ(engine->GetCenterY(), 144);
    EXPECT_EQ(layer->ScreenRect(engine->GetSceneWindowHwnd(kMain)), kv::gfx2d::Rect::FromSize(192, 144, 640, 480));
    EXPECT_TRUE(layer->IsVisible(bg));
    // The cached rectangles follow.
    EXPECT_EQ(engine->SceneWindows[kMain]->GetMyLeft(), 192);
    // The point is tested in screen pixels with 192 < x <= 832. The right limit is 192 + 640 and
    // the bottom one 144 + 480 = 624, each one pixel past the window's last column and row.
    EXPECT_TRUE(engine->SceneWindows[kMain]->CheckRect(193, 145));
    EXPECT_FALSE(engine->SceneWindows[kMain]->CheckRect(192, 145));  // left edge excluded
    EXPECT_TRUE(engine->SceneWindows[kMain]->CheckRect(832, 624));   // right and bottom included
}

TEST_F(EngineFixture, OutsideOnBlackTheBackgroundTakesTheCentredMainScenePlace) {
    ASSERT_EQ(InitSkin(false, "child"), ZkAppMaster2::kInitDone);
    const auto bg = engine->Background().hWnd();
    // Before the first show the background has the named scene's rectangle.
    EXPECT_EQ(layer->GetRect(bg), kv::gfx2d::Rect::FromSize(20, 30, 200, 100));
    engine->SetScene(kMain, {});
    // The centring has moved from the main scene to the background: the background now stands at
    // 192,144 and the main scene at 0,0 inside it, which gives the same place on the screen as on
    // black.
    EXPECT_EQ(layer->GetRect(bg), kv::gfx2d::Rect::FromSize(192, 144, 640, 480));
    EXPECT_EQ(layer->GetRect(engine->GetSceneWindowHwnd(kMain)), kv::gfx2d::Rect::FromSize(0, 0, 640, 480));
    // A later, smaller main scene keeps the background's place.
    engine->SetScene(kChild, {});
    // Only the size follows the new main scene. Centring 200 x 100 afresh would have given (1024 -
    // 200) / 2 = 412 and (768 - 100) / 2 = 334.
    EXPECT_EQ(layer->GetRect(bg), kv::gfx2d::Rect::FromSize(192, 144, 200, 100));
}

TEST_F(EngineFixture, HidingDetachesEveryScenAndShowingNestsThemAgain) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    engine->SetScene(kMain, {kChild});
    const auto child = engine->GetSceneWindowHwnd(kChild);
    EXPECT_EQ(layer->Parent(child), engine->GetSceneWindowHwnd(kMain));
    engine->HideAllScenes();
    // Hiding takes the window out of its parent but doesn't destroy it: the handle fetched before
    // is the one nested again by the next show.
    EXPECT_EQ(layer->Parent(child), kNoWindow);
    EXPECT_FALSE(layer->IsVisible(child));
    EXPECT_TRUE(engine->VisibleScenes.empty());
    engine->SetScene(kMain, {kChild});
    EXPECT_EQ(layer->Parent(child), engine->GetSceneWindowHwnd(kMain));
    // The child's record place, 20,30, counts from the main scene's corner, so it lands at 212,174
    // on the screen.
    EXPECT_EQ(layer->ScreenRect(child), kv::gfx2d::Rect::FromSize(192 + 20, 144 + 30, 200, 100));
}

TEST_F(EngineFixture, FreeMoveableScenesKeepTheirPlace) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    engine->SetScene(kMain, {kPool});
    const auto pool = engine->GetSceneWindowHwnd(kPool);
    layer->SetRect(pool, kv::gfx2d::Rect::FromSize(77, 66, 200, 100));  // the user dragged it
    // Showing the same scenes again must not put the record's place back over the one the user
    // chose; only Scene_ResetScenePos below does that.
    engine->SetScene(kMain, {kPool});
    EXPECT_EQ(layer->GetRect(pool), kv::gfx2d::Rect::FromSize(77, 66, 200, 100));
    EXPECT_EQ(layer->Parent(pool), engine->GetSceneWindowHwnd(kMain));
    engine->Scene_ResetScenePos(kPool);
    EXPECT_EQ(layer->GetRect(pool), kv::gfx2d::Rect::FromSize(0, 380, 200, 100));
}

// A free scene's record places it in the skin's area, which on black is
// centred on the screen; outside that mode the screen and the skin agree.
TEST_F(EngineFixture, ResettingAFreeSceneFindsItsPlaceInTheSkinsArea) {
    for (const bool onBlack : {true, false}) {
        SCOPED_TRACE(onBlack);
        // Each pass gets a new engine, so the centre offset of the on-black pass can't reach the
        // second one. The host is handed over before init.
        engine = MakeEngine();
        engine->SetComObject(&host);
        ASSERT_EQ(InitSkin(onBlack), ZkAppMaster2::kInitDone);
        engine->SetScene(kMain, {kDialog});
        const auto dialog = engine->GetSceneWindowHwnd(kDialog);
        layer->SetRect(dialog, kv::gfx2d::Rect::FromSize(5, 6, 200, 100));  // the user dragged it
        engine->Scene_ResetScenePos(kDialog);
        // On black the reset dialog stands at 300 + 192 = 492 and 200 + 144 = 344. Otherwise it
        // stays at 300,200, although the main scene is centred on the screen there as well.
        const int32_t dx = onBlack ? 192 : 0, dy = onBlack ? 144 : 0;
        EXPECT_EQ(layer->ScreenRect(dialog), kv::gfx2d::Rect::FromSize(300 + dx, 200 + dy, 200, 100));
    }
}

TEST_F(EngineFixture, TheWindowUnderAPointRespectsShapesAndOrder) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    engine->SetScene(kMain, {kChild, kDialog, kPool});
    // Points written as 192 + x, 144 + y are places in the main scene. The child starts at 20,30
    // there, so 25,35 is its point 5,5. The pool starts at 0,380 and is 200 wide, so 195,382 is
    // its point 195,2, in the cut corner, and 100,450 is its point 100,70. The point 302,298 is
    // below the child, which ends at 174 + 100 = 274.
    const struct {
        kv::gfx2d::Point p;
        int32_t scene;  // 0 = background, -1 = none
    } cases[] = {
        {{400, 250}, kDialog},  // middle of the dialog's diamond (free window at 300,200)
        {{302, 298}, kMain},    // the diamond's corner lets the main scene through
        {{192 + 25, 144 + 35}, kChild},
        {{192 + 195, 144 + 382}, kMain},  // the pool's cut corner
        {{192 + 100, 144 + 450}, kPool},
        {{5, 5}, 0},
    };
    for (const auto& c : cases) {
        const auto hit = layer->WindowAt(c.p);
        const auto expect = c.scene == 0 ? engine->Background().hWnd() : engine->GetSceneWindowHwnd(c.scene);
        EXPECT_EQ(hit, expect) << c.p.x << "," << c.p.y << " got " << layer->GetName(hit);
    }
}

TEST_F(EngineFixture, ModalCallsNeverLeaveTheDialogBlocked) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    engine->Scene_SetSceneModal(3);
    // The first call blocked scene 5, so the second has to unblock it as well as block scene 3. A
    // call that only set flags would leave the new modal scene blocked.
    engine->Scene_SetSceneModal(5);
    for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(engine->SceneWindows[i]->ichDarfNichtSenden, i != 5) << i;
    engine->Scene_SetSceneModal(99);  // names no scene: everything blocked
    for (int32_t i = 1; i <= 5; ++i) EXPECT_TRUE(engine->SceneWindows[i]->ichDarfNichtSenden) << i;
    // One reset lifts the block whatever came before, here two modal calls and one for a scene
    // that doesn't exist.
    engine->Scene_ResetSceneModal();
    for (int32_t i = 1; i <= 5; ++i) EXPECT_FALSE(engine->SceneWindows[i]->ichDarfNichtSenden) << i;
}

TEST_F(EngineFixture, SceneWindowsHaveTheirRecordsPlaceInTwips) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    // The record's pixels are multiplied by 15 on the way into the window: 20,30 with 200 x 100
    // becomes 300,450 with 3000 x 1500.
    const ZkSceneWindow& child = *engine->SceneWindows[kChild];
    EXPECT_EQ(child.left(), 20 * 15);
    EXPECT_EQ(child.top(), 30 * 15);
    EXPECT_EQ(child.width(), 200 * 15);
    EXPECT_EQ(child.height(), 100 * 15);
    EXPECT_TRUE(engine->SceneWindows[kDialog]->Free);
    EXPECT_TRUE(engine->SceneWindows[kDialog]->alwaysOnTop);
    EXPECT_EQ(engine->SceneWindows[kDialog]->BGHwnd, engine->Background().hWnd());
    EXPECT_TRUE(engine->SceneWindows[kDialog]->QT.has_value());
    EXPECT_FALSE(engine->SceneWindows[kMain]->QT.has_value());
    EXPECT_TRUE(engine->SceneWindows[kPool]->freeMoveable);
    EXPECT_EQ(engine->SceneRecords[kDialog]->windowMask, "\\dlgmask");
}

TEST_F(EngineFixture, SceneRecordsBecomeSizedShapedFlaggedWindows) {
    // Region files for the mask names below, in the application folder.
    const auto square = [](const std::filesystem::path& p) {
        std::ofstream out(p, std::ios::binary);
        // Eight 32-bit numbers, read as x,y pairs, make the corners 0,0 10,0 10,10 and 0,10.
        for (int32_t v : {0, 0, 10, 0, 10, 10, 0, 10}) out.write(reinterpret_cast<const char*>(&v), 4);
    };
    square(scratch / "Main.msk");
    square(scratch / "frame.msk");
    engine->SetApplicationPath(scratch.string());
    // The extension in a mask name is dropped, so Main.BMP finds Main.msk, and a name without a
    // file gives no shape. A scene is free only where PARENT says false, in either case; "0" and
    // an empty value leave it nested. AlwaysOnTop needs the word true, so "yes" counts as no.
    const struct {
        const char* name;
        const char* mask;
        const char* parent;
        const char* onTop;
        const char* storedMask;
        bool shaped, free, alwaysOnTop;
    } cases[] = {
        {"A", "Main.BMP", "false", "TRUE", "Main", true, true, true},
        {"B", "frame.msk", "0", "yes", "frame", true, false, false},
        {"C", "frame", "", "true", "frame", true, false, true},
        {"a", "nothing", "FALSE", "", "nothing", false, true, false},
    };
    const int32_t n = int32_t(std::size(cases));
    // One slot more than there are scenes, because slot 0 holds none.
    engine->SceneRecords.resize(size_t(n) + 1);
    for (int32_t i = 1; i <= n; ++i) {
        auto r = std::make_unique<ZkTransferScene>();
        r->name = cases[i - 1].name;
        r->windowMask = cases[i - 1].mask;
        r->AddSpecial("PARENT", cases[i - 1].parent);
        r->AddSpecial("AlwaysOnTop", cases[i - 1].onTop);
        r->windowLeft = 10, r->windowTop = 20, r->windowWidth = 800, r->windowHeight = 600;
        engine->SceneRecords[i] = std::move(r);
    }
    EXPECT_EQ(engine->CreateSceneWindows(), n);
    for (int32_t i = 1; i <= n; ++i) {
        const auto& c = cases[i - 1];
        const ZkSceneWindow& w = *engine->SceneWindows[i];
        // CreateSceneWindows writes the shortened mask name back into the record.
        EXPECT_EQ(engine->SceneRecords[i]->windowMask, c.storedMask) << c.name;
        EXPECT_EQ(layer->Shape(w.hwnd()) != nullptr, c.shaped) << c.name;
        EXPECT_EQ(w.Free, c.free) << c.name;
        EXPECT_EQ(w.alwaysOnTop, c.alwaysOnTop) << c.name;
        EXPECT_FALSE(w.Visible());
        EXPECT_EQ(w.left(), 150);
        EXPECT_EQ(w.top(), 300);
        EXPECT_EQ(w.width(), 12000);
        EXPECT_EQ(w.height(), 9000);
    }
    // Names differing only in case: the first scene keeps the name.
    EXPECT_EQ(engine->GetSceneIndex("a"), 1);
    // A lookup of an empty name gives 0, and scene number 0 answers with the background window.
    EXPECT_EQ(engine->GetSceneIndex(""), 0);
    EXPECT_EQ(engine->GetSceneWindowHwnd(0), engine->Background().hWnd());
}

TEST_F(EngineFixture, VisibleScenesListTheMainSceneFirstThenAscending) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    engine->SetScene(kChild, {kPool, kInner});
    // The pool was asked for before the inner scene, but 3 is listed before 5.
    EXPECT_EQ(engine->VisibleScenes, (std::vector<int32_t>{kChild, kInner, kPool}));
    EXPECT_EQ(engine->MainSceneIndex, kChild);
    EXPECT_EQ(engine->SceneStates[kPool].parentIndex, kChild);
    EXPECT_EQ(layer->Parent(engine->GetSceneWindowHwnd(kPool)), engine->GetSceneWindowHwnd(kChild));
    // The scene called main elsewhere has no special standing: here the child takes that role, and
    // a scene not asked for stays hidden.
    EXPECT_FALSE(layer->IsVisible(engine->GetSceneWindowHwnd(kMain)));
    EXPECT_TRUE(engine->FirstShowDone);
    EXPECT_FALSE(engine->RelayoutPending);
    // Set by the first show; only a show outside OnBlack mode moves the background and clears it.
    EXPECT_TRUE(engine->MoveBackgroundPending);
}
