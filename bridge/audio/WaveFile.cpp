/*
 * Opens a WAV file through a mapped reader and keeps a format and frame count beside it, so that
 * players get usable answers even with nothing loaded. Load unloads the old file and sets the
 * empty format first, then takes over the new file's values once the open has succeeded.
 * ParseHeader applies the same limits to an image in memory and needs no object.
 */
#include "bridge/audio/WaveFile.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerSample = 2;
constexpr kv::WavLimits kLimits{WaveFile::kMaxDataBytes, false, false};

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
    return kv::ParseWav(bytes, size, kLimits, out) == kv::WavStatus::Ok;
}

void WaveFile::Load(const std::string& path) {
    Unload();
    changed_ = 1;
    frames_ = 0;
    SetEmptyFormat();
    const kv::WavStatus status = file_.Open(path, kLimits);
    if (status != kv::WavStatus::Ok) {
        if (status == kv::WavStatus::TooLong) std::fprintf(stderr, "wave: %s\n", file_.Error().c_str());
        return;
    }
    format_ = file_.Format();
    // The count is 64 bits wide in the file reader and is capped before narrowing, so it can't
    // turn negative. A mono file at the 2 GiB limit has 1,073,741,824 frames, which still fits.
    frames_ = std::int32_t(std::min<std::uint64_t>(file_.Frames(), INT32_MAX));
}

void WaveFile::Unload() {
    file_.Close();
    frames_ = 0;
}

kv::Pcm16Ptr WaveFile::Data() const { return file_.Samples(); }
std::int32_t WaveFile::Frames() const { return frames_; }
std::int32_t WaveFile::SampleRate() const { return std::int32_t(format_.sampleRate); }
std::int32_t WaveFile::Channels() const { return format_.channels; }
