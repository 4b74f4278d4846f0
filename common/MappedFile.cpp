/*
 * Maps a regular file read-only or an anonymous area read-write, and hands writing to the atomic
 * file code. Both ways of opening call Close first, so a failed attempt also leaves the object
 * empty and the previous mapping gone.
 */
#include "common/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "common/AtomicFile.h"

namespace kv {

// The source is left with no descriptor and no view, so its destructor releases nothing.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      view_(std::exchange(other.view_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      writable_(std::exchange(other.writable_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    // Without this test, assigning an object to itself would unmap its own view.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        view_ = std::exchange(other.view_, nullptr);
        size_ = std::exchange(other.size_, 0);
        writable_ = std::exchange(other.writable_, false);
    }
    return *this;
}

MappedFile::~MappedFile() { Close(); }

void MappedFile::Close() {
    if (view_ != nullptr) ::munmap(view_, size_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    view_ = nullptr;
    size_ = 0;
    writable_ = false;
}

bool MappedFile::OpenRead(const std::string& path) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Size 0 is refused here because mmap rejects a zero length.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    const auto bytes = static_cast<std::size_t>(st.st_size);
    void* view = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    // Fields are set only after every step has succeeded. writable_ stays false from Close, so
    // MutableData answers null for a file view.
    fd_ = fd;
    view_ = view;
    size_ = bytes;
    return true;
}

bool MappedFile::CreateAnonymous(std::size_t bytes) {
    Close();
    if (bytes == 0) return false;
    void* view = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (view == MAP_FAILED) return false;
    view_ = view;
    size_ = bytes;
    writable_ = true;
    return true;
}

bool MappedFile::WriteTo(const std::string& path, std::size_t bytes) const {
    // Refuses to read past the end of the mapping; a smaller count saves just the used front part
    // of a larger area.
    if (bytes > size_) return false;
    return WriteFileReplacing(path, {Data(), bytes});
}

bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    return WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, SavePolicy::UserWork);
}

}  // namespace kv
