#pragma once
// A 16-bit PCM WAV file mapped read-only into memory. Players read the sample
// frames in place from the mapping; nothing is copied.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The "fmt " record of a WAV file (16 bytes on disk).
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// Where the samples of a parsed WAV image lie.
struct WaveLayout {
    WaveFormat format;
    std::size_t dataOffset = 0;  // first byte of the first frame
    std::size_t dataBytes = 0;   // clamped to the bytes present
    std::int32_t frames = 0;
};

class WaveFile {
public:
    static constexpr std::uint32_t kEmptyRate = 44100;
    static constexpr std::uint16_t kEmptyChannels = 1;

    WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;
    virtual ~WaveFile();

    // On failure the object is left empty: 0 frames, 44100 Hz, one channel.
    void Load(const std::string& path);
    void Unload();

    // Walks the RIFF chunks of a whole file image. Returns false for anything
    // but a well-formed 16-bit PCM mono or stereo file; the data length is
    // clamped to the bytes the image holds, so a reader never passes its end.
    static bool ParseHeader(const unsigned char* bytes, std::size_t size, WaveLayout& out);

    // The wave interface that players read; a sound built on this class may
    // answer differently (a decoded or reversed copy).
    virtual const std::int16_t* Data() const;
    virtual std::int32_t Frames() const;
    virtual std::int32_t SampleRate() const;
    virtual std::int32_t Channels() const;

    // Set by every Load; owners that derive data from the samples clear it
    // once they have recomputed.
    bool IsChanged() const { return changed_ != 0; }
    void SetChanged() { changed_ = 1; }
    void ClearChanged() { changed_ = 0; }

    const WaveFormat& Format() const { return format_; }
    bool IsLoaded() const { return view_ != nullptr; }

private:
    void SetEmptyFormat();

    int fd_ = -1;
    void* view_ = nullptr;
    std::size_t viewBytes_ = 0;
    const std::int16_t* data_ = nullptr;
    // Samples that start at an odd offset (after an odd-sized chunk) cannot be
    // read in place as 16-bit values; they are copied here instead.
    std::vector<std::int16_t> alignedCopy_;
    std::int32_t changed_ = 0;
    std::int32_t frames_ = 0;
    WaveFormat format_;
};
