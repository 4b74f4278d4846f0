/*
 * Checks the engine's file and list helpers against small inputs whose right answers can be worked
 * out by hand. The builders assemble WAV, bitmap and SZDD images in memory; Put writes them into
 * the test's temporary folder, because the helpers under test mostly take a path. The SZDD packer
 * serves twice: its output goes straight to the expander, and through a file to the bitmap loader.
 * Each test owns its folder and objects, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/ByteWriter.h"
#include "legacy/codec/ZrkCodec.h"
#include "legacy/engine/BitmapSlots.h"
#include "legacy/engine/SortedList.h"
#include "legacy/engine/Szdd.h"
#include "legacy/engine/WaveLength.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;
using Bytes = std::vector<std::uint8_t>;

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is flushed and closed before the path is returned and the
// caller can open the file at once. Writing to a name already in use replaces the old content.
std::string Put(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// The last argument counts data bytes, not samples or frames; the byte value 1 fills them.
Bytes Wav(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::size_t data) {
    const auto align = static_cast<std::uint16_t>(channels * bits / 8);
    return kv::test::WavBytes()
        .Riff()
        .Fmt(tag, channels, rate, bits, align)
        .Id("data")
        .U32(std::uint32_t(data))
        .Raw(data, 1)
        .Done();
}

Bytes Bmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t colours, std::size_t pixelBytes,
          std::uint32_t compression = 0) {
    Bytes b = {'B', 'M'};
    // File size, reserved field and pixel offset all stay 0, so a bitmap that loads has had its
    // pixels found without the offset field.
    kv::AppendLeU32(b, 0);
    kv::AppendLeU32(b, 0);
    kv::AppendLeU32(b, 0);
    kv::AppendLeU32(b, 40);
    kv::AppendLeU32(b, static_cast<std::uint32_t>(width));
    kv::AppendLeU32(b, static_cast<std::uint32_t>(height));
    kv::AppendLeU16(b, 1);
    kv::AppendLeU16(b, bits);
    kv::AppendLeU32(b, compression);
    for (int i = 0; i < 3; ++i) kv::AppendLeU32(b, 0);
    kv::AppendLeU32(b, colours);
    kv::AppendLeU32(b, 0);
    // Four bytes a colour. A count of 0 stands for the full table of the depth: 16 colours or 64
    // bytes at 4 bits, 256 or 1024 bytes at 8 bits, none at the other depths.
    const std::size_t table = colours != 0 ? 4 * colours : bits == 4 ? 64 : bits == 8 ? 1024 : 0;
    for (std::size_t i = 0; i < table; ++i) b.push_back(static_cast<std::uint8_t>(i));
    for (std::size_t i = 0; i < pixelBytes; ++i) b.push_back(static_cast<std::uint8_t>(0x40 + i % 7));
    return b;
}

// SZDD with a literal run for the first half and window copies for the rest,
// so both kinds of token are read.
Bytes Szdd(const Bytes& plain) {
    Bytes out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0};
    kv::AppendLeU32(out, static_cast<std::uint32_t>(plain.size()));
    std::size_t i = 0;
    std::size_t pos = 4096 - 16;  // the window position of plain[0]
    while (i < plain.size()) {
        // The flag byte comes before its eight tokens, so its place is kept and the bits are
        // filled in as literals are written. A bit left 0 marks a copy.
        const std::size_t flagAt = out.size();
        out.push_back(0);
        for (int bit = 0; bit < 8 && i < plain.size(); ++bit) {
            // Repeat the byte 16 back when the next 3 equal what was 16 back.
            if (i >= 16 && i + 3 <= plain.size() && plain[i] == plain[i - 16] && plain[i + 1] == plain[i - 15] &&
                plain[i + 2] == plain[i - 14]) {
                // Window positions wrap at 4096: i = 16 gives 4080, the place of plain[0], and i =
                // 32 gives 0.
                const std::size_t from = (pos + i - 16) % 4096;
                out.push_back(static_cast<std::uint8_t>(from & 0xFF));
                // The position's upper four bits go into the high nibble: 4080 is 0xFF0 and is
                // written as 0xF0, 0xF0. The low nibble holds the length less 3.
                out.push_back(static_cast<std::uint8_t>(((from >> 4) & 0xF0) | 0));  // length 3
                i += 3;
            } else {
                out[flagAt] = static_cast<std::uint8_t>(out[flagAt] | (1u << bit));
                out.push_back(plain[i++]);
            }
        }
    }
    return out;
}

}  // namespace

// Lengths count bytes of 44100 Hz 16-bit stereo output, 176400 a second. 10000 bytes of 8-bit mono
// at 22050 Hz grow eightfold to 80000; a packed sample of 44100 values gives 176400.
TEST(WaveLength, FromHeaderAndSize) {
    kv::test::TempFolder tmp;
    std::vector<std::int16_t> second(44100, 100);
    const Bytes packed = ZrkEncode(second, "p", 44100);
    Bytes offSizes = Wav(1, 2, 44100, 16, 4000);
    offSizes[4] = 0xFF;
    offSizes[5] = 0xFF;  // RIFF size far off
    offSizes[40] = 0x10;
    offSizes[41] = 0x00;  // data size 16: implausible
    Bytes badText = packed;
    badText[4] = 0;  // text length 0
    Bytes behindEnd = Bytes(packed.begin(), packed.begin() + 300);
    behindEnd[4] = 127;
    Bytes hugeCount = packed;
    // The text length in byte 4 shifts the fields behind it, so the count's lowest and highest
    // bytes are reached through it. The count becomes more than two thousand million.
    hugeCount[packed[4] + 6] = 0xFF;
    hugeCount[packed[4] + 9] = 0x7F;
    struct Case {
        const char* name;
        Bytes file;
        std::int32_t length;
    };
    // The float file answers its data size negated, and the one with wrong sizes its whole file
    // size, header included.
    const Case cases[] = {
        {"8-bit mono 22050", Wav(1, 1, 22050, 8, 10000), 80000},
        {"16-bit stereo 44100", Wav(1, 2, 44100, 16, 40000), 40000},
        {"16-bit mono 11025", Wav(1, 1, 11025, 16, 1000), 8000},
        {"float", Wav(3, 2, 44100, 32, 8000), -8000},
        {"sizes off", offSizes, static_cast<std::int32_t>(offSizes.size())},
        {"packed", packed, 176400},
        {"packed text length 0", badText, 0},
        {"packed header past the end", behindEnd, 0},
        {"packed count beyond the codes", hugeCount, 0},
        {"short", Bytes(200, 'R'), 0},
        {"neither", Bytes(400, 'x'), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(WaveLengthOfFile(Put(tmp.Path() / "f", c.file).c_str()), c.length) << c.name;
    EXPECT_EQ(WaveLengthOfFile((tmp.Path() / "missing").c_str()), 0);
    // A handle of 0 is refused just as -1 is.
    EXPECT_EQ(WaveLengthInFile(-1, 0, 100), 0);
    EXPECT_EQ(WaveLengthInFile(0, 0, 100), 0);
}

TEST(WaveOverview, PairsPerBlockAndTheSafeEdges) {
    kv::test::TempFolder tmp;
    Bytes file(90, 0);
    // Eight samples in four blocks make two a block, and each block answers its minimum, then its
    // maximum: 5 and -3 give -3, 5.
    for (std::int16_t v : {5, -3, 7, 1, -100, 20, 0, 0}) kv::AppendLeU16(file, static_cast<std::uint16_t>(v));
    const std::string path = Put(tmp.Path() / "w", file);
    std::vector<std::int16_t> out(8, 99);
    EXPECT_EQ(WaveOverview(path.c_str(), 4, out.data()), 0);
    EXPECT_EQ(out, (std::vector<std::int16_t>{-3, 5, 1, 7, -100, 20, 0, 0}));
    // The 99s show whether a refused call wrote anything.
    std::vector<std::int16_t> untouched(4, 99);
    EXPECT_EQ(WaveOverview(path.c_str(), 0, untouched.data()), 1);
    EXPECT_EQ(WaveOverview(path.c_str(), -2, untouched.data()), 1);
    EXPECT_EQ(WaveOverview((tmp.Path() / "none").c_str(), 2, untouched.data()), 1);
    EXPECT_EQ(untouched, std::vector<std::int16_t>(4, 99));
    // A file too short to hold samples is no error: the call answers 0 and clears the pairs.
    const std::string tiny = Put(tmp.Path() / "t", Bytes(40, 9));
    EXPECT_EQ(WaveOverview(tiny.c_str(), 2, untouched.data()), 0);
    EXPECT_EQ(untouched, std::vector<std::int16_t>(4, 0));
}

TEST(SortedList, SortsAndReadsOutNoMoreThanWasAdded) {
    SortedList list;
    list.SetCapacity(4727);
    list.Reset();
    for (const char* t : {"b", "", "aa", "A"}) list.Add(t);
    list.SortByLength();
    list.Reset();
    // Next answers the index in order of adding. "A" and "b" come before the longer "aa", but the
    // empty text goes last; -1 marks the end.
    EXPECT_EQ(list.Next(), 3);
    EXPECT_EQ(list.Next(), 0);
    EXPECT_EQ(list.Next(), 2);
    EXPECT_EQ(list.Next(), 1);
    EXPECT_EQ(list.Next(), -1);
    // Sorting again needs no new Add: Reset before reading only rewinds and keeps the texts.
    list.SortByText();
    list.Reset();
    std::vector<std::int32_t> order;
    for (int i = 0; i < 4; ++i) order.push_back(list.Next());
    EXPECT_EQ(order[0], 1);  // the empty text first
    EXPECT_EQ(order[3], 0);  // "b" last
    SortedList small;
    small.SetCapacity(2);
    // The third text exceeds the capacity of 2 and is dropped, so reading ends after two.
    for (const char* t : {"x", "y", "z"}) small.Add(t);
    small.SortByText();
    small.Reset();
    EXPECT_EQ(small.Next(), 0);
    EXPECT_EQ(small.Next(), 1);
    EXPECT_EQ(small.Next(), -1);
}

TEST(Szdd, ExpandsLiteralsAndWindowCopies) {
    Bytes plain;
    for (int i = 0; i < 300; ++i) plain.push_back(static_cast<std::uint8_t>("abcdefghijklmnop"[i % 16]));
    const Bytes packed = Szdd(plain);
    // 16 literals, 94 copies of 3 and 2 last literals take 206 bytes; with 14 flag bytes and the
    // 14-byte header that is 234 against 300.
    ASSERT_LT(packed.size(), plain.size());
    EXPECT_EQ(ExpandSzdd(packed, 1 << 20), plain);
    // The second argument caps the output: the result is cut to 10 bytes, not refused.
    EXPECT_EQ(ExpandSzdd(packed, 10)->size(), 10u);
    Bytes cut(packed.begin(), packed.end() - 1);
    EXPECT_LE(ExpandSzdd(cut, 1 << 20)->size(), plain.size());
    // Without the SZDD signature there is no result at all.
    EXPECT_FALSE(ExpandSzdd(plain, 100).has_value());
}

TEST(BitmapSlots, RowsColoursAndDepths) {
    kv::test::TempFolder tmp;
    BitmapSlots slots;
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
        std::size_t rowBytes;
    };
    // Rows are padded to a multiple of 4 bytes: 7 pixels at 4 bits fill 4, 5 pixels at 24 bits
    // need 15 and take 16. Missing pixel data does not stop a load, as the 10 bytes given for 100
    // by 100 show.
    const Case cases[] = {
        {"4-bit width 7, no colour count", Bmp(7, 3, 4, 0, 12), true, 4},
        {"24-bit width 5", Bmp(5, 2, 24, 0, 32), true, 16},
        {"8-bit width 3, 4 colours", Bmp(3, 2, 8, 4, 8), true, 4},
        {"16-bit width 3", Bmp(3, 1, 16, 0, 8), true, 8},
        {"1-bit", Bmp(64, 64, 1, 2, 512), false, 0},
        {"32-bit", Bmp(4, 4, 32, 0, 64), false, 0},
        {"compressed", Bmp(4, 4, 8, 0, 16, 1), false, 0},
        {"short pixels", Bmp(100, 100, 24, 0, 10), true, 300},
        {"not a bitmap", Bytes(20, 0), false, 0},
    };
    for (const Case& c : cases) {
        const auto loaded = slots.Load(Put(tmp.Path() / "b.bmp", c.file).c_str());
        EXPECT_EQ(loaded.has_value(), c.loads) << c.name;
        if (!loaded) continue;
        EXPECT_EQ(slots.RowBytes(loaded->handle), c.rowBytes) << c.name;
        const auto* surface = slots.GetSurface(loaded->handle);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->Width(), loaded->width) << c.name;
    }
    // The 4-bit file's 16 colours were read: its table holds bytes 0..63.
    const auto four = slots.Load(Put(tmp.Path() / "4.bmp", Bmp(7, 3, 4, 0, 12)).c_str());
    ASSERT_TRUE(four.has_value());
    EXPECT_EQ(four->colours[63], 63);
    EXPECT_EQ(four->colours[64], 0);
    // The table ends with 63, so 0x40 proves that the pixels start right behind it.
    EXPECT_EQ(four->pixels[0], 0x40);
}

TEST(BitmapSlots, SzddLoadsLikeItsExpansionAndSlotsRunOut) {
    kv::test::TempFolder tmp;
    BitmapSlots slots;
    const Bytes plain = Bmp(16, 8, 8, 0, 128);
    const auto a = slots.Load(Put(tmp.Path() / "plain.bmp", plain).c_str());
    const auto b = slots.Load(Put(tmp.Path() / "packed.bm_", Szdd(plain)).c_str());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->handle, b->handle);
    EXPECT_TRUE(std::equal(a->pixels, a->pixels + 128, b->pixels));
    EXPECT_TRUE(std::equal(a->colours, a->colours + 1024, b->colours));
    // Two slots are already taken; the small bitmap fills the others.
    const std::string small = Put(tmp.Path() / "s.bmp", Bmp(1, 1, 24, 0, 4));
    while (slots.Used() < BitmapSlots::kSlots) ASSERT_TRUE(slots.Load(small.c_str()).has_value());
    EXPECT_FALSE(slots.Load(small.c_str()).has_value());  // the 201st
    EXPECT_TRUE(slots.Close(a->handle));
    // A handle closes once; its slot then serves the next load, although all were taken before.
    EXPECT_FALSE(slots.Close(a->handle));
    EXPECT_TRUE(slots.Load(small.c_str()).has_value());
    slots.CloseAll();
    EXPECT_EQ(slots.Used(), 0);
}
