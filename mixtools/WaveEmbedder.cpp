#include "mixtools/WaveEmbedder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "common/AtomicFile.h"
#include "common/ByteReader.h"
#include "common/FileKind.h"
#include "common/KvException.h"
#include "common/WavFile.h"
#include "mixtools/FileSupport.h"

namespace kv::mixtools {

namespace {
// Copies go through one block of this size; a wave is never held whole.
constexpr std::size_t kCopyBlock = 64 * 1024;
// Header, n and the two empty texts: the smallest wave chunk.
constexpr std::uint32_t kWaveChunkMin = 6 + 4 + 1 + 1;
// Numbered names grow by two characters or more a step: a name runs past the
// file system's limit long before this.
constexpr int kMaxNumbering = 1000;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads count bytes (fewer only at the end of the file); -1 on an error.
long long ReadFully(int fd, unsigned char* out, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, out + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

// A name taken from a stored path that may become a file of the destination:
// empty when it names no file. A control character (a line break in a name
// the user's file system allowed) becomes "_", so the wave still comes back
// and no file of the destination gets a name a listing would garble.
std::string SafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return {};
    std::string out(name);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '_';
    }
    return out;
}

void CopyOut(const std::string& text, char* buffer) { std::memcpy(buffer, text.c_str(), text.size() + 1); }
}  // namespace

CWaveEmbedder::~CWaveEmbedder() {
    try {
        mix_.Close();
    } catch (const _CKvException&) {
        // Unloading cannot report.
    }
}

