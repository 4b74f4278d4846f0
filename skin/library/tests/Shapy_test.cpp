// The overlay window over a button: its presses reach the engine as presses
// on the button at scene coordinates, its keys the engine's key routing, its
// drops the button's own drop command; unloaded, it hands on nothing.
#include "skin/elements/Shapy.h"

#include <gtest/gtest.h>

#include "skin/engine/tests/RunTimeFixture.h"

namespace kv::skin::test {
namespace {

using window::kButtonLeft;

struct KeyHost : HostLog {
    void KeyDownEvent(int32_t key, int32_t) override { log->Add("host:KeyDown " + std::to_string(key)); }
    void KeyUpEvent(int32_t key, int32_t) override { log->Add("host:KeyUp " + std::to_string(key)); }
};

TEST_F(RunTimeTest, AnOverlayWindowHandsPressesKeysAndDropsToItsButton) {
    RecordingElement& button = build->Element(main, "MA_PLAY", "BUTTON", gfx2d::Rect::FromSize(40, 30, 80, 20));
    button.declaresItsme = true;
    Shapy overlay(*layer, engine->SceneWindows[size_t(main)]->hwnd());
    overlay.Create(&button, engine->InterfaceObject(), button.index);
    // Over the button's rectangle of its scene window (at 100, 100 on the screen).
    EXPECT_EQ(layer->ScreenRect(overlay.Hwnd()), gfx2d::Rect::FromSize(140, 130, 80, 20));
    EXPECT_TRUE(layer->IsVisible(overlay.Hwnd()));
    EXPECT_EQ(layer->WindowAt({150, 135}), overlay.Hwnd());

    backend->MouseDown({150, 135}, kButtonLeft);
    backend->MouseUp({150, 135}, kButtonLeft);
    layer->Pump();
    EXPECT_TRUE(log.Has("MA_PLAY:Down 50,35 itsme")) << ::testing::PrintToString(log.lines);

    KeyHost keys;
    keys.log = &log;
    engine->SetComObject(&keys);
    layer->SetFocus(overlay.Hwnd());
    backend->KeyPress(65);
    backend->KeyRelease(65);
    layer->Pump();
    EXPECT_TRUE(log.Has("host:KeyDown 65") && log.Has("host:KeyUp 65")) << ::testing::PrintToString(log.lines);

    backend->Drop({150, 135}, {"/tmp/loop.wav"});
    layer->Pump();
    EXPECT_TRUE(log.Has("MA_PLAY:Befehl OLEDragDrop"));

    overlay.UnloadAll();
    const size_t before = log.lines.size();
    backend->MouseDown({150, 135}, kButtonLeft);
    backend->Drop({150, 135}, {"/tmp/loop.wav"});
    layer->Pump();
    EXPECT_EQ(log.lines.size(), before) << ::testing::PrintToString(log.lines);
    engine->SetComObject(&host);
}

}  // namespace
}  // namespace kv::skin::test
