#include "kv/settings/UserFolders.h"

#include <cstdlib>
#include <system_error>

namespace kv::settings {
namespace fs = std::filesystem;
namespace {

// The base folder a variable names, or homeFallback below $HOME. The base
// directory rules ignore a relative value.
fs::path XdgBase(const char* variable, const char* homeFallback) {
    const char* v = std::getenv(variable);
    if (v && *v && fs::path(v).is_absolute()) return v;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / homeFallback;
}

}  // namespace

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
