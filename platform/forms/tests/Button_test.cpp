// The push button and the check box (a button that ticks itself): which
// clicks and keys press them, once, what a disabled one refuses, where the
// keys go on a click, and what their faces show.
#include "platform/forms/Button.h"

#include <set>

#include "platform/forms/CheckBox.h"
#include "platform/forms/tests/FormsFixture.h"
#include "platform/gfx2d/Blit.h"

using namespace kv::forms;
using namespace kv::window;
using kv::forms::test::FormsFixture;

namespace {

constexpr Rect kAt = Rect::FromSize(20, 30, 120, 24);
// The grey expected of a pressed face, of disabled text and of a disabled check box's tick.
constexpr kv::gfx2d::Color kShade = 0xFF808080;

// button owns the control under test, and check points to the same object when it is a check box.
// Make(false) leaves check as it was, so it may be read only after Make(true).
struct ButtonTest : FormsFixture {
    std::unique_ptr<Button> button;
    CheckBox* check = nullptr;
    int clicks = 0;
    std::vector<int32_t> previewed;
    std::vector<bool> focusChanges;

    // Builds a new control in place of any earlier one and hooks the recorders to it. The counters
    // are not reset here, so a test that calls this in a loop clears clicks itself.
    void Make(bool checkBox) {
        if (checkBox) {
            auto made = std::make_unique<CheckBox>(*layer, fonts);
            check = made.get();
            button = std::move(made);
        } else {
            button = std::make_unique<Button>(*layer, fonts);
        }
        button->SetLook(look);
        button->SetText("Play");
        button->Create(top, kAt, "button");
        button->Show(true);
        button->OnClick = [this] { ++clicks; };
        button->OnKeyPreview = [this](const KeyEvent& k) { previewed.push_back(k.keyCode); };
        button->OnFocus = [this](bool gained) { focusChanges.push_back(gained); };
        layer->Pump();
    }
    // Points are in the coordinates of the top window: this one is (50, 36), 30 pixels right of
    // the button's corner and 6 below it.
    Point Inside() const { return {kAt.left + 30, kAt.top + 6}; }
    Point Outside() const { return {kAt.right + 20, kAt.bottom + 20}; }
    // Reads the button's own surface, so (0, 0) is the button's corner and not that of the top
    // window.
    kv::gfx2d::Color Pixel(int32_t x, int32_t y) { return layer->GetSurface(button->Window()).GetPixel(x, y); }
};

enum class Act { Click, PressInLetGoOutside, RightClick, SpaceWithKeys, SpaceLetGoOnly, Enter, Letter };

// One gesture, whether the control is enabled for it, and the number of OnClick calls it must
// cause.
struct Case {
    const char* what;
    Act act;
    bool enabled;
    int clicks;
};

const Case kCases[] = {
    {"a left click", Act::Click, true, 1},
    {"a press let go outside", Act::PressInLetGoOutside, true, 0},
    {"a right click", Act::RightClick, true, 0},
    {"Space while it has the keys", Act::SpaceWithKeys, true, 1},
    {"a Space let go that was pressed elsewhere", Act::SpaceLetGoOnly, true, 0},
    {"Enter (the owner's)", Act::Enter, true, 0},
    {"a letter", Act::Letter, true, 0},
    {"a left click when disabled", Act::Click, false, 0},
    {"Space when disabled", Act::SpaceWithKeys, false, 0},
};

}  // namespace

