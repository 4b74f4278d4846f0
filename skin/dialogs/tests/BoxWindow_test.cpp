// The boxes' windows over a headless window layer and a manual clock: the
// host's callback ticks inside the nested pump, and keys, typed text, clicks
// and the close box reach the box that shows.
#include "skin/dialogs/BoxWindow.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/window/HeadlessBackend.h"
#include "skin/dialogs/ZkColorPicker2.h"
#include "skin/dialogs/ZkInputBox2.h"
#include "skin/dialogs/ZkMessagebox2.h"
#include "skin/engine/ZkCommunicationObject.h"
#include "testing/BmpFile.h"
#include "testing/TempFolder.h"

namespace kv::skin {
namespace {

// Does what the test says on the n-th tick.
class ScriptedHost final : public ZkCommunicationObject {
public:
    int ticks = 0;
    std::function<void(int)> onTick;
    void TimerCallbackEvent() override {
        // Counted before the call, so the first tick a test sees is 1. A show blocks its caller
        // until the box is answered, so a test has to queue its input from here.
        ++ticks;
        if (onTick) onTick(ticks);
    }
};

struct BoxWindowTest : ::testing::Test {
    // Members are destroyed in reverse order, so the pump goes before the fonts and the layer it
    // was built on, and the layer before the clock it points to. Keep this order when adding
    // members.
    window::ManualClock clock;
    window::HeadlessBackend* backend = nullptr;
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    std::shared_ptr<LayerModalPump> pump;
    ScriptedHost host;

