// Focus, keys, multiple clicks, popups, stacking hints, cursors and shape
// clipping of the window layer, through the headless backend's input.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "platform/window/tests/HeadlessLayer.h"

using namespace kv::window;
using kv::gfx2d::Mask1;
namespace gfx2d = kv::gfx2d;

namespace {

struct Log : WindowHandler {
    std::string name;
    std::vector<std::string>* out;
    Log(std::string n, std::vector<std::string>* o) : name(std::move(n)), out(o) {}
    void OnMouseDown(const MouseEvent& e) override {
        out->push_back(name + " down" + std::to_string(e.button) + " x" + std::to_string(e.clicks));
    }
    void OnMouseUp(const MouseEvent& e) override {
        out->push_back(name + " up" + std::to_string(e.button) + " x" + std::to_string(e.clicks));
    }
    void OnKeyDown(const KeyEvent& e) override {
        out->push_back(name + " key " + std::to_string(e.keyCode) + " char " + std::to_string(e.character));
    }
    void OnPopupClosed() override { out->push_back(name + " popup closed"); }
};

struct LayerInput : kv::window::test::HeadlessLayer {
    std::vector<std::string> events;
    WindowId Make(WindowId parent, Rect r, const char* name) {
        const WindowId id = layer->Create(parent, r, name);
        layer->Show(id, true);
        return id;
    }
};

}  // namespace

TEST_F(LayerInput, AClickGivesTheFocusToTheNearestWindowThatTakesItAndKeysFollow) {
    // top (takes focus) > scene A (takes focus) > box (does not); scene B takes it.
    const WindowId top = Make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "top");
    const WindowId a = Make(top, Rect::FromSize(10, 10, 100, 100), "a");
    const WindowId box = Make(a, Rect::FromSize(10, 10, 20, 20), "box");
    const WindowId b = Make(top, Rect::FromSize(200, 10, 100, 100), "b");
    Log lt("top", &events), la("a", &events), lbox("box", &events), lb("b", &events);
    layer->SetHandler(top, &lt);
    layer->SetHandler(a, &la);
    layer->SetHandler(box, &lbox);
    layer->SetHandler(b, &lb);
    for (WindowId w : {top, a, b}) layer->SetFocusOnClick(w, true);
    const struct {
        Point at;
        WindowId focus;
        const char* keyTo;
    } cases[] = {
        {{50, 50}, a, "a"},        // into scene A
        {{25, 25}, a, "a"},        // into the box: its scene takes the focus
        {{250, 50}, b, "b"},       // into scene B
        {{150, 200}, top, "top"},  // the top-level window itself
    };
    for (const auto& c : cases) {
        Click(c.at);
        EXPECT_EQ(layer->Focus(), c.focus) << c.keyTo;
        events.clear();
        backend->KeyPress(vk::kLetterA, 'a');
        layer->Pump();
        ASSERT_EQ(events.size(), 1u) << c.keyTo;
        EXPECT_EQ(events[0], std::string(c.keyTo) + " key 65 char 97");
        backend->KeyRelease(vk::kLetterA);
        layer->Pump();
    }
    // A window destroyed with the focus leaves keys to its top-level window.
    Click({250, 50});
    layer->Destroy(b);
    events.clear();
    backend->KeyPress(vk::kReturn, '\r');
    layer->Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"top key 13 char 13"}));
}

