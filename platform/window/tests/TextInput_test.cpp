// Text input and composition, focus notices, the clipboard and the pointer
// warp of the window layer, through the headless backend; underline and
// strike-out lines of the font library.
#include <gtest/gtest.h>

#include "platform/gfx2d/Blit.h"
#include "platform/window/FontLibrary.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowLayer.h"
#include "platform/window/tests/HeadlessLayer.h"

using namespace kv::window;

namespace {

// Turns each notice into one line led by its window's name. The recorders of a fixture write into
// one shared vector, so a test can compare the order across windows; the vector is not owned and
// must outlive them.
struct TextRecorder : WindowHandler {
    std::string name;
    std::vector<std::string>* out;
    TextRecorder(std::string n, std::vector<std::string>* o) : name(std::move(n)), out(o) {}
    void OnKeyDown(const KeyEvent& e) override { out->push_back(name + " key " + std::to_string(e.keyCode)); }
    void OnMouseMove(const MouseEvent& e) override {
        out->push_back(name + " move " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
    }
    void OnTextInput(const TextInputEvent& e) override { out->push_back(name + " text " + e.text); }
    void OnComposition(const CompositionEvent& e) override {
        out->push_back(name + " compose " + e.text + " @" + std::to_string(e.cursor));
    }
    void OnFocusChange(bool gained) override { out->push_back(name + (gained ? " focus" : " blur")); }
};

// A top-level window at 100,50 on the screen with two fields inside it at 10,20 and 10,60. Field a
// therefore covers screen 110..210 by 70..90, field b 110..210 by 110..130.
struct TextInputLayer : kv::window::test::HeadlessLayer {
    std::vector<std::string> events;
    // The layer is given a recorder's bare address; holding each by unique_ptr keeps it in place
    // when the vector grows.
    std::vector<std::unique_ptr<TextRecorder>> handlers;
    WindowId top = kNoWindow, fieldA = kNoWindow, fieldB = kNoWindow;

    // The base makes the layer, so it has to run before a window is created. The pump and the
    // clear drop whatever the setup reported, so a test starts with an empty list.
    void SetUp() override {
        HeadlessLayer::SetUp();
        top = Make(kNoWindow, Rect::FromSize(100, 50, 400, 300), "top");
        fieldA = Make(top, Rect::FromSize(10, 20, 100, 20), "a");
        fieldB = Make(top, Rect::FromSize(10, 60, 100, 20), "b");
        layer->Pump();
        events.clear();
    }
    WindowId Make(WindowId parent, Rect r, const char* name) {
        const WindowId id = layer->Create(parent, r, name);
        layer->SetFocusOnClick(id, true);
        handlers.push_back(std::make_unique<TextRecorder>(name, &events));
        layer->SetHandler(id, handlers.back().get());
        layer->Show(id, true);
        return id;
    }
};

}  // namespace

TEST_F(TextInputLayer, FocusNoticesGoToTheWindowThatLostItThenToTheOneThatGotIt) {
    Click(Point{100 + 15, 50 + 25});  // field a
    Click(Point{100 + 15, 50 + 65});  // field b
    layer->SetFocus(fieldB);          // no change: no notice
    layer->SetFocus(kNoWindow);
    EXPECT_EQ(events, (std::vector<std::string>{"a focus", "a blur", "b focus", "b blur"}));
}

TEST_F(TextInputLayer, TypedTextAndCompositionReachOnlyTheFocusedWindowThatTakesText) {
    layer->SetFocus(fieldA);
    // The caret is given in the field's own coordinates. The field lies at 10,20 in top, so 30,2
    // becomes 40,22 below.
    layer->StartTextInput(fieldA, Rect::FromSize(30, 2, 1, 16));
    EXPECT_TRUE(backend->TextInputOn());
    // The caret place reaches the backend in the real window's client pixels.
    EXPECT_EQ(backend->TextInputCaret(), Rect::FromSize(40, 22, 1, 16));
    events.clear();
    // A press with a printable character is recorded twice, as a key and then as text; the return
    // key below carries '\r' and gives a key alone.
    backend->KeyPress(vk::kLetterA, 'a');
    backend->Compose("ka", 2);
    backend->TypeText("\xe3\x81\x8b");  // committed by the input method
    backend->KeyPress(vk::kReturn, '\r');
    layer->Pump();
    EXPECT_EQ(events,
              (std::vector<std::string>{"a key 65", "a text a", "a compose ka @2", "a text \xe3\x81\x8b", "a key 13"}));

    // Another window with the focus gets keys but no text, and text input
    // went with the focus.
    layer->SetFocus(fieldB);
    EXPECT_EQ(layer->TextInputWindow(), kNoWindow);
    EXPECT_FALSE(backend->TextInputOn());
    events.clear();
    backend->KeyPress(vk::kLetterA, 'a');
    backend->TypeText("x");
    layer->Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"b key 65"}));
}

// A dialog of its own opened with its field focused: what is typed before
// the window system hands it the keyboard arrives at the window that had it,
// and is the field's, keys and text alike.
TEST_F(TextInputLayer, TextTypedBeforeTheKeyboardIsHandedOverReachesTheFocusedField) {
    backend->ActivateByWindowSystem(top);
    layer->Pump();
    const WindowId dialog = Make(kNoWindow, Rect::FromSize(600, 50, 200, 100), "dialog");
    const WindowId name = Make(dialog, Rect::FromSize(10, 10, 150, 20), "name");
    layer->SetFocus(name);
    layer->StartTextInput(name, Rect::FromSize(0, 0, 1, 16));
    layer->Pump();
    events.clear();
    // Queues raw events under a top-level window picked by the test, to act out a window system
    // that still sends typing to the old window after the program has moved its focus.
    const auto typedAt = [&](WindowId at, const char* text) {
        RawEvent k;
        k.type = RawEvent::Type::KeyDown;
        k.topLevel = at;
        k.keyCode = vk::kLetterA;
        backend->Queue(k);
        RawEvent t;
        t.type = RawEvent::Type::TextInput;
        t.topLevel = at;
        t.text = text;
        backend->Queue(t);
        layer->Pump();
    };
    typedAt(top, "s");
    EXPECT_EQ(events, (std::vector<std::string>{"name key 65", "name text s"})) << "typed before the hand-over";
    backend->ActivateByWindowSystem(dialog);
    layer->Pump();
    events.clear();
    typedAt(dialog, "o");
    EXPECT_EQ(events, (std::vector<std::string>{"name key 65", "name text o"}));
}

