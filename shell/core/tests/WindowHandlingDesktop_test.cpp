// The program's window as a desktop user handles it, on a private X desktop
// with openbox: the "-" key minimises it (the window manager marks it
// iconic), and starting the program again brings the running one back to
// the front, active, instead of starting a second one.
#include <gtest/gtest.h>

#include <string>

#include "testing/FileBytes.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {

constexpr long kNormalState = 1, kIconicState = 3;

// The program's window: the one top-level window the window manager holds.
unsigned long ProgramWindow(kv::test::XDesktop& desk) {
    unsigned long found = 0;
    for (unsigned long w : desk.Stacking())
        if (desk.WmState(w) != 0) found = w;
    return found;
}

TEST(Vimba50Window, MinimiseKeyIconifiesItAndASecondStartBringsItBack) {
    ProgramDesktop run({.width = 1280, .height = 1024, .name = "window"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    unsigned long window = 0;
    ASSERT_TRUE(ProgramDesktop::WaitFor("the program's window", [&] { return (window = ProgramWindow(desk)) != 0; }));
    EXPECT_EQ(desk.WmState(window), kNormalState);

    run.Click(run.PlaceOf("MA_MIN"));
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the window iconic", [&] { return desk.WmState(window) == kIconicState; },
        [&] { return "WM_STATE " + std::to_string(desk.WmState(window)); }));
    run.Grab("minimised");

    // A second start: it ends at once, and the first comes to the front.
    ProgramProcess second(run.Home(), desk.DisplayName(), KV_VIMBA50);
    ASSERT_GT(second.pid, 0);
    ASSERT_TRUE(second.WaitEnd(kv::test::kWaitBound)) << "the second start runs on";
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(ProgramDesktop::WaitFor(
        "the window back and active",
        [&] { return desk.WmState(window) == kNormalState && desk.ActiveWindow() == window; },
        [&] { return "WM_STATE " + std::to_string(desk.WmState(window)); }));
    EXPECT_NE(kv::test::ReadFileText(ProgramOutput(run.Home())).find("brought to the front"), std::string::npos);
    EXPECT_FALSE(run.Process().WaitEnd(std::chrono::milliseconds(100))) << "the running program ended";
    run.Grab("raised");
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
