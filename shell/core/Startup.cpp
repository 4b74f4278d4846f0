#include "shell/core/Startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "common/AtomicFile.h"

namespace kv::shell {
namespace fs = std::filesystem;

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const fs::path& file) {
    Release();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
    for (const char* sub : {"Mix", "MIXWAVES", "WEBWAVES", "Background", "Video"}) {
        std::error_code ec;
        fs::create_directories(dataFolder / sub, ec);
        if (ec) {
            error = "cannot make " + (dataFolder / sub).string() + ": " + ec.message();
            return false;
        }
    }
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
