#pragma once
// A 16-bit PCM WAV file mapped read-only into memory. Players read the sample
// frames in place from the mapping, wherever in the file the data start;
// nothing is copied.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/WavFile.h"

using WaveFormat = kv::WavFormat;
using WaveLayout = kv::WavLayout;

class WaveFile {
public:
    static constexpr std::uint32_t kEmptyRate = 44100;
    static constexpr std::uint16_t kEmptyChannels = 1;
    // Longest WAV data the players take: 2 GiB, over three hours of stereo.
    // A longer file is refused with a message on the error output.
    static constexpr std::uint64_t kMaxDataBytes = std::uint64_t{1} << 31;

    WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;
    virtual ~WaveFile();

    // On failure the object is left empty: 0 frames, 44100 Hz, one channel.
    void Load(const std::string& path);
    void Unload();

    // Walks the RIFF chunks of a whole file image. Returns false for anything
    // but a well-formed 16-bit PCM mono or stereo file within the limit; the
    // data length is clamped to the bytes the image holds, so a reader never
    // passes its end.
    static bool ParseHeader(const unsigned char* bytes, std::size_t size, WaveLayout& out);

    // The wave interface that players read; a sound built on this class may
    // answer differently (a decoded or reversed copy).
    virtual kv::Pcm16Ptr Data() const;
    virtual std::int32_t Frames() const;
    virtual std::int32_t SampleRate() const;
    virtual std::int32_t Channels() const;

    // Set by every Load; owners that derive data from the samples clear it
    // once they have recomputed.
    bool IsChanged() const { return changed_ != 0; }
    void SetChanged() { changed_ = 1; }
    void ClearChanged() { changed_ = 0; }

    const WaveFormat& Format() const { return format_; }
    bool IsLoaded() const { return file_.IsOpen(); }
    // Why the last Load failed (empty after a good one).
    const std::string& LoadError() const { return file_.Error(); }

private:
    void SetEmptyFormat();

    kv::MappedWav file_;
    std::int32_t changed_ = 0;
    std::int32_t frames_ = 0;
    WaveFormat format_;
};
