// The toolkit on a real window: a test host shows a frame embedded in a
// window of the SDL backend on a private X server, with a masked widget over
// another one, a widget with a tooltip and a drag source, and drives it with
// XTest input: capture across widgets, the tooltip after a rest, drag and
// drop, and a click through the mask's hole. The screens are kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "activex/waveeditor/toolkit/tests/ToolkitFixture.h"
#include "gfx/picturekit/BitmapFont.h"
#include "gfx/picturekit/Brush.h"
#include "gfx/picturekit/MaskedPicture.h"
#include "platform/window/SdlBackend.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace kv::toolkit::test {
namespace {

using Log = std::vector<std::string>;

// A probe that paints itself in one colour.
struct Painted : Probe {
    Painted(std::string n, Log* l, uint32_t rgb) : Probe(std::move(n), l), colour(rgb) {}
    uint32_t colour;
    int32_t OnPaint(const WidgetDrawContext& c) override {
        gfx::Brush(gfx::PaintStyle::OfRgb(colour)).FillRect(c, Rect::OfSize(0, 0, GetSize().x, GetSize().y));
        return 1;
    }
};

struct ToolkitDesktop : ::testing::Test {
    std::unique_ptr<kv::test::XDesktop> x;
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<Toolkit> toolkit;
    gfx::BitmapFont font;
    FrameWindow frame;
    Log log;
    // Frame at (10, 10) in a host window at the screen's origin.
    static constexpr int kAt = 10;

    void SetUp() override {
        // SDL's X and GL libraries keep allocations for the life of the process.
        if (__lsan_disable) __lsan_disable();
        x = std::make_unique<kv::test::XDesktop>(kv::test::XDesktop::Options{1024, 768, false});
        if (!x->Running()) GTEST_SKIP() << x->Why();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
        toolkit = std::make_unique<Toolkit>(*layer);
        ASSERT_TRUE(font.Load(KV_PEAKVIEW_FONT));
        toolkit->SetTooltipFont(&font);
        toolkit->SetTooltipStyles(gfx::PaintStyle::OfRgb(0xFFFFFF), gfx::PaintStyle::OfRgb(0x000000),
                                  gfx::PaintStyle::OfRgb(0xFFFF00));
        const window::WindowId host =
            layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, 400, 300), "host", 0xFF404040);
        layer->Show(host, true);
        ASSERT_TRUE(frame.CreateInWindow(*toolkit, Rect::OfSize(kAt, kAt, 320, 220), host, 1, kChildWindow, 0));
    }
    void TearDown() override {
        if (x) x->KeepScreenOfFailure();
        // The frame goes first, then the toolkit, the layer and the desktop
        // (members in reverse order).
        if (toolkit) frame.Destroy();
    }
    bool Until(const std::function<bool()>& done) {
        return kv::test::XDesktop::Until(done, [this] {
            layer->Pump();
            toolkit->Tick();
        });
    }
    // The same wait, whose failure names what was awaited and what was seen
    // at the last look.
    ::testing::AssertionResult UntilFor(std::string_view awaited, const std::function<bool()>& done,
                                        const std::function<std::string()>& seen) {
        return kv::test::WaitFor(awaited, done, seen,
                                 {.step =
                                      [this] {
                                          layer->Pump();
                                          toolkit->Tick();
                                      },
                                  .rest = std::chrono::milliseconds(5)});
    }
    // Waits until the widgets logged an event once.
    ::testing::AssertionResult UntilLogged(const std::string& event) {
        return UntilFor(
            "\"" + event + "\" logged once", [this, event] { return std::count(log.begin(), log.end(), event) == 1; },
            [this] { return ::testing::PrintToString(log); });
    }
    // Screen point of a frame point.
    static int Sx(int fx) { return fx + kAt; }
    void Keep(const std::string& name) {
        std::filesystem::create_directories(KV_ARTEFACTS_DIR);
        x->SaveScreen(std::string(KV_ARTEFACTS_DIR) + "/toolkit-" + name + ".ppm");
    }
    void Add(Widget& w, const Rect& r, uint32_t style = 0) { ASSERT_TRUE(w.Create(r, &frame, 1, style, 0)); }
    uint32_t Pixel(int fx, int fy) { return x->GetPixel(Sx(fx), Sx(fy)); }
};

