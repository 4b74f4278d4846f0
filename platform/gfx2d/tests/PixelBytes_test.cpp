/*
 * Tests that a PixelBytes buffer keeps its written bytes and its memory through resizes, gives
 * zeros on request, and is left empty by a move.
 */
#include "platform/gfx2d/PixelBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kv::gfx2d {
namespace {

TEST(PixelBytes, GrowingKeepsTheBytesWrittenAndShrinkingKeepsTheMemory) {
    PixelBytes b(4);
    std::memcpy(b.data(), "abcd", 4);
    b.resize(1 << 20);
    ASSERT_EQ(b.size(), size_t{1} << 20);
    EXPECT_EQ(std::memcmp(b.data(), "abcd", 4), 0);
    const uint8_t* memory = b.data();
    // The size falls to 2, then rises to 1000, still below the 1 << 20 bytes held, so the pointer
    // must not change.
    b.resize(2);
    b.resize(1000);
    EXPECT_EQ(b.data(), memory) << "a growth within what was held moved the bytes";
    EXPECT_EQ(std::memcmp(b.data(), "ab", 2), 0);
}

TEST(PixelBytes, ZerosAndMovesAndEmpties) {
    PixelBytes b;
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.data(), nullptr);
    b.resize(64);
    // Non-zero bytes go in first, so memory that happened to be zero cannot pass the check.
    std::memset(b.data(), 0xAB, 64);
    b.AssignZeros(48);
    ASSERT_EQ(b.size(), 48u);
    for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b.data()[i], 0) << "byte " << i;
    PixelBytes moved = std::move(b);
    EXPECT_EQ(moved.size(), 48u);
    EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
    b = std::move(moved);
    EXPECT_EQ(b.size(), 48u);
    EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace kv::gfx2d
