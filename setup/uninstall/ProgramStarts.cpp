/*
 * Checks the programs listed for an installation and starts them as separate processes. Entries
 * that fail a check or do not start are handed back as they were written, and the rest are still
 * tried.
 */
#include "setup/uninstall/ProgramStarts.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "setup/uninstall/Removal.h"

extern char** environ;

namespace kv::setup {

bool SpawnLauncher::Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the call; the null pointer after them
    // ends the list.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // Changes the folder in the new process only.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Success means the process was started; its end is not waited for.
    return rc == 0;
}

std::vector<std::string> StartListedPrograms(const Installation& at, const std::vector<std::string>& entries,
                                             Launcher& launcher) {
    std::vector<std::string> failed;
    for (const std::string& entry : entries) {
        if (entry.empty()) continue;
        const std::optional<std::string> path = ResolvePath(at, entry);
        struct stat st {};
        // The path is tested first because the later checks read it.
        const bool runnable = path && ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                              ::access(path->c_str(), X_OK) == 0 && RealFolderInside(*path, at.root);
        const std::string folder = path ? path->substr(0, std::max<std::size_t>(path->rfind('/'), 1)) : "";
        if (!runnable || !launcher.Start(*path, {*path}, folder)) failed.push_back(entry);
    }
    return failed;
}

}  // namespace kv::setup
