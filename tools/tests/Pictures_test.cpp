// The memory pictures: their layout, the raw file turned into slot 0, the
// scaling into slot 1, the file buffer and stale handles.
#include "tools/Pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/TempFolder.h"

namespace kv::tools {
namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(Pictures, APictureIsLightGreyBottomUpWithPaddedRowsAndTwoRowsMore) {
    PictureSlots p;
    const int32_t handle = p.TempPic(2, 3, 0);
    ASSERT_NE(handle, 0);
    PictureSlots::Picture* pic = p.Find(handle);
    ASSERT_NE(pic, nullptr);
    // Two pixels: 6 bytes, padded to 8.
    EXPECT_EQ(pic->stride, 8);
    EXPECT_EQ(pic->pixels.size(), 8u * 5);
    for (size_t i = 0; i < pic->pixels.size(); ++i)
        EXPECT_EQ(pic->pixels[i], i < 2 * 3 * 3 ? PictureSlots::kBlank : 0) << i;
    // A new picture in the slot makes the old handle stale; 0 x 0 only empties.
    const int32_t next = p.TempPic(4, 4, 0);
    EXPECT_NE(next, handle);
    EXPECT_EQ(p.Find(handle), nullptr);
    EXPECT_EQ(p.TempPic(0, 0, 0), 0);
    EXPECT_EQ(p.Find(next), nullptr);
    EXPECT_EQ(p.TempPic(4, 4, 2), 0);
}

TEST(Pictures, ARawFileFillsSlot0FromItsThirdRowAsBgr) {
    kv::test::TempFolder temp{"kv-pictures"};
    // 4 x 4 pixels of RGB (48 bytes, past the shortest picture file).
    std::vector<uint8_t> raw;
    for (int i = 0; i < 16; ++i) raw.insert(raw.end(), {uint8_t(i), uint8_t(100 + i), uint8_t(200 + i)});
    WriteBytes(temp.File("Clip.raw"), raw);
    PictureSlots p;
    const int32_t handle = p.Raw2MemBild(temp.File("Clip.raw"), 4, 4);
    ASSERT_GT(handle, 0);
    PictureSlots::Picture& pic = *p.Find(handle);
    EXPECT_EQ(pic.Row(2)[0], 200);
    EXPECT_EQ(pic.Row(2)[1], 100);
    EXPECT_EQ(pic.Row(2)[2], 0);
    EXPECT_EQ(pic.Row(5)[3 * 3], 215);
    EXPECT_EQ(pic.Row(0)[0], PictureSlots::kBlank);

    WriteBytes(temp.File("short.raw"), std::vector<uint8_t>(44, 1));
    EXPECT_EQ(p.Raw2MemBild(temp.File("short.raw"), 4, 4), -1);
    EXPECT_EQ(p.Raw2MemBild(temp.File("none.raw"), 4, 4), -1);
    EXPECT_EQ(p.LoadFile(temp.File("short.raw")), nullptr);
    const uint8_t* loaded = p.LoadFile(temp.File("Clip.raw"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded[47], 215);
    EXPECT_EQ(loaded[48 + PictureSlots::kSpare - 1], 0);
}

TEST(Pictures, StretchScalesSlot0IntoSlot1FromItsSecondRow) {
    PictureSlots p;
    EXPECT_EQ(p.Stretch(), 0);
    const int32_t from = p.TempPic(100, 100, 0);
    const int32_t to = p.TempPic(50, 50, 1);
    PictureSlots::Picture& source = *p.Find(from);
    // Green rises with the column; the rest a flat 200.
    for (int32_t y = 0; y < 102; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            source.Row(y)[3 * x] = 200;
            source.Row(y)[3 * x + 1] = static_cast<uint8_t>(2 * x);
            source.Row(y)[3 * x + 2] = 200;
        }
    PictureSlots::Picture& target = *p.Find(to);
    const std::vector<uint8_t> firstRow(target.Row(0), target.Row(0) + target.stride);
    EXPECT_EQ(p.Stretch(), 50);
    // Row 0 stays as it was.
    EXPECT_EQ(std::vector<uint8_t>(target.Row(0), target.Row(0) + target.stride), firstRow);
    // The weights of 2047 leave a flat 200 one below.
    EXPECT_EQ(target.Row(1)[0], 199);
    EXPECT_EQ(target.Row(25)[3 * 30 + 2], 199);
    // About two source columns a step (4085 / 2048).
    for (int32_t x = 1; x < 50; ++x) {
        EXPECT_GT(target.Row(1)[3 * x + 1], target.Row(1)[3 * (x - 1) + 1]) << x;
        EXPECT_NEAR(target.Row(1)[3 * x + 1], 2 * x * 4085 / 2048, 2) << x;
    }
}

}  // namespace
}  // namespace kv::tools
