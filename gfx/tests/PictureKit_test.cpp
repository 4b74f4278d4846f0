#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/picturekit/BitmapFont.h"
#include "gfx/picturekit/FileReader.h"
#include "gfx/picturekit/PictureSurface.h"
#include "gfx/picturekit/TextRenderer.h"
#include "platform/gfx2d/Blit.h"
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

struct Canvas {
    PictureSurface surface;
    BitmapFont font;
    TextRenderer text;
    Canvas(const std::string& fontPath, int32_t w, int32_t h) {
        surface.Create(w, h);
        font.Load(fontPath.c_str());
        text.SetFont(&font);
        text.SetColor(0, 0xFFFFFF);
    }
    // Leftmost and topmost coloured pixel, or (-1, -1).
    std::pair<int32_t, int32_t> FirstInk() const {
        for (int32_t y = 0; y < surface.Height(); ++y)
            for (int32_t x = 0; x < surface.Width(); ++x)
                if (surface.View().GetPixel(x, y) != 0) return {x, y};
        return {-1, -1};
    }
};

TEST_F(PictureKit, TextAlignsInsideItsBox) {
    const std::string f = File("f.fnt", Font(2, 2, 223));
    struct Case {
        int horizontal, vertical;
        std::pair<int32_t, int32_t> ink;
    };
    // "AB" is 4 pixels wide and 2 high in a 10 x 6 box at (5, 5).
    const Case cases[] = {{0, 0, {5, 5}}, {1, 0, {8, 5}}, {2, 0, {11, 5}}, {7, 3, {5, 5}},
                          {0, 1, {5, 7}}, {0, 5, {5, 9}}, {1, 1, {8, 7}}};
    for (const Case& c : cases) {
        Canvas cv(f, 20, 20);
        cv.text.SetPosition(5, 5);
        cv.text.SetBoxSize(10, 6);
        cv.text.SetAlignment(c.horizontal, c.vertical);
        cv.text.Draw(cv.surface, "AB");
        EXPECT_EQ(cv.FirstInk(), c.ink) << c.horizontal << "/" << c.vertical;
    }
}

TEST_F(PictureKit, TextIsClippedToItsBoxAndBreaksLines) {
    Canvas cv(File("f.fnt", Font(2, 2, 223)), 20, 20);
    cv.text.SetPosition(0, 0);
    cv.text.SetBoxSize(3, 3);
    cv.text.Draw(cv.surface, "AB\nC");
    EXPECT_NE(cv.surface.View().GetPixel(2, 0), 0u);
    EXPECT_EQ(cv.surface.View().GetPixel(3, 0), 0u) << "clipped at the box";
    EXPECT_NE(cv.surface.View().GetPixel(0, 2), 0u) << "second line";
    EXPECT_EQ(cv.surface.View().GetPixel(0, 3), 0u);
    cv.text.SetLetterSpacing(3);
    EXPECT_EQ(cv.text.Measure("ABC"), 2 * 3 + 2 * 3);
    EXPECT_EQ(cv.text.Measure("A\nBCD"), 2) << "first line";
    // Boxes outside the picture draw nothing and do not fault.
    cv.text.SetPosition(-100, 500);
    cv.text.Draw(cv.surface, "ABC");
}

TEST_F(PictureKit, GlyphBytesAreCoverage) {
    Canvas cv(File("half.fnt", Font(1, 1, 223, 128)), 4, 1);
    gfx2d::Fill(cv.surface.View(), gfx2d::Rect{0, 0, 4, 1}, 0x000000);
    cv.text.SetColor(0, 0xFF00FE);
    cv.text.SetBoxSize(4, 1);
    cv.text.Draw(cv.surface, "A");
    EXPECT_EQ(cv.surface.View().GetPixel(0, 0), 0x80007Fu);
    Canvas none(File("short.fnt", Font(1, 1, 5)), 4, 1);
    none.text.SetBoxSize(4, 1);
    none.text.Draw(none.surface, "A");
    EXPECT_EQ(none.FirstInk(), (std::pair<int32_t, int32_t>{-1, -1})) << "incomplete font draws nothing";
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