TEST_F(LayerInput, PressesInQuickSuccessionAtOnePlaceCountAsMultipleClicks) {
    const WindowId top = Make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "top");
    const WindowId other = Make(top, Rect::FromSize(300, 0, 100, 100), "other");
    Log lt("top", &events), lo("other", &events);
    layer->SetHandler(top, &lt);
    layer->SetHandler(other, &lo);
    const struct {
        const char* what;
        uint32_t waitMs;
        Point at;
        int32_t button;
        const char* expect;
    } cases[] = {
        {"first press", 0, {50, 50}, kButtonLeft, "top down1 x1"},
        {"again at once", 100, {50, 50}, kButtonLeft, "top down1 x2"},
        {"a third, 2 px off", 500, {52, 48}, kButtonLeft, "top down1 x3"},
        {"too late", 501, {52, 48}, kButtonLeft, "top down1 x1"},
        {"too far", 10, {55, 48}, kButtonLeft, "top down1 x1"},
        {"other button", 10, {55, 48}, kButtonRight, "top down2 x1"},
        {"other window", 10, {310, 10}, kButtonRight, "other down2 x1"},
    };
    for (const auto& c : cases) {
        clock.Advance(c.waitMs);
        events.clear();
        backend->MouseDown(c.at, c.button);
        backend->MouseUp(c.at, c.button);
        layer->Pump();
        ASSERT_EQ(events.size(), 2u) << c.what;
        EXPECT_EQ(events[0], c.expect) << c.what;
        // The release carries the count of its press.
        EXPECT_EQ(events[1].substr(events[1].size() - 2), events[0].substr(events[0].size() - 2)) << c.what;
    }
}

TEST_F(LayerInput, ChildrenAreCutByTheirParentsShapesWhenDrawn) {
    const WindowId top = Make(kNoWindow, Rect::FromSize(0, 0, 100, 100), "top");
    const WindowId parent = Make(top, Rect::FromSize(0, 0, 100, 100), "parent");
    const WindowId child = Make(parent, Rect::FromSize(0, 0, 100, 100), "child");
    const WindowId grandchild = Make(child, Rect::FromSize(40, 0, 60, 100), "grandchild");
    // The parent covers the left half only.
    Mask1 half(100, 100);
    for (int32_t y = 0; y < 100; ++y) half.SetSpan(y, 0, 50);
    layer->SetShape(parent, half);
    auto paint = [&](WindowId w, uint32_t colour) {
        const auto s = layer->GetSurface(w);
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) s.SetPixel(x, y, colour);
        layer->Invalidate(w);
    };
    paint(top, 0xFF000000);
    paint(parent, 0xFFFF0000);
    paint(child, 0xFF00FF00);
    paint(grandchild, 0xFF0000FF);
    layer->Render();
    const auto& f = backend->GetFrame(top).View();
    EXPECT_EQ(f.GetPixel(10, 50), 0xFF00FF00u);  // the child inside the parent's shape
    EXPECT_EQ(f.GetPixel(45, 50), 0xFF0000FFu);  // the grandchild inside it too
    EXPECT_EQ(f.GetPixel(60, 50), 0xFF000000u);  // cut away: the top-level window shows
    EXPECT_EQ(f.GetPixel(95, 5), 0xFF000000u);
    // Hits agree with the picture.
    EXPECT_EQ(layer->WindowAt(Point{45, 50}), grandchild);
    EXPECT_EQ(layer->WindowAt(Point{60, 50}), top);
    // Moving the child moves it under the parent's shape: drawn anew.
    layer->SetRect(child, Rect::FromSize(-30, 0, 100, 100));
    layer->Render();
    EXPECT_EQ(backend->GetFrame(top).View().GetPixel(15, 50), 0xFF0000FFu);  // grandchild now at 10..70
    EXPECT_EQ(backend->GetFrame(top).View().GetPixel(55, 50), 0xFF000000u);
    // The parent's shape cleared: all of the child shows again.
    layer->ClearShape(parent);
    layer->Render();
    EXPECT_EQ(backend->GetFrame(top).View().GetPixel(60, 50), 0xFF0000FFu);
    EXPECT_EQ(backend->GetFrame(top).View().GetPixel(75, 50), 0xFFFF0000u);
}

