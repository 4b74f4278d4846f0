/*
 * Checks how chord patterns are stored as bytes and read back. One test fixes the layout by exact
 * offsets, the next plants raw values in an image and checks what decoding makes of them, and the
 * last two go through real files in a temporary folder. Decoding is strict about the size but
 * lenient about the content: a wrong size is refused as a whole, while a bad value is dropped or
 * shortened on its own.
 */
#include "shell/scenes/generators/PatternFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/scenes/generators/ChordStrokes.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

using namespace kv::shell;

namespace {
using A = ChordArrays;
// Only a view: the string must outlive the span.
std::span<const unsigned char> Bytes(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}
// Element counts 32-bit values, not bytes. The lowest byte goes first, so 3334 (0x0D06) is stored
// as 06 0D 00 00.
void Put(std::string& image, size_t element, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[element * 4 + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}
}  // namespace

TEST(PatternFile, IsTheTwoArraysLittleEndianWithoutHeader) {
    ChordArrays a;
    a.Cell(1, 1, 1) = 5;
    a.Stroke(16, 25, 4) = 3333 + 1;
    const std::string image = EncodePattern(a);
    ASSERT_EQ(image.size(), 17680u);
    // The expected places fit b * 442 + y * 17 + x: 442 + 17 + 1 = 460 and 1768 + 425 + 16 = 2209.
    // The last place is 2209, so one array has 2210 elements, and two arrays of 4-byte values make
    // 17680 bytes.
    const size_t cell = A::Index(1, 1, 1), stroke = A::Index(16, 25, 4);
    EXPECT_EQ(cell, 460u);
    EXPECT_EQ(stroke, 2209u);
    EXPECT_EQ(image.substr(cell * 4, 4), std::string("\x05\0\0\0", 4));
    EXPECT_EQ(image.substr((2210 + stroke) * 4, 4), std::string("\x06\x0d\0\0", 4));
    const auto back = DecodePattern(Bytes(image));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, a);
}

TEST(PatternFile, UnknownValuesReadAsNothingAndNoStrokeOutlastsBarFour) {
    std::string image(kPatternFileBytes, '\0');
    struct Case {
        bool stroke;  // chordStrokes, else chordCells
        int32_t x, y, b;
        uint32_t stored;
        int32_t read;
    };
    // A long stroke is stored as 3333 plus its length, so 3333 itself reads as nothing. Lengths
    // are cut at step 64: bar 4 step 2 has 48 + 1 = 49 steps before it, which leaves 15, and bar 1
    // step 16 leaves 64 - 15 = 49.
    const Case cases[] = {
        {false, 1, 1, 1, 5, 5},
        {false, 2, 1, 1, 1, 1},
        {false, 3, 1, 1, 9, 0},
        {false, 4, 1, 1, 0xFFFFFFFF, 0},
        {false, 0, 1, 1, 5, 0},  // an unused place
        {true, 1, 2, 1, 1, 1},
        {true, 2, 2, 1, 3333, 0},
        {true, 3, 2, 1, 3334, 3334},
        {true, 4, 2, 1, 2, 0},
        {true, 5, 2, 1, 0x80000000, 0},
        {true, 1, 3, 4, 3333 + 16, 3333 + 16},  // bar 4 from step 1: 16 steps fit
        {true, 2, 3, 4, 3333 + 16, 3333 + 15},
        {true, 16, 3, 4, 0x7FFFFFFF, 3334},
        {true, 16, 25, 1, 3333 + 100, 3333 + 49},
    };
    for (const Case& c : cases) Put(image, (c.stroke ? A::kElements : 0) + A::Index(c.x, c.y, c.b), c.stored);
    const auto read = DecodePattern(Bytes(image));
    ASSERT_TRUE(read);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.b));
        EXPECT_EQ(c.stroke ? read->StrokeAt(c.x, c.y, c.b) : read->CellAt(c.x, c.y, c.b), c.read);
    }
    for (const ChordStroke& s : StrokesOf(*read)) EXPECT_LE(s.position + s.length, 64);
}

TEST(PatternFile, AFileOfAnotherSizeLeavesTheArraysAsTheyWere) {
    kv::test::TempFolder folder{"kv-patterns"};
    // The two patterns differ, so the comparison can tell arrays left alone from arrays replaced.
    ChordArrays mine;
    mine.Cell(4, 4, 4) = 1;
    ChordArrays other;
    other.Cell(1, 1, 1) = 5;
    const std::string whole = EncodePattern(other);
    struct Case {
        const char* name;
        std::string bytes;
        bool taken;
    };
    // The half file is 8840 bytes, exactly one whole array, and is still refused.
    const Case cases[] = {
        {"empty", "", false},
        {"one byte short", whole.substr(0, whole.size() - 1), false},
        {"half", whole.substr(0, 8840), false},
        {"one byte more", whole + "x", false},
        {"whole", whole, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.Path() / (std::string(c.name) + ".pat")).string();
        ASSERT_TRUE(kv::test::WriteFileBytes(path, c.bytes));
        ChordArrays arrays = mine;
        EXPECT_EQ(ReadPatternFile(path, arrays), c.taken);
        EXPECT_EQ(arrays, c.taken ? other : mine);
    }
    ChordArrays arrays = mine;
    EXPECT_FALSE(ReadPatternFile((folder.Path() / "missing.pat").string(), arrays));
    EXPECT_EQ(arrays, mine);
}

TEST(PatternFile, WritesThroughTheSafeSaveAndReadsBack) {
    kv::test::TempFolder folder{"kv-patterns"};
    ChordArrays a;
    // The highest step, key and bar, so the last element of both arrays must survive the trip.
    a.Cell(16, 25, 4) = 1;
    a.Stroke(16, 25, 4) = 1;
    const std::string path = (folder.Path() / "Pop_4.pat").string();
    ASSERT_TRUE(WritePatternFile(path, a));
    EXPECT_EQ(std::filesystem::file_size(path), kPatternFileBytes);
    ChordArrays back;
    ASSERT_TRUE(ReadPatternFile(path, back));
    EXPECT_EQ(back, a);
    // Missing parent folders are not created; the write reports failure.
    EXPECT_FALSE(WritePatternFile((folder.Path() / "no" / "such" / "folder.pat").string(), a));
}
