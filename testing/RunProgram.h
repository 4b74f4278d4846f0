#pragma once
// Starting an outside program by its argument vector (never through a
// shell), for benchmarks that time a peer tool beside our code and fixtures
// that copy or convert with one.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace kv::test {

// The program's process, or 0 when it did not start. Its standard output goes
// to outFd when that is given, to /dev/null when quiet, else stays ours.
inline pid_t StartProgram(std::vector<std::string> argv, int outFd = -1, bool quiet = false) {
    if (argv.empty()) return 0;
    std::vector<char*> args;
    for (auto& s : argv) args.push_back(s.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    else if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

// Runs the program to its end: its exit status, or -1 when it did not start
// or did not end by itself.
inline int RunProgram(std::vector<std::string> argv, bool quiet = false) {
    const pid_t pid = StartProgram(std::move(argv), -1, quiet);
    if (pid == 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace kv::test
