/*
 * Buffered file stream over POSIX descriptors, plus a lookup of a single directory entry. One 64
 * KiB buffer serves both directions: state_ says whether it holds read-ahead bytes or bytes still
 * to be written, so the kernel's file position and the caller's can differ. Changing direction or
 * seeking goes through DropBuffer, which brings the two together again, while Close and Sync push
 * pending bytes out with FlushWrites. Failed reads and writes surface as CKvSystemException, but
 * OpenRelative reports a failed open and answers null.
 */
#include "common/KvFile.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "common/KvException.h"

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;

bool HasWildcard(const char* path) { return std::strpbrk(path, "*?[") != nullptr; }
}  // namespace

CKvFile::~CKvFile() {
    if (handle_ >= 0) {
        try {
            FlushWrites();
        } catch (const _CKvException&) {
            // A destructor cannot report; callers that care call Close.
        }
        ::close(handle_);
    }
}

void CKvFile::Open(const char* path, int mode, int attributes) {
    if (path == nullptr) throw CKvSystemException(EINVAL);
    const bool read = (mode & KV_OPEN_READ) != 0;
    const bool write = (mode & KV_OPEN_WRITE) != 0;
    const bool create = (mode & KV_OPEN_CREATE) != 0;
    if (!read && !write) throw CKvSystemException(EINVAL);

    // Write alone creates a missing file, and the create bit makes it empty an existing one too:
    // mode 6 (2 + 4) gives O_WRONLY | O_CREAT | O_TRUNC. Read with write (mode 7) creates but
    // keeps existing content, and read alone ignores the create bit.
    int flags = O_CLOEXEC;
    if (read && write) {
        flags |= O_RDWR | (create ? O_CREAT : 0);
    } else if (write) {
        flags |= O_WRONLY | O_CREAT | (create ? O_TRUNC : 0);
    } else {
        flags |= O_RDONLY;
    }
    // Counts only when the open creates the file, and the process umask still clears bits from it:
    // 0666 under umask 022 becomes 0644.
    const mode_t permissions = (attributes & KV_ATTR_READONLY) ? 0444 : 0666;
    // What was written through the open file goes out first: the new open
    // may truncate that same file, and the bytes belong to it as it was.
    if (handle_ >= 0) FlushWrites();
    CKvString name(path);  // before the open: a throw must neither leak the new handle nor touch the old state
    const int fd = ::open(path, flags, permissions);
    if (fd < 0) throw CKvSystemException();
    // A read-only open of a directory succeeds on POSIX, so directories are turned away here,
    // while the old handle is still untouched.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw CKvSystemException(EISDIR);
    }

    if (handle_ >= 0) ::close(handle_);
    handle_ = fd;
    mode_ = mode;
    attributes_ = attributes;
    endFlag_ = 0;
    name_ = name;
    state_ = BufferState::Idle;
    bufferPos_ = bufferLen_ = 0;
}

// Answers -1 when nothing is open and 1 on success. A flush error is held back until the
// descriptor is closed and the object reset; if ::close fails as well, its error is the one
// thrown.
int CKvFile::Close() {
    if (handle_ < 0) return -1;
    const int fd = handle_;
    std::optional<CKvSystemException> flushError;
    try {
        FlushWrites();
    } catch (const CKvSystemException& e) {
        flushError = e;
    }
    handle_ = -1;
    endFlag_ = 1;
    state_ = BufferState::Idle;
    if (::close(fd) != 0) throw CKvSystemException();
    if (flushError) throw *flushError;
    return 1;
}

// Leaves the buffer idle with the kernel's position equal to the caller's. With 65536 bytes read
// ahead and 100 consumed, it seeks back by 65436.
void CKvFile::DropBuffer() {
    if (state_ == BufferState::Reading) {
        // Give back what was read ahead but not consumed.
        const off_t unread = static_cast<off_t>(bufferLen_ - bufferPos_);
        if (unread > 0) ::lseek(handle_, -unread, SEEK_CUR);
    } else if (state_ == BufferState::Writing) {
        FlushWrites();
    }
    state_ = BufferState::Idle;
    bufferPos_ = bufferLen_ = 0;
}

void CKvFile::FlushWrites() {
    if (state_ != BufferState::Writing) return;
    std::size_t done = 0;
    // write may accept fewer bytes than offered, so each round continues from done.
    while (done < bufferLen_) {
        const ssize_t n = ::write(handle_, buffer_.data() + done, bufferLen_ - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            // The unwritten rest is dropped before the throw; otherwise a later Close or the
            // destructor would try to send the same bytes again.
            state_ = BufferState::Idle;
            bufferLen_ = 0;
            throw CKvSystemException(err);
        }
        done += static_cast<std::size_t>(n);
    }
    state_ = BufferState::Idle;
    bufferPos_ = bufferLen_ = 0;
}

