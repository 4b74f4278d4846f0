/*
 * Appends processed blocks to a file that is closed between calls, so the state carried from block
 * to block is the path, two flags and the file itself. Start has to succeed first; Next then reads
 * the declared size back from the header, renders under the chain's lock, writes the data at the
 * end and rewrites the header last. A failed write or close sets a flag that refuses further
 * blocks until Start clears it.
 */
#include "activex/masteroutput/WavExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/WavFile.h"
#include "effects/effectbay/effectbay.h"

namespace kv::masteroutput {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // The close's own result: a full disk may show only here.
    bool Close() {
        // The descriptor is forgotten before closing, so the destructor cannot close the same
        // number again after it has been reused.
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Writes may be short: if 1000 of 1764 bytes are taken, the next round writes 764 at an offset
// 1000 further on. A result of zero counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const void* data, std::size_t bytes, off_t at) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::pwrite(fd, p, bytes, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<std::size_t>(n);
        at += n;
    }
    return true;
}

// Each byte is widened before its shift, because a top byte of 0x80 or more would not fit a signed
// int.
std::uint32_t LeU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

bool WavExport::Start(const std::string& path, bool header) {
    {
        // The lock covers only the clearing, so playback does not wait for the disk.
        std::lock_guard lock(chainMutex_);
        FX_ClearStereo();
    }
    path_ = path;
    failed_ = false;
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.Get() < 0) return false;
    header_ = header;
    if (header) {
        unsigned char bytes[kv::kWavHeaderBytes];
        kv::PutWavHeader(bytes, 2, 44100, 0);
        if (!WriteAll(fd.Get(), bytes, sizeof bytes, 0)) {
            failed_ = true;
            return false;
        }
    }
    if (!fd.Close()) {
        failed_ = true;
        return false;
    }
    return true;
}

bool WavExport::Next(std::int16_t* buffer, std::int32_t bufferLen, std::int16_t pitch) {
    if (path_.empty() || failed_ || buffer == nullptr) return false;
    Fd fd(::open(path_.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.Get() < 0) return false;
    std::uint32_t dataBytes = 0;
    if (header_) {
        unsigned char head[kv::kWavHeaderBytes];
        if (::pread(fd.Get(), head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
        dataBytes = LeU32(head + 40);
    }
    const off_t end = ::lseek(fd.Get(), 0, SEEK_END);
    if (end < 0) return false;

    std::vector<std::int16_t> out;
    {
        std::lock_guard lock(chainMutex_);
        // The length, the resampler and the pitch are set before the output length is asked for,
        // as the pitch decides it: 8820 values at pitch 1000 become 4410.
        if (FX_SetStereoBufferLen(&bufferLen) == 0) return false;
        const std::int32_t on = 1, off = 0;
        StereoPitch_Enable(&on);
        StereoPitch_SetPitch(pitch);
        const std::int32_t n = FX_GetNewStereoBufferLen();
        if (n > 0) {
            out.resize(static_cast<std::size_t>(n));
            FX_RenderStereo(buffer, out.data());
        }
        // Playback shares this chain, so the resampler is turned off again before the lock is
        // released.
        StereoPitch_Enable(&off);
    }
    if (out.empty()) return false;
    const std::size_t bytes = out.size() * sizeof(std::int16_t);
    // With 1000 bytes of room left, a block of 1000 passes and one of 1004 is refused. The failure
    // flag stays clear, so a smaller block may still follow.
    if (header_ && bytes > kMaxData - dataBytes) return false;
    if (!WriteAll(fd.Get(), out.data(), bytes, end)) {
        // What the disk took of the block goes again; the file stays as it was.
        failed_ = true;
        (void)::ftruncate(fd.Get(), end);
        return false;
    }
    // Written after the data, so that the header does not declare bytes that are not there yet.
    if (header_) {
        unsigned char head[kv::kWavHeaderBytes];
        kv::PutWavHeader(head, 2, 44100, dataBytes + static_cast<std::uint32_t>(bytes));
        if (!WriteAll(fd.Get(), head, sizeof head, 0)) {
            failed_ = true;
            return false;
        }
    }
    if (!fd.Close()) {
        failed_ = true;
        return false;
    }
    return true;
}

}  // namespace kv::masteroutput
