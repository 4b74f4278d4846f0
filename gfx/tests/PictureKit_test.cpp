#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/picturekit/BitmapFont.h"
#include "gfx/picturekit/FileReader.h"
#include "gfx/picturekit/PictureSurface.h"
#include "testing/TempFolder.h"

namespace kv::gfx {
namespace {

namespace fs = std::filesystem;

struct PictureKit : ::testing::Test {
    kv::test::TempFolder folder{"picturekit"};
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
    EXPECT_EQ(r.Seek(3, FileReader::kFromStart), 3);
    EXPECT_EQ(r.Read(buf, 1), 1);
    EXPECT_EQ(buf[0], 4);
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.Seek(0, FileReader::kFromEnd), 5);
    EXPECT_EQ(r.Seek(-2, FileReader::kFromEnd), 3);
    EXPECT_EQ(r.Read(buf, 8), 2);
    EXPECT_TRUE(r.Failed());
    // Opening again closes the file first and starts clean.
    ASSERT_EQ(r.Open(path.c_str(), FileReader::kModeRead), 1);
    EXPECT_FALSE(r.Failed());
    r.Close();
    EXPECT_EQ(r.Seek(0, FileReader::kFromStart), -1);
}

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
    EXPECT_EQ(f.GlyphWidth(255), 3);
    EXPECT_EQ(f.GlyphWidth(' '), 0);
    EXPECT_EQ(f.SpaceWidth(), 3);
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

    CallerPictureSurface c;
    uint8_t mem[16] = {};
    EXPECT_TRUE(c.Set(mem, 2, 2, 8));
    EXPECT_FALSE(c.Set(mem, 3, 2, 8));
    EXPECT_FALSE(c.IsValid());
}

}  // namespace
}  // namespace kv::gfx