TEST_F(TextInputLayer, TextInputEndsWithStopOrWithTheWindow) {
    layer->SetFocus(fieldA);
    layer->StartTextInput(fieldA, Rect::FromSize(0, 0, 1, 10));
    layer->StopTextInput(fieldB);  // not the text window: nothing happens
    EXPECT_EQ(layer->TextInputWindow(), fieldA);
    layer->StopTextInput(fieldA);
    EXPECT_FALSE(backend->TextInputOn());

    layer->StartTextInput(fieldA, Rect::FromSize(0, 0, 1, 10));
    // No stop comes first: destroying the window alone has to turn text input off in the backend
    // too.
    layer->Destroy(fieldA);
    EXPECT_EQ(layer->TextInputWindow(), kNoWindow);
    EXPECT_FALSE(backend->TextInputOn());
    backend->TypeText("x");
    layer->Pump();  // nobody to receive it, nothing breaks
    // A focus notice from the destruction may be in the list, so only a text record is ruled out;
    // one for the typed x would stand last.
    EXPECT_TRUE(events.empty() || events.back().find("text") == std::string::npos);
}

TEST_F(TextInputLayer, ClipboardKeepsTextAndTheWarpedPointerArrivesAsAMove) {
    // The literal is split because a hex escape takes in every hex digit that follows: an e right
    // after \x9f would become part of the number.
    layer->SetClipboardText(
        "Gr\xc3\xbc\xc3\x9f"
        "e");
    EXPECT_EQ(layer->ClipboardText(),
              "Gr\xc3\xbc\xc3\x9f"
              "e");

    // Screen 120,120 is 10,10 in field b, whose corner is at 110,110 on the screen.
    layer->WarpPointer(Point{100 + 20, 50 + 70});
    layer->Pump();
    EXPECT_EQ(layer->CursorPos(), (Point{120, 120}));
    EXPECT_EQ(events, (std::vector<std::string>{"b move 10,10"}));
}

TEST(FontDecoration, UnderlineAndStrikeOutDrawLinesAcrossTheText) {
    FontLibrary fonts;
    if (fonts.ResolveFile(FontSpec{"DejaVu Sans", 12}).empty()) GTEST_SKIP() << "no DejaVu Sans";
    // Count dark pixels per row of "__" drawn three ways.
    auto darkRows = [&](bool underline, bool strike) {
        kv::gfx2d::Surface s(60, 30, kv::gfx2d::PixelFormat::Bgra32);
        kv::gfx2d::Fill(s.View(), s.View().GetBounds(), 0xFFFFFFFF);
        FontSpec spec{"DejaVu Sans", 12};
        spec.underline = underline;
        spec.strikeOut = strike;
        fonts.Draw(s.View(), 2, 2, spec, "  ", 0xFF000000);  // blanks: only the lines show
        std::vector<int> rows;
        for (int32_t y = 0; y < 30; ++y) {
            int dark = 0;
            // Four bytes make a pixel, so x * 4 is its first colour byte: 255 on the white ground,
            // 0 in a solid black line. Pixels blended to less than half dark are not counted.
            for (int32_t x = 0; x < 60; ++x) dark += s.View().GetRow(y)[x * 4] < 128;
            if (dark > 0) rows.push_back(y);
        }
        return rows;
    };
    const int32_t width = fonts.Measure(FontSpec{"DejaVu Sans", 12}, "  ").width;
    ASSERT_GT(width, 4);
    EXPECT_TRUE(darkRows(false, false).empty());
    const auto under = darkRows(true, false);
    const auto strike = darkRows(false, true);
    ASSERT_FALSE(under.empty());
    ASSERT_FALSE(strike.empty());
    // The text is drawn with its top at y 2, so the baseline lies the ascender's height below
    // that.
    const int32_t baseline = 2 + fonts.Ascender(FontSpec{"DejaVu Sans", 12});
    EXPECT_GE(under.front(), baseline - 1);  // below the baseline
    EXPECT_LT(strike.back(), baseline);      // through the letters
    // The sizes add up only if the two lines share no row and neither is lost when both are drawn.
    EXPECT_EQ(darkRows(true, true).size(), under.size() + strike.size());
}

TEST(FontDecoration, AdvancesAddUpToTheMeasuredWidth) {
    FontLibrary fonts;
    const FontSpec spec{"DejaVu Sans", 10};
    if (fonts.ResolveFile(spec).empty()) GTEST_SKIP() << "no DejaVu Sans";
    const auto adv = fonts.Advances(spec, U"Hallo");
    ASSERT_EQ(adv.size(), 5u);
    int64_t sum = 0;
    for (int32_t a : adv) sum += a;
    // Advances are in 64ths of a pixel, and adding 63 before the shift rounds the sum up: 1920
    // gives 30 pixels, 1921 gives 31. Rounding each advance by itself could give another width.
    EXPECT_EQ((sum + 63) >> 6, fonts.Measure(spec, "Hallo").width);
}
