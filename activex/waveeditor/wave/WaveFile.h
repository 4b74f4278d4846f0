#pragma once
// One loaded wave file image: the whole file mapped or read into memory, and
// its format. The parsing is the program's one WAV reader (common/WavFile.h):
// the chunks are walked, the samples taken from the data chunk's real offset,
// every size bounded by the file; 16-bit PCM, mono or stereo, any rate.

#include <cstdint>
#include <string>
#include <vector>

#include "common/WavFile.h"

namespace kv::waveeditor {

class CStream;

class CWaveFile {
public:
    // Longest wave taken: frame positions are 32-bit in the editor's callers.
    static constexpr std::int64_t kMaxFrames = 0x7FFFFFFF;

    CWaveFile() = default;
    CWaveFile(const CWaveFile&) = delete;
    CWaveFile& operator=(const CWaveFile&) = delete;

    // Maps the file read-only; nothing is copied.
    bool LoadMapped(const std::string& path);
    // Names ending in ".mp3" are refused (imports decode them first).
    bool LoadFromStream(CStream& stream);
    // Reads the whole stream into a buffer of the file's own.
    bool LoadWav(CStream& stream);
    // Parses an image the caller keeps alive as long as this object.
    bool LoadImage(const unsigned char* image, std::size_t size);
    void Release();

    bool IsLoaded() const { return samples_ != nullptr; }
    int Bits() const { return 16; }
    int Channels() const { return channels_; }
    bool IsStereo() const { return channels_ > 1; }
    std::int64_t Frames() const { return frames_; }
    std::int64_t DataBytes() const { return frames_ * channels_ * 2; }
    int Rate() const { return rate_; }
    Pcm16Ptr Samples() const { return samples_; }
    // Why the last load failed.
    const std::string& Error() const { return error_; }

    // Copies of frames [first, first + count) as far as the file holds them,
    // each sample times the gain in steps of 1/256; the frames copied.
    // As 16-bit samples in the file's own channels, clamped:
    std::int64_t CopyFrames(std::int16_t* out, std::int64_t first, std::int64_t count, float gain) const;
    // As stereo frames (a mono sample goes to both sides), clamped:
    std::int64_t CopyFramesToStereo(std::int16_t* out, std::int64_t first, std::int64_t count, float gain) const;
    // As a mono frame (a stereo frame's two sides averaged), clamped:
    std::int64_t CopyFramesToMono(std::int16_t* out, std::int64_t first, std::int64_t count, float gain) const;
    // Added into stereo 32-bit sums (a mono sample into both), not clamped:
    std::int64_t AddFrames(std::int32_t* sums, std::int64_t first, std::int64_t count, float gain) const;

private:
    bool Parse(const unsigned char* image, std::size_t size);

    MappedWav mapped_;
    std::vector<unsigned char> buffer_;
    Pcm16Ptr samples_;
    int channels_ = 0;
    int rate_ = 0;
    std::int64_t frames_ = 0;
    std::string error_;
};

// The 44-byte header of 16-bit PCM data (little-endian) appended to out.
void AppendWaveHeader(std::vector<unsigned char>& out, std::uint32_t dataBytes, int channels, int rate);

}  // namespace kv::waveeditor
