// Focus, keys, multiple clicks, popups, stacking hints, cursors and shape
// clipping of the window layer, through the headless backend's input.
#include <gtest/gtest.h>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"

using namespace kv::window;
using kv::gfx2d::Mask1;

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

struct LayerInput : ::testing::Test {
    HeadlessBackend* backend = nullptr;
    ManualClock clock{1000};
    std::unique_ptr<WindowLayer> layer;
    std::vector<std::string> events;
    void SetUp() override {
        auto b = std::make_unique<HeadlessBackend>(Size{1024, 768});
        backend = b.get();
        layer = std::make_unique<WindowLayer>(std::move(b), &clock);
    }
    WindowId make(WindowId parent, Rect r, const char* name) {
        const WindowId id = layer->create(parent, r, name);
        layer->show(id, true);
        return id;
    }
    void click(Point p) {
        backend->MouseDown(p, kButtonLeft);
        backend->MouseUp(p, kButtonLeft);
        layer->pump();
    }
};

}  // namespace

TEST_F(LayerInput, AClickGivesTheFocusToTheNearestWindowThatTakesItAndKeysFollow) {
    // top (takes focus) > scene A (takes focus) > box (does not); scene B takes it.
    const WindowId top = make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "top");
    const WindowId a = make(top, Rect::FromSize(10, 10, 100, 100), "a");
    const WindowId box = make(a, Rect::FromSize(10, 10, 20, 20), "box");
    const WindowId b = make(top, Rect::FromSize(200, 10, 100, 100), "b");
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
        click(c.at);
        EXPECT_EQ(layer->focus(), c.focus) << c.keyTo;
        events.clear();
        backend->KeyPress(vk::kLetterA, 'a');
        layer->pump();
        ASSERT_EQ(events.size(), 1u) << c.keyTo;
        EXPECT_EQ(events[0], std::string(c.keyTo) + " key 65 char 97");
        backend->KeyRelease(vk::kLetterA);
        layer->pump();
    }
    // A window destroyed with the focus leaves keys to its top-level window.
    click({250, 50});
    layer->destroy(b);
    events.clear();
    backend->KeyPress(vk::kReturn, '\r');
    layer->pump();
    EXPECT_EQ(events, (std::vector<std::string>{"top key 13 char 13"}));
}

TEST_F(LayerInput, PressesInQuickSuccessionAtOnePlaceCountAsMultipleClicks) {
    const WindowId top = make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "top");
    const WindowId other = make(top, Rect::FromSize(300, 0, 100, 100), "other");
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
        clock.advance(c.waitMs);
        events.clear();
        backend->MouseDown(c.at, c.button);
        backend->MouseUp(c.at, c.button);
        layer->pump();
        ASSERT_EQ(events.size(), 2u) << c.what;
        EXPECT_EQ(events[0], c.expect) << c.what;
        // The release carries the count of its press.
        EXPECT_EQ(events[1].substr(events[1].size() - 2), events[0].substr(events[0].size() - 2)) << c.what;
    }
}