TEST_F(LayerInput, PopupsCloseWhenTheProgramLosesTheFocusOnly) {
    const WindowId main = Make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "main");
    const WindowId other = Make(kNoWindow, Rect::FromSize(500, 0, 100, 100), "other");
    const WindowId popup = layer->Create(kNoWindow, Rect::FromSize(50, 50, 80, 120), "popup");
    layer->SetKind(popup, WindowKind::Popup);
    layer->Show(popup, true);
    Log lp("popup", &events);
    layer->SetHandler(popup, &lp);
    EXPECT_EQ(backend->Natives().at(popup).kind, WindowKind::Popup);
    auto focusEvent = [&](WindowId w, bool active) {
        RawEvent e;
        e.type = active ? RawEvent::Type::Activate : RawEvent::Type::Deactivate;
        e.topLevel = w;
        backend->Queue(e);
    };
    focusEvent(main, true);
    layer->Pump();
    // The focus moves from one window of the program to another, the two
    // halves arriving apart: the popup stays.
    focusEvent(main, false);
    layer->Pump();
    clock.Advance(50);
    focusEvent(other, true);
    layer->Pump();
    clock.Advance(500);
    layer->Pump();
    EXPECT_TRUE(layer->IsVisible(popup));
    EXPECT_TRUE(events.empty());
    // Setting the focus never activates a popup's real window.
    backend->ClearLog();
    layer->SetFocus(popup);
    EXPECT_TRUE(backend->Log().empty());
    // The program loses the focus: the popup closes once, a moment later.
    focusEvent(other, false);
    layer->Pump();
    EXPECT_TRUE(layer->IsVisible(popup));
    clock.Advance(WindowLayer::kPopupCloseDelayMs);
    layer->Pump();
    EXPECT_FALSE(layer->IsVisible(popup));
    EXPECT_FALSE(backend->Natives().at(popup).shown);
    clock.Advance(1000);
    layer->Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"popup popup closed"}));
}

TEST_F(LayerInput, StackingGoesToTheWindowSystemWithoutActivation) {
    const WindowId main = Make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "main");
    const WindowId tool = layer->Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "tool");
    // The owner is named while the tool has no real window yet; it gets it when shown.
    layer->SetOwner(tool, main);
    layer->SetAlwaysOnTop(tool, true);
    layer->Show(tool, true);
    EXPECT_EQ(backend->Natives().at(tool).owner, main);
    EXPECT_TRUE(backend->Natives().at(tool).onTop);
    backend->ClearLog();
    layer->Raise(main);
    layer->Lower(tool);
    layer->Raise(tool);
    EXPECT_EQ(backend->Log(),
              (std::vector<std::string>{"raise " + std::to_string(main), "lower " + std::to_string(tool),
                                        "raise " + std::to_string(tool)}));
    EXPECT_EQ(backend->Stacking(), (std::vector<WindowId>{main, tool}));
    // An owner shown after its window is handed over when it gets its real window.
    const WindowId owner2 = layer->Create(kNoWindow, Rect::FromSize(0, 0, 10, 10), "owner2");
    const WindowId owned = Make(kNoWindow, Rect::FromSize(0, 0, 10, 10), "owned");
    layer->SetOwner(owned, owner2);
    EXPECT_EQ(backend->Natives().at(owned).owner, kNoWindow);
    layer->Show(owner2, true);
    EXPECT_EQ(backend->Natives().at(owned).owner, owner2);
    layer->Destroy(owner2);
    EXPECT_EQ(layer->GetOwner(owned), kNoWindow);
}

TEST_F(LayerInput, ColourCursorPicturesReachTheBackend) {
    kv::gfx2d::Surface pic(32, 32, kv::gfx2d::PixelFormat::Bgra32);
    pic.View().SetPixel(6, 0, 0xFF000000);
    layer->SetCursorPicture(pic.View(), Point{6, 0});
    ASSERT_EQ(backend->CursorPicture().Width(), 32);
    EXPECT_EQ(backend->CursorPicture().View().GetPixel(6, 0), 0xFF000000u);
    EXPECT_EQ(backend->CursorHotSpot(), (Point{6, 0}));
}

TEST(SdlKeys, KeysTranslateToCodesAndWindows1252Characters) {
    const struct {
        uint32_t unicode;
        int32_t cp1252;
    } chars[] = {{'a', 'a'}, {0xE4, 0xE4}, {0x20AC, 0x80}, {0x0161, 0x9A}, {0x0178, 0x9F}, {0x0100, 0}, {0x81, 0}};
    for (const auto& c : chars) EXPECT_EQ(SdlBackend::Cp1252FromUnicode(c.unicode), c.cp1252) << c.unicode;
    const struct {
        int32_t sdlKey;
        int32_t code;
    } keys[] = {{'a', vk::kLetterA},
                {'7', vk::kDigit0 + 7},
                {0xE4 /* a umlaut */, 0xC4},
                {0xFC, 0xDC},
                {0x0161, 0x8A},
                {0x0100, 0},
                {0x40000039 /* caps lock */, vk::kCapital}};
    for (const auto& k : keys) EXPECT_EQ(SdlBackend::KeyCodeFromSdl(k.sdlKey), k.code) << k.sdlKey;
}

