// The modal boxes on a real desktop: SDL2 windows under openbox on a private
// X server, driven by XTest from inside the box's nested pump (the host's
// callback ticks run each step once the screen shows what it waits for).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/window/SdlBackend.h"
#include "skin/dialogs/BoxPictures.h"
#include "skin/dialogs/BoxWindow.h"
#include "skin/dialogs/ZkColorPicker2.h"
#include "skin/dialogs/ZkInputBox2.h"
#include "skin/dialogs/ZkMessagebox2.h"
#include "skin/engine/ZkCommunicationObject.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace kv::skin {
namespace {

using kv::test::XDesktop;

constexpr uint32_t kBoxFace = 0x3A3D42;
// A box whose steps never come true is closed after this many ticks, so a
// failing test ends; a passing one needs a handful.
constexpr int kGiveUpTicks = 8000;

// Runs the next step on each tick until it says it is done.
class StepHost final : public ZkCommunicationObject {
public:
    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    int ticks = 0;
    std::function<void()> giveUp;
    void TimerCallbackEvent() override {
        ++ticks;
        if (next < steps.size() && steps[next]()) ++next;
        if (ticks > kGiveUpTicks && giveUp) giveUp();
    }
};

struct ModalBoxesDesktop : ::testing::Test {
    std::unique_ptr<XDesktop> x;
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    std::shared_ptr<LayerModalPump> pump;
    StepHost host;

    void SetUp() override {
        if (__lsan_disable) __lsan_disable();
        x = std::make_unique<XDesktop>();
        if (!x->Running()) GTEST_SKIP() << x->Why();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
        pump = std::make_shared<LayerModalPump>(*layer, fonts);
        host.giveUp = [this] {
            if (pump->Window() != window::kNoWindow) layer->Destroy(pump->Window());
        };
    }
    gfx2d::Point OnScreen(const BoxRect& r) {
        const gfx2d::Rect w = layer->ScreenRect(pump->Window());
        return {w.left + r.left + r.width / 2, w.top + r.top + r.height / 2};
    }
    // The box's face shows on the screen (a step to wait for); the screen is
    // kept once as the test's picture.
    std::function<bool()> BoxDrawn(const std::string& picture, uint32_t face = kBoxFace) {
        return [this, picture, face] {
            if (pump->Window() == window::kNoWindow) return false;
            const gfx2d::Rect w = layer->ScreenRect(pump->Window());
            if (x->GetPixel(w.left + 3, w.top + 3) != face) return false;
#ifdef KV_ARTEFACTS_DIR
            x->SaveScreen(std::string(KV_ARTEFACTS_DIR) + "/" + picture + ".ppm");
#endif
            return true;
        };
    }
    std::function<bool()> Do(std::function<void()> act) {
        return [act] { return act(), true; };
    }
};

// The message box in the gallery skin's box pictures.
TEST_F(ModalBoxesDesktop, TheCheckBoxAndButtonTwoAnswerTwoAndTrue) {
    const std::string pictures = std::string(KV_GALLERY_DIR) + "/pics/modalboxes";
    const BoxPictures look = BoxPictures::Load(pictures);
    ASSERT_TRUE(look.face && look.button && look.check && look.checkTicked) << pictures;
    ZkMessagebox2 box(pump, pump->Measurer());
    box.InitSkinMessagebox(pictures);
    box.Set_ModalTimer_CallBackObject(&host);
    host.steps = {BoxDrawn("messagebox", look.face->View().GetPixel(3, 3) & 0xFFFFFF), Do([&] {
                      const gfx2d::Point c = OnScreen(box.Layout().checkBox);
                      x->Click(c.x, c.y);
                  }),
                  [&] { return box.CheckStatus(); }, Do([&] {
                      const gfx2d::Point b = OnScreen(box.Layout().row.buttons[1].place);
                      x->Click(b.x, b.y);
                  })};
    bool again = false;
    EXPECT_EQ(box.ShowSkinMessagebox("Question", "Save the song?", "Yes", "No", "", "Ask again", &again), 2);
    EXPECT_TRUE(again);
    EXPECT_LT(host.ticks, kGiveUpTicks);
}

TEST_F(ModalBoxesDesktop, TwoTypedTextsAndEnterComeBack) {
    ZkInputBox2 box(pump, pump->Measurer());
    box.InitSkinInputbox("skin");
    box.Set_ModalTimer_CallBackObject(&host);
    auto field = [&](size_t i) { return pump->Session() ? pump->Session()->fields.at(i) : std::string(); };
    // Each click is read by the layer, and the focus has moved, before the
    // typing starts: on a busy machine keys sent at once would reach the
    // field that had the focus.
    uint64_t mark = 0;
    auto clickField = [&](size_t i) {
        return Do([&, i] {
            const gfx2d::Point f = OnScreen(pump->Session()->paint.fieldPlaces[i]);
            mark = layer->EventsDispatched();
            x->Click(f.x, f.y);
        });
    };
    auto clickRead = [&] { return layer->EventsDispatched() > mark + 1; };
    host.steps = {BoxDrawn("inputbox"),
                  clickField(0),
                  clickRead,
                  Do([&] { x->TypeText(U"Kick"); }),
                  [&] { return field(0) == "Kick"; },
                  clickField(1),
                  clickRead,
                  Do([&] { x->TypeText(U"Snare"); }),
                  [&] { return field(1) == "Snare"; },
                  Do([&] { x->GetKey("Return"); })};
    std::string t1, t2;
    EXPECT_EQ(box.ShowSkinInputbox("Names", "Two names", "", "First", "Second", t1, t2, "OK", "Cancel"), 2);
    EXPECT_EQ(t1, "Kick");
    EXPECT_EQ(t2, "Snare");
}

TEST_F(ModalBoxesDesktop, FieldFiveAndEnterGiveFive) {
    ZkColorPicker2 picker(pump);
    picker.InitSkinColorpicker("skin", "Colours", "Cancel", "OK", 16, 8);
    for (int32_t f = 1; f <= 16; ++f) picker.InitColor(f, std::to_string(f * 0x0F0F0F % 0xFFFFFF));
    picker.Set_ModalTimer_CallBackObject(&host);
    host.steps = {BoxDrawn("colorpicker"), Do([&] {
                      const gfx2d::Point f = OnScreen(picker.Layout().fields[4]);
                      x->Click(f.x, f.y);
                  }),
                  [&] { return picker.MarkedField() == 5; }, Do([&] { x->GetKey("Return"); })};
    EXPECT_EQ(picker.ShowSkinColorpicker(), 5);
}

TEST_F(ModalBoxesDesktop, TheWindowManagersCloseAnswersZero) {
    ZkMessagebox2 box(pump, pump->Measurer());
    box.InitSkinMessagebox("skin");
    box.Set_ModalTimer_CallBackObject(&host);
    host.steps = {BoxDrawn("messagebox-close"), [&] { return x->ActiveWindow() != 0; }, Do([&] {
                      // openbox closes the active window on Alt+F4, as its close button does.
                      x->KeyDown("Alt_L");
                      x->GetKey("F4");
                      x->KeyUp("Alt_L");
                  })};
    EXPECT_EQ(box.ShowSkinMessagebox("Question", "Close me", "Yes", "No"), 0);
    EXPECT_LT(host.ticks, kGiveUpTicks);
}

}  // namespace
}  // namespace kv::skin
