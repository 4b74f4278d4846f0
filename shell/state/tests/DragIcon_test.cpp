/*
 * Drives the drag icon of UniMatrix without a window or an archive view. The bridge double answers
 * whether a drag runs and how large its picture is, the engine double turns the show, move and
 * hide calls into text lines, and the rig joins both through ShellState. A test writes raw picture
 * bytes to a temporary file, sets the drag flag and the pointer, then calls DragIconPass by hand;
 * the recorded lines and pixels show what that pass did.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "PlacedEngine.h"
#include "shell/state/UniMatrix.h"
#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {

using Entries = std::vector<std::string>;

class IconEngine : public PlacedEngine {
public:
    Entries icon;
    std::vector<uint32_t> pixels;
    void ShowDragIcon(const std::vector<uint32_t>& p, int32_t width, int32_t height, int32_t x, int32_t y) override {
        pixels = p;
        icon.push_back("Show " + std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) +
                       "," + std::to_string(y));
    }
    void MoveDragIcon(int32_t x, int32_t y) override {
        icon.push_back("Move " + std::to_string(x) + "," + std::to_string(y));
    }
    void HideDragIcon() override { icon.push_back("Hide"); }
};

// A drag of a 3 x 2 picture held at 2,1 of it.
class DraggingBridge : public TransportBridge {
public:
    bool dragging = false;
    std::string rawName;
    int32_t IsArchiveDragging() override { return dragging ? 1 : 0; }
    int32_t SetRawClipName(const std::string& path) override {
        rawName = path;
        return 0;
    }
    int32_t GetDragInfo(int32_t& x, int32_t& y, int32_t& width, int32_t& height, std::string& name) override {
        x = 2;
        y = 1;
        width = 3;
        height = 2;
        name = "Loop";
        return 0;
    }
};

// Engine, bridge and shell are declared before the objects built on them, so they outlive these
// when the members are destroyed in reverse order.
struct IconRig {
    IconEngine engine;
    DraggingBridge bridge;
    ShellState shell;
    std::unique_ptr<SceneObjects> scenes;
    std::unique_ptr<UniMatrix> uni;
    kv::test::TempFolder folder{"kv-drag-icon"};
    IconRig() {
        shell.engine = &engine;
        shell.bridge = &bridge;
        scenes = std::make_unique<SceneObjects>(shell);
        uni = std::make_unique<UniMatrix>(shell, *scenes);
        uni->dragPicturePath = (folder.Path() / "Clip.raw").string();
    }
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next pass; an empty string still creates a file of no bytes.
    void WritePicture(const std::string& bytes) { std::ofstream(uni->dragPicturePath, std::ios::binary) << bytes; }
    void PointerAt(int32_t x, int32_t y) {
        engine.cursorX = x;
        engine.cursorY = y;
    }
};

// Two rows of three pixels, bottom row first, as the archive view writes them.
const std::string kPicture =
    std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9) + std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9);

TEST(DragIcon, FollowsThePointerFromTheDragStartToItsEnd) {
    IconRig r;
    r.uni->StartDragIcon();
    EXPECT_EQ(r.bridge.rawName, r.uni->dragPicturePath) << "the view writes where the shell reads";
    r.WritePicture(kPicture);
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
    // The icon's corner is the pointer less the hold point 2,1: 100,50 gives 98,49 and 140,90
    // gives 138,89. A pass with an unmoved pointer sends its move again, and the second pass after
    // the end adds no further Hide.
    EXPECT_EQ(r.engine.icon, (Entries{"Show 3x2 at 98,49", "Move 138,89", "Move 138,89", "Hide"}));
    // Top row first, each pixel 0xRRGGBB.
    EXPECT_EQ(r.engine.pixels, (std::vector<uint32_t>{0x102030, 0x405060, 0x708090, 0x010203, 0x040506, 0x070809}));

    // The next drag shows its own picture again.
    r.engine.icon.clear();
    r.bridge.dragging = true;
    r.uni->DragIconPass();
    EXPECT_EQ(r.engine.icon, (Entries{"Show 3x2 at 138,89"}));
}

// A picture that is missing or of another size than the drag reports shows
// no icon, and the drag goes on without one.
TEST(DragIcon, AnUnreadablePictureShowsNothing) {
    // A 3 x 2 picture at three bytes a pixel takes 18 bytes; the cases have no file, 17, 19 and 0
    // bytes.
    const struct {
        const char* what;
        bool write;
        std::string bytes;
    } cases[] = {
        {"missing", false, {}},
        {"short", true, kPicture.substr(0, 17)},
        {"long", true, kPicture + "x"},
        {"empty", true, {}},
    };
    for (const auto& c : cases) {
        IconRig r;
        if (c.write) r.WritePicture(c.bytes);
        r.bridge.dragging = true;
        r.uni->DragIconPass();
        r.uni->DragIconPass();
        r.bridge.dragging = false;
        // The end of the drag must stay silent too: without a Show there is no icon to hide.
        r.uni->DragIconPass();
        EXPECT_TRUE(r.engine.icon.empty()) << c.what;
    }
}

}  // namespace
}  // namespace kv::shell::test
