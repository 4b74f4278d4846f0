/*
 * Splits a byte stream into fixed blocks and passes each block between two threads through its
 * done flag. Write fills the slots in turn and sets the flag once a block is full; Finish does the
 * same for a partly filled one. Requeue clears the flag, which frees the slot for the writer's
 * next lap. Reset also rewinds the writer's own unsynchronized cursor, which is why it must not
 * overlap a Write.
 */
#include "platform/sound/CaptureRing.h"

#include <algorithm>
#include <cstring>

namespace kv::sound {

CaptureRing::CaptureRing() : data_(std::size_t(kBlocks) * kBlockBytes, 0) {}

void CaptureRing::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // A drop can span several calls: with 2048 bytes per call, four calls are swallowed before
        // the slot's flag is tested again.
        if (skip_ > 0) {
            const std::size_t n = std::min(skip_, bytes.size());
            skip_ -= n;
            bytes = bytes.subspan(n);
            continue;
        }
        const int slot = writeSlot_;
        if (fill_ == 0 && done_[std::size_t(slot)].load(std::memory_order_acquire)) {
            // The reader still holds this block: drop a whole block of input.
            lost_.fetch_add(1, std::memory_order_relaxed);
            skip_ = kBlockBytes;
            continue;
        }
        // Stops at the block's end: with fill_ at 8000 and 500 bytes given, 192 go in here and 308
        // go round the loop to the next slot.
        const std::size_t n = std::min(kBlockBytes - fill_, bytes.size());
        std::memcpy(data_.data() + std::size_t(slot) * kBlockBytes + fill_, bytes.data(), n);
        fill_ += n;
        bytes = bytes.subspan(n);
        position_.fetch_add(std::int64_t(n), std::memory_order_release);
        if (fill_ == kBlockBytes) {
            // The count is stored before the flag, whose release store publishes it together with
            // the samples.
            recorded_[std::size_t(slot)].store(std::uint32_t(fill_), std::memory_order_relaxed);
            done_[std::size_t(slot)].store(true, std::memory_order_release);
            writeSlot_ = (slot + 1) % kBlocks;
            fill_ = 0;
        }
    }
}

void CaptureRing::Finish() {
    if (fill_ == 0) return;
    const std::size_t slot = std::size_t(writeSlot_);
    recorded_[slot].store(std::uint32_t(fill_), std::memory_order_relaxed);
    done_[slot].store(true, std::memory_order_release);
    writeSlot_ = (writeSlot_ + 1) % kBlocks;
    fill_ = 0;
}

bool CaptureRing::Done(int slot) const {
    return slot >= 0 && slot < kBlocks && done_[std::size_t(slot)].load(std::memory_order_acquire);
}

std::span<const std::uint8_t> CaptureRing::Recorded(int slot) const {
    if (!Done(slot)) return {};
    const std::size_t n = recorded_[std::size_t(slot)].load(std::memory_order_relaxed);
    return {data_.data() + std::size_t(slot) * kBlockBytes, n};
}

std::span<const std::uint8_t> CaptureRing::Block(int slot) const {
    if (slot < 0 || slot >= kBlocks) return {};
    return {data_.data() + std::size_t(slot) * kBlockBytes, kBlockBytes};
}

void CaptureRing::Requeue(int slot) {
    if (slot < 0 || slot >= kBlocks) return;
    recorded_[std::size_t(slot)].store(0, std::memory_order_relaxed);
    done_[std::size_t(slot)].store(false, std::memory_order_release);
}

void CaptureRing::Reset() {
    for (int i = 0; i < kBlocks; ++i) Requeue(i);
    position_.store(0, std::memory_order_release);
    lost_.store(0, std::memory_order_relaxed);
    writeSlot_ = 0;
    fill_ = 0;
    skip_ = 0;
}

}  // namespace kv::sound
