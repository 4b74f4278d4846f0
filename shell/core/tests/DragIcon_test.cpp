#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "shell/core/UniMatrix.h"
#include "testing/TempFolder.h"
#include "testing/shell/PlacedEngine.h"

namespace kv::shell::test {
namespace {

using Entries = std::vector<std::string>;

// The drag's picture is 60 x 30, held at 12,7 of it (the bridge's answer).
constexpr int32_t kWidth = 60, kHeight = 30;

struct IconRig : StateRig {
    kv::test::TempFolder folder{"kv-drag-icon"};
    IconRig() {
        uni->dragPicturePath = (folder.Path() / "Clip.raw").string();
        bridge.grabX = 12;
        bridge.grabY = 7;
    }
    void WritePicture(const std::string& bytes) { std::ofstream(uni->dragPicturePath, std::ios::binary) << bytes; }
    void PointerAt(int32_t x, int32_t y) {
        engine.cursorX = x;
        engine.cursorY = y;
    }
};

// As the archive view writes it: RGB rows, bottom row first, no padding;
// each pixel holds its file row and column.
std::string RawPicture() {
    std::string bytes;
    for (int32_t row = 0; row < kHeight; ++row)
        for (int32_t column = 0; column < kWidth; ++column) bytes += {char(row), char(column), char(0x5A)};
    return bytes;
}

TEST(DragIcon, FollowsThePointerFromTheDragStartToItsEnd) {
    IconRig r;
    r.uni->StartDragIcon();
    EXPECT_EQ(r.bridge.rawClipName, r.uni->dragPicturePath) << "the view writes where the shell reads";
    r.WritePicture(RawPicture());
    r.uni->DragIconPass();
    EXPECT_TRUE(r.engine.icon.empty()) << "no drag, no icon";

    r.bridge.dragging = true;
    r.PointerAt(100, 50);
    r.uni->DragIconPass();
    r.PointerAt(140, 90);
    r.uni->DragIconPass();
    r.uni->DragIconPass();
    r.bridge.dragging = false;
    r.uni->DragIconPass();
    r.uni->DragIconPass();
    EXPECT_EQ(r.engine.icon, (Entries{"Show 60x30 at 88,43", "Move 128,83", "Move 128,83", "Hide"}));
    // Shown top row first, each pixel 0xRRGGBB.
    ASSERT_EQ(r.engine.iconPixels.size(), size_t(kWidth * kHeight));
    for (const auto& [x, y] : {std::pair{0, 0}, {59, 0}, {0, 29}, {17, 11}})
        EXPECT_EQ(r.engine.iconPixels[size_t(y * kWidth + x)],
                  uint32_t(kHeight - 1 - y) << 16 | uint32_t(x) << 8 | 0x5A)
            << x << "," << y;

    // The next drag shows its own picture again.
    r.engine.icon.clear();
    r.bridge.dragging = true;
    r.uni->DragIconPass();
    EXPECT_EQ(r.engine.icon, (Entries{"Show 60x30 at 128,83"}));
}

// A picture that is missing or of another size than the drag reports shows
// no icon, and the drag goes on without one.
TEST(DragIcon, AnUnreadablePictureShowsNothing) {
    const std::string picture = RawPicture();
    const struct {
        const char* what;
        bool write;
        std::string bytes;
    } cases[] = {
        {"missing", false, {}},
        {"short", true, picture.substr(0, picture.size() - 1)},
        {"long", true, picture + "x"},
        {"empty", true, {}},
    };
    for (const auto& c : cases) {
        IconRig r;
        if (c.write) r.WritePicture(c.bytes);
        r.bridge.dragging = true;
        r.uni->DragIconPass();
        r.uni->DragIconPass();
        r.bridge.dragging = false;
        r.uni->DragIconPass();
        EXPECT_TRUE(r.engine.icon.empty()) << c.what;
    }
}

}  // namespace
}  // namespace kv::shell::test
