// A hidden element shows what lies under it: over the scene's background
// panel its hiding picture is that panel's own rows, so nothing of it shows;
// over a frame it keeps the frame's flat face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/skin/Builders.h"
#include "content/skin/Paint.h"
#include "content/skin/Writer.h"
#include "testing/TempFolder.h"

namespace kv::content {
namespace {

namespace fs = std::filesystem;

// Paints the whole panel once and checks each slice against it byte by byte, so a slice that
// restarted the panel's shading at its own top would fail.
TEST(HiddenElements, APanelSliceIsThePanelsOwnRows) {
    constexpr int32_t kWidth = 40, kHeight = 300;
    const Picture panel = Paint(Look::Panel, State::Passive, kWidth, kHeight);
    struct Case {
        int32_t top, height;
    };
    // Inside, at the top edge and at the bottom edge of the panel.
    for (const Case c : {Case{120, 32}, Case{0, 20}, Case{280, 20}}) {
        SCOPED_TRACE(c.top);
        const Picture slice = PaintPanelSlice(kWidth, c.height, c.top, kHeight);
        // The loop below indexes by width and height, so a wrong size has to end the test first;
        // the 32-row case needs 40 * 32 * 3 = 3840 bytes.
        ASSERT_EQ(slice.bgr.size(), size_t(kWidth * c.height * 3));
        int worst = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t i = 0; i < kWidth * 3; ++i) {
                const int a = slice.bgr[size_t(y * kWidth * 3 + i)];
                // Row y of the slice is row top + y of the panel: with top 120 the first byte
                // compared is 120 * 40 * 3 = 14400.
                const int b = panel.bgr[size_t((c.top + y) * kWidth * 3 + i)];
                worst = std::max(worst, std::abs(a - b));
            }
        EXPECT_LE(worst, 1);
    }
}

TEST(HiddenElements, TheSkinHidesAnElementWithWhatLiesUnderIt) {
    kv::test::TempFolder dir("kv-hidden");
    Scene s = NewScene("HIDDEN", "hidden.xml", "HIDDENSCENE", "Hidden", {0, 0, 400, 300});
    s.elements.push_back(Surface("H_BACKGROUND", {0, 0, 400, 300}, Look::Panel));
    // Covers the right half of the background, so the button at x 208 lies over the frame and the
    // one at x 8 over the bare panel.
    s.elements.push_back(Surface("H_FRAME", {200, 0, 200, 300}, Look::Frame, "second"));
    Element onPanel = Button("H_ON_PANEL", {8, 100, 64, 32}, "BUTTON push", "", "");
    Element onFrame = Button("H_ON_FRAME", {208, 100, 64, 32}, "BUTTON push", "", "");
    // Set before the push_back calls, which store copies.
    onPanel.state = onFrame.state = "invisible";
    s.elements.push_back(onPanel);
    s.elements.push_back(onFrame);
    std::string error;
    ASSERT_TRUE(WriteSkin(dir.Path(), {s}, {}, DefaultIdentity(), {1}, error)) << error;
    std::string xml;
    for (const auto& f : fs::recursive_directory_iterator(dir.Path()))
        if (f.path().filename() == "hidden.xml") {
            std::ostringstream all;
            all << std::ifstream(f.path(), std::ios::binary).rdbuf();
            xml = all.str();
        }
    ASSERT_FALSE(xml.empty());
    // The name carries the button's size, its top row 100 and the panel's height 300.
    EXPECT_NE(xml.find("panel_i_64x32_at100of300.bmp"), std::string::npos);
    EXPECT_NE(xml.find("button_i_64x32.bmp"), std::string::npos);
    bool sliceDrawn = false;
    // rfind with position 0 matches only at the start of the name.
    for (const auto& f : fs::recursive_directory_iterator(dir.Path()))
        sliceDrawn = sliceDrawn || f.path().filename().string().rfind("panel_i_", 0) == 0;
    EXPECT_TRUE(sliceDrawn);
}

}  // namespace
}  // namespace kv::content
