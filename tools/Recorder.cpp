#include "tools/Recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/WavFile.h"

namespace kv::tools {

int32_t& HeaderChannelFlag() {
    static int32_t flag = 0;
    return flag;
}

namespace {
constexpr int kBytesPerSecond = kv::sound::CaptureFormat::kBytesPerSecond;

// Writes all of bytes unless the disk refuses; the bytes actually written.
std::int64_t WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return std::int64_t(done);
}
}  // namespace

Recorder::~Recorder() {
    StopInput();
    StopRecord();
}

int32_t Recorder::StartInput() {
    StopInput();
    peak_ = 0;
    current_ = 0;
    lengths_.fill(0);
    if (!source_.Start(ring_, error_)) return kInputOpenFailed;
    error_.clear();
    open_ = true;
    completed_ = 0;
    start_ = -1;
    return kInputStarted;
}

int32_t Recorder::StopInput() {
    if (!open_) return -1;
    // The source marks its last, partly filled block done; the passes below
    // hand the tail to a record file still open.
    source_.Stop();
    for (int i = 0; i < 10; ++i) UpdateRecordTime(0.0f);
    open_ = false;
    peak_ = 0;
    return 0;
}

void Recorder::WriteHeader(std::uint32_t dataBytes, int channels) {
    unsigned char header[kWavHeaderBytes];
    PutWavHeader(header, channels, 44100, dataBytes);
    WriteAll(fd_, header, sizeof header);
}

int32_t Recorder::StartRecord(const std::string& path, int32_t byteLimit) {
    // A record still open is finished, so its file is a whole WAV file.
    StopRecord();
    start_ = -1;
    limit_ = byteLimit;
    written_ = 0;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return -1;
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    WriteHeader(0, HeaderChannelFlag() != 0 ? 2 : 1);
    return 0;
}

int32_t Recorder::StopRecord() {
    if (fd_ < 0) return 0;
    // A recording is always one channel, whatever the flag said when it began.
    HeaderChannelFlag() = 0;
    if (::lseek(fd_, 0, SEEK_SET) == 0) {
        const std::int64_t declared = std::min<std::int64_t>(written_, WavWriter::kMaxDeclaredData);
        WriteHeader(std::uint32_t(declared), 1);
    }
    ::close(fd_);
    fd_ = -1;
    return 0;
}

void Recorder::WriteBlock(int slot, std::int64_t number) {
    const std::int64_t begin = number * kBlockBytes;
    if (start_ < 0 || start_ >= begin + kBlockBytes) return;
    const std::int64_t recorded = lengths_[std::size_t(slot)];
    std::int64_t skip = 0;
    std::int64_t length = recorded;
    if (start_ > begin) {
        // Whole frames of the stream, on 4-byte steps as the ring's blocks.
        skip = (start_ - begin) & ~std::int64_t(3);
        if (skip > recorded) return;
        length = (recorded - skip) & ~std::int64_t(3);
    }
    if (length <= 0) return;
    written_ += WriteAll(fd_, ring_.Block(slot).data() + skip, std::size_t(length));
}

int32_t Recorder::UpdateRecordTime(float lookBackSeconds) {
    if (!open_ || !ring_.Done(current_)) return 0;
    while (ring_.Done(current_)) {
        lengths_[std::size_t(current_)] = std::uint32_t(ring_.Recorded(current_).size());
        const bool write = fd_ >= 0 && lookBackSeconds >= 0.0f && (limit_ == 0 || limit_ >= written_);
        int lookBack = 0;
        bool fixed = start_ >= 0;
        if (write && written_ == 0 && start_ < 0) {
            // A source that cannot tell yet (or says 0) is asked again next time.
            const std::optional<std::int64_t> position = source_.Position();
            if (position && *position > 0) {
                const auto back = std::int64_t(std::trunc(double(lookBackSeconds) * kBytesPerSecond));
                start_ = std::max<std::int64_t>(0, *position - back);
                lookBack = int(std::clamp<std::int64_t>(completed_ - start_ / kBlockBytes, 0, kMostLookBack));
                // The block the source fills now has taken the slot of the one
                // a ring before it: only the blocks after that are intact.
                const std::int64_t oldestIntact = *position / kBlockBytes - (kBlocks - 1);
                lookBack = int(std::min<std::int64_t>(lookBack, std::max<std::int64_t>(0, completed_ - oldestIntact)));
                fixed = true;
            }
        }
        if (write && fixed) {
            for (int k = lookBack; k >= 0; --k) {
                if (completed_ - k < 0) continue;
                WriteBlock((current_ - k + kBlocks) % kBlocks, completed_ - k);
            }
        }
        // Peak of the newest block; -32768 counts as 32768.
        int32_t peak = 0;
        const auto bytes = ring_.Recorded(current_);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            std::int16_t s;
            std::memcpy(&s, bytes.data() + i, 2);
            peak = std::max<int32_t>(peak, std::abs(int32_t(s)));
        }
        peak_ = peak;
        ring_.Requeue(current_);
        current_ = (current_ + 1) % kBlocks;
        ++completed_;
    }
    return 0;
}

}  // namespace kv::tools
