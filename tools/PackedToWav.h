#pragma once
// Packed samples written out as WAV files: an archive's packed blocks through
// the shared block decoder, and the older stereo delta stream files.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv::tools {

// ADecompress's answers.
inline constexpr int32_t kUnpacked = 1;
inline constexpr int32_t kUnreadable = -1;  // archive unreadable, or a block not a packed sample
inline constexpr int32_t kNotWritten = -2;  // the target could not be written

// Limits on what an archive record may ask for: a block and the decoded size.
inline constexpr int64_t kMostBlockBytes = 64ll << 20;
inline constexpr int64_t kMostOutputBytes = 512ll << 20;

// Reads the left (and, with rightSize not 0, the right) block from the
// archive, decodes them into outBytes bytes of 16-bit samples (stereo
// interleaved) and writes the WAV file through a temporary file renamed into
// place. An odd outBytes writes the whole samples it holds.
int32_t UnpackToWav(const std::string& archive, int64_t leftOffset, int64_t leftSize, int64_t rightOffset,
                    int64_t rightSize, int64_t outBytes, const std::string& target);

// The stereo delta stream decoder and the state it keeps between streams.
class DeltaStream {
public:
    // How much one call reads and writes at most.
    static constexpr size_t kMostInputBytes = 2'100'000;
    static constexpr size_t kMostOutputBytes = 6'100'000;

    // The samples the bytes give. A stream starting with 0xFF starts afresh
    // (pair 0 silent, the start value from bytes 2 and 3); any other goes on
    // from the last accumulator. It ends at a 255 code, at the end of the
    // bytes (a pair definition cut short ends it too), or when the output is
    // full.
    std::vector<int16_t> Decode(std::span<const uint8_t> bytes);

private:
    struct Pair {
        int32_t first = 0, second = 0;
    };
    std::array<Pair, 256> pairs_{};
    int32_t accumulator_ = 0;
};

// AP2W: the stream file's first kMostInputBytes through the decoder into a
// stereo 44100 Hz WAV file; the sample bytes written, 0 when the stream cannot
// be read or the target cannot be written (nothing is left behind then).
int32_t StreamToWav(DeltaStream& decoder, const std::string& streamPath, const std::string& wavPath);

}  // namespace kv::tools