TEST_F(LayerInput, AChildsCutShapeIsItsOwnShapeAndItsParentsBitForBit) {
    const WindowId top = Make(kNoWindow, Rect::FromSize(0, 0, 200, 200), "top");
    const WindowId parent = Make(top, Rect::FromSize(10, 10, 150, 120), "parent");
    const WindowId child = Make(parent, Rect::FromSize(0, 0, 70, 45), "child");
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    Mask1 pm(150, 120), cm(70, 45);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 150; ++x)
            if (next() >> 16 & 1) pm.Set(x, y);
    for (int32_t y = 0; y < 45; ++y)
        for (int32_t x = 0; x < 70; ++x)
            if (next() >> 16 & 3) cm.Set(x, y);
    layer->SetShape(parent, pm);
    // Offsets on and off word boundaries, partly outside the parent on every side.
    const Point places[] = {{0, 0}, {1, 3}, {31, 5}, {32, 0}, {33, 7}, {-5, -4}, {-33, 10}, {100, 90}, {140, 110}};
    for (bool ownShape : {false, true}) {
        if (ownShape) layer->SetShape(child, cm);
        for (const Point p : places) {
            layer->SetRect(child, Rect::FromSize(p.x, p.y, 70, 45));
            const Composition c = layer->GetComposition(top);
            const CompositionItem* item = nullptr;
            for (const auto& i : c.items)
                if (i.id == child) item = &i;
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->shape, nullptr);
            int32_t wrong = 0;
            for (int32_t y = 0; y < 45; ++y)
                for (int32_t x = 0; x < 70; ++x) {
                    const bool expect = (!ownShape || cm.Test(x, y)) && pm.Test(x + p.x, y + p.y);
                    if (item->shape->Test(x, y) != expect) ++wrong;
                }
            EXPECT_EQ(wrong, 0) << p.x << "," << p.y << " own " << ownShape;
        }
    }
}

TEST_F(LayerInput, AShownPopupHoldingTheFocusTakesTheKeysOfEveryWindow) {
    const WindowId main = Make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "main");
    const WindowId popup = layer->Create(kNoWindow, Rect::FromSize(50, 50, 80, 120), "popup");
    layer->SetKind(popup, WindowKind::Popup);
    Log lm("main", &events), lp("popup", &events);
    layer->SetHandler(main, &lm);
    layer->SetHandler(popup, &lp);
    auto keyToMain = [&] {
        // The window system gives the keyboard to the program's normal window.
        RawEvent e;
        e.type = RawEvent::Type::KeyDown;
        e.topLevel = main;
        e.keyCode = vk::kEscape;
        backend->Queue(e);
        layer->Pump();
    };
    const struct {
        bool shown;
        WindowId focus;
        const char* expected;
    } cases[] = {
        {true, popup, "popup key 27 char 0"},
        {false, popup, "main key 27 char 0"},  // a hidden popup takes nothing
        {true, main, "main key 27 char 0"},    // nor one without the focus
    };
    for (const auto& c : cases) {
        layer->Show(popup, c.shown);
        layer->SetFocus(c.focus);
        events.clear();
        keyToMain();
        EXPECT_EQ(events, std::vector<std::string>{c.expected}) << c.expected;
    }
}

namespace {

// Tells which window gained or lost the layer's focus and took a key.
struct FocusLog : WindowHandler {
    std::string name;
    std::vector<std::string>* out;
    FocusLog(std::string n, std::vector<std::string>* o) : name(std::move(n)), out(o) {}
    void OnFocusChange(bool gained) override { out->push_back(name + (gained ? " gained" : " lost")); }
    void OnKeyDown(const KeyEvent&) override { out->push_back(name + " key"); }
};

}  // namespace

