// Pictures the views load, and the files they refuse before decoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/treelist/PictureHeader.h"
#include "gfx/treelist/ViewPicture.h"
#include "testing/CorpusReplay.h"
#include "testing/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace kv::treelist {
namespace {

namespace fs = std::filesystem;

// The seeds of the fuzz target are the files of the table: the first byte
// names the kind, the rest is the file.
std::string Seed(const std::string& name) {
    std::ifstream in(fs::path(KV_TREELIST_FUZZ_CORPUS) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {}).substr(1);
}

std::string Bmp(int32_t w, int32_t h) {
    std::string b = Seed("tile-bmp");
    const auto put = [&b](std::size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((uint32_t(v) >> (8 * i)) & 0xFF);
    };
    put(18, w);
    put(22, h);
    return b;
}

TEST(PictureLoadingTest, BmpPngAndIcoLoadAndOversizedOrOtherFilesDoNot) {
    kv::test::TempFolder folder("treelist-pictures");
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        int32_t width, height;
    };
    const Case cases[] = {
        {"tile.bmp", Seed("tile-bmp"), true, 4, 3},
        {"icon.ico", Seed("icon-ico"), true, 16, 16},
        {"header.png", Seed("header-png"), true, 3, 2},
        // Claims refused before the image library takes memory for them.
        {"huge.bmp", Bmp(100000, 100000), false, 0, 0},
        {"wide.bmp", Bmp(4097, 3), false, 0, 0},
        {"upside.bmp", Bmp(4, -3), true, 4, 3},
        {"backwards.bmp", Bmp(-240, 3), false, 0, 0},
        {"palette.bmp", Seed("bmp-palette-claim"), false, 0, 0},
        // A file whose name says another kind than its bytes.
        {"tile.ico", Seed("tile-bmp"), false, 0, 0},
        {"TILE.BMP", Seed("tile-bmp"), true, 4, 3},
        // An icon whose picture claims a depth no file holds.
        {"depth.ico", Seed("icon-bad-depth"), false, 0, 0},
        {"negative.ico", Seed("icon-negative-height"), false, 0, 0},
        {"picture.gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00", false, 0, 0},
        {"empty.bmp", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        const fs::path path = folder.Path() / c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        const auto picture = LoadViewPicture(path.string());
        ASSERT_EQ(picture.has_value(), c.loads) << c.name;
        if (!picture) continue;
        EXPECT_EQ(picture->Width(), c.width) << c.name;
        EXPECT_EQ(picture->Height(), c.height) << c.name;
    }
    EXPECT_FALSE(LoadViewPicture((folder.Path() / "missing.png").string()));
    EXPECT_EQ(ReadPictureClaim((folder.Path() / "huge.bmp").string())->width, 100000);
}

TEST(PictureLoadingTest, TheFuzzSeedsRunCleanly) {
    EXPECT_GE(kv::test::ReplayCorpus(KV_TREELIST_FUZZ_CORPUS, LLVMFuzzerTestOneInput), 4u);
}

}  // namespace
}  // namespace kv::treelist