TEST_F(LayerInput, ChildrenAreCutByTheirParentsShapesWhenDrawn) {
    const WindowId top = make(kNoWindow, Rect::FromSize(0, 0, 100, 100), "top");
    const WindowId parent = make(top, Rect::FromSize(0, 0, 100, 100), "parent");
    const WindowId child = make(parent, Rect::FromSize(0, 0, 100, 100), "child");
    const WindowId grandchild = make(child, Rect::FromSize(40, 0, 60, 100), "grandchild");
    // The parent covers the left half only.
    Mask1 half(100, 100);
    for (int32_t y = 0; y < 100; ++y) half.SetSpan(y, 0, 50);
    layer->SetShape(parent, half);
    auto paint = [&](WindowId w, uint32_t colour) {
        const auto s = layer->surface(w);
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) s.SetPixel(x, y, colour);
        layer->invalidate(w);
    };
    paint(top, 0xFF000000);
    paint(parent, 0xFFFF0000);
    paint(child, 0xFF00FF00);
    paint(grandchild, 0xFF0000FF);
    layer->render();
    const auto& f = backend->frame(top).view();
    EXPECT_EQ(f.pixel(10, 50), 0xFF00FF00u);  // the child inside the parent's shape
    EXPECT_EQ(f.pixel(45, 50), 0xFF0000FFu);  // the grandchild inside it too
    EXPECT_EQ(f.pixel(60, 50), 0xFF000000u);  // cut away: the top-level window shows
    EXPECT_EQ(f.pixel(95, 5), 0xFF000000u);
    // Hits agree with the picture.
    EXPECT_EQ(layer->WindowAt(Point{45, 50}), grandchild);
    EXPECT_EQ(layer->WindowAt(Point{60, 50}), top);
    // Moving the child moves it under the parent's shape: drawn anew.
    layer->SetRect(child, Rect::FromSize(-30, 0, 100, 100));
    layer->render();
    EXPECT_EQ(backend->frame(top).view().pixel(15, 50), 0xFF0000FFu);  // grandchild now at 10..70
    EXPECT_EQ(backend->frame(top).view().pixel(55, 50), 0xFF000000u);
    // The parent's shape cleared: all of the child shows again.
    layer->ClearShape(parent);
    layer->render();
    EXPECT_EQ(backend->frame(top).view().pixel(60, 50), 0xFF0000FFu);
    EXPECT_EQ(backend->frame(top).view().pixel(75, 50), 0xFFFF0000u);
}

TEST_F(LayerInput, PopupsCloseWhenTheProgramLosesTheFocusOnly) {
    const WindowId main = make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "main");
    const WindowId other = make(kNoWindow, Rect::FromSize(500, 0, 100, 100), "other");
    const WindowId popup = layer->create(kNoWindow, Rect::FromSize(50, 50, 80, 120), "popup");
    layer->SetKind(popup, WindowKind::Popup);
    layer->show(popup, true);
    Log lp("popup", &events);
    layer->SetHandler(popup, &lp);
    EXPECT_EQ(backend->natives().at(popup).kind, WindowKind::Popup);
    auto focusEvent = [&](WindowId w, bool active) {
        RawEvent e;
        e.type = active ? RawEvent::Type::Activate : RawEvent::Type::Deactivate;
        e.topLevel = w;
        backend->queue(e);
    };
    focusEvent(main, true);
    layer->pump();
    // The focus moves from one window of the program to another, the two
    // halves arriving apart: the popup stays.
    focusEvent(main, false);
    layer->pump();
    clock.advance(50);
    focusEvent(other, true);
    layer->pump();
    clock.advance(500);
    layer->pump();
    EXPECT_TRUE(layer->IsVisible(popup));
    EXPECT_TRUE(events.empty());
    // Setting the focus never activates a popup's real window.
    backend->ClearLog();
    layer->SetFocus(popup);
    EXPECT_TRUE(backend->log().empty());
    // The program loses the focus: the popup closes once, a moment later.
    focusEvent(other, false);
    layer->pump();
    EXPECT_TRUE(layer->IsVisible(popup));
    clock.advance(WindowLayer::kPopupCloseDelayMs);
    layer->pump();
    EXPECT_FALSE(layer->IsVisible(popup));
    EXPECT_FALSE(backend->natives().at(popup).shown);
    clock.advance(1000);
    layer->pump();
    EXPECT_EQ(events, (std::vector<std::string>{"popup popup closed"}));
}

