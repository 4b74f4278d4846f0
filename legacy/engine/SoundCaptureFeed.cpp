/*
 * Hands the recorded blocks to the engine as one continuous byte stream. slot_ and offset_ mark
 * the next unread byte, so a Read may end inside a block and the next one goes on from there.
 */
#include "legacy/engine/SoundCaptureFeed.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace kv::legacy {

SoundCaptureFeed::SoundCaptureFeed(std::unique_ptr<kv::sound::CaptureSource> source) : source_(std::move(source)) {}

// Members are destroyed in reverse order, ring_ before source_, so a running source has to be
// stopped first or it could still write into a ring that is gone.
SoundCaptureFeed::~SoundCaptureFeed() { Close(); }

bool SoundCaptureFeed::Open() { return source_ != nullptr; }

void SoundCaptureFeed::Start() {
    if (source_ == nullptr || running_) return;
    slot_ = 0;
    offset_ = 0;
    std::string error;
    // An input that does not open records nothing: the take stays silent
    // rather than the engine waiting for blocks that never come.
    running_ = source_->Start(ring_, error);
}

void SoundCaptureFeed::Stop() {
    if (!running_) return;
    source_->Stop();
    running_ = false;
}

void SoundCaptureFeed::Close() { Stop(); }

std::size_t SoundCaptureFeed::Read(std::span<std::uint8_t> out) {
    std::size_t moved = 0;
    while (moved < out.size() && ring_.Done(slot_)) {
        const std::span<const std::uint8_t> block = ring_.Recorded(slot_);
        const std::size_t n = std::min(out.size() - moved, block.size() - std::min(offset_, block.size()));
        if (n > 0) std::memcpy(out.data() + moved, block.data() + offset_, n);
        moved += n;
        offset_ += n;
        // A full out leaves the block in place for the next Read. An empty block passes this test
        // and is handed back, so it cannot stall the loop.
        if (offset_ < block.size()) break;
        ring_.Requeue(slot_);
        slot_ = (slot_ + 1) % kv::sound::CaptureRing::kBlocks;
        offset_ = 0;
    }
    return moved;
}

std::uint64_t SoundCaptureFeed::Position() const {
    const std::int64_t p = ring_.Position();
    return p > 0 ? static_cast<std::uint64_t>(p) : 0;
}

}  // namespace kv::legacy