TEST_F(ToolkitDesktop, CaptureTooltipDragAndDropAndMaskHoles) {
    Painted a("A", &log, 0xC00000), b("B", &log, 0x00C000), c("C", &log, 0x0000C0);
    Painted masked("M", &log, 0xC0C000), beneath("U", &log, 0x00C0C0);
    Add(a, Rect::OfSize(20, 20, 60, 40));
    Add(b, Rect::OfSize(140, 20, 100, 60));
    Add(c, Rect::OfSize(20, 120, 60, 40));
    // The masked widget first: among overlapping widgets the earlier one is
    // hit, except through its mask's hole (its left half).
    Add(masked, Rect::OfSize(140, 120, 60, 40), kOwnSurface | kMaskedSurface);
    auto* surface = dynamic_cast<gfx::MaskedPicture*>(masked.GetSurface());
    ASSERT_NE(surface, nullptr);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t i = 0; i < 60; ++i)
            const_cast<uint8_t&>(surface->GetMask()[size_t(y * 60 + i)]) = i < 30 ? 0 : 255;
    Add(beneath, Rect::OfSize(120, 110, 100, 60));
    b.tip = "Drop here";
    b.acceptsDrops = true;
    c.dragSource = true;
    frame.RedrawTreeAll();
    frame.Present();
    ASSERT_TRUE(UntilFor(
        "A red and B green", [&] { return Pixel(30, 30) == 0xC00000 && Pixel(150, 30) == 0x00C000; },
        [&] { return "A " + kv::test::PixelText(Pixel(30, 30)) + ", B " + kv::test::PixelText(Pixel(150, 30)); }));
    Keep("start");

    // Press on A, release on B.
    x->MoveTo(Sx(30), Sx(30));
    x->Press(1);
    ASSERT_TRUE(UntilFor(
        "an event logged", [&] { return !log.empty(); }, [] { return std::string("none"); }));
    x->MoveTo(Sx(160), Sx(40));
    x->Release(1);
    ASSERT_TRUE(UntilLogged("A:ReleaseOutside"));
    Log fromA, fromB;
    for (const std::string& e : log) (e[0] == 'A' ? fromA : fromB).push_back(e);
    EXPECT_EQ(fromA, (Log{"A:CaptureStart", "A:Down", "A:DragQuery", "A:CaptureEnd", "A:ReleaseOutside"}));
    EXPECT_TRUE(std::none_of(fromB.begin(), fromB.end(), [](const std::string& e) { return e[0] == 'B'; }));

    // Resting on B shows its tooltip, a yellow outline over the frame.
    x->MoveTo(Sx(170), Sx(45));
    ASSERT_TRUE(UntilFor(
        "B's tooltip", [&] { return toolkit->GetTooltipWidget() == &b; },
        [&] { return toolkit->GetTooltipWidget() ? std::string("another widget's tip") : std::string("no tip"); }));
    const Rect box = toolkit->GetTooltipBox();
    EXPECT_TRUE(UntilFor(
        "the tooltip's outline", [&] { return Pixel(box.left, box.top) != 0x00C000 && Pixel(box.left, box.top) != 0; },
        [&] { return kv::test::PixelText(Pixel(box.left, box.top)); }));
    Keep("tooltip");

    // Drag 10 pixels from C, then onto B.
    log.clear();
    x->MoveTo(Sx(40), Sx(140));
    ASSERT_TRUE(UntilFor(
        "B's tooltip gone", [&] { return toolkit->GetTooltipWidget() != &b; },
        [] { return std::string("B's tip still shown"); }));
    x->Press(1);
    ASSERT_TRUE(UntilLogged("C:Down"));
    x->MoveTo(Sx(50), Sx(140));
    ASSERT_TRUE(UntilLogged("C:DragQuery"));
    x->MoveTo(Sx(170), Sx(45));
    ASSERT_TRUE(UntilFor(
        "the drag over B", [&] { return toolkit->GetDragDataFor(&b) != nullptr; },
        [&] { return ::testing::PrintToString(log); }));
    Keep("dragging");
    x->Release(1);
    ASSERT_TRUE(UntilLogged("C:Drop none move"));
    const auto bDrop = std::find(log.begin(), log.end(), "B:Drop data");
    const auto cDrop = std::find(log.begin(), log.end(), "C:Drop none move");
    ASSERT_NE(bDrop, log.end());
    EXPECT_LT(bDrop, cDrop) << "the target's drop, then the source's with the move flag";

    // A click in the mask's hole reaches the widget beneath; beside it, the
    // masked widget.
    log.clear();
    x->Click(Sx(150), Sx(130));
    ASSERT_TRUE(UntilLogged("U:Down"));
    x->Click(Sx(190), Sx(130));
    ASSERT_TRUE(UntilLogged("M:Down"));
    Keep("end");
}

}  // namespace
}  // namespace kv::toolkit::test