TEST_F(LayerInput, StackingGoesToTheWindowSystemWithoutActivation) {
    const WindowId main = make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "main");
    const WindowId tool = layer->create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "tool");
    // The owner is named while the tool has no real window yet; it gets it when shown.
    layer->SetOwner(tool, main);
    layer->SetAlwaysOnTop(tool, true);
    layer->show(tool, true);
    EXPECT_EQ(backend->natives().at(tool).owner, main);
    EXPECT_TRUE(backend->natives().at(tool).onTop);
    backend->ClearLog();
    layer->raise(main);
    layer->lower(tool);
    layer->raise(tool);
    EXPECT_EQ(backend->log(),
              (std::vector<std::string>{"raise " + std::to_string(main), "lower " + std::to_string(tool),
                                        "raise " + std::to_string(tool)}));
    EXPECT_EQ(backend->stacking(), (std::vector<WindowId>{main, tool}));
    // An owner shown after its window is handed over when it gets its real window.
    const WindowId owner2 = layer->create(kNoWindow, Rect::FromSize(0, 0, 10, 10), "owner2");
    const WindowId owned = make(kNoWindow, Rect::FromSize(0, 0, 10, 10), "owned");
    layer->SetOwner(owned, owner2);
    EXPECT_EQ(backend->natives().at(owned).owner, kNoWindow);
    layer->show(owner2, true);
    EXPECT_EQ(backend->natives().at(owned).owner, owner2);
    layer->destroy(owner2);
    EXPECT_EQ(layer->owner(owned), kNoWindow);
}

TEST_F(LayerInput, ColourCursorPicturesReachTheBackend) {
    kv::gfx2d::Surface pic(32, 32, kv::gfx2d::PixelFormat::Bgra32);
    pic.view().SetPixel(6, 0, 0xFF000000);
    layer->SetCursorPicture(pic.view(), Point{6, 0});
    ASSERT_EQ(backend->CursorPicture().width(), 32);
    EXPECT_EQ(backend->CursorPicture().view().pixel(6, 0), 0xFF000000u);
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
    const WindowId top = make(kNoWindow, Rect::FromSize(0, 0, 200, 200), "top");
    const WindowId parent = make(top, Rect::FromSize(10, 10, 150, 120), "parent");
    const WindowId child = make(parent, Rect::FromSize(0, 0, 70, 45), "child");
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    Mask1 pm(150, 120), cm(70, 45);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 150; ++x)
            if (next() >> 16 & 1) pm.set(x, y);
    for (int32_t y = 0; y < 45; ++y)
        for (int32_t x = 0; x < 70; ++x)
            if (next() >> 16 & 3) cm.set(x, y);
    layer->SetShape(parent, pm);
    // Offsets on and off word boundaries, partly outside the parent on every side.
    const Point places[] = {{0, 0}, {1, 3}, {31, 5}, {32, 0}, {33, 7}, {-5, -4}, {-33, 10}, {100, 90}, {140, 110}};
    for (bool ownShape : {false, true}) {
        if (ownShape) layer->SetShape(child, cm);
        for (const Point p : places) {
            layer->SetRect(child, Rect::FromSize(p.x, p.y, 70, 45));
            const Composition c = layer->composition(top);
            const CompositionItem* item = nullptr;
            for (const auto& i : c.items)
                if (i.id == child) item = &i;
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->shape, nullptr);
            int32_t wrong = 0;
            for (int32_t y = 0; y < 45; ++y)
                for (int32_t x = 0; x < 70; ++x) {
                    const bool expect = (!ownShape || cm.test(x, y)) && pm.test(x + p.x, y + p.y);
                    if (item->shape->test(x, y) != expect) ++wrong;
                }
            EXPECT_EQ(wrong, 0) << p.x << "," << p.y << " own " << ownShape;
        }
    }
}

TEST_F(LayerInput, AShownPopupHoldingTheFocusTakesTheKeysOfEveryWindow) {
    const WindowId main = make(kNoWindow, Rect::FromSize(0, 0, 400, 300), "main");
    const WindowId popup = layer->create(kNoWindow, Rect::FromSize(50, 50, 80, 120), "popup");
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
        backend->queue(e);
        layer->pump();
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
        layer->show(popup, c.shown);
        layer->SetFocus(c.focus);
        events.clear();
        keyToMain();
        EXPECT_EQ(events, std::vector<std::string>{c.expected}) << c.expected;
    }
}
