/*
 * Moves 16-bit stereo from a ring that another thread fills to the sound device's blocks. The
 * caller publishes a running byte count and reads one back; the feeder thread takes what lies
 * between, resamples it in chunks and keeps the surplus for the next block. Those counts, the
 * pitch and the start flag are atomics, so the two sides share no lock. Open has to come before
 * playing, and Close ends the thread before the output goes.
 */
#include "activex/masteroutput/SoundPort.h"

#include <algorithm>
#include <cstring>

namespace kv::masteroutput {

namespace {
// Ring frames resampled at a time: small, so that a pitch change is heard at once.
constexpr std::uint32_t kChunkFrames = 256;
}  // namespace

SoundPort::SoundPort(kv::sound::SoundDevice& device) : device_(device) {
    // At most an octave down: two output frames per ring frame, plus one.
    chunkIn_.resize(2 * kChunkFrames);
    chunkOut_.resize(4 * kChunkFrames + 4);
    // Room for the worst case, so the feeder's insert need not allocate: just under one block
    // (1764 values) plus one resampled chunk (1028).
    carry_.reserve(2 * (kBlockFrames + 2 * kChunkFrames + 2));
}

SoundPort::~SoundPort() { Close(); }

bool SoundPort::Open(const std::uint8_t* ring, std::uint32_t size) {
    // Ends an earlier feeder first, since the ring pointer and the counters below are reset
    // without a lock.
    Close();
    if (ring == nullptr || size < 4) return false;
    ring_ = ring;
    size_ = size - size % 4;
    written_.store(0, std::memory_order_relaxed);
    position_.store(0, std::memory_order_relaxed);
    streaming_.store(false, std::memory_order_relaxed);
    carry_.clear();
    output_ = device_.CreateOutput({2, 44100, kBlockFrames});
    if (!output_) return false;
    feeder_ = std::thread([this] { Feed(); });
    output_->Play();
    return true;
}

void SoundPort::SetPitch(std::int16_t promille) { pitch_.store(promille, std::memory_order_relaxed); }

void SoundPort::Start() { streaming_.store(true, std::memory_order_release); }

// The release pairs with FillBlock's acquire, so ring bytes written before this call are visible
// to the feeder.
void SoundPort::Publish(std::uint64_t written) { written_.store(written, std::memory_order_release); }

std::uint64_t SoundPort::Position() { return position_.load(std::memory_order_acquire); }

void SoundPort::Close() {
    // Stop must precede the join: Feed leaves its loop only when AcquireBlock returns null.
    if (output_) output_->Stop();
    if (feeder_.joinable()) feeder_.join();
    output_.reset();
    streaming_.store(false, std::memory_order_relaxed);
}

void SoundPort::Feed() {
    device_.RaiseFeederPriority();
    while (std::int16_t* block = output_->AcquireBlock()) {
        FillBlock(block, static_cast<int>(output_->BlockSamples() / 2));
        output_->PublishBlock();
    }
}

void SoundPort::FillBlock(std::int16_t* block, int frames) {
    const std::size_t need = static_cast<std::size_t>(frames) * 2;
    if (streaming_.load(std::memory_order_acquire)) {
        resampler_.SetPitch(pitch_.load(std::memory_order_relaxed));
        std::uint64_t read = position_.load(std::memory_order_relaxed);
        const std::uint64_t written = written_.load(std::memory_order_acquire);
        while (carry_.size() < need && read < written) {
            const auto avail = static_cast<std::uint32_t>(std::min<std::uint64_t>((written - read) / 4, kChunkFrames));
            if (avail == 0) break;
            // The chunk may wrap at the ring's end.
            const auto off = static_cast<std::uint32_t>(read % size_);
            const std::uint32_t bytes = avail * 4;
            // With a 141120-byte ring and read at 141000, a full chunk of 1024 bytes takes 120
            // here and 904 from the ring's start.
            const std::uint32_t first = std::min(bytes, size_ - off);
            std::memcpy(chunkIn_.data(), ring_ + off, first);
            if (first < bytes)
                std::memcpy(reinterpret_cast<std::uint8_t*>(chunkIn_.data()) + first, ring_, bytes - first);
            const auto count = static_cast<std::int32_t>(avail * 2);
            const std::int32_t made = resampler_.NewLength(count);
            resampler_.ResampleStereo(chunkIn_.data(), count, chunkOut_.data());
            carry_.insert(carry_.end(), chunkOut_.begin(), chunkOut_.begin() + made);
            read += bytes;
        }
        // Stored after the copies, so a writer that sees this position may reuse those bytes. It
        // includes frames still waiting in carry_.
        position_.store(read, std::memory_order_release);
    }
    const std::size_t take = std::min(need, carry_.size());
    std::copy_n(carry_.begin(), take, block);
    std::fill(block + take, block + need, std::int16_t{0});
    carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(take));
}

}  // namespace kv::masteroutput
