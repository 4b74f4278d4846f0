#include "gfx/waveform/WaveFile16.h"

#include <bit>
#include <cstring>
#include <new>

#include "gfx/picturekit/FileReader.h"

namespace kv::gfx {
namespace {

int32_t le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
int16_t le16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

}  // namespace

std::optional<WaveFile16> WaveFile16::read(const char* path) {
    FileReader reader;
    if (reader.Open(path, FileReader::kModeRead) != 1) return std::nullopt;
    uint8_t h[kHeaderBytes];
    if (reader.Read(h, kHeaderBytes) != int64_t(kHeaderBytes)) return std::nullopt;
    if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0 || std::memcmp(h + 36, "data", 4) != 0)
        return std::nullopt;
    const int channels = le16(h + 22);
    const int bits = le16(h + 34);
    const int32_t dataSize = le32(h + 40);
    // Other depths would be read as 16-bit samples and run past the data.
    if (bits != kBitsPerSample || channels < 1 || channels > kMaxChannels || dataSize < 0) return std::nullopt;
    const int64_t fileSize = reader.Seek(0, FileReader::kFromEnd);
    if (fileSize < 0 || int64_t(dataSize) > fileSize - int64_t(kHeaderBytes)) return std::nullopt;
    if (reader.Seek(int64_t(kHeaderBytes), FileReader::kFromStart) != int64_t(kHeaderBytes)) return std::nullopt;

    WaveFile16 w;
    w.channels = channels;
    w.frames = int64_t(dataSize) / 2 / channels;
    // Straight into the sample array: a byte buffer beside it would double
    // the memory a long file costs.
    try {
        w.samples.resize(size_t(w.frames * channels));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const int64_t bytes = int64_t(w.samples.size()) * 2;
    if (reader.Read(w.samples.data(), bytes) != bytes) return std::nullopt;
    if constexpr (std::endian::native == std::endian::big) {
        for (int16_t& v : w.samples) v = le16(reinterpret_cast<const uint8_t*>(&v));
    }
    return w;
}

}  // namespace kv::gfx
