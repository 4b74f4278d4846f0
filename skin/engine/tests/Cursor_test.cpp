// The cursor commands on the window layer, and the launcher that opens help
// and web pages.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "skin/engine/Launcher.h"
#include "skin/engine/tests/EngineFixture.h"
#include "testing/TempFolder.h"

using namespace kv::skin;
using namespace kv::skin::test;
namespace window = kv::window;

namespace {
bool AllTransparent(const kv::gfx2d::Surface& s) {
    for (int32_t y = 0; y < s.Height(); ++y)
        for (int32_t x = 0; x < s.Width(); ++x)
            if (s.View().GetPixel(x, y) >> 24 != 0) return false;
    return s.Width() == 32 && s.Height() == 32;
}

ZkValue RunCommand(ZkAppMaster2& e, const std::string& name) {
    std::vector<ZkValue> none;
    return e.UniversalBefehl(name, none);
}
}  // namespace

TEST_F(EngineFixture, TheCursorCommandsSwitchTheLayersCursorForEveryWindow) {
    RunCommand(*engine, "UB_NullMaus");
    EXPECT_TRUE(AllTransparent(backend->CursorPicture()));
    RunCommand(*engine, "UB_MausZeiger");
    EXPECT_EQ(backend->Cursor(), window::CursorKind::Arrow);
    RunCommand(*engine, "UB_MausHand");
    RunCommand(*engine, "UB_MausHand");
    EXPECT_FALSE(AllTransparent(backend->CursorPicture()));
    EXPECT_EQ(backend->CursorHotSpot().x, 6);
    EXPECT_EQ(backend->CursorHotSpot().y, 0);
    // The fingertip is drawn: the hot spot's pixel is black and opaque.
    EXPECT_EQ(backend->CursorPicture().View().GetPixel(6, 0), 0xFF000000u);
    RunCommand(*engine, "UB_MausUhr");
    EXPECT_EQ(backend->Cursor(), window::CursorKind::Wait);
    // The shape stays the application's after the engine unloads.
    engine->UnloadAll();
    EXPECT_EQ(backend->Cursor(), window::CursorKind::Wait);
    RunCommand(*engine, "UB_MausZeiger");
    EXPECT_EQ(backend->Cursor(), window::CursorKind::Arrow);
}

TEST(Launcher, StartsAProgramFromItsArgumentVectorWithoutAShell) {
    const kv::test::TempFolder folder("kv-launch");
    const std::filesystem::path& dir = folder.Path();
    const auto marker = dir / "a b;touch injected";
    // Each argument reaches the program as it is: the blank and the semicolon
    // make no second command.
    ASSERT_TRUE(LaunchDetached({"touch", marker.string()}));
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists(dir / "injected"));
    EXPECT_FALSE(std::filesystem::exists("injected"));
}

TEST(Launcher, AnEmptyVectorOrAMissingProgramIsNotStarted) {
    EXPECT_FALSE(LaunchDetached({}));
    EXPECT_FALSE(LaunchDetached({""}));
    EXPECT_FALSE(LaunchDetached({"kv-no-such-program-anywhere"}));
}
