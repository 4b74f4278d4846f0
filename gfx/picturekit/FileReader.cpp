#include "gfx/picturekit/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kv::gfx {

int FileReader::Open(const char* path, int mode) {
    Close();
    if (path == nullptr || mode != kModeRead) return 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return 0;
    }
    fd_ = fd;
    return 1;
}

int64_t FileReader::Read(void* buffer, int64_t n) {
    if (fd_ < 0 || buffer == nullptr || n <= 0) return 0;
    auto* out = static_cast<char*>(buffer);
    int64_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd_, out + got, size_t(n - got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += r;
    }
    if (got < n) failed_ = true;
    return got;
}

int64_t FileReader::Seek(int64_t offset, int origin) {
    if (fd_ < 0) return -1;
    const int whence = origin == kFromCurrent ? SEEK_CUR : origin == kFromEnd ? SEEK_END : SEEK_SET;
    const off_t at = ::lseek(fd_, off_t(offset), whence);
    return at < 0 ? -1 : int64_t(at);
}

void FileReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failed_ = false;
}

}  // namespace kv::gfx