    void SetUp() override {
        auto b = std::make_unique<window::HeadlessBackend>();
        // The layer takes ownership of the backend, so this plain pointer is good only as long as
        // the layer lives.
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        pump = std::make_shared<LayerModalPump>(*layer, fonts);
    }
    // Queues an event for the window that shows now. Call it from a tick: outside a show the pump
    // has no window to address.
    void Raw(window::RawEvent::Type type, std::string text = {}) {
        window::RawEvent e;
        e.type = type;
        e.topLevel = pump->Window();
        e.text = std::move(text);
        backend->Queue(std::move(e));
    }
    // Box places count from the window's corner, mouse events from the screen's. With the window
    // at (100, 50), the check box at {22, 134, 20, 20} has its middle at (100 + 22 + 10, 50 + 134
    // + 10) = (132, 194).
    gfx2d::Point OnScreen(const BoxRect& r) {
        const gfx2d::Rect w = layer->ScreenRect(pump->Window());
        return {w.left + r.left + r.width / 2, w.top + r.top + r.height / 2};
    }
};

TEST_F(BoxWindowTest, TheCallbackTicksAtItsIntervalWhileTheMessageBoxShows) {
    ZkMessagebox2 box(pump, pump->Measurer());
    box.InitSkinMessagebox("skin");
    box.Set_ModalTimer_CallBackObject(&host);
    window::WindowId shown = window::kNoWindow;
    host.onTick = [&](int n) {
        // The id is taken during the show because the pump forgets it afterwards, and the checks
        // below need it to ask whether that window is gone.
        if (n == 1) shown = pump->Window();
        if (n == 4) backend->KeyPress(13);
    };
    const uint32_t start = clock.NowMs();
    EXPECT_EQ(box.ShowSkinMessagebox("Question", "Go on?", "Yes", "No"), 1);
    EXPECT_EQ(host.ticks, 4);
    // Four ticks at 25 ms take 100 ms, and a fifth would be due at 125, so the bounds catch both
    // an early tick and a late end.
    EXPECT_GE(clock.NowMs() - start, 100u);
    EXPECT_LT(clock.NowMs() - start, 125u);
    ASSERT_NE(shown, window::kNoWindow);
    EXPECT_FALSE(layer->Exists(shown)) << "the show destroys its window";
    EXPECT_EQ(pump->Window(), window::kNoWindow);
}

// A picture whose corners (6 x 6) are one colour and whose middle another:
// drawn in nine slices, the corners keep their size however large the place.
void WriteSliced(const std::filesystem::path& file, uint32_t corner, uint32_t middle) {
    kv::test::WriteBmp(file, 18, 18, [=](int32_t x, int32_t y) {
        // Both coordinates must lie in an outer third: (0, 0) and (17, 17) are corner, but (8, 0)
        // on the top edge is middle.
        const bool inCorner = (x < 6 || x >= 12) && (y < 6 || y >= 12);
        return inCorner ? corner : middle;
    });
}

// Runs the same box over a folder with the pictures and over one that does not exist, where flat
// colours take their place. The flat button has an edge colour of its own but looks the same with
// the pointer on it.
TEST_F(BoxWindowTest, TheSkinPathsPicturesDrawTheFaceAndTheButtonsInNineSlices) {
    kv::test::TempFolder tmp{"kv-box-pictures"};
    WriteSliced(tmp.Path() / "face.bmp", 0x102030, 0x405060);
    WriteSliced(tmp.Path() / "button.bmp", 0x708090, 0xA0B0C0);
    WriteSliced(tmp.Path() / "button_pointed.bmp", 0xC01020, 0xD0E0F0);
    struct Case {
        std::string folder;
        gfx2d::Color faceCorner, faceMiddle, buttonCorner, buttonMiddle, pointedMiddle;
    };
    const gfx2d::Color flatFace = 0xFF3A3D42, flatEdge = 0xFF1E2023, flatButton = 0xFF55595F;
    const Case cases[] = {
        {tmp.Path().string(), 0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0},
        {(tmp.Path() / "missing").string(), flatFace, flatFace, flatEdge, flatButton, flatButton},
    };
    for (const Case& c : cases) {
        ZkMessagebox2 box(pump, pump->Measurer());
        box.InitSkinMessagebox(c.folder);
        box.Set_ModalTimer_CallBackObject(&host);
        // The script below goes by tick number, so each case has to start again from 0.
        host.ticks = 0;
        std::vector<gfx2d::Color> seen;
        host.onTick = [&](int n) {
            const BoxRect& b = box.Layout().row.buttons[0].place;
            const gfx2d::SurfaceView s = layer->GetSurface(pump->Window());
            // Tick 2 reads the resting box and then moves the pointer; tick 4 reads the button
            // again, which leaves a tick between for the move to arrive and the button to be
            // redrawn. The spot 3 pixels above the button's lower edge lies in the bottom slice,
            // halfway between the corners, so it shows the middle's colour. Key 27 then closes the
            // box with answer 0.
            if (n == 2) {
                seen = {s.GetPixel(0, 0), s.GetPixel(s.width / 2, 2), s.GetPixel(b.left, b.top),
                        s.GetPixel(b.left + b.width / 2, b.top + b.height - 3)};
                backend->MouseMove(OnScreen(b));
            }
            if (n == 4) {
                seen.push_back(s.GetPixel(b.left + b.width / 2, b.top + b.height - 3));
                backend->KeyPress(27);
            }
        };
        EXPECT_EQ(box.ShowSkinMessagebox("Q", "Text", "Yes", "No"), 0);
        // Four colours from tick 2 and one from tick 4; stopping here on any other number keeps
        // the indexing below in range.
        ASSERT_EQ(seen.size(), 5u) << c.folder;
        EXPECT_EQ(seen[0], c.faceCorner) << c.folder;
        EXPECT_EQ(seen[1], c.faceMiddle) << c.folder << ": the top edge is the middle's colour, stretched";
        EXPECT_EQ(seen[2], c.buttonCorner) << c.folder;
        EXPECT_EQ(seen[3], c.buttonMiddle) << c.folder;
        EXPECT_EQ(seen[4], c.pointedMiddle) << c.folder << ": the button under the pointer";
    }
}

TEST_F(BoxWindowTest, ClicksTheCheckBoxAndAButton) {
    ZkMessagebox2 box(pump, pump->Measurer());
    box.InitSkinMessagebox("skin");
    box.Set_ModalTimer_CallBackObject(&host);
    host.onTick = [&](int n) {
        const MessageBoxLayout& l = box.Layout();
        // The check box gets a press and a release on separate ticks. Button two answers on the
        // press alone, as no release is queued for it, and the box's state comes back through the
        // last argument.
        if (n == 1) backend->MouseDown(OnScreen(l.checkBox), window::kButtonLeft);
        if (n == 2) backend->MouseUp(OnScreen(l.checkBox), window::kButtonLeft);
        if (n == 3) backend->MouseDown(OnScreen(l.row.buttons[1].place), window::kButtonLeft);
    };
    bool again = false;
    EXPECT_EQ(box.ShowSkinMessagebox("Q", "Text", "Yes", "No", "", "Ask again", &again), 2);
    EXPECT_TRUE(again);
}

TEST_F(BoxWindowTest, TypedTextsComeBackWithEnterAndTheCloseBoxAnswersZero) {
    ZkInputBox2 box(pump, pump->Measurer());
    box.InitSkinInputbox("skin");
    box.Set_ModalTimer_CallBackObject(&host);
    host.onTick = [&](int n) {
        // No field is clicked first: typed text goes to the first field when the box opens, and
        // the second comes back as it was passed. Enter answers 2 in this box, where the message
        // box above answers 1.
        if (n == 1) Raw(window::RawEvent::Type::TextInput, "abc");
        if (n == 2) backend->KeyPress(13);
    };
    std::string t1, t2 = "kept";
    EXPECT_EQ(box.ShowSkinInputbox("T", "L1", "L2", "L3", "L4", t1, t2, "OK", "Cancel"), 2);
    EXPECT_EQ(t1, "abc");
    EXPECT_EQ(t2, "kept");

    box.InitSkinInputbox("skin");
    // Without this the count would go on from the first show, tick 1 would not come again, and the
    // close request would not be sent.
    host.ticks = 0;
    host.onTick = [&](int n) {
        if (n == 1) Raw(window::RawEvent::Type::CloseRequest);
    };
    t1 = "as passed";
    EXPECT_EQ(box.ShowSkinInputbox("T", "L1", "L2", "L3", "L4", t1, t2, "OK", "Cancel"), 0);
    EXPECT_EQ(t1, "as passed");
}

TEST_F(BoxWindowTest, APickedFieldAndEnter) {
    ZkColorPicker2 picker(pump);
    picker.InitSkinColorpicker("skin", "Colours", "Cancel", "OK", 16, 8);
    // Fields are numbered from 1 here but from 0 in the layout, so the click on fields[4] below is
    // answered as 5. The press only marks the field; Enter ends the show.
    for (int32_t f = 1; f <= 16; ++f) picker.InitColor(f, std::to_string(f * 1000));
    picker.Set_ModalTimer_CallBackObject(&host);
    host.onTick = [&](int n) {
        if (n == 1) {
            EXPECT_EQ(layer->GetRect(pump->Window()).Width(), 445);
            backend->MouseDown(OnScreen(picker.Layout().fields[4]), window::kButtonLeft);
        }
        if (n == 2) backend->KeyPress(13);
    };
    EXPECT_EQ(picker.ShowSkinColorpicker(), 5);
}

}  // namespace
}  // namespace kv::skin
