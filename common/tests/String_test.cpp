/*
 * Pins how CKvArray grows, and how CKvString sits on top of it, joins and cuts text and splits
 * paths. The string's array counts the terminating zero as an element, so its count is one more
 * than the text length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/KvArray.h"
#include "common/KvString.h"

TEST(KvArray, CapacityIsAlwaysAMultipleOf64) {
    struct Case {
        int assigned, capacity;
    };
    // The count is rounded up to whole blocks of 64: 65 elements need two blocks, 128, while
    // exactly 64 get no spare block.
    for (const Case c : {Case{0, 0}, Case{1, 64}, Case{64, 64}, Case{65, 128}, Case{128, 128}, Case{200, 256}}) {
        std::vector<char> bytes(static_cast<size_t>(c.assigned), 'x');
        CKvArray<char> a;
        a.Assign(bytes.data(), c.assigned);
        EXPECT_EQ(a.GetCount(), c.assigned);
        EXPECT_EQ(a.GetCapacity(), c.capacity) << c.assigned;
    }
}

TEST(KvArray, InsertIntoFullArrayAddsExactly64) {
    CKvArray<int> a;
    // Index -1 appends, so the array holds 0 to 63 in order and is exactly full.
    for (int i = 0; i < 64; ++i) a.InsertAt(-1, i);
    EXPECT_EQ(a.GetCapacity(), 64);
    a.InsertAt(0, -1);
    EXPECT_EQ(a.GetCapacity(), 128);
    EXPECT_EQ(a[0], -1);
    EXPECT_EQ(a[64], 63);
}

TEST(KvArray, MakeRoomOpensAGapAndCopiesFollow) {
    CKvArray<int> a;
    const int init[] = {1, 2, 5};
    a.Assign(init, 3);
    // Two places open at index 2: the count goes from 3 to 5 and the value 5 moves to index 4.
    int* gap = a.MakeRoom(2, 2);
    gap[0] = 3;
    gap[1] = 4;
    ASSERT_EQ(a.GetCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], i + 1);
    CKvArray<int> b(a);
    // Changing the source afterwards tells a real copy from one that shares the elements.
    a[0] = 99;
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b.GetCapacity(), a.GetCapacity());
}

TEST(KvString, DefaultAndSizes) {
    CKvString empty;
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetArray().GetCount(), 1);
    EXPECT_EQ(empty.GetArray().GetCapacity(), 64);
    // 64 characters and the zero make 65 elements, one too many for a single block.
    const CKvString s64(std::string(64, 'a').c_str());
    EXPECT_EQ(s64.GetArray().GetCount(), 65);
    EXPECT_EQ(s64.GetArray().GetCapacity(), 128);
}

TEST(KvString, ConcatenationLeftRight) {
    const CKvString ab("ab");
    EXPECT_STREQ(ab + CKvString("cd"), "abcd");
    EXPECT_STREQ(ab + 'x', "abx");
    EXPECT_STREQ(CKvString("hello").Left(2), "he");
    // Lengths out of range are clamped: 99 gives the whole text, and -1 below gives an empty one.
    EXPECT_STREQ(CKvString("hello").Left(99), "hello");
    EXPECT_STREQ(CKvString("hello").Right(3), "llo");
    EXPECT_STREQ(CKvString("hello").Right(-1), "");
    EXPECT_STREQ(CKvString(nullptr), "");
}

TEST(KvString, PathParts) {
    struct Case {
        const char* path;
        const char* file;
        const char* dir;
    };
    // Both slashes separate, and the last one decides. It belongs to neither part, so "/a.mix" has
    // the same empty folder as plain "a.mix", and a path ending in a separator has an empty file
    // name.
    const Case cases[] = {
        {"C:\\mix\\a.mix", "a.mix", "C:\\mix"},
        {"C:\\a.mix", "a.mix", "C:"},
        {"a.mix", "a.mix", ""},
        {"C:\\mix\\", "", "C:\\mix"},
        {"\\a.mix", "a.mix", ""},
        {"/home/u/mix/a.mix", "a.mix", "/home/u/mix"},
        {"/a.mix", "a.mix", ""},
        {"mix/sub\\b.wav", "b.wav", "mix/sub"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(CKvString::FileNamePart(c.path), c.file) << c.path;
        EXPECT_STREQ(CKvString::DirectoryPart(c.path), c.dir) << c.path;
    }
    EXPECT_STREQ(CKvString::FileNamePart(nullptr), "");
    EXPECT_STREQ(CKvString::DirectoryPart(nullptr), "");
}