// The window manager makes a window of the program the active one with no
// click in the program (a task switcher, a pager): the keys go to the window
// in it that had the focus last, and the window they were left in hears it
// lost them.
TEST_F(LayerInput, ActivationHandsTheKeysToTheWindowThatHadThemLastInTheActivatedWindow) {
    const WindowId main = Make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "main");
    const WindowId field = Make(main, Rect::FromSize(10, 10, 100, 20), "field");
    const WindowId list = Make(main, Rect::FromSize(10, 40, 100, 100), "list");
    const WindowId other = Make(kNoWindow, Rect::FromSize(500, 0, 200, 200), "other");
    const WindowId box = Make(other, Rect::FromSize(10, 10, 50, 20), "box");
    const WindowId popup = layer->Create(kNoWindow, Rect::FromSize(50, 50, 80, 120), "popup");
    layer->SetKind(popup, WindowKind::Popup);
    std::map<WindowId, std::unique_ptr<FocusLog>> logs;
    for (WindowId w : {main, field, list, other, box, popup}) {
        logs[w] = std::make_unique<FocusLog>(layer->GetName(w), &events);
        layer->SetHandler(w, logs[w].get());
    }
    auto name = [&](WindowId w) { return layer->GetName(w); };
    enum class Last { Stays, Hidden, Destroyed };
    const struct {
        const char* what;
        WindowId last;    // focused in main first
        WindowId leftIn;  // then focused elsewhere (or not at all)
        bool popupShown;
        Last then;
        WindowId expected;
        const char* keysTo;
    } cases[] = {
        {"back to the field from another window", field, box, false, Last::Stays, field, "field"},
        {"back to the list from another window itself", list, other, false, Last::Stays, list, "list"},
        {"focus lost to no window", field, kNoWindow, false, Last::Stays, field, "field"},
        {"already in the activated window: it stays", field, list, false, Last::Stays, list, "list"},
        {"a shown popup keeps the keys", field, popup, true, Last::Stays, popup, "popup"},
        {"a hidden popup does not", list, popup, false, Last::Stays, list, "list"},
        // Nothing to go back to: the window itself takes the keys, as before
        // any click into it.
        {"the last one hidden since", field, box, false, Last::Hidden, kNoWindow, "main"},
        {"the last one destroyed since", field, box, false, Last::Destroyed, kNoWindow, "main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer->Show(field, true);
        layer->Show(popup, c.popupShown);
        layer->SetFocus(c.last);
        layer->SetFocus(c.leftIn);
        if (c.then == Last::Hidden) layer->Show(c.last, false);
        if (c.then == Last::Destroyed) layer->Destroy(c.last);
        layer->Pump();
        events.clear();
        // The user went to another program and comes back by the window manager.
        backend->FocusTopLevel(kNoWindow);
        backend->ActivateByWindowSystem(main);
        layer->Pump();
        EXPECT_EQ(layer->Focus(), c.expected);
        backend->KeyPress(vk::kLetterA, 'a');
        backend->KeyRelease(vk::kLetterA);
        layer->Pump();
        std::vector<std::string> heard;
        if (c.expected != c.leftIn) {
            if (c.leftIn != kNoWindow) heard.push_back(name(c.leftIn) + " lost");
            if (c.expected != kNoWindow) heard.push_back(name(c.expected) + " gained");
        }
        heard.push_back(std::string(c.keysTo) + " key");
        EXPECT_EQ(events, heard);
    }
}

