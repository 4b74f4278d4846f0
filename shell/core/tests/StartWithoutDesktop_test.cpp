// The real program started where it cannot work: no display, or no place for
// its instance lock. It must say why and end with a failure status, never
// wait without a window or claim another copy is running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WaitFor.h"

namespace fs = std::filesystem;

namespace {

struct Ended {
    bool ended = false;
    int status = 0;
    std::string output;
};

// Runs the program with exactly these variables and waits for it to end.
Ended RunProgram(const std::vector<std::string>& variables, const fs::path& outputFile) {
    std::string program = std::string(KV_PROGRAM_DIR) + "/Vimba50";
    char* argv[] = {program.data(), nullptr};
    std::vector<std::string> copies = variables;
    std::vector<char*> envp;
    for (std::string& v : copies) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    Ended e;
    if (spawned != 0) return e;
    e.ended = kv::test::PollUntil([&] { return ::waitpid(pid, &e.status, WNOHANG) == pid; });
    if (!e.ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &e.status, 0);
    }
    e.output = kv::test::ReadFileText(outputFile);
    return e;
}

TEST(StartWithoutDesktop, TheProgramSaysWhyItCannotStartAndFails) {
    kv::test::TempFolder t("kv-start");
    const fs::path home = t.Path() / "home";
    fs::create_directories(home);
    // A plain file where the lock's folder would be made.
    const fs::path blocked = t.Path() / "blocked";
    std::ofstream(blocked) << "";
    const std::string common[] = {"HOME=" + home.string(),
                                  "XDG_CONFIG_HOME=" + (home / "config").string(),
                                  "XDG_CACHE_HOME=" + (home / "cache").string(),
                                  "XDG_DATA_HOME=" + (home / "data").string(),
                                  "SDL_AUDIODRIVER=dummy",
                                  "KV_SOUND_DEVICE=null",
                                  "PATH=/usr/bin:/bin"};
    struct Case {
        const char* name;
        std::vector<std::string> more;
        const char* said;
    };
    const Case cases[] = {
        {"no display at all", {}, "no display"},
        {"a display that does not answer", {"DISPLAY=:" + std::to_string(900 + ::getpid() % 90)}, "no display"},
        {"no place for the instance lock", {"XDG_RUNTIME_DIR=" + (blocked / "run").string()}, "cannot make"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> variables(std::begin(common), std::end(common));
        variables.insert(variables.end(), c.more.begin(), c.more.end());
        // The sanitizer build's own settings go along, as ctest set them.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* v = std::getenv(name)) variables.push_back(std::string(name) + "=" + v);
        const Ended e = RunProgram(variables, t.Path() / "output.txt");
        ASSERT_TRUE(e.ended) << "still running: " << e.output;
        ASSERT_TRUE(WIFEXITED(e.status)) << e.output;
        EXPECT_NE(WEXITSTATUS(e.status), 0) << e.output;
        EXPECT_NE(e.output.find(c.said), std::string::npos) << e.output;
        EXPECT_EQ(e.output.find("already running"), std::string::npos) << e.output;
    }
}

}  // namespace
