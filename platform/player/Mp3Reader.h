#pragma once
// Decodes an MPEG audio file (layer 1, 2 or 3) in pieces, always to 44100 Hz
// 16-bit interleaved stereo: mono is doubled and other rates are converted by
// the decoder, so every caller gets the program's working format.

#include <cstdint>
#include <string>

struct mpg123_handle_struct;

namespace kv::player {

// The format every reader of this layer delivers.
inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;

enum class OpenStatus { Ok, CannotOpen, NotDecodable };

class Mp3Reader {
public:
    Mp3Reader() = default;
    Mp3Reader(const Mp3Reader&) = delete;
    Mp3Reader& operator=(const Mp3Reader&) = delete;
    ~Mp3Reader();

    // Opens the file and decodes its first frame: a file in which the decoder
    // finds no audio frame is refused here, not at the first Read. why (when
    // given) tells what was wrong.
    OpenStatus Open(const std::string& path, std::string* why = nullptr);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // Decodes up to frames frames into out (2 samples a frame). Answers the
    // frames written: fewer than asked only at the end of the file; 0 at the
    // end; -1 when the decoder failed (Failed() then stays true).
    long Read(std::int16_t* out, long frames);
    bool Failed() const { return failed_; }
    bool AtEnd() const { return atEnd_; }

    // How far decoding has come, 0..1000 by the bytes of the file read.
    // 1000 only once the end has been reached.
    int Position() const;
    // The channels the file itself has (1 or 2; the output is stereo either
    // way), 0 when nothing is open.
    int SourceChannels() const;
    // Frames the whole file decodes to, 0 when unknown.
    std::int64_t LengthFrames() const;

private:
    mpg123_handle_struct* handle_ = nullptr;
    std::int64_t fileBytes_ = 0;
    bool failed_ = false;
    bool atEnd_ = false;
};

}  // namespace kv::player