// The window system hands the keyboard to a window the program focused some
// time after it made the window active, and sends keys typed meanwhile to the
// old one: they are the focused window's until an activation says where the
// keyboard is, or the user presses in another window.
TEST_F(LayerInput, KeysTypedBeforeTheKeyboardIsHandedOverGoToTheWindowTheProgramFocused) {
    const WindowId main = Make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "main");
    const WindowId view = Make(kNoWindow, Rect::FromSize(500, 0, 200, 200), "view");
    Log lm("main", &events), lv("view", &events);
    layer->SetHandler(main, &lm);
    layer->SetHandler(view, &lv);
    backend->ActivateByWindowSystem(main);
    layer->Pump();
    const auto keyTo = [&](WindowId top) {
        RawEvent e;
        e.type = RawEvent::Type::KeyDown;
        e.topLevel = top;
        e.keyCode = vk::kEscape;
        backend->Queue(e);
        layer->Pump();
        const std::string got = events.empty() ? "" : events.back();
        events.clear();
        return got;
    };
    EXPECT_EQ(keyTo(main), "main key 27 char 0");
    layer->SetFocus(view);
    EXPECT_EQ(keyTo(main), "view key 27 char 0") << "typed before the hand-over";
    backend->ActivateByWindowSystem(view);
    layer->Pump();
    EXPECT_EQ(keyTo(view), "view key 27 char 0");
    // The user goes back to the main window: its keys are its own.
    backend->ActivateByWindowSystem(main);
    layer->Pump();
    EXPECT_EQ(keyTo(main), "main key 27 char 0");
    // A press in another window says where the user is, activation or not.
    layer->SetFocus(view);
    backend->MouseDown({100, 100}, kButtonLeft);
    backend->MouseUp({100, 100}, kButtonLeft);
    layer->Pump();
    events.clear();
    EXPECT_EQ(keyTo(main), "main key 27 char 0");
    // A window the program focuses and then hides takes no keys.
    layer->SetFocus(view);
    layer->Show(view, false);
    EXPECT_EQ(keyTo(main), "main key 27 char 0");
}

TEST_F(LayerInput, ACoverTakesNoFocusAndStaysWhileTheProgramIsWithoutIt) {
    const WindowId main = Make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "main");
    const WindowId cover = layer->Create(kNoWindow, Rect::FromSize(0, 0, 1024, 768), "cover");
    layer->SetKind(cover, WindowKind::Cover);
    layer->SetAlwaysOnTop(cover, true);
    backend->ClearLog();
    layer->Show(cover, true);
    EXPECT_EQ(backend->Log().front(), "create " + std::to_string(cover) + " 0,0,1024x768 cover");
    EXPECT_EQ(backend->Natives().at(cover).kind, WindowKind::Cover);
    EXPECT_EQ(backend->Stacking().back(), cover);
    // Setting the focus never activates its real window.
    backend->ClearLog();
    layer->SetFocus(cover);
    EXPECT_TRUE(backend->Log().empty());
    RawEvent e;
    e.type = RawEvent::Type::Deactivate;
    e.topLevel = main;
    backend->Queue(e);
    layer->Pump();
    clock.Advance(WindowLayer::kPopupCloseDelayMs + 1000);
    layer->Pump();
    EXPECT_TRUE(layer->IsVisible(cover));
    EXPECT_TRUE(backend->Natives().at(cover).shown);
}

TEST_F(LayerInput, TheScreenPictureIsReadAsACopyOrNotAtAll) {
    gfx2d::Surface out;
    EXPECT_FALSE(layer->ReadScreen(out));
    EXPECT_TRUE(out.empty());
    gfx2d::Surface desktop(3, 2, gfx2d::PixelFormat::Bgr24);
    desktop.View().SetPixel(2, 1, 0xFF123456);
    backend->SetScreenPicture(desktop);
    desktop.View().SetPixel(2, 1, 0xFF000000);
    ASSERT_TRUE(layer->ReadScreen(out));
    EXPECT_EQ(out.Format(), gfx2d::PixelFormat::Bgra32);
    EXPECT_EQ(out.View().GetPixel(2, 1), 0xFF123456u);
    EXPECT_EQ(out.View().GetPixel(0, 0), 0xFF000000u);
    backend->SetScreenPicture(gfx2d::SurfaceView{});
    gfx2d::Surface again;
    EXPECT_FALSE(layer->ReadScreen(again));
}

TEST_F(LayerInput, KeysHeldNowAreTheKeysHeldWhateverHasTheFocus) {
    EXPECT_FALSE(layer->KeyHeldNow(vk::kShift));
    backend->KeyPress(vk::kShift);
    EXPECT_TRUE(layer->KeyHeldNow(vk::kShift));
    backend->KeyRelease(vk::kShift);
    EXPECT_FALSE(layer->KeyHeldNow(vk::kShift));
}
