// The install step, the uninstaller and the language chooser on a private X
// desktop. The build's program folder is installed into a temporary prefix
// by `cmake --install`; the program runs from there. Deinstal is answered
// with Return, closes the program as its close button would (its question
// answered Yes) and leaves only the leftover script; the user's folders keep
// what they held. The chooser, asked to quit with Esc and F4 and answered
// No, takes a click on the German flag: the German texts and help are in
// place and the program runs. Without a command line it starts the program
// at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/uninstall/RunningPrograms.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kUninstallTitle = "Kuvo Deinstallation";

// Installs the build's program folder into prefix; the install step's
// output goes to a file beside it.
::testing::AssertionResult Install(const fs::path& prefix) {
    const fs::path log = prefix.parent_path() / "install.log";
    const std::string command =
        "cmake --install '" KV_BUILD_DIR "' --prefix '" + prefix.string() + "' > '" + log.string() + "' 2>&1";
    if (std::system(command.c_str()) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the install step failed:\n" << kv::test::ReadFileText(log);
}

// Every path below root, relative to it, sorted.
std::vector<std::string> Listing(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        out.push_back(fs::relative(it->path(), root).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Whether the window manager's active window carries this title.
bool ActiveTitled(kv::test::XDesktop& desk, const std::string& title) {
    const unsigned long w = desk.ActiveWindow();
    return w != 0 && desk.GetTitle(w) == title;
}

// MAIN shows its arranger button lit: the program is up.
bool MainShows(ProgramDesktop& run) {
    const kv::skin::ZkElementRecord* arranger = run.Skin().Element("MA_MAIN");
    if (!arranger) return false;
    const Picture lit = run.Skin().PictureOf(arranger->Active);
    return lit.width > 4 && run.Shows(run.PlaceOf("MA_MAIN"), lit, 3, 3);
}

// A mapped window of the given size, its top left corner.
bool MappedOfSize(ProgramDesktop& run, int32_t w, int32_t h, int32_t& x, int32_t& y) {
    for (const Box& b : MappedWindows(run.Desk().DisplayName())) {
        if (b.w == w && b.h == h) {
            x = b.x, y = b.y;
            return true;
        }
    }
    return false;
}

TEST(SetupDesktop, DeinstalRemovesARunningInstallationAndKeepsTheUsersWork) {
    ProgramDesktop run({.name = "setup-uninstall"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::TempFolder temp("kv-setup-desktop");
    const fs::path prefix = temp.Path() / "P";
    ASSERT_TRUE(Install(prefix));
    ASSERT_TRUE(fs::exists(prefix / "share/applications/Vimba50.desktop"));

    // The user's own song, made before the program first ran.
    const fs::path song = run.Data() / "Mix" / "mine.mix";
    fs::create_directories(song.parent_path());
    std::ofstream(song, std::ios::binary) << "my song";

    ProgramProcess& program = run.Launch((prefix / "bin" / "Vimba50").string());
    ASSERT_GT(program.pid, 0);
    ASSERT_TRUE(ProgramDesktop::WaitFor("MAIN from the installation", [&] { return MainShows(run); }));
    run.Grab("installed-program");
    // The user's songs, recordings and settings (the run folder holds only
    // what the running program keeps while it runs).
    const std::vector<std::string> userFiles = Listing(run.Home() / "data"),
                                   userSettings = Listing(run.Home() / "config");

    ProgramProcess deinstal(run.Home(), run.Desk().DisplayName(), (prefix / "bin" / "Deinstal").string());
    ASSERT_GT(deinstal.pid, 0);
    ASSERT_TRUE(ProgramDesktop::WaitFor("the uninstaller's question",
                                        [&] { return ActiveTitled(run.Desk(), kUninstallTitle); }));
    run.Grab("uninstall-question");
    // The closing message comes in a window of its own with the same title.
    const unsigned long question = run.Desk().ActiveWindow();
    run.Desk().GetKey("Return");

    // The program asks as its close button would; Yes ends it.
    const kv::skin::ZkSceneRecord* box = run.Skin().Scene("DIALOGBOX");
    const kv::skin::ZkElementRecord* yes = run.Skin().Element("DB_BUTTON1");
    ASSERT_TRUE(box && yes);
    int32_t bx = 0, by = 0;
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the program's end question", [&] { return MappedOfSize(run, box->windowWidth, box->windowHeight, bx, by); }));
    const Picture yesPicture = run.Skin().PictureOf(yes->Passive);
    const Place yesPlace{bx + yes->left, by + yes->top, yes->width, yes->height};
    ASSERT_TRUE(ProgramDesktop::WaitFor("the box's Yes button", [&] { return run.Shows(yesPlace, yesPicture, 3, 3); }));
    run.Grab("program-asks");
    run.Desk().Click(yesPlace.Cx(), yesPlace.Cy());
    ASSERT_TRUE(program.WaitEnd(kv::test::kWaitBound)) << "the program did not end";
    EXPECT_EQ(program.ExitCode(), 0) << program.EndText();

    // The closing message, answered with Return.
    ASSERT_TRUE(ProgramDesktop::WaitFor("the closing message", [&] {
        return (ActiveTitled(run.Desk(), kUninstallTitle) && run.Desk().ActiveWindow() != question) ||
               deinstal.WaitEnd(0ms);
    }));
    run.Grab("uninstall-closing");
    if (!deinstal.ended) run.Desk().GetKey("Return");
    ASSERT_TRUE(deinstal.WaitEnd(kv::test::kWaitBound)) << "Deinstal did not end";
    EXPECT_EQ(deinstal.ExitCode(), 0) << kv::test::ReadFileText(ProgramOutput(run.Home()));

    // Only the leftover script stays, which the closing message named.
    EXPECT_EQ(Joined(Listing(prefix)), "bin\nbin/deinst.sh\n");
    for (const auto& [folder, before] : {std::pair{"data", userFiles}, std::pair{"config", userSettings}}) {
        const std::vector<std::string> after = Listing(run.Home() / folder);
        for (const std::string& f : before) {
            EXPECT_TRUE(std::binary_search(after.begin(), after.end(), f)) << folder << "/" << f << " is gone";
        }
    }
    EXPECT_EQ(kv::test::ReadFileText(song), "my song");
}

TEST(SetupDesktop, TheChooserStartsTheProgramInGerman) {
    ProgramDesktop run({.name = "setup-chooser"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::TempFolder temp("kv-setup-desktop");
    const fs::path prefix = temp.Path() / "P";
    const fs::path bin = prefix / "bin";
    ASSERT_TRUE(Install(prefix));

    ProgramProcess chooser(run.Home(), run.Desk().DisplayName(), (bin / "language").string(), {"Vimba50"});
    ASSERT_GT(chooser.pid, 0);
    ASSERT_TRUE(ProgramDesktop::WaitFor("the chooser", [&] { return ActiveTitled(run.Desk(), "Vimba50"); }));
    const unsigned long window = run.Desk().ActiveWindow();
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(run.Desk().Geometry(window, x, y, w, h));
    EXPECT_EQ(w, 420);
    EXPECT_EQ(h, 260);
    EXPECT_EQ(x, (run.Width() - w) / 2);
    EXPECT_EQ(y, (run.Height() - h) / 2);
    // The German flag's red band in the second cell of the grid.
    const int flagX = x + 220 + 60, flagY = y + 140 + 36;
    ASSERT_TRUE(
        ProgramDesktop::WaitFor("the German flag", [&] { return Near(run.Desk().GetPixel(flagX, flagY), 0xDE0000); }));
    run.Grab("chooser");

    // Esc and F4 ask before quitting; Escape answers No.
    for (const char* key : {"Escape", "F4"}) {
        // The key goes to the chooser once it has the keyboard again.
        ASSERT_TRUE(ProgramDesktop::WaitFor("the chooser active", [&] { return ActiveTitled(run.Desk(), "Vimba50"); }));
        run.Desk().GetKey(key);
        ASSERT_TRUE(ProgramDesktop::WaitFor(std::string("the quit question of ") + key,
                                            [&] { return ActiveTitled(run.Desk(), "Exit program"); }));
        run.Desk().GetKey("Escape");
        ASSERT_TRUE(ProgramDesktop::WaitFor("the question answered",
                                            [&] { return !ActiveTitled(run.Desk(), "Exit program"); }));
        EXPECT_FALSE(chooser.WaitEnd(100ms)) << "No ended the chooser";
    }

    run.Desk().Click(flagX, flagY);
    ASSERT_TRUE(chooser.WaitEnd(kv::test::kWaitBound)) << "the chooser did not end";
    EXPECT_EQ(chooser.ExitCode(), 0);
    EXPECT_EQ(kv::test::ReadFileText(bin / "skin/texts.txt"), kv::test::ReadFileText(bin / "skin/texts.txt_de"));
    EXPECT_EQ(kv::test::ReadFileText(bin / "Vimba50Help.html"), kv::test::ReadFileText(bin / "Vimba50Help_de.html"));

    const std::string exe = (bin / "Vimba50").string();
    ASSERT_TRUE(ProgramDesktop::WaitFor("the program started by the chooser", [&] { return MainShows(run); }));
    run.Grab("program-in-german");
    // Not this test's child: ended by its signal, then waited for.
    const auto endProgram = [&] {
        for (pid_t pid : kv::setup::ProcessesRunning(exe)) ::kill(pid, SIGTERM);
        return ProgramDesktop::WaitFor("the program ended", [&] { return kv::setup::ProcessesRunning(exe).empty(); });
    };
    ASSERT_TRUE(endProgram());

    // Without a command line the chooser shows nothing and starts the program.
    ProgramProcess direct(run.Home(), run.Desk().DisplayName(), (bin / "language").string());
    ASSERT_TRUE(direct.WaitEnd(kv::test::kWaitBound)) << "the chooser did not end";
    EXPECT_EQ(direct.ExitCode(), 0);
    ASSERT_TRUE(ProgramDesktop::WaitFor("the program started at once", [&] { return MainShows(run); }));
    EXPECT_TRUE(endProgram());
}

}  // namespace
}  // namespace kv::shell::test
