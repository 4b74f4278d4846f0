/*
 * Opens block files once per name and reads byte ranges from them. Open and Find search one shared
 * list under a mutex and hand out shared pointers, while reads take no lock because they leave the
 * file position alone. The descriptor is closed when the last holder of a block lets go, which may
 * be after CloseAll has emptied the list.
 */
#include "bridge/audio/BlockFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::mutex BlockFiles::mutex_;
std::vector<std::shared_ptr<BlockFile>> BlockFiles::files_;

BlockFile::~BlockFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool BlockFile::Read(std::uint64_t offset, std::size_t size, std::uint8_t* into) const {
    // Compared by subtraction so that offset + size cannot wrap. With 100 bytes in the file,
    // offset 90 and size 20 fail because 20 > 10.
    if (offset > size_ || size > size_ - offset) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd_, into + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ends earlier than its size at opening; without this exit the loop
        // would spin.
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::shared_ptr<BlockFile> BlockFiles::Open(const std::string& name) {
    // Held across the open as well, so two threads asking for the same name cannot both add it.
    std::lock_guard lock(mutex_);
    for (const auto& f : files_) {
        if (f->Name() == name) return f;
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_shared<BlockFile>(name, fd, static_cast<std::uint64_t>(st.st_size));
    files_.push_back(file);
    return file;
}

std::shared_ptr<BlockFile> BlockFiles::Find(const std::string& name) {
    std::lock_guard lock(mutex_);
    for (const auto& f : files_) {
        if (f->Name() == name) return f;
    }
    return nullptr;
}

void BlockFiles::CloseAll() {
    // Declared outside the locked scope, so the blocks released here are closed after the mutex is
    // free.
    std::vector<std::shared_ptr<BlockFile>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(files_);
    }
}

std::size_t BlockFiles::Count() {
    std::lock_guard lock(mutex_);
    return files_.size();
}
