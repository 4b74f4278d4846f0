/*
 * Writes a file under a temporary name in the target's folder and gives it the target's name only
 * when every step has succeeded. Open creates the temporary, the write calls fill it through a
 * buffer, and Place syncs, closes and renames or links it. The first error is kept in error_ and
 * blocks the later steps, so a caller may check only the final commit. Abandon is the common way
 * out for reopening, giving up and destruction. The naming pattern is both written and parsed
 * here, which lets a later Open find what killed saves left behind.
 */
#include "common/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace kv {
namespace {

// Open builds names with this mark and TempNamePid looks for it. If it changes, temporaries left
// under the old mark are no longer recognised or removed.
constexpr char kMark[] = ".kvsave-";
constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr int kCreateAttempts = 100;

// Goes on after short writes and interrupted calls until all bytes are out. The offset counts only
// when positioned is true; otherwise the bytes go to the descriptor's current position. A write of
// zero bytes is turned into EIO, so that errno holds a reason after every false.
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t at, bool positioned) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = positioned ? ::pwrite(fd, data + done, size - done, at + off_t(done))
                                     : ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The error is saved before close, which may change errno.
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

// The process number in a name of our temporaries, "<name>.kvsave-<pid>-<serial>".
bool TempNamePid(const char* name, pid_t& pid) {
    const char* mark = std::strstr(name, kMark);
    if (mark == nullptr || mark == name) return false;
    // The last mark counts, since a target's own name may contain one: "a.kvsave-b.kvsave-12-3"
    // gives process 12.
    for (const char* next; (next = std::strstr(mark + 1, kMark)) != nullptr;) mark = next;
    const char* p = mark + sizeof kMark - 1;
    long long number = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        // Checking after each digit stops long before the long long could overflow, and keeps the
        // number within the range of pid_t.
        if (number > INT_MAX) return false;
    }
    // Zero is refused because kill takes it as the caller's whole process group, not as one
    // process.
    if (p == digits || number <= 0 || *p != '-') return false;
    const char* serial = ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == serial || *p != '\0') return false;
    pid = static_cast<pid_t>(number);
    return true;
}

}  // namespace

std::string SaveTargetOf(const std::string& path) {
    pid_t pid = 0;
    if (!TempNamePid(path.c_str(), pid)) return path;
    // Cuts at the same last mark that TempNamePid parsed: "song.kvsave-12-3" becomes "song".
    return path.substr(0, path.rfind(kMark));
}

