// The SDL2 backend on a real desktop (openbox on a private X server): what
// the window manager makes of stacking, activation and window kinds.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/window/KeyCodes.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/XDesktop.h"

using namespace kv::window;
using kv::test::XDesktop;
namespace gfx2d = kv::gfx2d;

extern "C" void __lsan_disable() __attribute__((weak));

namespace {

struct WindowDesktop : ::testing::Test {
    std::unique_ptr<XDesktop> x;
    SdlBackend* backend = nullptr;
    std::unique_ptr<WindowLayer> layer;
    void SetUp() override {
        // SDL's X and GL libraries keep allocations for the life of the process.
        if (__lsan_disable) __lsan_disable();
        x = std::make_unique<XDesktop>();
        if (!x->Running()) GTEST_SKIP() << x->Why();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        auto b = std::make_unique<SdlBackend>();
        backend = b.get();
        layer = std::make_unique<WindowLayer>(std::move(b));
    }
    void TearDown() override {
        // A failed test keeps the screen while its windows still show.
        if (x) x->KeepScreenOfFailure();
        layer.reset();
        x.reset();
    }
    WindowId GetWindow(Rect r, uint32_t colour, WindowKind kind = WindowKind::Normal) {
        const WindowId id = layer->Create(kNoWindow, r, "w", 0xFF000000u | colour);
        layer->SetKind(id, kind);
        return id;
    }
    unsigned long XWindow(WindowId id) {
        void* d = nullptr;
        unsigned long w = 0;
        return backend->X11Handles(id, d, w) ? w : 0;
    }
    bool Until(const std::function<bool()>& done, std::chrono::milliseconds t = kv::test::kWaitBound) {
        return XDesktop::Until(
            done, [this] { layer->Pump(); }, t);
    }
    // The same wait, whose failure names what was awaited and what was seen
    // at the last look.
    ::testing::AssertionResult UntilFor(std::string_view awaited, const std::function<bool()>& done,
                                        const std::function<std::string()>& seen) {
        return kv::test::WaitFor(awaited, done, seen,
                                 {.step = [this] { layer->Pump(); }, .rest = std::chrono::milliseconds(5)});
    }
    // Waits until the screen shows a colour at a point.
    ::testing::AssertionResult UntilPixel(int32_t px, int32_t py, uint32_t colour) {
        return UntilFor(
            kv::test::PixelText(colour) + " at " + std::to_string(px) + "," + std::to_string(py),
            [=, this] { return x->GetPixel(px, py) == colour; },
            [=, this] { return kv::test::PixelText(x->GetPixel(px, py)); });
    }
    // Waits until the window manager has handled all that came before, and
    // the layer has drawn what that uncovered.
    bool WmDone() {
        if (!x->WmRoundTrip([this] { layer->Pump(); })) return false;
        layer->Pump();
        return true;
    }
    // Waits until the window manager made the window the active one.
    ::testing::AssertionResult UntilActive(WindowId id) {
        return UntilFor(
            "window " + layer->GetName(id) + " active", [=, this] { return x->ActiveWindow() == XWindow(id); },
            [this] { return "the active X window " + std::to_string(x->ActiveWindow()); });
    }
};

}  // namespace

TEST_F(WindowDesktop, AlwaysOnTopSurvivesHidingAndRaisingDoesNotActivate) {
    const WindowId big = GetWindow(Rect::FromSize(0, 0, 600, 400), 0xFF0000);
    const WindowId tool = GetWindow(Rect::FromSize(100, 100, 100, 100), 0x00FF00);
    layer->SetAlwaysOnTop(tool, true);
    layer->Show(big, true);
    layer->Show(tool, true);
    ASSERT_TRUE(UntilPixel(150, 150, 0x00FF00));
    // Hidden and shown again, then the big window clicked (and so raised and
    // activated by the window manager): the tool stays above.
    layer->Show(tool, false);
    ASSERT_TRUE(UntilPixel(150, 150, 0xFF0000));
    layer->Show(tool, true);
    ASSERT_TRUE(UntilPixel(150, 150, 0x00FF00));
    x->Click(400, 300);
    ASSERT_TRUE(UntilActive(big));
    ASSERT_TRUE(WmDone());
    EXPECT_EQ(x->GetPixel(150, 150), 0x00FF00u);
    // Raising the tool restacks it without taking the focus from the big one.
    layer->Raise(tool);
    ASSERT_TRUE(WmDone());
    EXPECT_EQ(x->ActiveWindow(), XWindow(big));
    // Lowering a window puts it below without activating anything either.
    const WindowId other = GetWindow(Rect::FromSize(300, 200, 100, 100), 0x0000FF);
    layer->Show(other, true);
    ASSERT_TRUE(UntilPixel(350, 250, 0x0000FF));
    // The window manager may give a new window the focus after it shows: the
    // window active before the lowering is the one it settled on.
    ASSERT_TRUE(WmDone());
    const unsigned long active = x->ActiveWindow();
    layer->Lower(other);
    EXPECT_TRUE(UntilPixel(350, 250, 0xFF0000));
    ASSERT_TRUE(WmDone());
    EXPECT_EQ(x->ActiveWindow(), active);
}