// Refills the buffer only when no read-ahead byte is left; DropBuffer sends pending writes out
// first. Bytes come back as 0 to 255, which keeps -1 free for the end. Setting endFlag_ is left to
// the callers.
int CKvFile::ReadByte() {
    if (state_ != BufferState::Reading || bufferPos_ == bufferLen_) {
        DropBuffer();
        if (buffer_.size() < kBufferSize) buffer_.resize(kBufferSize);
        ssize_t n;
        do {
            n = ::read(handle_, buffer_.data(), kBufferSize);
        } while (n < 0 && errno == EINTR);
        if (n < 0) throw CKvSystemException();
        if (n == 0) return -1;
        state_ = BufferState::Reading;
        bufferPos_ = 0;
        bufferLen_ = static_cast<std::size_t>(n);
    }
    return buffer_[bufferPos_++];
}

int CKvFile::Read(void* buffer, int count) {
    if (handle_ < 0) throw CKvSystemException(EBADF);
    if (count <= 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t want = static_cast<std::size_t>(count);
    std::size_t got = 0;
    if (state_ == BufferState::Reading) {
        const std::size_t take = std::min(want, bufferLen_ - bufferPos_);
        std::memcpy(out, buffer_.data() + bufferPos_, take);
        bufferPos_ += take;
        got = take;
    }
    // A remainder of at least one buffer skips the buffer and goes straight to the caller's
    // memory. With 1000 bytes buffered and 70000 wanted, 69000 remain and are read directly; with
    // 60000 wanted, 59000 remain and take the other branch.
    if (got < want && want - got >= kBufferSize) {
        DropBuffer();
        while (got < want) {
            const ssize_t n = ::read(handle_, out + got, want - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw CKvSystemException();
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
    } else {
        while (got < want) {
            // ReadByte refills an empty buffer, and the copy below then takes whatever else it
            // holds, so the loop runs once per refill and not once per byte.
            const int b = ReadByte();
            if (b < 0) break;
            out[got++] = static_cast<unsigned char>(b);
            const std::size_t take = std::min(want - got, bufferLen_ - bufferPos_);
            std::memcpy(out + got, buffer_.data() + bufferPos_, take);
            bufferPos_ += take;
            got += take;
        }
    }
    if (got < want) endFlag_ = 1;
    return static_cast<int>(got);
}

// Stops at a zero byte, at a CR LF pair or at the end of the file, and stores none of these. An LF
// without a CR before it is kept as an ordinary character. Only the end of the file sets endFlag_.
void CKvFile::ReadString(CKvString& out) {
    out.Clear();
    if (handle_ < 0) throw CKvSystemException(EBADF);
    bool pendingReturn = false;
    for (;;) {
        const int b = ReadByte();
        if (b < 0) {
            endFlag_ = 1;
            return;
        }
        if (b == 0) return;
        if (b == '\r') {
            pendingReturn = true;
            continue;
        }
        if (pendingReturn && b == '\n') return;
        pendingReturn = false;
        out.Append(static_cast<char>(b));
    }
}

int CKvFile::Write(const void* buffer, int count) {
    if (handle_ < 0) throw CKvSystemException(EBADF);
    if (count <= 0) return 0;
    if (state_ == BufferState::Reading) DropBuffer();
    const auto* in = static_cast<const unsigned char*>(buffer);
    const std::size_t n = static_cast<std::size_t>(count);
    if (buffer_.size() < kBufferSize) buffer_.resize(kBufferSize);
    // Earlier bytes must leave before later ones. A block of 65536 or more also finds the buffer
    // empty below, since even one pending byte pushes the sum over the limit and forces this
    // flush.
    if (bufferLen_ + n > kBufferSize) FlushWrites();
    if (n >= kBufferSize) {
        std::size_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(handle_, in + done, n - done);
            if (w < 0) {
                if (errno == EINTR) continue;
                throw CKvSystemException();
            }
            done += static_cast<std::size_t>(w);
        }
        return count;
    }
    std::memcpy(buffer_.data() + bufferLen_, in, n);
    bufferLen_ += n;
    state_ = BufferState::Writing;
    return count;
}

// Writes the terminating zero too, which is where ReadString stops. Null is written as an empty
// string, a single zero byte.
int CKvFile::WriteString(const char* text) {
    if (text == nullptr) text = "";
    const std::size_t len = std::strlen(text) + 1;
    if (len > static_cast<std::size_t>(INT_MAX)) return 0;
    return Write(text, static_cast<int>(len)) == static_cast<int>(len) ? 1 : 0;
}

// Origin 0 counts from the start, 2 from the end, anything else from the current position. Origin
// 2 answers the end flag and not a position. DropBuffer comes first so that a relative move starts
// from the caller's position and not from the end of the read-ahead.
int CKvFile::Seek(int distance, int origin) {
    if (handle_ < 0) throw CKvSystemException(EBADF);
    DropBuffer();
    if (origin == 0) {
        const off_t pos = ::lseek(handle_, distance, SEEK_SET);
        endFlag_ = 0;
        return static_cast<int>(pos);
    }
    if (origin == 2) {
        ::lseek(handle_, distance, SEEK_END);
        endFlag_ = distance == 0 ? 1 : 0;
        return endFlag_;
    }
    return static_cast<int>(::lseek(handle_, distance, SEEK_CUR));
}

int CKvFile::Rewind() {
    Seek(0, 0);
    return 0;
}

int CKvFile::SeekToEnd() {
    if (handle_ < 0) throw CKvSystemException(EBADF);
    DropBuffer();
    const off_t pos = ::lseek(handle_, 0, SEEK_END);
    endFlag_ = 1;
    return static_cast<int>(pos);
}

// Works out the caller's position without disturbing the buffer: unread bytes are subtracted,
// unwritten ones added. With the kernel at 65536 and 65436 bytes unread, the answer is 100.
std::int64_t* CKvFile::Tell(std::int64_t* position) {
    if (position == nullptr) return nullptr;
    if (handle_ < 0) throw CKvSystemException(EBADF);
    std::int64_t pos = ::lseek(handle_, 0, SEEK_CUR);
    if (state_ == BufferState::Reading) pos -= static_cast<std::int64_t>(bufferLen_ - bufferPos_);
    if (state_ == BufferState::Writing) pos += static_cast<std::int64_t>(bufferLen_);
    *position = pos;
    return position;
}

void CKvFile::Sync() {
    if (handle_ < 0) throw CKvSystemException(EBADF);
    // fsync covers only what the kernel already has, so the buffer must go out first.
    FlushWrites();
    if (::fsync(handle_) != 0) throw CKvSystemException();
}

// A bare name is looked for in this file's own folder; a name with a folder part is used as it
// stands. For a file opened as "/a.mix" the folder part is empty but a separator exists, so
// "b.wav" becomes "/b.wav". The new stream takes over this one's mode and attributes, and the
// caller owns it.
CKvStream* CKvFile::OpenRelative(const char* name) {
    if (name == nullptr) name = "";
    CKvString path;
    const bool absolute = name[0] == '/';
    if (!absolute && CKvString::DirectoryPart(name).GetLength() == 0) {
        const CKvString ownDir = CKvString::DirectoryPart(name_);
        const bool ownHasSeparator = std::strpbrk(name_.GetText(), "/\\") != nullptr;
        // A file opened without a folder resolves its neighbours the same way.
        path = ownHasSeparator ? ownDir + CKvString("/") + CKvString(name) : CKvString(name);
    } else {
        path = CKvString(name);
    }
    return KvGuarded<CKvStream*>(nullptr, [&] {
        auto file = std::make_unique<CKvFile>();
        file->Open(path, mode_, attributes_);
        return file.release();
    });
}

void CKvFindFile::Reset() {
    findHandle_ = -1;
    name_[0] = '\0';
    attributes_ = 0;
    isDirectory_ = 0;
    isDots_ = 0;
    directory_.Clear();
}

int CKvFindFile::Find(const char* path) {
    Reset();
    if (path == nullptr || *path == '\0') return 0;
    std::string match = path;
    if (HasWildcard(path)) {
        glob_t g{};
        const int rc = ::glob(path, GLOB_NOSORT, nullptr, &g);
        if (rc != 0 || g.gl_pathc == 0) {
            ::globfree(&g);
            return 0;
        }
        // Copied out because globfree releases the path list. GLOB_NOSORT leaves the order open,
        // so with several matches this need not be the alphabetically first.
        match = g.gl_pathv[0];
        ::globfree(&g);
    }
    struct stat st {};
    if (::stat(match.c_str(), &st) != 0) return 0;

    const CKvString name = CKvString::FileNamePart(match.c_str());
    directory_ = CKvString::DirectoryPart(path);
    isDirectory_ = S_ISDIR(st.st_mode) ? 1 : 0;
    const std::string_view n = name.View();
    isDots_ = (n == "." || n == "..") ? 1 : 0;
    int attributes = 0;
    // A leading dot means hidden and a missing owner write bit means read-only: ".cfg" with
    // permissions 0444 gets 2 | 4 = 6.
    if (!isDots_ && !n.empty() && n.front() == '.') attributes |= KV_ATTR_HIDDEN;
    if ((st.st_mode & S_IWUSR) == 0) attributes |= KV_ATTR_READONLY;
    attributes_ = attributes;
    // Names longer than 259 bytes are cut to leave room for the zero.
    const std::size_t len = std::min<std::size_t>(n.size(), kNameSize - 1);
    std::memcpy(name_, n.data(), len);
    name_[len] = '\0';
    findHandle_ = 1;
    return 1;
}
