#include "kv/settings/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

namespace kv::settings {
namespace fs = std::filesystem;
namespace {

// The base folder a variable names, or homeFallback below the home folder.
// The base directory rules ignore a relative value.
fs::path XdgBase(const char* variable, const char* homeFallback) {
    const char* v = std::getenv(variable);
    if (v && *v && fs::path(v).is_absolute()) return v;
    return HomeFolder() / homeFallback;
}

}  // namespace

fs::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute()) return home;
    // Without $HOME the user's entry in the password database says; never a
    // shared folder such as /tmp, where another user could have made the
    // folders (or links in their place) first.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return kNoHome;
}

bool MakeUserFolder(const fs::path& folder, std::string& error) {
    std::error_code ec;
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot make " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    // What is there already must be a folder of this user, not a link to
    // somewhere else nor one another user made.
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        error = "cannot make " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        error = folder.string() + (S_ISLNK(st.st_mode)    ? " is a link"
                                   : !S_ISDIR(st.st_mode) ? " is not a folder"
                                                          : " belongs to another user");
        return false;
    }
    return true;
}

fs::path UserCacheFolder() { return XdgBase("XDG_CACHE_HOME", ".cache") / kProgramFolderName; }
fs::path UserConfigFolder() { return XdgBase("XDG_CONFIG_HOME", ".config") / kProgramFolderName; }
fs::path UserDataFolder() { return XdgBase("XDG_DATA_HOME", ".local/share") / kProgramFolderName; }

fs::path UserRuntimeFolder() {
    const char* v = std::getenv("XDG_RUNTIME_DIR");
    if (v && *v && fs::path(v).is_absolute()) return v;
    return UserCacheFolder();
}

std::optional<fs::path> ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.has_parent_path()) return std::nullopt;
    return exe.parent_path();
}

fs::path ProgramFolder() {
    if (std::optional<fs::path> folder = ExecutableFolder()) return *folder;
    std::error_code ec;
    return fs::current_path(ec);
}

}  // namespace kv::settings
