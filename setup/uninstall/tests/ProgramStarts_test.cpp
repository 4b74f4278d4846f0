/*
 * Covers two steps around the removal: starting the programs a script lists, and closing the
 * installed program while it runs. The first test records starts through a fake launcher, so
 * nothing is executed. The second spawns a real process from the temporary installation and lets
 * the real process lookup and close request act on it.
 */
#include "setup/uninstall/ProgramStarts.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "setup/uninstall/RunningPrograms.h"
#include "setup/uninstall/tests/TempInstallation.h"

extern char** environ;

namespace kv::setup {
namespace {

namespace fs = std::filesystem;
using test::TempInstallation;

class StartsRecorder final : public Launcher {
public:
    std::vector<std::string> started;
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder) override {
        // The program's own folder is expected as the working folder and its full path as the
        // first argument; at throws if the arguments are empty.
        started.push_back(program + " in " + folder + " as " + args.at(0));
        return true;
    }
};

TEST(ProgramStarts, OnlyExecutableFilesInsideTheInstallationStart) {
    TempInstallation inst;
    const fs::path bin = inst.Bin();
    TempInstallation::Write(bin / "tools/run.sh", "#!/bin/sh\n");
    fs::permissions(bin / "tools/run.sh", fs::perms::owner_all);
    TempInstallation::Write(bin / "readme.txt", "a document");
    fs::create_directories(bin / "folder");
    TempInstallation::Write(inst.Home() / "outside.sh", "#!/bin/sh\n");
    fs::permissions(inst.Home() / "outside.sh", fs::perms::owner_all);
    // The entry link/outside.sh looks as if it lies inside the installation, but the link leads to
    // the home folder, so checking the text of the path alone would let it through.
    fs::create_symlink(inst.Home(), bin / "link");
    StartsRecorder launcher;
    // The empty entry at the end is skipped: it is neither started nor reported as failed.
    const std::vector<std::string> failed = StartListedPrograms(
        inst.At(), {"tools/run.sh", "readme.txt", "folder", "missing", "../../home/outside.sh", "link/outside.sh", ""},
        launcher);
    const std::string run = (bin / "tools/run.sh").string();
    EXPECT_EQ(launcher.started, std::vector<std::string>{run + " in " + (bin / "tools").string() + " as " + run});
    EXPECT_EQ(failed, (std::vector<std::string>{"readme.txt", "folder", "missing", "../../home/outside.sh",
                                                "link/outside.sh"}));
}

// Without a display the close step sends SIGTERM; the program that ends is
// no longer found.
TEST(ProgramStarts, WithoutADisplayTheRunningProgramGetsSigterm) {
    TempInstallation inst;
    const fs::path program = inst.Bin() / "Vimba50";
    fs::copy_file("/bin/sleep", program);
    fs::permissions(program, fs::perms::owner_all);
    std::string path = program.string(), seconds = "60";
    char* argv[] = {path.data(), seconds.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
    const auto running = [&] { return ProcessesRunning(path); };
    // Polls up to 200 times, 10 ms apart, so the child has about two seconds to show up under its
    // path.
    for (int i = 0; i < 200 && running().empty(); ++i) ::usleep(10000);
    EXPECT_EQ(running(), std::vector<pid_t>{pid});
    const char* display = std::getenv("DISPLAY");
    // Copied before unsetenv, since the pointer from getenv may not outlive a change to the
    // environment.
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    DesktopCloseRequests requests;
    bool asked = false;
    // The comma expression notes that the question was asked and then answers false.
    EXPECT_EQ(CloseRunningProgram(running, requests, [&] { return asked = true, false; }), CloseOutcome::Closed);
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_FALSE(asked);
    int status = 0;
    // The child is reaped only here. Until then it remains as a zombie, so Closed above also
    // depends on the lookup not counting zombies.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

}  // namespace
}  // namespace kv::setup
