/*
 * Decodes two kinds of packed sound into 44100 Hz WAV files. The archive path checks the blocks
 * and the requested size, then fills one sample buffer through the shared decoder and keeps
 * nothing between calls. The delta path reads a stream file into memory and runs it through a
 * DeltaStream owned by the caller, whose pairs and accumulator last from one stream to the next.
 * Both end in the same WAV writing helper.
 */
#include "tools/PackedToWav.h"

#include <algorithm>
#include <fstream>

#include "common/ByteReader.h"
#include "common/WavFile.h"
#include "legacy/codec/ZrkArchive.h"
#include "legacy/codec/ZrkCodec.h"

namespace kv::tools {

namespace {

constexpr uint32_t kRate = 44100;

// size bytes at offset, or nothing when the file does not hold them all.
bool ReadBlock(std::ifstream& in, int64_t offset, int64_t size, std::vector<uint8_t>& out) {
    if (offset < 0 || size <= 0 || size > kMostBlockBytes) return false;
    out.assign(size_t(size), 0);
    // A stream with its fail flag set would refuse to seek.
    in.clear();
    in.seekg(std::streamoff(offset));
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size));
    return in && in.gcount() == std::streamsize(size);
}

bool IsPacked(const std::vector<uint8_t>& block) {
    // The length is tested first, so the comparison cannot run past a short block.
    return block.size() >= kv::legacy::kZrkMagic.size() &&
           std::equal(kv::legacy::kZrkMagic.begin(), kv::legacy::kZrkMagic.end(), block.begin());
}

bool WriteWav(const std::string& target, int channels, std::span<const int16_t> samples) {
    WavWriter writer(target, channels, kRate);
    if (!writer.Open()) return false;
    writer.Write(samples);
    return writer.Close();
}

}  // namespace

int32_t UnpackToWav(const std::string& archive, int64_t leftOffset, int64_t leftSize, int64_t rightOffset,
                    int64_t rightSize, int64_t outBytes, const std::string& target) {
    if (target.empty()) return kNotWritten;
    std::ifstream in(archive, std::ios::binary);
    if (!in) return kUnreadable;
    std::vector<uint8_t> left, right;
    if (!ReadBlock(in, leftOffset, leftSize, left) || !IsPacked(left)) return kUnreadable;
    const bool stereo = rightSize != 0;
    if (stereo && (!ReadBlock(in, rightOffset, rightSize, right) || !IsPacked(right))) return kUnreadable;
    // Checked before the buffer is allocated, since the size comes from the caller.
    if (outBytes < 0 || outBytes > kMostOutputBytes) return kUnreadable;
    // Samples the codes do not reach stay silent.
    std::vector<int16_t> samples(size_t(outBytes / 2), 0);
    if (kv::legacy::ZrkDecodeArchive(left, right, samples) == kv::legacy::kZrkArchiveFailed) return kUnreadable;
    return WriteWav(target, stereo ? 2 : 1, samples) ? kUnpacked : kNotWritten;
}

std::vector<int16_t> DeltaStream::Decode(std::span<const uint8_t> bytes) {
    const auto& delta = kv::legacy::ZrkBuildTables().delta;
    const size_t most = kMostOutputBytes / sizeof(int16_t);
    std::vector<int16_t> out;
    size_t i = 0;
    // Only pair 0 is reset by a fresh start; the other pairs keep earlier definitions.
    if (!bytes.empty() && bytes[0] == 0xFF) {
        pairs_[0] = Pair{};
        if (bytes.size() < 4) return out;
        accumulator_ = LeI16(bytes.data() + 2);
        out.push_back(int16_t(uint16_t(uint32_t(accumulator_))));
        i = 4;
    }
    auto emit = [&](int32_t step) {
        // Added as unsigned so that an overflow wraps instead of being undefined.
        accumulator_ = int32_t(uint32_t(accumulator_) + uint32_t(step));
        out.push_back(int16_t(uint16_t(uint32_t(accumulator_))));
    };
    while (i < bytes.size() && out.size() < most) {
        int code = bytes[i++];
        if (code == 255) break;
        if (code == 254) {
            // A definition cut off by the end of the bytes ends the stream.
            if (bytes.size() - i < 3) break;
            code = bytes[i];
            // The bytes 254, 7, a, b store pair 7 and play it at once; a later plain 7 plays it
            // again.
            pairs_[size_t(code)] = Pair{2 * delta[bytes[i + 1]], 2 * delta[bytes[i + 2]]};
            i += 3;
        }
        emit(pairs_[size_t(code)].first);
        // Both steps go through one accumulator: from 100, the pair (10, -4) gives 110 and then
        // 106.
        if (out.size() < most) emit(pairs_[size_t(code)].second);
    }
    return out;
}

int32_t StreamToWav(DeltaStream& decoder, const std::string& streamPath, const std::string& wavPath) {
    if (wavPath.empty()) return 0;
    std::ifstream in(streamPath, std::ios::binary);
    if (!in) return 0;
    std::vector<uint8_t> bytes(DeltaStream::kMostInputBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than the buffer sets the stream's fail flag, so the count of bytes read
    // decides, not the stream state.
    bytes.resize(size_t(in.gcount()));
    const std::vector<int16_t> samples = decoder.Decode(bytes);
    if (!WriteWav(wavPath, 2, samples)) return 0;
    return int32_t(samples.size() * sizeof(int16_t));
}

}  // namespace kv::tools
