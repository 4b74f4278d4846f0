// The real program's Open dialog as a quick user meets it: Ctrl+O, the
// song's name typed at once (without its extension, as the save dialog takes
// it) and Enter, on a first start and after restarts, while the restarted
// program still loads its last song. The dialog takes the name and closes; a
// dialog that stays is closed with Esc and counts against.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

TEST(OpenDialogDesktop, TheTypedNameOpensTheSong) {
    ProgramDesktop run{{.name = "opendialog"}};
    KV_SKIP_UNLESS_RUNNING(run);
    if (!fs::exists(ProgramDesktop::ProgramFolder() / "libkV_UniDialog.so"))
        GTEST_SKIP() << "the file chooser is not built";
    kv::test::XDesktop& desk = run.Desk();
    const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
    ASSERT_NE(main, nullptr);
    // The dialog opens over the middle of MAIN.
    const int32_t mx = run.MainX() + main->windowWidth / 2, my = run.MainY() + main->windowHeight / 2;
    const fs::path song = run.Data() / "Mix" / "start.mix";

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("start " + std::to_string(round + 1));
        if (round > 0) {
            ASSERT_TRUE(run.Terminate()) << "the program did not end";
        }
        ASSERT_TRUE(run.Start()) << "MAIN did not show";
        ASSERT_TRUE(fs::exists(song));
        const fs::file_time_type before = fs::last_write_time(song);
        desk.MoveTo(2, 2);
        ASSERT_TRUE(run.WaitTakenIn("the pointer beside MAIN"));
        const uint32_t closed = run.SettledPixel(mx, my);
        auto shown = [&] { return desk.GetPixel(mx, my) != closed; };

        run.CtrlKey("o");
        // At once, or once the dialog shows as a slower user does; the keys
        // typed before it showed are in its name field.
        const bool atOnce = round != 1;
        if (atOnce) run.Type("start");
        ASSERT_TRUE(ProgramDesktop::WaitFor("Ctrl+O's dialog", shown));
        if (!atOnce) run.Type("start");
        EXPECT_TRUE(run.WaitTakenIn("the typed name"));
        run.Grab("typed-" + std::to_string(round + 1));
        desk.GetKey("Return");
        const bool gone = ProgramDesktop::Wait([&] { return !shown(); });
        if (!gone) {
            run.Grab("stayed-" + std::to_string(round + 1));
            desk.GetKey("Escape");
            ProgramDesktop::Wait([&] { return !shown(); });
        }
        EXPECT_TRUE(gone) << "the dialog did not take the typed name";
        EXPECT_EQ(fs::last_write_time(song), before) << "opening the song changed its file";
    }
}

}  // namespace
}  // namespace kv::shell::test
