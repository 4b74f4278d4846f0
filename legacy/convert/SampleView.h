// What the converters know of a source file: a packed sample or a RIFF WAV,
// recognised from its first bytes, with the fields of its header. Every field
// is read inside the mapped file, and the data always lies inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/MappedFile.h"

namespace kv::legacy {

enum class SampleKind { None = 0, Packed = 1, Wav = 2 };

class SampleView {
public:
    // Files this short are taken as WAV only when they reach this size: the
    // fixed RIFF fields lie below it.
    static constexpr std::size_t kMinWavFile = 61;

    // Drops the mapped file and clears every field.
    void Reset();

    // Maps the file and recognises it; false (kind None) when it can't be
    // opened, isn't recognised or holds no data.
    bool Open(const std::string& path);

    // Recognises an image that stays with the caller (no file is held).
    bool Recognise(std::span<const std::uint8_t> image);

    SampleKind Kind() const { return kind_; }
    // The first data byte: PCM samples, or the code bytes of a packed sample.
    const std::uint8_t* Data() const { return data_; }
    std::size_t DataSize() const { return dataSize_; }
    std::size_t FileSize() const { return fileSize_; }
    bool NotPcm() const { return notPcm_; }
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    int Bits() const { return bits_; }
    // The sound's length in bytes of 44100 Hz 16-bit mono audio.
    std::uint64_t Length() const { return length_; }
    // A packed sample's start value and sample count; 0 for a WAV.
    std::int16_t Start() const { return start_; }
    std::int32_t SampleCount() const { return sampleCount_; }
    // The whole recognised image.
    std::span<const std::uint8_t> Image() const { return image_; }

private:
    bool RecognisePacked();
    bool RecogniseWav();

    MappedFile file_;
    std::span<const std::uint8_t> image_;
    const std::uint8_t* data_ = nullptr;
    std::size_t dataSize_ = 0;
    std::size_t fileSize_ = 0;
    bool notPcm_ = false;
    int rate_ = 0;
    int channels_ = 0;
    int bits_ = 0;
    SampleKind kind_ = SampleKind::None;
    std::uint64_t length_ = 0;
    std::int16_t start_ = 0;
    std::int32_t sampleCount_ = 0;
};

}  // namespace kv::legacy
