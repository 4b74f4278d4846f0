#include "shell/core/Startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/AtomicFile.h"
#include "kv/settings/UserFolders.h"

namespace kv::shell {
namespace fs = std::filesystem;

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const fs::path& file) {
    Release();
    failure_.clear();
    if (!settings::MakeUserFolder(file.parent_path(), failure_)) return false;
    // Never through a link another user put in the lock's place.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure_ = "cannot make " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) failure_ = "cannot lock " + file.string() + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool PrepareUserFolders(const fs::path& programFolder, const fs::path& dataFolder, std::string& error) {
    if (!settings::MakeUserFolder(dataFolder, error)) return false;
    for (const char* sub : {"Mix", "MIXWAVES", "WEBWAVES", "Background", "Video"})
        if (!settings::MakeUserFolder(dataFolder / sub, error)) return false;
    const fs::path mix = dataFolder / "Mix" / "start.mix";
    std::error_code ec;
    if (!fs::exists(mix, ec) && fs::exists(programFolder / "start.mix", ec)) {
        // Copied through a temporary beside it, so a half-written copy never stands as the mix.
        std::ifstream in(programFolder / "start.mix", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (!in || in.bad() || !WriteFileAtomically(mix.string(), bytes, SavePolicy::UserWork)) {
            error = "cannot copy start.mix into " + mix.parent_path().string();
            return false;
        }
    }
    return true;
}

bool SwitchFile(const std::string& name, const fs::path& programFolder, const fs::path& configFolder) {
    std::error_code ec;
    return fs::exists(programFolder / name, ec) || fs::exists(configFolder / name, ec);
}

}  // namespace kv::shell