TEST_F(WindowDesktop, APopupTakesNoFocusAndHasNoTaskBarEntry) {
    const WindowId main = GetWindow(Rect::FromSize(0, 0, 600, 400), 0xFF0000);
    layer->Show(main, true);
    x->Click(300, 300);
    ASSERT_TRUE(UntilActive(main));
    const WindowId popup = GetWindow(Rect::FromSize(50, 50, 120, 80), 0x00FF00, WindowKind::Popup);
    layer->Show(popup, true);
    ASSERT_TRUE(UntilPixel(100, 100, 0x00FF00));
    ASSERT_TRUE(WmDone());
    EXPECT_EQ(x->ActiveWindow(), XWindow(main));
    const auto managed = x->Stacking();
    EXPECT_EQ(std::count(managed.begin(), managed.end(), XWindow(popup)), 0);
    EXPECT_EQ(std::count(managed.begin(), managed.end(), XWindow(main)), 1);
}

TEST_F(WindowDesktop, ACoverLiesOverEverythingTakesNoFocusAndHasNoTaskBarEntry) {
    const WindowId main = GetWindow(Rect::FromSize(0, 0, 600, 400), 0xFF0000);
    layer->Show(main, true);
    x->Click(300, 300);
    ASSERT_TRUE(UntilActive(main));
    const WindowId cover = GetWindow(Rect::FromSize(0, 0, 800, 600), 0x0000FF, WindowKind::Cover);
    layer->SetAlwaysOnTop(cover, true);
    layer->Show(cover, true);
    ASSERT_TRUE(UntilPixel(300, 300, 0x0000FF));
    layer->Raise(main);
    ASSERT_TRUE(WmDone());
    EXPECT_EQ(x->GetPixel(300, 300), 0x0000FFu);
    EXPECT_EQ(x->ActiveWindow(), XWindow(main));
    const auto managed = x->Stacking();
    EXPECT_EQ(std::count(managed.begin(), managed.end(), XWindow(cover)), 0);
}

TEST_F(WindowDesktop, TheScreenIsReadAndHeldKeysAreSeenWithoutAWindowOfTheProgram) {
    // Before any window: the keys held are the server's, whoever has the keyboard.
    EXPECT_FALSE(layer->KeyHeldNow(vk::kShift));
    x->KeyDown("Shift_R");
    EXPECT_TRUE(Until([this] { return layer->KeyHeldNow(vk::kShift); }));
    EXPECT_FALSE(layer->KeyHeldNow(vk::kSpace));
    x->KeyUp("Shift_R");
    EXPECT_TRUE(Until([this] { return !layer->KeyHeldNow(vk::kShift); }));

    const WindowId w = GetWindow(Rect::FromSize(40, 30, 200, 100), 0x20C040);
    layer->Show(w, true);
    ASSERT_TRUE(UntilPixel(100, 60, 0x20C040));
    gfx2d::Surface screen;
    ASSERT_TRUE(layer->ReadScreen(screen));
    EXPECT_EQ(screen.Width(), layer->ScreenSize().width);
    EXPECT_EQ(screen.Height(), layer->ScreenSize().height);
    EXPECT_EQ(screen.View().GetPixel(100, 60), 0xFF20C040u);
    EXPECT_EQ(screen.View().GetPixel(239, 129), 0xFF20C040u);
}

namespace {
struct TextRecorder : WindowHandler {
    std::string text;
    void OnTextInput(const TextInputEvent& e) override { text += e.text; }
};
}  // namespace

TEST_F(WindowDesktop, TypedKeysArriveAsTextTheClipboardKeepsTextAndThePointerWarps) {
    const WindowId w = GetWindow(Rect::FromSize(50, 50, 300, 200), 0x336699);
    const WindowId field = layer->Create(w, Rect::FromSize(10, 10, 200, 20), "field");
    TextRecorder rec;
    layer->SetHandler(field, &rec);
    layer->Show(field, true);
    layer->Show(w, true);
    ASSERT_TRUE(UntilPixel(300, 200, 0x336699));
    x->Click(300, 200);
    ASSERT_TRUE(UntilActive(w));
    layer->SetFocus(field);
    layer->StartTextInput(field, Rect::FromSize(5, 2, 1, 16));
    x->GetKey("h");
    x->GetKey("i");
    EXPECT_TRUE(UntilFor(
        "the text \"hi\"", [&] { return rec.text == "hi"; }, [&] { return "\"" + rec.text + "\""; }));

    layer->SetClipboardText("kv \xc3\xa4");
    EXPECT_EQ(layer->ClipboardText(), "kv \xc3\xa4");

    layer->WarpPointer(Point{123, 145});
    EXPECT_TRUE(UntilFor(
        "the pointer at 123,145",
        [&] {
            return layer->CursorPos() == Point{123, 145};
        },
        [&] {
            return "the pointer at " + std::to_string(layer->CursorPos().x) + "," +
                   std::to_string(layer->CursorPos().y);
        }));
}
