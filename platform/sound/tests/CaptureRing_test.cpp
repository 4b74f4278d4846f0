/*
 * Drives a capture ring by hand, with no device behind it, through writes, part blocks, overruns
 * and reuse. The tests play both sides on one thread: Write stands for the arriving input, while
 * Done, Recorded and Requeue are the reader's calls. Each byte pattern is chosen so that a block
 * in the wrong slot or cut short would show.
 */
#include "platform/sound/CaptureRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using kv::sound::CaptureRing;

namespace {
std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t first) {
    std::vector<std::uint8_t> v(n);
    // The cast wraps at 256: starting from 7, the byte at index 249 is 0.
    for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t(first + i);
    return v;
}
}  // namespace

TEST(CaptureRing, FillsBlocksInOrderAndCountsThePosition) {
    CaptureRing ring;
    const auto input = Bytes(CaptureRing::kBlockBytes + 100, 7);
    ring.Write(std::span(input).first(50));
    EXPECT_EQ(ring.Position(), 50);
    EXPECT_FALSE(ring.Done(0));
    // This one write runs over the block boundary: it fills slot 0 and leaves 100 bytes in slot 1.
    ring.Write(std::span(input).subspan(50));
    EXPECT_EQ(ring.Position(), std::int64_t(input.size()));
    ASSERT_TRUE(ring.Done(0));
    EXPECT_FALSE(ring.Done(1));
    const auto block = ring.Recorded(0);
    ASSERT_EQ(block.size(), CaptureRing::kBlockBytes);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), input.begin()));
    // The tail shows once the input has stopped.
    ring.Finish();
    ASSERT_TRUE(ring.Done(1));
    EXPECT_EQ(ring.Recorded(1).size(), 100u);
    EXPECT_EQ(ring.Recorded(1)[0], input[CaptureRing::kBlockBytes]);
    ring.Requeue(0);
    EXPECT_FALSE(ring.Done(0));
    EXPECT_TRUE(ring.Recorded(0).empty());
}

TEST(CaptureRing, AReaderAWholeRingBehindLosesWholeBlocks) {
    CaptureRing ring;
    const std::vector<std::uint8_t> block(CaptureRing::kBlockBytes, 1);
    for (int i = 0; i < CaptureRing::kBlocks; ++i) ring.Write(block);
    EXPECT_EQ(ring.LostBlocks(), 0u);
    // Two more blocks arrive while every slot is still held: both are dropped.
    const std::vector<std::uint8_t> late(CaptureRing::kBlockBytes, 2);
    ring.Write(late);
    ring.Write(late);
    EXPECT_EQ(ring.LostBlocks(), 2u);
    // Dropped blocks do not move the position.
    EXPECT_EQ(ring.Position(), std::int64_t(CaptureRing::kBlocks) * std::int64_t(CaptureRing::kBlockBytes));
    // Once the reader hands slot 0 back, the next input lands there whole.
    ring.Requeue(0);
    const std::vector<std::uint8_t> next(CaptureRing::kBlockBytes, 3);
    ring.Write(next);
    ASSERT_TRUE(ring.Done(0));
    // Front and back both 3 prove that nothing of the dropped blocks, filled with 2, reached the
    // slot.
    EXPECT_EQ(ring.Recorded(0).front(), 3);
    EXPECT_EQ(ring.Recorded(0).back(), 3);
    ring.Reset();
    EXPECT_EQ(ring.Position(), 0);
    EXPECT_EQ(ring.LostBlocks(), 0u);
    EXPECT_FALSE(ring.Done(5));
}
