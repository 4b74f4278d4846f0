#pragma once
// The studio's file input: a 16-bit PCM WAV file read frame by frame. It is a
// face over the program's one WAV parser, so a file's chunks, sizes and pad
// bytes are read as everywhere else; samples the header claims but the file
// lacks are not there to read.
//
// Only a file that cannot be opened is an error (thrown as its text). Any
// other problem gives an empty reader: no channels, no frames.
#include <cstdint>
#include <string>

#include "common/WavFile.h"

namespace kv::studio {

inline constexpr const char* kWavReaderCannotOpen = "WAVReader: fopen";

class WavReader {
public:
    // Throws std::runtime_error(kWavReaderCannotOpen) when the file cannot be
    // opened.
    explicit WavReader(const std::string& path);

    // Reads up to maxFrames frames (channels samples each); returns the count.
    std::uint32_t Read(std::int16_t* buffer, std::uint32_t maxFrames);
    // Rewinds and reads every frame; true when all were read.
    bool ReadAll(std::int16_t* buffer);
    void Rewind() { remaining_ = frames_; }
    std::uint16_t Channels() const { return channels_; }
    std::uint32_t SampleRate() const { return sampleRate_; }
    std::uint32_t Frames() const { return frames_; }
    void Close() { wav_.Close(); }

private:
    MappedWav wav_;
    std::uint16_t channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t frames_ = 0;
    std::uint32_t remaining_ = 0;
};

}  // namespace kv::studio
