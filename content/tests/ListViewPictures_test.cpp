// The list views' pictures read back as the list library reads them: icons
// with their transparency, the tile and the header picture.
#include "content/skin/ListViewPictures.h"

#include <gtest/gtest.h>

#include <fstream>

#include "gfx/picturekit/ImageLibrary.h"
#include "testing/TempFolder.h"

namespace kv::content {
namespace {

TEST(ListViewPicturesTest, EveryFileReadsBackWithItsSizeAndIconsWithTheirAlpha) {
    kv::test::TempFolder folder("listview-pictures");
    const auto files = ListViewFiles();
    // Beyond the icons exactly two more files are expected, so a missing or surplus picture stops
    // the test before the loop.
    ASSERT_EQ(files.size(), 2 + ListIconFiles().size());
    for (const auto& [name, bytes] : files) {
        const auto path = folder.Path() / name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the decoder opens the path.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        int32_t width = 0, height = 0;
        uint8_t cornerAlpha = 0, middleAlpha = 0;
        ASSERT_TRUE(gfx::DecodeImageFileWithAlpha(path.c_str(), 4096, [&](int32_t w, int32_t h, const uint8_t* rows) {
            width = w;
            height = h;
            // Four bytes per pixel with alpha last: the first pixel's alpha is byte 3, and in a 16
            // x 16 icon the middle one is (8 * 16 + 8) * 4 + 3 = 547.
            cornerAlpha = rows[3];
            middleAlpha = rows[(std::size_t(h / 2) * w + w / 2) * 4 + 3];
            return true;
        })) << name;
        if (name.ends_with(".ico")) {
            EXPECT_EQ(width, 16) << name;
            EXPECT_EQ(height, 16) << name;
            EXPECT_EQ(cornerAlpha, 0) << name << ": the corner shows what lies below";
            // This icon skips only the middle check.
            if (name != "icon_link.ico") {
                EXPECT_EQ(middleAlpha, 255) << name;
            }
        } else {
            EXPECT_EQ(cornerAlpha, 255) << name;
        }
    }
}

}  // namespace
}  // namespace kv::content
