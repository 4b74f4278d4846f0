#pragma once
// The ring a capture device records into: 32 blocks of 8192 bytes of 16-bit
// mono input. The device thread fills the blocks in turn and marks each one
// done; the reader collects a done block, and hands it back with Requeue.
// Nothing locks: a done flag per block and an atomic byte count are all the
// two sides share. A reader a whole ring behind finds the device at a block it
// has not handed back yet: the device drops that block's worth of input and
// counts it lost, so the blocks collected stay whole and in order.
//
// Threads: Write and Finish belong to the one device thread; Done, Recorded,
// Requeue to the reader; Position and LostBlocks may be read from any thread.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv::sound {

class CaptureRing {
public:
    static constexpr int kBlocks = 32;
    static constexpr std::size_t kBlockBytes = 8192;

    CaptureRing();
    CaptureRing(const CaptureRing&) = delete;
    CaptureRing& operator=(const CaptureRing&) = delete;

    // Device side: appends input. Blocks fill in ring order.
    void Write(std::span<const std::uint8_t> bytes);
    // Device side, once the input has stopped: marks the block being filled
    // done with what it holds, so a reader gets the tail.
    void Finish();

    // Reader side.
    bool Done(int slot) const;
    // The bytes a done block holds (8192, or fewer for the last block).
    std::span<const std::uint8_t> Recorded(int slot) const;
    void Requeue(int slot);
    // The whole memory of a block, whatever its state: a block handed back
    // keeps its samples until the device comes round to it again.
    std::span<const std::uint8_t> Block(int slot) const;

    // Bytes stored into the ring since the last Reset (dropped input not counted).
    std::int64_t Position() const { return position_.load(std::memory_order_acquire); }
    // Blocks of input dropped because the reader had not handed them back.
    std::uint64_t LostBlocks() const { return lost_.load(std::memory_order_relaxed); }

    // Back to empty; only while no device writes.
    void Reset();

private:
    std::vector<std::uint8_t> data_;
    std::array<std::atomic<bool>, kBlocks> done_{};
    std::array<std::atomic<std::uint32_t>, kBlocks> recorded_{};
    std::atomic<std::int64_t> position_{0};
    std::atomic<std::uint64_t> lost_{0};
    // Device thread only.
    int writeSlot_ = 0;
    std::size_t fill_ = 0;
    std::size_t skip_ = 0;
};

}  // namespace kv::sound
