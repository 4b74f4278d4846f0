/*
 * Wraps an mpg123 handle that decodes one file to 44100 Hz 16-bit stereo. Open builds and checks
 * the handle locally and stores it only when everything has succeeded, so a non-null handle_ means
 * a file ready to read. Read then moves through the file and sets the end or failure flag, which
 * stays set until Close or the next Open.
 */
#include "platform/player/Mp3Reader.h"

#include <mpg123.h>
#include <sys/stat.h>

#include <algorithm>

namespace kv::player {

namespace {

// mpg123_format adds to the table of allowed formats, so mpg123_format_none has to empty it first.
bool Configure(mpg123_handle* h) {
    // Only the working format is allowed, so the decoder doubles mono and
    // converts other rates itself; QUIET keeps its messages off stderr.
    return mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0) == MPG123_OK &&
           mpg123_format_none(h) == MPG123_OK &&
           mpg123_format(h, kOutputRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK;
}

}  // namespace

Mp3Reader::~Mp3Reader() { Close(); }

// Can be called repeatedly: Open and the destructor both rely on it doing no harm when nothing is
// open.
void Mp3Reader::Close() {
    if (handle_ != nullptr) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
        handle_ = nullptr;
    }
    fileBytes_ = 0;
    failed_ = false;
    atEnd_ = false;
}

OpenStatus Mp3Reader::Open(const std::string& path, std::string* why) {
    // The previous file is given up first, so after a failed Open the reader is closed.
    Close();
    // Frees the handle on the way out. Error text from mpg123_strerror is copied into the argument
    // before this runs, while the handle still exists.
    auto refuse = [&](OpenStatus status, const std::string& text, mpg123_handle* h) {
        if (why != nullptr) *why = text;
        if (h != nullptr) {
            mpg123_close(h);
            mpg123_delete(h);
        }
        return status;
    };
    struct stat st {};
    // Folders and devices exist too, but only a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return refuse(OpenStatus::CannotOpen, "cannot open " + path, nullptr);
    int error = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    if (h == nullptr) return refuse(OpenStatus::NotDecodable, "no MPEG audio decoder", nullptr);
    if (!Configure(h)) return refuse(OpenStatus::NotDecodable, "the decoder refuses 44100 Hz stereo", h);
    if (mpg123_open(h, path.c_str()) != MPG123_OK) return refuse(OpenStatus::CannotOpen, "cannot open " + path, h);
    // Decoding the first frame tells an audio file from anything else.
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK)
        return refuse(OpenStatus::NotDecodable, "no MPEG audio frame in " + path + ": " + mpg123_strerror(h), h);
    // Read counts 4 bytes a frame, so any other format would break its arithmetic.
    if (rate != kOutputRate || channels != kOutputChannels || encoding != MPG123_ENC_SIGNED_16)
        return refuse(OpenStatus::NotDecodable, "the decoder cannot deliver 44100 Hz stereo for " + path, h);
    handle_ = h;
    fileBytes_ = static_cast<std::int64_t>(st.st_size);
    return OpenStatus::Ok;
}

long Mp3Reader::Read(std::int16_t* out, long frames) {
    if (handle_ == nullptr || failed_) return -1;
    if (atEnd_ || frames <= 0) return 0;
    constexpr std::size_t kFrameBytes = sizeof(std::int16_t) * kOutputChannels;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    const std::size_t wanted = static_cast<std::size_t>(frames) * kFrameBytes;
    std::size_t got = 0;
    // One mpg123_read may deliver less than was asked, so the loop goes on until the buffer is
    // full or the file ends.
    while (got < wanted) {
        std::size_t done = 0;
        const int r = mpg123_read(handle_, bytes + got, wanted - got, &done);
        got += done;
        if (r == MPG123_OK || r == MPG123_NEW_FORMAT) {
            // The format table allows one format only, so a new format is the same one.
            if (done == 0 && r == MPG123_OK) break;
            continue;
        }
        if (r == MPG123_DONE) {
            atEnd_ = true;
            break;
        }
        // Frames decoded earlier in this call are not reported; later calls answer -1 at once.
        failed_ = true;
        return -1;
    }
    // 8192 bytes make 2048 frames.
    return static_cast<long>(got / kFrameBytes);
}

int Mp3Reader::Position() const {
    if (handle_ == nullptr || atEnd_) return 1000;
    if (fileBytes_ <= 0) return 0;
    const auto at = static_cast<std::int64_t>(mpg123_tell_stream(handle_));
    if (at <= 0) return 0;
    // Byte 250000 of 1000000 gives 250. The cap at 999 keeps 1000 for the end, even when all bytes
    // are read but frames are still to come.
    return static_cast<int>(std::min<std::int64_t>(999, at * 1000 / fileBytes_));
}

int Mp3Reader::SourceChannels() const {
    if (handle_ == nullptr) return 0;
    mpg123_frameinfo info{};
    // Without frame information the file is taken for stereo.
    if (mpg123_info(handle_, &info) != MPG123_OK) return 2;
    return info.mode == MPG123_M_MONO ? 1 : 2;
}

std::int64_t Mp3Reader::LengthFrames() const {
    if (handle_ == nullptr) return 0;
    const auto frames = static_cast<std::int64_t>(mpg123_length(handle_));
    // mpg123_length answers a negative number on failure, which becomes 0 for unknown.
    return std::max<std::int64_t>(frames, 0);
}

}  // namespace kv::player
