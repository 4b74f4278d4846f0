/*
 * Records one voice into a file. Begin, Append and Finish share it through file_: Begin opens it,
 * Append adds to it and Finish takes it away, so with a null file_ Append does nothing and Finish
 * answers -1. The voice number given to Begin decides the file's form, and both later calls repeat
 * that test. count_ counts the raw bytes handed in, for either form.
 */
#include "legacy/engine/VoiceRecorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "legacy/engine/WavHeader.h"

namespace kv::legacy {

bool VoiceRecorder::Begin(const std::string& path, int voice, int channels) {
    file_.reset();
    voice_ = voice;
    channels_ = channels;
    count_ = 0;
    capture_.Reset();
    pending_.clear();
    if (path.empty()) return false;
    auto file = std::make_unique<AtomicFile>(path, SavePolicy::UserWork);
    if (!file->Open()) return false;
    // The header is a placeholder until the length is known.
    if (voice != kMixVoice && !file->Write(WavHeader(channels, 0))) return false;
    // Set only once the file is open and any header is written, so a Begin that fails leaves no
    // recording behind.
    file_ = std::move(file);
    return true;
}

void VoiceRecorder::Append(std::span<const std::uint8_t> bytes) {
    if (file_ == nullptr || bytes.empty()) return;
    count_ += static_cast<std::int64_t>(bytes.size());
    if (voice_ != kMixVoice) {
        file_->Write(bytes.data(), bytes.size());
        return;
    }
    const std::size_t before = pending_.size();
    // Twelve bytes on an empty pending_ make 6 samples: 4 are coded now and 2 wait.
    pending_.resize(before + bytes.size() / 2);
    std::memcpy(pending_.data() + before, bytes.data(), (bytes.size() / 2) * 2);
    // Two stereo frames make one packed pair: whole pairs are coded now.
    const std::size_t whole = pending_.size() / 4 * 4;
    packed_.clear();
    capture_.Encode(std::span<const std::int16_t>(pending_.data(), whole), packed_);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
    if (!packed_.empty()) file_->Write(packed_.data(), packed_.size());
}

std::int64_t VoiceRecorder::Finish(std::int64_t unitBytes) {
    if (file_ == nullptr) return -1;
    std::unique_ptr<AtomicFile> file = std::move(file_);
    // A count of 1000 with units of 384 gives 768; a unit of 0 or less keeps the whole count.
    const std::int64_t data = unitBytes > 0 ? count_ / unitBytes * unitBytes : count_;
    const std::int64_t length = data + kWavHeaderBytes;
    if (voice_ != kMixVoice) {
        // The samples past the last whole unit are cut off.
        const int fd = file->Descriptor();
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(length)) != 0) file->Fail(fd < 0 ? EBADF : errno);
        file->WriteAt(0, WavHeader(channels_, static_cast<std::uint32_t>(data)));
    }
    if (!file->Commit()) return -1;
    return length;
}

}  // namespace kv::legacy