std::uint64_t CWaveEmbedder::Position() {
    std::int64_t position = 0;
    mix_.Tell(&position);
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

std::uint64_t CWaveEmbedder::FileSize() {
    const std::uint64_t here = Position();
    mix_.SeekToEnd();
    const std::uint64_t end = Position();
    SeekTo(here);
    return end;
}

void CWaveEmbedder::SeekTo(std::uint64_t position) {
    // The file layer seeks by int distances.
    const std::uint64_t first = std::min<std::uint64_t>(position, INT_MAX);
    mix_.Seek(static_cast<int>(first), 0);
    for (std::uint64_t rest = position - first; rest > 0;) {
        const std::uint64_t step = std::min<std::uint64_t>(rest, INT_MAX);
        mix_.Seek(static_cast<int>(step), 1);
        rest -= step;
    }
}

bool CWaveEmbedder::ReadExact(void* out, std::size_t count) {
    return mix_.Read(out, static_cast<int>(count)) == static_cast<int>(count);
}

bool CWaveEmbedder::ReadText(std::string& out, std::uint64_t chunkEnd, std::size_t maxLength) {
    out.clear();
    for (std::uint64_t at = Position(); at < chunkEnd; ++at) {
        char c = 0;
        if (!ReadExact(&c, 1)) return false;
        if (c == '\0') return true;
        if (out.size() >= maxLength) return false;
        out.push_back(c);
    }
    return false;
}

bool CWaveEmbedder::Open(const char* path) {
    if (path == nullptr || !IsRegularFile(path)) return false;
    mix_.Open(path, KV_OPEN_READ | KV_OPEN_WRITE, 0);
    return true;
}

int CWaveEmbedder::Close() { return mix_.Close(); }

int CWaveEmbedder::WriteWaveList() {
    unsigned char header[6];
    kv::PutLeU16(header, kWaveListChunk);
    kv::PutLeU32(header + 2, 6);
    mix_.SeekToEnd();
    mix_.Write(header, sizeof header);
    mix_.Seek(0, 1);  // written through now, so a failure is this call's
    return 1;
}

bool CWaveEmbedder::WriteNextWave(const char* songPath, const char* diskPath) {
    if (diskPath == nullptr || !IsRegularFile(diskPath)) return false;
    if (songPath == nullptr) songPath = "";
    CKvFile disk;
    disk.Open(diskPath, KV_OPEN_READ | KV_OPEN_SHARE_READ, 0);
    struct stat st {};
    if (::fstat(disk.GetHandle(), &st) != 0) throw CKvSystemException();
    const std::uint64_t n = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t size = 10 + (std::strlen(songPath) + 1) + (std::strlen(diskPath) + 1) + n;
    // n is stored as a signed 32-bit count, the size as an unsigned one.
    if (n > INT32_MAX || size > UINT32_MAX) return false;

    mix_.SeekToEnd();
    const std::uint64_t start = Position();
    auto cutBack = [&] {
        try {
            mix_.Seek(0, 1);  // drops what is still buffered (or writes it, to be cut)
        } catch (const _CKvException&) {
        }
        if (::ftruncate(mix_.GetHandle(), static_cast<off_t>(start)) != 0) throw CKvSystemException();
        SeekTo(start);
    };
    try {
        unsigned char header[10];
        kv::PutLeU16(header, kWaveChunk);
        kv::PutLeU32(header + 2, static_cast<std::uint32_t>(size));
        kv::PutLeU32(header + 6, static_cast<std::uint32_t>(n));
        mix_.Write(header, sizeof header);
        mix_.WriteString(songPath);
        mix_.WriteString(diskPath);
        std::vector<unsigned char> block(kCopyBlock);
        for (std::uint64_t left = n; left > 0;) {
            const int want = static_cast<int>(std::min<std::uint64_t>(left, kCopyBlock));
            // A file that shrank since its size was taken leaves no half chunk.
            if (disk.Read(block.data(), want) != want) {
                cutBack();
                return false;
            }
            mix_.Write(block.data(), want);
            left -= static_cast<std::uint64_t>(want);
        }
        mix_.Seek(0, 1);  // written through now, so a failure is this call's
    } catch (...) {
        cutBack();
        throw;
    }
    disk.Close();
    return true;
}

bool CWaveEmbedder::SetDefaultDestination(const char* folder) {
    if (folder == nullptr) return false;
    std::string path = folder;
    if (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    if (!IsDirectory(path)) return false;
    destination_ = path == "/" ? path : path + "/";
    return true;
}

bool CWaveEmbedder::ReadWaveList() {
    const std::uint64_t size = FileSize();
    mix_.Rewind();
    unsigned char header[6];
    for (;;) {
        const std::uint64_t start = Position();
        if (!ReadExact(header, 2)) break;
        const bool found = kv::LeU16(header) == kWaveListChunk;
        if (!ReadExact(header + 2, 4)) break;
        if (found) return true;
        const std::uint32_t chunkSize = kv::LeU32(header + 2);
        // A size that would stand still, go back or run past the file ends the walk.
        if (chunkSize < 6 || chunkSize > size - start) break;
        SeekTo(start + chunkSize);
    }
    // No wave is taken from a file whose list was not found.
    mix_.SeekToEnd();
    return false;
}

bool CWaveEmbedder::CreateNextWaveFile(char* songPath, char* diskPath, char* result, std::size_t bufferBytes) {
    if (songPath == nullptr || diskPath == nullptr || result == nullptr || bufferBytes == 0) return false;
    // Every answer leaves three texts, empty ones when nothing was read.
    songPath[0] = diskPath[0] = result[0] = '\0';
    if (mix_.GetHandle() < 0 || mix_.IsAtEnd()) return false;
    const std::uint64_t size = FileSize();
    const std::uint64_t start = Position();
    unsigned char header[10];
    if (!ReadExact(header, 6)) return false;
    const std::uint16_t id = kv::LeU16(header);
    const std::uint32_t chunkSize = kv::LeU32(header + 2);
    // A damaged chunk is not passed: every further call answers false too.
    auto refuse = [&] {
        result[0] = '\0';
        SeekTo(start);
        return false;
    };
    if (chunkSize < 6 || chunkSize > size - start) return refuse();
    const std::uint64_t end = start + chunkSize;
    if (id != kWaveChunk) {
        SeekTo(end);
        return false;
    }
    if (chunkSize < kWaveChunkMin || !ReadExact(header + 6, 4)) return refuse();
    const std::int32_t n = kv::LeI32(header + 6);
    std::string song;
    std::string disk;
    if (!ReadText(song, end, bufferBytes - 1) || !ReadText(disk, end, bufferBytes - 1)) return refuse();
    const std::uint64_t data = Position();
    if (n < 0 || data + static_cast<std::uint64_t>(n) != end) return refuse();
    const auto count = static_cast<std::uint64_t>(n);
    CopyOut(song, songPath);
    CopyOut(disk, diskPath);
    CopyOut(disk, result);

    // The wave may still lie where it was read from: only the same bytes count.
    if (!disk.empty() && disk.front() == '/' && SameBytes(disk, data, count)) {
        SeekTo(end);
        return true;
    }
    const std::string name = SafeFileName(NamePart(disk));
    if (destination_.empty() || name.empty()) return refuse();
    std::string candidate = destination_ + name;
    for (int u = 1; u <= kMaxNumbering; ++u) {
        if (candidate.size() >= bufferBytes) return refuse();
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0) {
            if (errno != ENOENT) return refuse();
            if (Extract(candidate, data, count)) {
                CopyOut(candidate, result);
                SeekTo(end);
                return true;
            }
            // A file that appeared meanwhile is passed by like any other.
            if (errno != EEXIST) {
                const int err = errno;
                refuse();
                throw CKvSystemException(err);
            }
        } else if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == count &&
                   SameBytes(candidate, data, count)) {
            CopyOut(candidate, result);
            SeekTo(end);
            return true;
        }
        // x.wav, x_1.wav, x_1_2.wav, ...: each step extends the last name.
        const std::size_t keep = candidate.size() - destination_.size() >= 4 ? candidate.size() - 4 : candidate.size();
        candidate = candidate.substr(0, keep) + "_" + std::to_string(u) + ".wav";
    }
    return refuse();
}