TEST_F(ButtonTest, ClicksAndKeysPressOnceOrNotAtAll) {
    // Every case runs on a plain button and on a check box, since both must obey the same rules
    // for presses.
    for (const bool checkBox : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(checkBox ? "check box: " : "button: ") + c.what);
            clicks = 0;
            Make(checkBox);
            button->SetEnabled(c.enabled);
            // The mouse cases start without handing over the keys; the keyboard cases need them
            // first, or the key would not reach the control.
            if (c.act != Act::Click && c.act != Act::RightClick && c.act != Act::PressInLetGoOutside)
                layer->SetFocus(button->Window());
            switch (c.act) {
                case Act::Click:
                    Click(Inside());
                    break;
                case Act::PressInLetGoOutside:
                    backend->MouseDown(Inside(), kButtonLeft);
                    layer->Pump();
                    // Checked in the middle of the gesture, to show that the press did start and
                    // that letting go outside is what drops the click.
                    EXPECT_TRUE(button->Pressed());
                    backend->MouseUp(Outside(), kButtonLeft);
                    layer->Pump();
                    break;
                case Act::RightClick:
                    backend->MouseDown(Inside(), kButtonRight);
                    backend->MouseUp(Inside(), kButtonRight);
                    layer->Pump();
                    break;
                case Act::SpaceWithKeys:
                    Key(vk::kSpace, ' ');
                    break;
                case Act::SpaceLetGoOnly:
                    backend->KeyRelease(vk::kSpace);
                    layer->Pump();
                    break;
                case Act::Enter:
                    Key(vk::kReturn);
                    break;
                case Act::Letter:
                    Key(vk::kLetterA, 'a');
                    break;
            }
            EXPECT_EQ(clicks, c.clicks);
            EXPECT_FALSE(button->Pressed());
            if (checkBox) {
                // Each case gets a fresh, unticked box, so it ends ticked exactly when one click
                // was counted.
                EXPECT_EQ(check->Checked(), c.clicks == 1);
            }
        }
    }
}

TEST_F(ButtonTest, EveryKeyPressIsPreviewedFirst) {
    Make(false);
    layer->SetFocus(button->Window());
    for (const int32_t code : {vk::kTab, vk::kReturn, vk::kEscape, vk::kSpace}) Key(code);
    EXPECT_EQ(previewed, (std::vector<int32_t>{vk::kTab, vk::kReturn, vk::kEscape, vk::kSpace}));
    // Of the four keys only Space presses the button; the others are previewed without a click.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TheKeysGoingElsewhereMidPressEndItWithoutAClick) {
    Make(true);
    // A second control to take the keys. It has no recorders, so anything counted comes from the
    // first one.
    auto other = std::make_unique<Button>(*layer, fonts);
    other->Create(top, Rect::FromSize(200, 30, 60, 24), "other");
    other->Show(true);
    layer->SetFocus(button->Window());
    backend->KeyPress(vk::kSpace, ' ');
    layer->Pump();
    EXPECT_TRUE(button->Pressed());
    layer->SetFocus(other->Window());
    // The release now goes to the other button, so the first must have ended its press when it
    // lost the keys.
    backend->KeyRelease(vk::kSpace);
    layer->Pump();
    EXPECT_FALSE(button->Pressed());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(check->Checked());
    // One gain and one loss, which also shows that the early end of the press didn't disturb the
    // focus reports.
    EXPECT_EQ(focusChanges, (std::vector<bool>{true, false}));
}

TEST_F(ButtonTest, AClickTakesTheKeysUnlessTheOwnerSaysNo) {
    for (const bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "takes the keys" : "leaves the keys");
        Make(false);
        button->SetFocusOnClick(takes);
        // Starts each pass with the keys nowhere, so the focus found afterwards can only come from
        // the click.
        layer->SetFocus(kNoWindow);
        clicks = 0;
        Click(Inside());
        EXPECT_EQ(clicks, 1);
        // Without the button the click gives the keys to the window under it.
        EXPECT_EQ(layer->Focus(), takes ? button->Window() : top);
    }
}

