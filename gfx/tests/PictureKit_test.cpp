/*
 * Checks the building blocks under the pictures: the file reader, the bitmap font, surfaces that
 * load or borrow pixels, and the check of a bitmap's header before decoding. The inputs are byte
 * arrays built here, mostly written to a temporary folder first. Many cases are damaged or claim
 * huge sizes, and the tests also fix what an object holds after such a failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/picturekit/BitmapFont.h"
#include "gfx/picturekit/FileReader.h"
#include "gfx/picturekit/ImageLibrary.h"
#include "gfx/picturekit/PictureSurface.h"
#include "testing/TempFolder.h"

namespace kv::gfx {
namespace {

namespace fs = std::filesystem;

struct PictureKit : ::testing::Test {
    kv::test::TempFolder folder{"picturekit"};
    // Initialised from folder, so the order of these two members matters.
    const fs::path& dir = folder.Path();
    std::string File(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (dir / name).string();
    }
};

TEST_F(PictureKit, FileReaderReadsSeeksAndMarksShortReads) {
    const std::string path = File("f.bin", {1, 2, 3, 4, 5});
    FileReader r;
    uint8_t buf[8] = {};
    EXPECT_EQ(r.Read(buf, 2), 0) << "nothing open";
    EXPECT_EQ(r.Open((dir / "missing").c_str(), FileReader::kModeRead), 0);
    EXPECT_EQ(r.Open(dir.c_str(), FileReader::kModeRead), 0) << "a folder";
    EXPECT_EQ(r.Open(path.c_str(), 2), 0) << "only mode 1 reads";
    ASSERT_EQ(r.Open(path.c_str(), FileReader::kModeRead), 1);
    // Seek returns the new position counted from the start, so seeking to the end with offset 0
    // gives the file size, 5.
    EXPECT_EQ(r.Seek(3, FileReader::kFromStart), 3);
    EXPECT_EQ(r.Read(buf, 1), 1);
    EXPECT_EQ(buf[0], 4);
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.Seek(0, FileReader::kFromEnd), 5);
    EXPECT_EQ(r.Seek(-2, FileReader::kFromEnd), 3);
    // From position 3 only two of the eight bytes asked for exist. Read returns the 2 it got, and
    // Failed reports the short read until the file is opened again.
    EXPECT_EQ(r.Read(buf, 8), 2);
    EXPECT_TRUE(r.Failed());
    // Opening again closes the file first and starts clean.
    ASSERT_EQ(r.Open(path.c_str(), FileReader::kModeRead), 1);
    EXPECT_FALSE(r.Failed());
    r.Close();
    // With no file open Seek gives -1, since 0 would be a valid position.
    EXPECT_EQ(r.Seek(0, FileReader::kFromStart), -1);
}

// Builds a font of equal glyphs: a two-byte height, then per glyph a two-byte width and its
// coverage. Font(4, 3, 223) is 2 + 223 x (2 + 12) = 3124 bytes long.
std::vector<uint8_t> Font(uint8_t height, uint8_t width, size_t glyphs, uint8_t coverage = 255) {
    std::vector<uint8_t> f{height, 0};
    for (size_t g = 0; g < glyphs; ++g) {
        f.push_back(width);
        f.push_back(0);
        f.insert(f.end(), size_t(width) * height, coverage);
    }
    return f;
}

TEST_F(PictureKit, FontsLoadOnlyWhenComplete) {
    BitmapFont f;
    EXPECT_TRUE(f.Load(File("ok.fnt", Font(4, 3, 223)).c_str()));
    EXPECT_EQ(f.Height(), 4);
    EXPECT_EQ(f.GlyphWidth('A'), 3);
    // The glyphs run from character 33 to 255, so 223 are needed and the last one is 255. The
    // space lies below that range: its glyph width is 0, and its advance comes from SpaceWidth.
    EXPECT_EQ(f.GlyphWidth(255), 3);
    EXPECT_EQ(f.GlyphWidth(' '), 0);
    EXPECT_EQ(f.SpaceWidth(), 3);
    // One glyph short. The font loaded just before is gone after the failure, unlike a picture,
    // which survives a failed load.
    EXPECT_FALSE(f.Load(File("short.fnt", Font(4, 3, 222)).c_str()));
    EXPECT_FALSE(f.Loaded());
    // A glyph claiming 65535 x 65535 bytes in a tiny file is refused before
    // any memory is reserved for it.
    std::vector<uint8_t> huge{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    EXPECT_FALSE(f.Load(File("huge.fnt", huge).c_str()));
    EXPECT_FALSE(f.Load((dir / "missing.fnt").c_str()));
}

TEST_F(PictureKit, PicturesLoadThroughTheImageLibrary) {
    // A 2 x 2, 24-bit bitmap: top row red, blue; bottom row green, white.
    std::vector<uint8_t> bmp{'B', 'M', 70, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1,
                             0,   24,  0,  0, 0, 0, 0, 16, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Blue, green, red per pixel, bottom row first. Each row has 6 pixel bytes and 2 of padding,
    // so the file is 54 + 16 = 70 bytes long.
    const std::vector<uint8_t> rows{0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0};
    bmp.insert(bmp.end(), rows.begin(), rows.end());
    PictureSurface p;
    ASSERT_TRUE(p.LoadFile(File("p.bmp", bmp).c_str()));
    EXPECT_EQ(p.Width(), 2);
    EXPECT_EQ(p.Height(), 2);
    EXPECT_EQ(p.View().GetPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(p.View().GetPixel(1, 0), 0x0000FFu);
    EXPECT_EQ(p.View().GetPixel(0, 1), 0x00FF00u);
    EXPECT_EQ(p.View().GetPixel(1, 1), 0xFFFFFFu);
    EXPECT_FALSE(p.LoadFile(File("bad.bmp", {'B', 'M', 1, 2}).c_str()));
    EXPECT_FALSE(p.LoadFile((dir / "missing.png").c_str()));
    EXPECT_EQ(p.Width(), 2) << "a failed load keeps the picture";

    // A bitmap claiming a height of 268,435,462 rows in a file of 70 bytes
    // is refused before the image library sees it.
    std::vector<uint8_t> huge = bmp;
    // Bytes 22 to 25 hold the height, low byte first: 06 00 00 10 reads as 0x10000006.
    huge[22] = 6, huge[23] = 0, huge[24] = 0, huge[25] = 0x10;
    EXPECT_FALSE(p.LoadFile(File("huge.bmp", huge).c_str()));
    EXPECT_EQ(p.Width(), 2);

    CallerPictureSurface c;
    uint8_t mem[16] = {};
    // Two rows with a pitch of 8 use exactly the 16 bytes of mem. Three pixels do not fit in that
    // pitch, and the refused Set leaves the surface invalid instead of keeping the earlier memory.
    EXPECT_TRUE(c.Set(mem, 2, 2, 8));
    EXPECT_FALSE(c.Set(mem, 3, 2, 8));
    EXPECT_FALSE(c.IsValid());
}

TEST(ImageHead, BitmapsClaimingMoreThanASurfaceMayHoldAreRefused) {
    // File header, then the information header's size, width and height.
    const auto head = [](int32_t headerSize, int32_t w, int32_t h) {
        std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
        for (int32_t v : {headerSize, w, h})
            for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return b;
    };
    // The older 12-byte header stores width and height as 16-bit values, so the four FF bytes mean
    // 65535 x 65535.
    std::vector<uint8_t> core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // Zeros fill up the rest of the header, 14 + 12 = 26 bytes, so the case is judged by its size
    // and not for being too short.
    core.resize(26);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t maxSide;
        bool allowed;
    } cases[] = {
        {"2 x 2", head(40, 2, 2), 32768, true},
        {"top-down 2 x 2", head(40, 2, -2), 32768, true},
        {"huge height", head(40, 6, 0x10000006), 32768, false},
        {"huge top-down height", head(40, 6, -0x10000006), 32768, false},
        {"huge width", head(40, 0x7FFFFFFF, 1), 32768, false},
        {"no width", head(40, 0, 5), 32768, false},
        {"above the caller's side", head(40, 5000, 10), 4096, false},
        {"too many pixels", head(40, 20000, 20000), 32768, false},
        {"core header 65535 x 65535", core, 32768, false},
        {"not a bitmap",
         {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
         32768,
         true},
        {"too short to tell", {'B', 'M', 1, 2}, 32768, true},
    };
    // The check only turns away what it can recognise as an oversized or empty bitmap. Other
    // formats and heads too short to judge are allowed through and left to the decoder. In "too
    // many pixels" both sides are within 32768, but 20000 x 20000 makes 400 million pixels.
    for (const auto& c : cases) EXPECT_EQ(ImageHeadAllowed(c.bytes, c.maxSide), c.allowed) << c.what;
}

}  // namespace
}  // namespace kv::gfx
