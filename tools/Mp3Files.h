#pragma once
// MP3 and WAV files: a whole MP3 file decoded into a WAV file, a WAV file
// encoded as MP3, and an MP3 stream cut into consecutive WAV pieces with a
// short fade at both ends. Decoding is gapless (the encoder's delay and
// padding are dropped when the file says them), so no frames are skipped at
// the start.
#include <cstdint>
#include <memory>
#include <string>

namespace kv::player {
class Mp3Reader;
}

namespace kv::tools {

// The whole file as a 44100 Hz 16-bit stereo WAV file: 1 when decoded
// completely, 0 otherwise (no file is left behind).
int32_t Mp3ToWav(const std::string& mp3, const std::string& wav);
// A 16-bit PCM WAV file (mono or stereo, any rate) as a constant bit rate MP3
// file of kbps kbit/s (192 when not above 0), with the information frame a
// gapless decoder reads. 1 when encoded completely, 0 otherwise.
int32_t WavToMp3(const std::string& wav, const std::string& mp3, int32_t kbps);

// The block decoder behind AOpenMP3Block, AReadMenge and ACloseMP3Block.
class Mp3Blocks {
public:
    // The fade at each end of a piece, in samples.
    static constexpr int kFadeSamples = 128;

    Mp3Blocks();
    ~Mp3Blocks();
    // Opens the stream (closing one still open) and drops its first skip
    // bytes; the header channel flag follows the file's channels. 0 opened, 1 not.
    int32_t Open(const std::string& mp3, int32_t skip);
    // The next bytes of the stream (whole frames of them) as a WAV file with
    // faded ends; the end of the stream gives silence. 0 written, 1 no stream
    // or the file could not be written.
    int32_t Read(const std::string& wav, int32_t bytes);
    void Close();
    bool IsOpen() const;
    int Channels() const { return channels_; }

private:
    // Up to frames frames in the piece's channels; fewer at the end.
    long Decode(std::int16_t* out, long frames);

    std::unique_ptr<kv::player::Mp3Reader> reader_;
    int channels_ = 2;
};

}  // namespace kv::tools