TEST_F(ButtonTest, TheFaceShowsPressedKeysAndDisabledText) {
    Make(false);
    // This point lies on the plain face, clear of the text and the focus mark; the one at (5, 3),
    // used further down, lies on a dot of the mark.
    const kv::gfx2d::Color flat = Pixel(5, 5);
    EXPECT_EQ(flat, look.back);
    // A pressed button is shaded while the press lasts.
    backend->MouseDown(Inside(), kButtonLeft);
    layer->Pump();
    EXPECT_EQ(Pixel(5, 5), kShade);
    backend->MouseUp(Inside(), kButtonLeft);
    layer->Pump();
    // The button has the keys by now, so this also shows that the focus mark leaves the rest of
    // the face alone.
    EXPECT_EQ(Pixel(5, 5), flat);
    // The dotted mark shows while it has the keys (the click gave them).
    EXPECT_EQ(Pixel(5, 3), look.fore);
    layer->SetFocus(top);
    EXPECT_EQ(Pixel(5, 3), flat);
    layer->SetFocus(button->Window());
    EXPECT_EQ(Pixel(5, 3), look.fore);
    layer->SetFocus(top);
    EXPECT_EQ(Pixel(5, 3), flat);
    // The owner's face is drawn in place of the flat one.
    button->PaintFace = [](const kv::gfx2d::SurfaceView& s, const Rect& r, bool) {
        kv::gfx2d::Fill(s, r, 0xFF00FF00);
        // True tells the button that the face is done; otherwise it would draw the flat one.
        return true;
    };
    // Assigning the callback paints nothing by itself, so the new face needs a repaint to show.
    button->Repaint();
    EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
    // Disabled text is grey: some pixel of the text changes colour.
    auto textColours = [&] {
        // Collecting every colour on the surface avoids relying on where the font puts its pixels.
        // The keys are with the top window and the face is green, so the text colour can't come
        // from the focus mark or the background.
        std::set<kv::gfx2d::Color> seen;
        const auto s = layer->GetSurface(button->Window());
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) seen.insert(s.GetPixel(x, y));
        return seen;
    };
    EXPECT_TRUE(textColours().count(look.fore));
    button->SetEnabled(false);
    EXPECT_FALSE(textColours().count(look.fore));
    EXPECT_TRUE(textColours().count(kShade));
}

TEST_F(ButtonTest, ACheckBoxShowsItsStateAndSettingItTellsNobody) {
    Make(true);
    // Count the calls, to show that one Repaint asks the owner once for the background and once
    // for the box.
    int backs = 0, boxes = 0;
    check->PaintBack = [&](const kv::gfx2d::SurfaceView& s, const Rect& r) {
        ++backs;
        kv::gfx2d::Fill(s, r, 0xFF102030);
        return true;
    };
    check->PaintBox = [&](const kv::gfx2d::SurfaceView&, const Rect& r) {
        ++boxes;
        EXPECT_EQ(r, Rect::FromSize(0, 1, CheckBox::kBoxSize, CheckBox::kBoxSize));
        return false;  // the flat box
    };
    check->Repaint();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(boxes, 1);
    // The middle of the box for both x and y: the box starts at y = 1, and half its size further
    // is well inside it either way.
    const int32_t mid = 1 + CheckBox::kBoxSize / 2;
    EXPECT_EQ(Pixel(mid, mid), 0xFFFFFFFFu);
    // Near the bottom right corner, away from the box and the text, the owner's background must
    // show.
    EXPECT_EQ(Pixel(kAt.Width() - 2, kAt.Height() - 2), 0xFF102030u);
    check->SetChecked(true);
    EXPECT_EQ(Pixel(mid, mid), look.fore);
    check->SetEnabled(false);
    EXPECT_EQ(Pixel(mid, mid), kShade);
    // Neither SetChecked nor SetEnabled may reach OnClick; only a real press does.
    EXPECT_EQ(clicks, 0);
    // A click ticks and clears it, each time telling the owner.
    check->SetEnabled(true);
    // The box is still ticked from SetChecked, so the first click clears it and the second ticks
    // it again.
    Click(Inside());
    EXPECT_FALSE(check->Checked());
    Click(Inside());
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(clicks, 2);
}
