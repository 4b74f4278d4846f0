#pragma once
// The recording input behind AStartInput .. AStopInput: a capture source
// fills a ring of 32 blocks on its own, and the caller's periodic collecting
// call takes every finished block in order, measures its peak, appends it to
// the record file while recording, and hands it back to the source. The
// recording starts at the input position the source reports at the first
// collecting call after StartRecord, moved back by the look-back time into
// input already received (at most 30 blocks, the part of the ring whose
// samples are still intact).
//
// One thread: every member runs on the caller's thread; only the source's
// device thread fills the ring.
#include <array>
#include <cstdint>
#include <string>

#include "platform/sound/CaptureRing.h"
#include "platform/sound/CaptureSource.h"

namespace kv::tools {

// Start results.
inline constexpr int32_t kInputStarted = 0;
inline constexpr int32_t kInputOpenFailed = -1;

// The channel count the canonical header of the library's WAV writers
// carries: 0 writes 1 channel, anything else 2. Shared by the recorder and
// the MP3 block decoder; a finished recording clears it.
int32_t& HeaderChannelFlag();

class Recorder {
public:
    static constexpr int kBlocks = kv::sound::CaptureRing::kBlocks;
    static constexpr std::int64_t kBlockBytes = std::int64_t(kv::sound::CaptureRing::kBlockBytes);
    // Look-back reaches at most this many blocks behind the newest.
    static constexpr int kMostLookBack = 30;

    explicit Recorder(kv::sound::CaptureSource& source) : source_(source) {}
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // 0 started; -1 the input did not open (LastError says why).
    int32_t StartInput();
    // 0 stopped; -1 no input was open.
    int32_t StopInput();
    // 0 file created; -1 not. A record still open is finished first.
    int32_t StartRecord(const std::string& path, int32_t byteLimit);
    // Always 0.
    int32_t StopRecord();
    // Collects every finished block; a negative look-back collects and writes
    // nothing. Always 0.
    int32_t UpdateRecordTime(float lookBackSeconds);

    bool InputOpen() const { return open_; }
    // Largest absolute sample of the last block collected, 0..32768.
    int32_t Peak() const { return peak_; }
    std::int64_t BytesWritten() const { return written_; }
    // Blocks the source dropped because collecting fell a whole ring behind.
    std::uint64_t LostBlocks() const { return ring_.LostBlocks(); }
    const std::string& LastError() const { return error_; }

private:
    void WriteHeader(std::uint32_t dataBytes, int channels);
    void WriteBlock(int slot, std::int64_t number);

    kv::sound::CaptureSource& source_;
    kv::sound::CaptureRing ring_;
    std::array<std::uint32_t, kBlocks> lengths_{};  // bytes each collected block held
    bool open_ = false;
    int current_ = 0;
    std::int64_t completed_ = 0;
    int32_t peak_ = 0;
    int fd_ = -1;
    std::int64_t start_ = -1;
    std::int64_t limit_ = 0;
    std::int64_t written_ = 0;
    std::string error_;
};

}  // namespace kv::tools
