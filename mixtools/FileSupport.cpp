#include "mixtools/FileSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "kv/settings/UserFolders.h"

namespace kv::mixtools {

namespace {
// The folder the file system puts a target in ("." for a bare name): the
// temporary file goes there, so the move into place is a rename.
std::string TargetFolder(const std::string& target) {
    const std::size_t at = target.rfind('/');
    if (at == std::string::npos) return std::string(1, '.');
    return target.substr(0, at == 0 ? 1 : at);
}
}  // namespace

std::string ProgramFolder() {
    const std::optional<std::filesystem::path> folder = settings::ExecutableFolder();
    return folder ? folder->string() : std::string();
}

std::string FolderPart(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    if (at == std::string_view::npos) return std::string(path);
    if (at == 0 && path[0] == '/') return "/";
    return std::string(path.substr(0, at));
}

std::string_view NamePart(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

bool EndsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool StagedFile::Create() {
    Abandon();
    failed_ = false;
    std::string pattern = TargetFolder(target_);
    if (pattern.back() != '/') pattern.push_back('/');
    pattern.append(".kvstage-XXXXXX");
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    temp_ = std::move(pattern);
    // Files of the tools get the usual permissions, not mkstemp's private ones.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    return true;
}

bool StagedFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0 || failed_) return false;
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool StagedFile::Commit(bool sync, bool replace) {
    if (fd_ < 0 || failed_) {
        const int err = fd_ < 0 ? EBADF : EIO;
        Abandon();
        errno = err;
        return false;
    }
    bool ok = !sync || ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok) {
        // link() never replaces: a name that appeared meanwhile is kept.
        ok = replace ? ::rename(temp_.c_str(), target_.c_str()) == 0 : ::link(temp_.c_str(), target_.c_str()) == 0;
    }
    const int err = errno;
    if (!ok || !replace) ::unlink(temp_.c_str());
    temp_.clear();
    if (ok && sync) {
        const int dir = ::open(TargetFolder(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    errno = err;
    return ok;
}

void StagedFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

}  // namespace kv::mixtools