bool CWaveEmbedder::SameBytes(const std::string& path, std::uint64_t data, std::uint64_t count) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) != count)
        return false;
    std::vector<unsigned char> mine(kCopyBlock);
    std::vector<unsigned char> theirs(kCopyBlock);
    SeekTo(data);
    for (std::uint64_t left = count; left > 0;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyBlock));
        if (!ReadExact(mine.data(), want) || ReadFully(fd.Get(), theirs.data(), want) != static_cast<long long>(want) ||
            std::memcmp(mine.data(), theirs.data(), want) != 0)
            return false;
        left -= want;
    }
    // Nothing more: the file did not grow meanwhile.
    unsigned char extra = 0;
    return ReadFully(fd.Get(), &extra, 1) == 0;
}

bool CWaveEmbedder::Extract(const std::string& path, std::uint64_t data, std::uint64_t count) {
    // An extracted wave can always be extracted again: no sync.
    AtomicFile out(path, SavePolicy::Cache);
    if (!out.Open()) return false;
    std::vector<unsigned char> block(kCopyBlock);
    SeekTo(data);
    for (std::uint64_t left = count; left > 0;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyBlock));
        if (!ReadExact(block.data(), want)) {
            errno = EIO;
            return false;
        }
        if (!out.Write(block.data(), want)) return false;
        left -= want;
    }
    if (out.CommitAsNew()) return true;
    errno = out.Error();
    return false;
}

// ---------------------------------------------------------------- conversion

namespace {
// The longest data taken: doubled, it still fits the 32-bit size fields.
constexpr std::uint64_t kMaxConvertData = std::uint64_t{1} << 30;
constexpr std::uint32_t kTargetRate = 44100;

std::vector<std::int16_t> DoubleFrames(kv::Pcm16Ptr in, std::uint64_t frames, int channels) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames * 2 * static_cast<std::uint64_t>(channels)));
    const auto c = static_cast<std::size_t>(channels);
    for (std::size_t k = 0; k < frames; ++k) {
        const bool last = k + 1 == frames;
        for (std::size_t ch = 0; ch < c; ++ch) {
            const std::int32_t a = in[static_cast<std::ptrdiff_t>(k * c + ch)];
            const std::int32_t b = last ? a : in[static_cast<std::ptrdiff_t>((k + 1) * c + ch)];
            out[2 * k * c + ch] = static_cast<std::int16_t>(a);
            out[(2 * k + 1) * c + ch] = static_cast<std::int16_t>((a + b) / 2);
        }
    }
    return out;
}
}  // namespace

bool Convert22KTo44K(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) return false;
    const std::string from = source;
    const std::string to = target;
    if (!IsRegularFile(from) || !EndsWith(from, ".wav") || !EndsWith(to, ".wav") || !IsDirectory(FolderPart(to)))
        return false;
    kv::MappedWav wav;
    kv::WavLimits limits;
    limits.maxDataBytes = kMaxConvertData;
    limits.refuseShortData = true;
    if (wav.Open(from, limits) != kv::WavStatus::Ok || wav.Frames() == 0) return false;
    const int channels = wav.Format().channels;
    const std::vector<std::int16_t> doubled = DoubleFrames(wav.Samples(), wav.Frames(), channels);
    wav.Close();
    kv::WavWriter writer(to, channels, kTargetRate);
    return writer.Open() && writer.Write(doubled) && writer.Close();
}

}  // namespace kv::mixtools
