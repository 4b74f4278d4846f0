// The program as a new user meets its tips, menus and movers, on a private X
// desktop with its per-user folders in a temporary folder: a rest on a MAIN
// button shows its quick tip and a move takes it away, MAIN's menu key opens
// the arranger's menu, and the end-program question's box moves by its title
// bar before Yes ends the program. The grabs stay in the build's artefact
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

constexpr int kW = 1280, kH = 1024;

// Pixels of a text's ink (light on the dark look) in a rectangle, counted
// on the screen only.
int InkIn(kv::test::XDesktop& desk, int left, int top, int width, int height) {
    int ink = 0;
    for (int y = std::max(top, 0); y < std::min(top + height, kH); y += 2)
        for (int x = std::max(left, 0); x < std::min(left + width, kW); x += 2) {
            const uint32_t p = desk.GetPixel(x, y);
            ink += ((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0;
        }
    return ink;
}

TEST(Vimba50Menus, MenuKeyTipAndTheBoxMovedByItsTitleBar) {
    ProgramDesktop run({.width = kW, .height = kH, .name = "menus"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    const kv::skin::ZkSceneRecord* box = run.Skin().Scene("DIALOGBOX");
    ASSERT_TRUE(box);

    ASSERT_GT(run.Launch().pid, 0);
    const Place play = run.PlaceOf("MA_PLAY");
    const int px = play.Cx(), py = play.Cy();
    // MAIN is up once its play key shows (it is lighter than the black around).
    ASSERT_TRUE(ProgramDesktop::WaitFor("MAIN's play key shown", [&] { return desk.GetPixel(px, py) != 0u; }));

    // A rest on the play key shows its tip above the pointer; a move hides it.
    const int tipTop = py - 40, tipLeft = px - 10;
    desk.MoveTo(px + 200, py - 300);
    ASSERT_TRUE(run.WaitTakenIn("the pointer away from the play key"));
    ASSERT_TRUE(run.Settled({tipLeft, tipTop, 160, 30}, 2));
    const int tipBefore = InkIn(desk, tipLeft, tipTop, 160, 30);
    desk.MoveTo(px, py);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the play key's tip", [&] { return InkIn(desk, tipLeft, tipTop, 160, 30) > tipBefore + 10; },
        [&] {
            return "ink " + std::to_string(InkIn(desk, tipLeft, tipTop, 160, 30)) + ", before " +
                   std::to_string(tipBefore);
        }));
    run.Grab("main_tip");
    desk.MoveTo(px + 200, py - 300);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the tip gone", [&] { return InkIn(desk, tipLeft, tipTop, 160, 30) <= tipBefore; },
        [&] {
            return "ink " + std::to_string(InkIn(desk, tipLeft, tipTop, 160, 30)) + ", before " +
                   std::to_string(tipBefore);
        }));

    // The menu key opens the arranger's menu as a list below it; Esc closes it.
    const Place menuKey = run.PlaceOf("MA_CONTEXT");
    const int listLeft = menuKey.x - 100, listTop = menuKey.y + menuKey.h + 4;
    const int inkBefore = InkIn(desk, listLeft, listTop, 200, 80);
    desk.Click(menuKey.Cx(), menuKey.Cy());
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "a menu below the menu key", [&] { return InkIn(desk, listLeft, listTop, 200, 80) > inkBefore + 20; },
        [&] {
            return "ink " + std::to_string(InkIn(desk, listLeft, listTop, 200, 80)) + ", before " +
                   std::to_string(inkBefore);
        }));
    run.Grab("main_menu");
    desk.GetKey("Escape");
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the menu closed", [&] { return InkIn(desk, listLeft, listTop, 200, 80) <= inkBefore; },
        [&] {
            return "ink " + std::to_string(InkIn(desk, listLeft, listTop, 200, 80)) + ", before " +
                   std::to_string(inkBefore);
        }));

    // The end-program question, and its box dragged by its title bar.
    run.Click(run.PlaceOf("MA_CLOSE"));
    int bx = 0, by = 0;
    const auto boxAt = [&](int& x, int& y) {
        for (unsigned long w : desk.Stacking()) {
            int wx = 0, wy = 0, ww = 0, wh = 0;
            if (desk.Geometry(w, wx, wy, ww, wh) && ww == box->windowWidth && wh == box->windowHeight) {
                x = wx, y = wy;
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(ProgramDesktop::WaitFor("the end question's box", [&] { return boxAt(bx, by); }));
    const kv::skin::ZkElementRecord* mover = run.Skin().Element("DB_TITLEMOVER");
    const kv::skin::ZkElementRecord* yes = run.Skin().Element("DB_BUTTON1");
    ASSERT_TRUE(mover && yes);
    const int grabX = bx + mover->left + 40, grabY = by + mover->top + mover->height / 2;
    constexpr int dx = -150, dy = 120;
    run.Drag(grabX, grabY, grabX + dx, grabY + dy, 10);
    int nx = 0, ny = 0;
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the box moved by " + std::to_string(dx) + "," + std::to_string(dy) + " from " + std::to_string(bx) + "," +
            std::to_string(by),
        [&] { return boxAt(nx, ny) && nx == bx + dx && ny == by + dy; },
        [&] { return "the box at " + std::to_string(nx) + "," + std::to_string(ny); }));
    run.Grab("box_moved");

    // Yes, at the box's new place, ends the program.
    desk.Click(nx + yes->left + yes->width / 2, ny + yes->top + yes->height / 2);
    ASSERT_TRUE(run.Process().WaitEnd(kv::test::kWaitBound)) << "Yes did not end the program";
    EXPECT_EQ(run.Process().ExitCode(), 0) << "Yes did not end the program";
}

}  // namespace
}  // namespace kv::shell::test