std::string FolderOfPath(const std::string& path) {
    // "/x/a" gives "/x", "/a" gives "/", and a bare "a" gives ".".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void RemoveStaleTemporaries(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // On success the stream owns the descriptor and closedir closes it; only the failure branch
    // has to close it directly.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    const pid_t self = ::getpid();
    const std::time_t now = std::time(nullptr);
    constexpr std::time_t kDay = 24 * 60 * 60;
    while (const dirent* entry = ::readdir(dir)) {
        pid_t pid = 0;
        if (!TempNamePid(entry->d_name, pid)) continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        // Signal 0 only asks whether the process exists. Any error but ESRCH, such as EPERM for
        // another user's process, means that it is still there.
        const bool gone = pid != self && ::kill(pid, 0) != 0 && errno == ESRCH;
        const bool old = now - st.st_mtime > kDay;
        if (gone || old) ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

AtomicFile::AtomicFile(std::string target, SavePolicy policy) : target_(std::move(target)), policy_(policy) {}

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Open(unsigned newFileMode) {
    Abandon();
    error_ = 0;
    renameFailed_ = false;
    if (target_.empty() || target_.back() == '/') {
        error_ = EINVAL;
        return false;
    }
    RemoveStaleTemporaries(FolderOfPath(target_));
    // Shared by all objects in the process and atomic, so saves on different threads get different
    // names.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string name = target_ + kMark + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        // O_EXCL refuses a name that already exists, so another save's temporary is never opened;
        // the loop then tries the next serial.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(newFileMode));
        if (fd >= 0) {
            // A replaced file keeps who may read it.
            struct stat old {};
            if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
            fd_ = fd;
            temp_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) break;
    }
    error_ = errno != 0 ? errno : EEXIST;
    return false;
}

bool AtomicFile::Flush() {
    if (buffer_.empty()) return error_ == 0;
    if (error_ == 0 && !WriteAllAt(fd_, buffer_.data(), buffer_.size(), 0, false)) error_ = errno;
    // The bytes are dropped even after a failure: error_ stays set, so this file can no longer
    // commit.
    buffer_.clear();
    return error_ == 0;
}

bool AtomicFile::Write(std::string_view bytes) {
    if (fd_ < 0 || error_ != 0) return false;
    // With 60000 bytes held, 10000 more would pass 65536, so the held ones go out first. A block
    // of the full buffer size then finds the buffer empty and is written directly, with the order
    // kept.
    if (buffer_.size() + bytes.size() > kBufferBytes && !Flush()) return false;
    if (bytes.size() >= kBufferBytes) {
        if (!WriteAllAt(fd_, bytes.data(), bytes.size(), 0, false)) error_ = errno;
        return error_ == 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
}

bool AtomicFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    // The bytes to overwrite may still be in the buffer, so they must reach the file first. pwrite
    // leaves the file position alone, and later appends still go to the end.
    if (fd_ < 0 || !Flush()) return false;
    if (!WriteAllAt(fd_, bytes.data(), bytes.size(), off_t(offset), true)) error_ = errno;
    return error_ == 0;
}

int AtomicFile::Descriptor() {
    if (fd_ < 0) return -1;
    Flush();
    return fd_;
}

void AtomicFile::Fail(int error) {
    // The first reason is kept, and a 0 becomes EIO so that a reported failure can't pass for
    // success.
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

bool AtomicFile::Place(bool replace) {
    if (fd_ < 0) {
        if (error_ == 0) error_ = EBADF;
        return false;
    }
    Flush();
    if (error_ == 0 && policy_ == SavePolicy::UserWork) {
        // Another writer may have renamed its own file onto the temporary's
        // name: what sits under the name is what must be on the disk.
        struct stat held {};
        struct stat named {};
        if (::stat(temp_.c_str(), &named) != 0) {
            error_ = errno;
        } else if (::fstat(fd_, &held) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            if (::fsync(fd_) != 0) error_ = errno;
        } else {
            // fd_ still refers to the file that was replaced, so syncing it would miss the bytes
            // about to be committed.
            const int other = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
            if (other < 0 || ::fsync(other) != 0) error_ = errno;
            if (other >= 0) ::close(other);
        }
    }
    // fd_ becomes -1 before the close, so Abandon can't close the number again. Close may report a
    // late write error, which also stops the commit.
    if (::close(std::exchange(fd_, -1)) != 0 && error_ == 0) error_ = errno;
    if (error_ == 0) {
        // link() never replaces: a name that appeared meanwhile is kept.
        const bool placed =
            replace ? ::rename(temp_.c_str(), target_.c_str()) == 0 : ::link(temp_.c_str(), target_.c_str()) == 0;
        if (!placed) {
            error_ = errno;
            renameFailed_ = true;
        }
    }
    // After link the file has two names and the temporary one must go. After a successful rename
    // it is already gone.
    if (error_ != 0 || !replace) ::unlink(temp_.c_str());
    temp_.clear();
    if (error_ != 0) return false;
    if (policy_ == SavePolicy::UserWork) {
        // The new name itself must survive a power cut too. The file is in
        // place already, so a failure here is not the save's.
        SyncFolder(FolderOfPath(target_));
    }
    return true;
}

void AtomicFile::Abandon() {
    buffer_.clear();
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool WriteFileAtomically(const std::string& target, std::string_view bytes, SavePolicy policy, int* error) {
    AtomicFile file(target, policy);
    const bool ok = file.Open() && file.Write(bytes) && file.Commit();
    if (!ok) {
        const int why = file.Error() != 0 ? file.Error() : EIO;
        if (error != nullptr) *error = why;
        errno = why;
    }
    return ok;
}

}  // namespace kv
