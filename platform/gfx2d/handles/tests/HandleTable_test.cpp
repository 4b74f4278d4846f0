/*
 * Drives the handle table through its C functions: an entry's life from registration to release,
 * ids that do not come back, and descriptions that are refused. The table is shared by the whole
 * process, so the tests compare its count with one taken beforehand instead of a fixed number, and
 * they release what they registered. Vectors lend the pixel memory, but the table never reads
 * those bytes; addresses and sizes alone decide.
 */
#include "platform/gfx2d/handles/HandleTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

KvSurfaceEntry Rows(std::vector<uint8_t>& memory, int32_t width, int32_t height, int32_t format, int64_t pitch,
                    int32_t depth = 32) {
    return KvSurfaceEntry{memory.data(), width, height, pitch, format, depth};
}

TEST(HandleTable, ARegisteredSurfaceIsFoundUntilItIsReleased) {
    std::vector<uint8_t> memory(16 * 4 * 8);
    // A depth of 8 beside 32-bit pixels is valid, since the two are checked separately. The pitch
    // is exactly one row, 16 x 4 = 64 bytes.
    const KvSurfaceEntry entry = Rows(memory, 16, 8, KvPixelsBgra32, 64, 8);
    const int32_t before = KvHandleCount();
    const uint32_t id = KvHandleRegister(&entry);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(KvHandleCount(), before + 1);

    KvSurfaceEntry found{};
    ASSERT_EQ(KvHandleLookup(id, &found), 1);
    EXPECT_EQ(found.data, memory.data());
    EXPECT_EQ(found.width, 16);
    EXPECT_EQ(found.height, 8);
    EXPECT_EQ(found.pitch, 64);
    EXPECT_EQ(found.format, KvPixelsBgra32);
    EXPECT_EQ(found.depth, 8);

    // A resized window: the same id, the new rows.
    const KvSurfaceEntry smaller = Rows(memory, 8, 4, KvPixelsBgra32, 32);
    EXPECT_EQ(KvHandleUpdate(id, &smaller), 1);
    ASSERT_EQ(KvHandleLookup(id, &found), 1);
    EXPECT_EQ(found.width, 8);

    EXPECT_EQ(KvHandleRelease(id), 1);
    EXPECT_EQ(KvHandleCount(), before);
    // A stale id finds nothing and leaves the answer as it was.
    KvSurfaceEntry untouched{};
    untouched.width = 77;
    EXPECT_EQ(KvHandleLookup(id, &untouched), 0);
    EXPECT_EQ(untouched.width, 77);
    EXPECT_EQ(KvHandleRelease(id), 0);
    // The description itself is acceptable, so this 0 can only come from the released id.
    EXPECT_EQ(KvHandleUpdate(id, &entry), 0);
    EXPECT_EQ(KvHandleLookup(0, &found), 0);
}

TEST(HandleTable, IdsAreNeverGivenTwice) {
    std::vector<uint8_t> memory(64);
    const KvSurfaceEntry entry = Rows(memory, 4, 4, KvPixelsIndexed8, 4);
    const uint32_t first = KvHandleRegister(&entry);
    ASSERT_NE(first, 0u);
    // Released before the second registration, so a table that recycled free ids would hand the
    // same one out again.
    KvHandleRelease(first);
    const uint32_t second = KvHandleRegister(&entry);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    KvHandleRelease(second);
}

TEST(HandleTable, DescriptionsThatCannotBePixelRowsAreRefused) {
    std::vector<uint8_t> memory(64 * 64 * 4);
    struct Case {
        const char* what;
        KvSurfaceEntry entry;
    };
    uint8_t* d = memory.data();
    // Apart from the fault it names, a row is kept plausible: 40000 pixels of 4 bytes do get a
    // pitch of 160000, so the width limit is what refuses them.
    const Case cases[] = {
        {"no memory", {nullptr, 4, 4, 16, KvPixelsBgra32, 32}},
        {"no width", {d, 0, 4, 16, KvPixelsBgra32, 32}},
        {"negative height", {d, 4, -4, 16, KvPixelsBgra32, 32}},
        {"too wide", {d, 40000, 1, 160000, KvPixelsBgra32, 32}},
        {"too many pixels", {d, 16384, 16384, 16384, KvPixelsIndexed8, 8}},
        {"rows overlap", {d, 4, 4, 15, KvPixelsBgra32, 32}},
        {"rows overlap bottom-up", {d, 4, 4, -7, KvPixelsRgb555, 16}},
        {"32-bit pixels at an odd address", {d + 1, 4, 4, 16, KvPixelsBgra32, 32}},
        {"32-bit rows an odd pitch apart", {d, 4, 4, 18, KvPixelsBgra32, 32}},
        {"15-bit pixels at an odd address", {d + 1, 4, 4, 8, KvPixelsRgb555, 16}},
        {"unknown format", {d, 4, 4, 16, 5, 32}},
        {"format 0", {d, 4, 4, 16, 0, 32}},
        {"depth 0", {d, 4, 4, 16, KvPixelsBgra32, 0}},
        {"depth 33", {d, 4, 4, 16, KvPixelsBgra32, 33}},
    };
    const int32_t before = KvHandleCount();
    for (const Case& c : cases) EXPECT_EQ(KvHandleRegister(&c.entry), 0u) << c.what;
    EXPECT_EQ(KvHandleRegister(nullptr), 0u);
    // A refused registration leaves no entry behind.
    EXPECT_EQ(KvHandleCount(), before);

    // Bottom-up rows with a pitch of exactly one row are fine, and so are
    // 24-bit rows at any address.
    const KvSurfaceEntry bgr{d + 1, 3, 2, 9, KvPixelsBgr24, 24};
    const uint32_t odd = KvHandleRegister(&bgr);
    EXPECT_NE(odd, 0u);
    KvHandleRelease(odd);
    // Data names the top row, so it starts at byte 24 and the next rows go down to bytes 16, 8 and
    // 0, all inside the vector.
    const KvSurfaceEntry bottomUp{d + 3 * 8, 4, 4, -8, KvPixelsRgb555, 16};
    const uint32_t id = KvHandleRegister(&bottomUp);
    EXPECT_NE(id, 0u);
    // An update with a bad description must fail and leave the old entry in place, which the pitch
    // of -8 read back below shows.
    const KvSurfaceEntry refused{nullptr, 4, 4, 16, KvPixelsBgra32, 32};
    EXPECT_EQ(KvHandleUpdate(id, &refused), 0);
    KvSurfaceEntry found{};
    ASSERT_EQ(KvHandleLookup(id, &found), 1);
    EXPECT_EQ(found.pitch, -8);
    KvHandleRelease(id);
}

}  // namespace
