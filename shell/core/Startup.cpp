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

namespace {

// Copies the program's file into the Mix folder unless the user has one of
// that name; through a temporary beside it, so a half-written copy never
// stands as the mix.
bool OfferProgramMix(const fs::path& programFolder, const fs::path& mixFolder, const char* name, std::string& error) {
    std::error_code ec;
    const fs::path mix = mixFolder / name;
    if (fs::exists(mix, ec) || !fs::exists(programFolder / name, ec)) return true;
    std::ifstream in(programFolder / name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in || in.bad() || !WriteFileAtomically(mix.string(), bytes, SavePolicy::UserWork)) {
        error = std::string("cannot copy ") + name + " into " + mixFolder.string();
        return false;
    }
    return true;
}

}  // namespace

bool PrepareUserFolders(const fs::path& programFolder, const fs::path& dataFolder, std::string& error) {
    if (!settings::MakeUserFolder(dataFolder, error)) return false;
    for (const char* sub : {"Mix", "MIXWAVES", "WEBWAVES", "Background", "Video"})
        if (!settings::MakeUserFolder(dataFolder / sub, error)) return false;
    const fs::path mixFolder = dataFolder / "Mix";
    // The demo is offered once, beside the first start mix: a user who
    // deleted it does not find it back on the next start.
    std::error_code ec;
    const bool firstStart = !fs::exists(mixFolder / "start.mix", ec);
    return OfferProgramMix(programFolder, mixFolder, "start.mix", error) &&
           (!firstStart || OfferProgramMix(programFolder, mixFolder, "Demo.mix", error));
}

bool SwitchFile(const std::string& name, const fs::path& programFolder, const fs::path& configFolder) {
    std::error_code ec;
    return fs::exists(programFolder / name, ec) || fs::exists(configFolder / name, ec);
}

}  // namespace kv::shell
