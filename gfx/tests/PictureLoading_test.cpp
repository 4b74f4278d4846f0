/*
 * Checks how pictures and their masks load from BMP and TGA data and through the image library.
 * Small builders assemble the files byte by byte, so a test can set one header field wrong and
 * leave the rest intact. Most expectations concern row order, since files may store the bottom or
 * the top row first. The refusal tests first give the picture known content, then check that a
 * failed load has not changed it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ByteWriter.h"
#include "gfx/picturekit/FileReader.h"
#include "gfx/picturekit/FixedPicture.h"
#include "gfx/picturekit/ImageLibrary.h"
#include "gfx/picturekit/MaskedPicture.h"
#include "gfx/tests/PictureTestKit.h"
#include "testing/BmpFile.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::gfx {
namespace {

using test::PixelOf;

// A BMP file image: 14-byte file header, 40-byte info header, then `data`
// (rows as stored, taken as given).
std::vector<uint8_t> Bmp(int32_t w, int32_t h, uint16_t bits, const std::vector<uint8_t>& data,
                         uint32_t compression = 0, uint32_t dataOffset = 54) {
    std::vector<uint8_t> b = {'B', 'M'};
    // The size field counts headers and data, whatever dataOffset says, so a case can point the
    // offset past the end of the file without changing anything else.
    kv::AppendLeU32(b, uint32_t(54 + data.size()));
    kv::AppendLeU32(b, 0);
    kv::AppendLeU32(b, dataOffset);
    const std::vector<uint8_t> info = kv::test::BmpInfoHeader(w, h, bits, compression);
    b.insert(b.end(), info.begin(), info.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The 3 x 2 fixture: stored rows (bottom row first) of 12 bytes.
const std::vector<uint8_t> kRows3x2 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};

// An 18-byte TGA header and the pixel bytes after the id and colour map.
std::vector<uint8_t> Tga(uint8_t type, uint16_t w, uint16_t h, uint8_t bits, uint8_t descriptor,
                         const std::vector<uint8_t>& rest, uint8_t idLength = 0, uint8_t mapType = 0,
                         uint16_t mapLength = 0, uint8_t mapBits = 0) {
    // The fields follow the 18-byte TGA header: id length, map type, image type, map start, map
    // length, map entry bits, x and y origin, width, height, pixel bits and descriptor. The map
    // start and the origin stay 0.
    std::vector<uint8_t> t = {idLength, mapType, type, 0, 0};
    kv::AppendLeU16(t, mapLength);
    t.push_back(mapBits);
    kv::AppendLeU32(t, 0);
    kv::AppendLeU16(t, w);
    kv::AppendLeU16(t, h);
    t.push_back(bits);
    t.push_back(descriptor);
    t.insert(t.end(), rest.begin(), rest.end());
    return t;
}

struct Loading : ::testing::Test {
    kv::test::TempFolder folder{"picture-loading"};
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
        const auto path = folder.Path() / name;
        EXPECT_TRUE(kv::test::WriteFileBytes(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        return path.string();
    }
    // A 1 x 1 picture that a refused load must leave in place.
    static void Earlier(Picture& p) { test::MakePicture(p, 1, 1, 0xABCDEF); }
    // The counterpart of Earlier: the 1 x 1 size and the colour 0xABCDEF must both still be there.
    static void ExpectEarlier(const Picture& p) {
        EXPECT_EQ(p.GetSize(), (Point{1, 1}));
        EXPECT_EQ(PixelOf(p, 0, 0), 0xABCDEFu);
    }
};

TEST_F(Loading, BmpFixture) {
    Picture p;
    ASSERT_TRUE(p.Load(File("a.bmp", Bmp(3, 2, 24, kRows3x2)).c_str(), kLoadBmp));
    EXPECT_EQ(p.GetSize(), (Point{3, 2}));
    // Three pixels take 9 bytes, padded to a multiple of 4, which gives 12.
    EXPECT_EQ(p.GetPitch(), 12);
    EXPECT_FALSE(p.IsTopDown());
    // Bytes 11, 12, 13 are blue, green and red (0B 0C 0D), hence 0x0D0C0B. The picture keeps the
    // file's bottom-up order, and pixel (0, 0) is still the top left one as seen.
    EXPECT_EQ(PixelOf(p, 0, 0), 0x0D0C0Bu) << "the first pixel of the second stored row";
    EXPECT_EQ(PixelOf(p, 2, 1), 0x090807u);

    Picture m;
    ASSERT_TRUE(m.LoadBmpFromMemory(Bmp(3, 2, 24, kRows3x2)));
    EXPECT_EQ(PixelOf(m, 0, 0), 0x0D0C0Bu);

    // Rows stored top row first (a negative height) load upright.
    Picture top;
    ASSERT_TRUE(top.Load(File("top.bmp", Bmp(3, -2, 24, kRows3x2)).c_str(), kLoadBmp));
    EXPECT_TRUE(top.IsTopDown());
    // With a height of -2 the same bytes mean the opposite order, so the first stored row,
    // starting 1, 2, 3, is now the top.
    EXPECT_EQ(PixelOf(top, 0, 0), 0x030201u);
}

// The image library hands over rows top row first, whichever way the file
// stores them, in three or four bytes a pixel.
TEST_F(Loading, TheImageLibraryGivesRowsTopRowFirst) {
    const struct {
        const char* name;
        int32_t storedHeight;
        bool alpha;
        std::vector<uint8_t> top;  // the first two pixels handed over
    } cases[] = {
        {"bottom row stored first", 2, false, {11, 12, 13, 14, 15, 16}},
        {"top row stored first", -2, false, {1, 2, 3, 4, 5, 6}},
        {"bottom row stored first, with alpha", 2, true, {11, 12, 13, 255, 14, 15, 16, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = File("library.bmp", Bmp(3, c.storedHeight, 24, kRows3x2));
        std::vector<uint8_t> rows;
        const size_t bytesPerPixel = c.alpha ? 4 : 3;
        const auto take = [&rows, bytesPerPixel](int32_t w, int32_t h, const uint8_t* data) {
            // The rows come without padding: 3 x 2 pixels at 3 bytes make 18 bytes, not the 24
            // stored in the file. They are copied, so the checks below do not depend on how long
            // data stays valid.
            rows.assign(data, data + size_t(w) * size_t(h) * bytesPerPixel);
            return w == 3 && h == 2;
        };
        ASSERT_TRUE(c.alpha ? DecodeImageFileWithAlpha(path.c_str(), 16, take)
                            : DecodeImageFile(path.c_str(), 16, take));
        ASSERT_GE(rows.size(), c.top.size());
        // The file has no alpha channel, so the four-byte form must report each pixel as opaque,
        // 255.
        EXPECT_EQ(std::vector<uint8_t>(rows.begin(), rows.begin() + std::ptrdiff_t(c.top.size())), c.top);
    }
}

TEST_F(Loading, HostileAndUnsupportedBmpsLeaveTheEarlierPicture) {
    const std::vector<uint8_t> head = Bmp(3, 2, 24, {});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // Each case breaks one rule. 0x10000 x 0x10000 is 2^32, which is 0 in 32 bits and would pass a
    // size check done there. INT32_MIN has no positive counterpart in an int32, so it cannot
    // simply be negated. The 16000 x 16000 case stays within the side limit but would need 768
    // million bytes, so the promise must be compared with the bytes present.
    const Case cases[] = {
        {"32 bits", Bmp(3, 2, 32, std::vector<uint8_t>(24))},
        {"depth 0", Bmp(3, 2, 0, kRows3x2)},
        {"8 bits", Bmp(3, 2, 8, kRows3x2)},
        {"compressed", Bmp(3, 2, 24, kRows3x2, 1)},
        {"truncated", Bmp(3, 2, 24, std::vector<uint8_t>(kRows3x2.begin(), kRows3x2.end() - 1))},
        {"width 0", Bmp(0, 2, 24, kRows3x2)},
        {"negative width", Bmp(-3, 2, 24, kRows3x2)},
        {"height 0", Bmp(3, 0, 24, kRows3x2)},
        {"wider than 16384", Bmp(16385, 1, 24, kRows3x2)},
        {"taller than 16384 top-down", Bmp(1, -16385, 24, kRows3x2)},
        {"sizes whose 32-bit product wraps", Bmp(0x10000, 0x10000, 24, kRows3x2)},
        {"height INT32_MIN", Bmp(1, INT32_MIN, 24, kRows3x2)},
        {"data beyond the file", Bmp(3, 2, 24, kRows3x2, 0, 0x7FFFFFF0)},
        {"16000 x 16000 promised by a file of 24 pixel bytes", Bmp(16000, -16000, 24, kRows3x2)},
        {"header only", std::vector<uint8_t>(head.begin(), head.begin() + 30)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        // A fresh known picture for each case, so one wrong load cannot affect the cases after it.
        Earlier(p);
        EXPECT_FALSE(p.Load(File("bad.bmp", c.file).c_str(), kLoadBmp));
        ExpectEarlier(p);
        // The memory loader gets the same bytes, so both ways in must keep the same rules.
        EXPECT_FALSE(p.LoadBmpFromMemory(c.file));
        ExpectEarlier(p);
    }
    Picture p;
    Earlier(p);
    const std::vector<uint8_t> ok = Bmp(3, 2, 24, kRows3x2);
    // The last row counts with its padding: one missing byte is enough for a refusal, even though
    // that byte belongs to no pixel.
    EXPECT_FALSE(p.LoadBmpFromMemory(std::span<const uint8_t>(ok).first(ok.size() - 1))) << "memory one byte short";
    EXPECT_FALSE(p.Load(File("x.bmp", ok).c_str(), 3)) << "kind 3";
    EXPECT_FALSE(p.Load((folder.Path() / "missing.bmp").c_str(), kLoadBmp));
    ExpectEarlier(p);
    DibPicture dib;
    EXPECT_FALSE(dib.Load(File("y.bmp", ok).c_str(), kLoadBmp)) << "a window buffer never loads";
}

TEST_F(Loading, TgaKeepsAlphaAsTheMask) {
    // 2 x 1 pixels: (blue, green, red, alpha).
    const std::vector<uint8_t> pixels = {1, 2, 3, 40, 4, 5, 6, 200};
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool loads;
        bool topDown;
    };
    // Stands for a 20-byte id field and a colour map of 256 entries of 3 bytes, 768 in all. The
    // filler 0xEE occurs in no pixel, so a skip of the wrong length would show in the colours or
    // the mask.
    std::vector<uint8_t> skipped(20 + 768, 0xEE);
    skipped.insert(skipped.end(), pixels.begin(), pixels.end());
    // Bit 5 of the descriptor (0x20) means top row first, and the low four bits give 8 bits of
    // alpha; 0x28 sets both. With a height of 1 the two row orders give the same pixels, so only
    // IsTopDown tells them apart.
    const Case cases[] = {
        {"descriptor 0x28", Tga(2, 2, 1, 32, 0x28, pixels), true, true},
        {"descriptor 0x08", Tga(2, 2, 1, 32, 0x08, pixels), true, false},
        {"id field and colour map skipped", Tga(2, 2, 1, 32, 0x08, skipped, 20, 1, 256, 24), true, false},
        {"run-length type 10", Tga(10, 2, 1, 32, 0x08, pixels), false, false},
        {"24 bits", Tga(2, 2, 1, 24, 0x08, pixels), false, false},
        {"width 0", Tga(2, 0, 1, 32, 0x08, pixels), false, false},
        {"wider than 16384", Tga(2, 20000, 1, 32, 0x08, pixels), false, false},
        {"last alpha missing", Tga(2, 2, 1, 32, 0x08, {1, 2, 3, 40, 4, 5, 6}), false, false},
        {"header cut", std::vector<uint8_t>(10, 2), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskedPicture m;
        Earlier(m);
        ASSERT_EQ(m.Load(File("t.tga", c.file).c_str(), kLoadTga), c.loads);
        if (!c.loads) {
            ExpectEarlier(m);
            continue;
        }
        EXPECT_EQ(m.IsTopDown(), c.topDown);
        // The first pixel read is the top row with bit 5, else the bottom.
        EXPECT_EQ(PixelOf(m, 0, 0), 0x030201u);
        // The fourth byte of each pixel goes into the mask unchanged.
        EXPECT_EQ(m.MaskAt(0, 0), 40);
        EXPECT_EQ(m.MaskAt(1, 0), 200);
        // At a threshold of 128 the pixel with mask 200 is hit and the one with 40 is not.
        EXPECT_TRUE(m.HitTest(Point{1, 0}, 128));
        EXPECT_FALSE(m.HitTest(Point{0, 0}, 128));
    }
    Picture plain;
    EXPECT_FALSE(plain.Load(File("p.tga", Tga(2, 2, 1, 32, 0x08, pixels)).c_str(), kLoadTga))
        << "only masked pictures read TGA";
}

TEST_F(Loading, MasksFromBmpFiles) {
    MaskedPicture m;
    FileReader file;
    ASSERT_EQ(file.Open(File("m.bmp", Bmp(3, 2, 24, kRows3x2)).c_str(), FileReader::kModeRead), 1);
    // A mask needs a picture to belong to, so this fails on an empty one. The following LoadBmp
    // must still succeed from the same open reader.
    EXPECT_FALSE(m.LoadMask(file)) << "no mask yet";
    ASSERT_TRUE(m.LoadBmp(file));
    EXPECT_EQ(m.MaskAt(2, 1), 255) << "a loaded picture starts opaque";

    // The first byte of each pixel, rows matched as shown.
    ASSERT_EQ(file.Open(File("m24.bmp", Bmp(3, 2, 24, kRows3x2)).c_str(), FileReader::kModeRead), 1);
    ASSERT_TRUE(m.LoadMask(file));
    // The first stored row of a bottom-up file is the lowest, so the top left mask value is the
    // second stored row's first byte, 11, and the bottom right one is 7.
    EXPECT_EQ(m.MaskAt(0, 0), 11);
    EXPECT_EQ(m.MaskAt(2, 1), 7);
    // 8-bit: palette indexes, rows of 4 bytes.
    const std::vector<uint8_t> indexes = {90, 91, 92, 0, 80, 81, 82, 0};
    // The data offset leaves room for a palette of 256 entries of 4 bytes, and the next line
    // inserts those 1024 bytes between header and rows.
    std::vector<uint8_t> eight = Bmp(3, 2, 8, indexes, 0, 54 + 1024);
    eight.insert(eight.begin() + 54, 1024, 0);
    ASSERT_EQ(file.Open(File("m8.bmp", eight).c_str(), FileReader::kModeRead), 1);
    ASSERT_TRUE(m.LoadMask(file));
    // The mask takes the index itself and not the palette colour: all palette entries are 0, yet
    // 80 and 91 come through.
    EXPECT_EQ(m.MaskAt(0, 0), 80);
    EXPECT_EQ(m.MaskAt(1, 1), 91);

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // The wider mask is complete, with 2 rows of 12 bytes, so only its width of 4 against the
    // picture's 3 can refuse it.
    const Case refused[] = {
        {"one pixel wider", Bmp(4, 2, 24, std::vector<uint8_t>(24))},
        {"short rows", Bmp(3, 2, 24, std::vector<uint8_t>(kRows3x2.begin(), kRows3x2.begin() + 20))},
        {"depth 0", Bmp(3, 2, 0, kRows3x2)},
        {"1 bit", Bmp(3, 2, 1, kRows3x2)},
        {"compressed", Bmp(3, 2, 8, indexes, 1)},
    };
    for (const Case& c : refused) {
        ASSERT_EQ(file.Open(File("bad.bmp", c.file).c_str(), FileReader::kModeRead), 1);
        EXPECT_FALSE(m.LoadMask(file)) << c.name;
        // The value 80 comes from the 8-bit mask loaded above, so a refused file must not have
        // replaced even the first entry.
        EXPECT_EQ(m.MaskAt(0, 0), 80) << c.name << ": the mask untouched";
    }
}

TEST_F(Loading, OtherFormatsThroughTheImageLibraryLoadUpright) {
    const std::string path = (folder.Path() / "lib.bmp").string();
    // The colour encodes the position, x in the upper hex digit and y in the lower, so a swapped
    // row or column shows at once: (2, 1) is 0x21.
    kv::test::WriteBmp(path, 3, 2, [](int32_t x, int32_t y) { return uint32_t(x * 16 + y); });
    Picture p;
    ASSERT_TRUE(p.Load(path.c_str(), kLoadViaImageLibrary));
    EXPECT_EQ(p.GetSize(), (Point{3, 2}));
    EXPECT_EQ(p.GetDepth(), 3);
    // The library hands over the top row first, yet the picture ends up bottom-up, so loading has
    // to store the rows in reverse. The two pixel checks below would fail if only the flag were
    // changed.
    EXPECT_FALSE(p.IsTopDown());
    EXPECT_EQ(PixelOf(p, 2, 1), 0x21u);
    EXPECT_EQ(PixelOf(p, 0, 0), 0x00u);
    Earlier(p);
    EXPECT_FALSE(p.Load(File("junk.png", {1, 2, 3}).c_str(), kLoadViaImageLibrary));
    ExpectEarlier(p);
}

}  // namespace
}  // namespace kv::gfx
