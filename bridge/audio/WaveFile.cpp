#include "audio/WaveFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kIdBytes = 4;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::uint32_t kFullFmtBytes = 16;
constexpr std::uint32_t kShortestFmtBytes = 14;
constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::size_t kBytesPerSample = 2;

std::uint16_t ReadU16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t ReadU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
bool IdIs(const unsigned char* p, const char* id) { return std::memcmp(p, id, kIdBytes) == 0; }

// Fills as many fields of the record as the chunk supplies (14, 15 or 16 bytes).
void ReadFormat(const unsigned char* p, std::size_t n, WaveFormat& f) {
    unsigned char full[kFullFmtBytes] = {};
    std::memcpy(full, p, n);
    f.formatTag = ReadU16(full);
    f.channels = ReadU16(full + 2);
    f.sampleRate = ReadU32(full + 4);
    f.bytesPerSecond = ReadU32(full + 8);
    f.blockAlign = ReadU16(full + 12);
    f.bitsPerSample = n >= kFullFmtBytes ? ReadU16(full + 14) : std::uint16_t(n == 15 ? full[14] : 0);
}

}  // namespace

WaveFile::WaveFile() { SetEmptyFormat(); }

WaveFile::~WaveFile() { Unload(); }

void WaveFile::SetEmptyFormat() {
    format_ = WaveFormat{};
    format_.formatTag = kPcmTag;
    format_.channels = kEmptyChannels;
    format_.sampleRate = kEmptyRate;
    format_.blockAlign = kEmptyChannels * kBytesPerSample;
    format_.bitsPerSample = kBitsPerSample;
    format_.bytesPerSecond = kEmptyRate * format_.blockAlign;
}

bool WaveFile::ParseHeader(const unsigned char* bytes, std::size_t size, WaveLayout& out) {
    out = WaveLayout{};
    if (bytes == nullptr || size < kRiffHeaderBytes) return false;
    if (!IdIs(bytes, "RIFF") || !IdIs(bytes + 8, "WAVE")) return false;

    WaveFormat format;
    bool haveData = false;
    std::size_t dataPos = 0;
    std::uint64_t dataLength = 0;
    // 64-bit so that a huge chunk size cannot wrap the position.
    std::uint64_t pos = kRiffHeaderBytes;
    while (pos + kChunkHeaderBytes <= size) {
        const unsigned char* chunk = bytes + pos;
        std::uint64_t s = ReadU32(chunk + kIdBytes);
        pos += kChunkHeaderBytes;
        if (IdIs(chunk, "fmt ")) {
            if (s < kShortestFmtBytes) return false;
            const std::size_t n = s >= kFullFmtBytes ? kFullFmtBytes : std::size_t(s);
            if (pos + n > size) return false;
            ReadFormat(bytes + pos, n, format);
            if (format.formatTag != kPcmTag) return false;
        } else if (IdIs(chunk, "data")) {
            // The last "data" chunk counts.
            haveData = true;
            dataPos = std::size_t(pos);
            dataLength = s;
        }
        // Chunks are skipped by exactly their size: writers of these files put
        // no pad byte after an odd-sized chunk.
        pos += s;
    }
    if (format.bitsPerSample == 0 || !haveData || format.blockAlign == 0) return false;
    if (format.bitsPerSample != kBitsPerSample) return false;
    if (format.channels != 1 && format.channels != 2) return false;
    // A block align that disagrees with the channel count would make players
    // step through the data at the wrong stride.
    if (format.blockAlign != format.channels * kBytesPerSample) return false;

    // A header may claim more data than the file holds; players must never read
    // past the mapping.
    const std::uint64_t present = dataPos <= size ? size - dataPos : 0;
    dataLength = std::min(dataLength, present);

    out.format = format;
    out.dataOffset = dataPos;
    out.dataBytes = std::size_t(dataLength);
    out.frames = std::int32_t(std::min<std::uint64_t>(dataLength / format.blockAlign, INT32_MAX));
    return true;
}

void WaveFile::Load(const std::string& path) {
    Unload();
    changed_ = 1;
    frames_ = 0;
    SetEmptyFormat();

    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size <= 0 || !S_ISREG(st.st_mode)) {
        Unload();
        return;
    }
    void* view = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (view == MAP_FAILED) {
        Unload();
        return;
    }
    view_ = view;
    viewBytes_ = std::size_t(st.st_size);

    WaveLayout layout;
    if (!ParseHeader(static_cast<const unsigned char*>(view_), viewBytes_, layout)) {
        Unload();
        SetEmptyFormat();
        return;
    }
    format_ = layout.format;
    frames_ = layout.frames;
    const unsigned char* first = static_cast<const unsigned char*>(view_) + layout.dataOffset;
    if (reinterpret_cast<std::uintptr_t>(first) % alignof(std::int16_t) != 0) {
        alignedCopy_.resize(layout.dataBytes / kBytesPerSample);
        std::memcpy(alignedCopy_.data(), first, alignedCopy_.size() * kBytesPerSample);
        data_ = alignedCopy_.data();
    } else {
        data_ = reinterpret_cast<const std::int16_t*>(first);
    }
}

void WaveFile::Unload() {
    if (view_ != nullptr) ::munmap(view_, viewBytes_);
    if (fd_ >= 0) ::close(fd_);
    view_ = nullptr;
    viewBytes_ = 0;
    fd_ = -1;
    data_ = nullptr;
    frames_ = 0;
    alignedCopy_.clear();
    alignedCopy_.shrink_to_fit();
}

const std::int16_t* WaveFile::Data() const { return data_; }
std::int32_t WaveFile::Frames() const { return frames_; }
std::int32_t WaveFile::SampleRate() const { return std::int32_t(format_.sampleRate); }
std::int32_t WaveFile::Channels() const { return format_.channels; }
