// The test skin on a real desktop: the SDL2 backend under openbox on a private
// X server, driven by XTest input, checked by the pixels and window
// properties of the X screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/window/SdlBackend.h"
#include "skin/engine/tests/EngineFixture.h"
#include "testing/FileBytes.h"
#include "testing/OwnElements.h"
#include "testing/ScratchSkinPlatform.h"
#include "testing/TempFolder.h"
#include "testing/XDesktop.h"

using namespace kv::skin;
using namespace kv::skin::test;
using kv::test::XDesktop;
using kv::window::WindowId;
namespace fs = std::filesystem;

// Being weak, the symbol has a null address when no leak checker is linked in. SetUp tests the
// address before it calls the function.
extern "C" void __lsan_disable() __attribute__((weak));

namespace {

// Colours without an alpha byte, in the form the screen pixels are compared in. Paint adds the
// opaque alpha itself.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

// Writes the message of each shortcut that reaches it into the fixture's list. The message is how
// a test tells which scene's shortcut fired.
struct ShortcutElement : ZkElement {
    std::vector<std::string>* log;
    explicit ShortcutElement(std::vector<std::string>* l) : log(l) {}
    void CreateElement(ZkElementContext& c) override { CopyTransferToElement(*this, *c.record); }
    void ShortcutEvent(std::string& message, int32_t&, int32_t&, int32_t&, int32_t&) override {
        log->push_back(message);
    }
};

// A 24-bit mask bitmap: set where inside(x, y) holds.
void WriteMask(const fs::path& file, int w, int h, const std::function<bool(int, int)>& inside) {
    // Rows of a bitmap file are padded to a multiple of four bytes. A width of 200 needs 600 bytes
    // and no padding; a width of 10 would need 30 and get 32.
    const int stride = (w * 3 + 3) & ~3;
    std::string px;
    // A positive height in the header means the bottom row is stored first, so the rows are
    // written from h - 1 down to 0.
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const char v = inside(x, y) ? char(0xFF) : 0;
            row += std::string{v, v, v};
        }
        row.resize(size_t(stride), 0);
        px += row;
    }
    std::string f = "BM";
    // Writes the lowest n bytes of v, lowest byte first, as the format wants them whatever the
    // byte order of the machine.
    auto le = [&](uint32_t v, int n) {
        for (int k = 0; k < n; ++k) f.push_back(char((v >> (8 * k)) & 0xFF));
    };
    // The file header takes 14 bytes and the info header 40, so the pixels start at 54. For a mask
    // of 200 by 100 the file size is 54 + 60000 = 60054.
    le(uint32_t(54 + px.size()), 4), le(0, 4), le(54, 4);
    // Info header: its own size, width, height, one plane, 24 bits per pixel, no compression, then
    // the size of the pixel data.
    le(40, 4), le(uint32_t(w), 4), le(uint32_t(h), 4), le(1, 2), le(24, 2), le(0, 4), le(uint32_t(px.size()), 4);
    le(0, 4), le(0, 4), le(0, 4), le(0, 4);
    std::ofstream(file, std::ios::binary) << f << px;
}

// Holds the chain every test here relies on: the X desktop, the window layer on its SDL backend,
// and the engine on that layer. Tests call Start themselves, so they can change the skin first.
// Screen contents arrive with a delay, so the helpers pump the layer until a condition holds.
struct DesktopFixture : ::testing::Test {
    std::unique_ptr<XDesktop> x;
    // Owned by the layer and valid only as long as that layer lives. MakeLayer sets it anew.
    kv::window::SdlBackend* backend = nullptr;
    std::unique_ptr<kv::window::WindowLayer> layer;
    kv::window::FontLibrary fonts;
    kv::test::TempFolder tmp{"kv-desktop"};
    // Initialised from tmp, which therefore has to be declared before it.
    const fs::path scratch = tmp.Path();
    fs::path skin;
    RecordingHost host;
    std::vector<std::string> fired;
    std::unique_ptr<ZkAppMaster2> engine;

    void SetUp() override {
        // The X, input-method and GL libraries that SDL loads keep allocations
        // for the life of the process; the headless suites check our own.
        if (__lsan_disable) __lsan_disable();
        x = std::make_unique<XDesktop>();
        // The skip leaves SetUp here, but TearDown still runs. It must cope with an engine and a
        // layer that were never made.
        if (!x->Running()) GTEST_SKIP() << x->Why();
        // Has to be set before MakeLayer creates the backend, so that SDL picks its X11 driver.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        skin = scratch / "skin";
        fs::create_directories(skin);
        // The tests work on a copy, because some of them rewrite the scene list or a mask picture.
        fs::copy(SkinFolder(), skin, fs::copy_options::recursive);
        MakeLayer();
    }
    void MakeLayer() {
        auto b = std::make_unique<kv::window::SdlBackend>();
        // The pointer is taken before the move, after which b is empty.
        backend = b.get();
        layer = std::make_unique<kv::window::WindowLayer>(std::move(b));
    }
    void TearDown() override {
        // A failed test keeps the screen while its windows still show.
        if (x) x->KeepScreenOfFailure();
        // Taken down from the top: the engine uses the layer's windows, and these live on the X
        // server.
        engine.reset();
        layer.reset();
        x.reset();
    }
    // Changes one text of the skin's scene list.
    void EditSkin(const std::string& from, const std::string& to) {
        // Replaces the first occurrence only, and the text must match the file exactly. It has to
        // run before Start to have an effect on that start.
        const fs::path file = skin / "skin" / "kv1280.xml";
        std::string text = kv::test::ReadFileText(file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    int32_t Start(const std::string& appName = "Desktop") {
        SkinPlatform p = kv::test::ScratchSkinPlatform(*layer, scratch, &fonts, KV_REGION_LIBRARY);
        // Whatever record is asked for, the element made is a ShortcutElement, and all of them
        // write to the same list.
        p.elementFactory = kv::test::OwnElements(
            [this](const ZkTransferbutton&) { return std::make_unique<ShortcutElement>(&fired); });
        engine = std::make_unique<ZkAppMaster2>(std::move(p));
        engine->SetComObject(&host);
        return engine->init("Kuvo_AM.ini", appName, skin.string(), "", true, "", false, 1280);
    }
    void Paint(int32_t scene, uint32_t colour) {
        const WindowId id = engine->GetSceneWindowHwnd(scene);
        const auto s = layer->GetSurface(id);
        // Fills the window's surface directly with opaque pixels, past the engine's own drawing.
        // Invalidate only marks the window for redrawing, so a test must pump the layer before it
        // looks at the screen.
        for (int32_t yy = 0; yy < s.height; ++yy)
            for (int32_t xx = 0; xx < s.width; ++xx) s.SetPixel(xx, yy, 0xFF000000u | colour);
        layer->Invalidate(id);
    }
    bool Until(const std::function<bool()>& done, std::chrono::milliseconds t = kv::test::kWaitBound) {
        return XDesktop::Until(
            done, [this] { layer->Pump(); }, t);
    }
    // The same wait, whose failure names what was awaited and what was seen
    // at the last look.
    ::testing::AssertionResult UntilFor(std::string_view awaited, const std::function<bool()>& done,
                                        const std::function<std::string()>& seen) {
        // Each step only pumps the layer; the engine's MainLoop is not run. What a test waits for
        // must therefore come from window events and repainting.
        return kv::test::WaitFor(awaited, done, seen,
                                 {.step = [this] { layer->Pump(); }, .rest = std::chrono::milliseconds(5)});
    }
    std::string MouseDownsSeen() { return std::to_string(MouseDowns()) + " presses heard"; }
    unsigned long XWindow(WindowId id) {
        void* d = nullptr;
        unsigned long w = 0;
        // Answers 0 when the backend has no X11 handles for the window, so callers can compare the
        // result without a separate check.
        return backend->X11Handles(id, d, w) ? w : 0;
    }
    // The main scene red with the free dialog green above it, on the screen.
    void ShowMainAndDialog() {
        // The dialog takes x 300 to 500 and y 200 to 300 in the skin, which puts the point 250,550
        // outside it, on the main scene. Waiting for both colours makes sure that both windows are
        // really on the screen before a test clicks or reads pixels.
        engine->SetScene(kMain, {kDialog});
        Paint(kMain, kRed);
        Paint(kDialog, kGreen);
        const auto d = layer->ScreenRect(engine->GetSceneWindowHwnd(kDialog));
        ASSERT_TRUE(UntilFor(
            "the green dialog over the red main scene",
            [&] {
                return x->GetPixel(d.left + d.Width() / 2, d.top + d.Height() / 2) == kGreen &&
                       x->GetPixel(250, 550) == kRed;
            },
            [&] {
                return "the dialog's middle " +
                       kv::test::PixelText(x->GetPixel(d.left + d.Width() / 2, d.top + d.Height() / 2)) +
                       ", the main scene " + kv::test::PixelText(x->GetPixel(250, 550));
            }));
    }
    // Counts over the host's whole record each time, so the number only grows during a test: the
    // second click is awaited as a count of 2. Presses that do not name the MAIN scene are left
    // out.
    size_t MouseDowns() {
        size_t n = 0;
        for (const auto& c : host.calls)
            if (c.rfind("MausDown", 0) == 0 && c.find(" MAIN ") != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST_F(DesktopFixture, ClicksOnTheMainSceneArriveWhileAnAlwaysOnTopSceneIsShownAndTheFocusStays) {
    ASSERT_EQ(Start(), ZkAppMaster2::kInitDone);
    engine->SceneWindows[kMain]->ActivateEvents();
    ShowMainAndDialog();
    // The X window of the engine's background, which the window manager is expected to treat as
    // the active one.
    const unsigned long background = XWindow(engine->Background().hWnd());
    x->Click(250, 550);
    ASSERT_TRUE(UntilFor(
        "one press heard", [&] { return MouseDowns() == 1; }, [&] { return MouseDownsSeen(); }));
    // Sent only after the first press was heard, so a press lost while the focus changes would
    // show up as a count that stays short.
    x->Click(260, 560);
    ASSERT_TRUE(UntilFor(
        "two presses heard", [&] { return MouseDowns() == 2; }, [&] { return MouseDownsSeen(); }));
    // Two kinds of focus are compared: the layer's own focus is in the main scene, while the
    // active window of the X desktop is the background window.
    EXPECT_EQ(layer->Focus(), engine->GetSceneWindowHwnd(kMain));
    EXPECT_TRUE(UntilFor(
        "the background window active", [&] { return x->ActiveWindow() == background; },
        [&] { return "the active X window " + std::to_string(x->ActiveWindow()); }));
    // The focus does not bounce back to the free scene afterwards: not once
    // the window manager has handled all the presses brought.
    ASSERT_TRUE(x->WmRoundTrip([this] { layer->Pump(); }));
    // Takes in whatever events the window manager sent during the round trip, before the active
    // window is read a second time.
    layer->Pump();
    EXPECT_EQ(x->ActiveWindow(), background);
    // ...which stays above the main window all the while.
    const auto d = layer->ScreenRect(engine->GetSceneWindowHwnd(kDialog));
    EXPECT_EQ(x->GetPixel(d.left + d.Width() / 2, d.top + d.Height() / 2), kGreen);
}

TEST_F(DesktopFixture, TheCornerOfAShapedFreeSceneShowsTheSceneBelow) {
    ASSERT_EQ(Start(), ZkAppMaster2::kInitDone);
    ShowMainAndDialog();
    // The dialog's diamond leaves its corners to the main scene below.
    const auto d = layer->ScreenRect(engine->GetSceneWindowHwnd(kDialog));
    // The window's rectangle still covers these points, so only its shape can let the red of the
    // main scene through.
    EXPECT_EQ(x->GetPixel(d.left + 2, d.top + 2), kRed);
    EXPECT_EQ(x->GetPixel(d.right - 3, d.bottom - 3), kRed);
    // A click there goes to the main scene too.
    engine->SceneWindows[kMain]->ActivateEvents();
    // The same corner as the first pixel check: input has to follow the shape just as the drawing
    // does.
    x->Click(d.left + 2, d.top + 2);
    EXPECT_TRUE(UntilFor(
        "one press heard", [&] { return MouseDowns() == 1; }, [&] { return MouseDownsSeen(); }));
}

TEST_F(DesktopFixture, AShapedFreeSceneAtLeftAndTopZeroIsOnTheScreen) {
    // Zero is a real position and must not be taken for a missing one. The edit comes before
    // Start, as the skin is read there.
    EditSkin(R"(LEFT="300" TOP="200" WIDTH="200" HEIGHT="100" WINDOWNAME="Dialog")",
             R"(LEFT="0" TOP="0" WIDTH="200" HEIGHT="100" WINDOWNAME="Dialog")");
    ASSERT_EQ(Start(), ZkAppMaster2::kInitDone);
    engine->SetScene(kMain, {kDialog});
    Paint(kDialog, kGreen);
    const unsigned long dialog = XWindow(engine->GetSceneWindowHwnd(kDialog));
    // Starting at -1 keeps a geometry that was never read from passing for the wanted 0,0, and
    // shows in the failure text.
    int left = -1, top = -1, w = 0, h = 0;
    EXPECT_TRUE(UntilFor(
        "the dialog at 0,0", [&] { return x->Geometry(dialog, left, top, w, h) && left == 0 && top == 0; },
        [&] { return "the dialog at " + std::to_string(left) + "," + std::to_string(top); }));
    // The middle of a window of 200 by 100 that starts at 0,0.
    EXPECT_TRUE(UntilFor(
        "the green dialog at 100,50", [&] { return x->GetPixel(100, 50) == kGreen; },
        [&] { return kv::test::PixelText(x->GetPixel(100, 50)); }));
}

TEST_F(DesktopFixture, TheMaskSkinWithAHoleTakesTheSameShapeEveryRun) {
    // A ring: the dialog's mask with a hole in the middle.
    WriteMask(skin / "pics" / "grafiki" / "DlgMask.BMP", 200, 100,
              [](int px, int py) { return !(px >= 70 && px < 130 && py >= 30 && py < 70); });
    std::vector<kv::gfx2d::Mask1> shapes;
    std::vector<uint32_t> holePixels;
    // Every run makes a new engine, and the later ones a new layer too, but the scratch folder
    // stays. That is how files written by the first run reach the second and third.
    for (int run = 0; run < 3; ++run) {
        if (run > 0) {
            // The engine goes first because it works on the layer. MakeLayer then also renews the
            // backend pointer.
            engine.reset();
            layer.reset();
            MakeLayer();
        }
        ASSERT_EQ(Start(), ZkAppMaster2::kInitDone) << run;
        const auto* shape = layer->Shape(engine->GetSceneWindowHwnd(kDialog));
        ASSERT_NE(shape, nullptr) << run;
        // Stored as a copy, since the layer that owns the shape is gone by the next run.
        shapes.push_back(*shape);
        ShowMainAndDialog();
        // With the dialog at 300,200 this is its point 100,50, which lies inside the hole from
        // 70,30 up to but not including 130,70.
        holePixels.push_back(x->GetPixel(300 + 100, 200 + 50));
    }
    // The first run converts the bitmap, the later ones read the converted file.
    EXPECT_EQ(shapes[1], shapes[0]);
    // Comparing both later runs with the first also catches a shape that changes only on the third
    // start.
    EXPECT_EQ(shapes[2], shapes[0]);
    EXPECT_EQ(holePixels[1], holePixels[0]);
    EXPECT_EQ(holePixels[2], holePixels[0]);
}

TEST_F(DesktopFixture, AKeyPressReachesTheShortcutOfTheSceneClickedLast) {
    ASSERT_EQ(Start(), ZkAppMaster2::kInitDone);
    const int32_t stop = engine->GetNameIndexCollection().Get("MA_STOP");
    // Both scenes bind the same key to the same element and differ only in the message, so the
    // message alone tells which scene answered.
    engine->SceneWindows[kChild]->AddShortcutTarget(stop, "child-p", int16_t('P'), 0);
    engine->SceneWindows[kMain]->AddShortcutTarget(stop, "main-p", int16_t('P'), 0);
    engine->SetScene(kMain, {kChild});
    Paint(kMain, kRed);
    Paint(kChild, kGreen);
    const auto c = layer->ScreenRect(engine->GetSceneWindowHwnd(kChild));
    ASSERT_TRUE(UntilFor(
        "the green child scene", [&] { return x->GetPixel(c.left + 50, c.top + 50) == kGreen; },
        [&] { return kv::test::PixelText(x->GetPixel(c.left + 50, c.top + 50)); }));
    x->Click(c.left + 50, c.top + 50);
    // The key must not be sent before the focus has moved, or it could still go to the scene that
    // had it before.
    ASSERT_TRUE(UntilFor(
        "the focus in the child scene", [&] { return layer->Focus() == engine->GetSceneWindowHwnd(kChild); },
        [&] { return "the focus in " + layer->GetName(layer->Focus()); }));
    x->GetKey("p");
    EXPECT_TRUE(UntilFor(
        "a shortcut fired", [&] { return !fired.empty(); }, [&] { return ::testing::PrintToString(fired); }));
    // Compares the whole list, so a shortcut of the main scene firing as well would fail the test.
    EXPECT_EQ(fired, std::vector<std::string>{"child-p"});
}

TEST_F(DesktopFixture, ANonAsciiTitleReadsBackFromTheWindowManager) {
    // The user's character set is UTF-8; the program takes it from the
    // environment, as it is started.
    setenv("LC_CTYPE", "C.UTF-8", 1);
    // "Grün €" in the skin's Windows-1252.
    ASSERT_EQ(Start("Gr\xFCn \x80"), ZkAppMaster2::kInitDone);
    engine->SetScene(kMain, {});
    const unsigned long background = XWindow(engine->Background().hWnd());
    // The same text in UTF-8: the single byte FC becomes C3 BC, and 80, the euro sign in
    // Windows-1252, becomes E2 82 AC.
    const std::string expected = "Gr\xC3\xBCn \xE2\x82\xAC";
    // Filled inside the conditions below, so a failure prints the title that was read last.
    std::string shown, plain;
    EXPECT_TRUE(UntilFor(
        "the title \"" + expected + "\"", [&] { return (shown = x->GetTitle(background)) == expected; },
        [&] { return "\"" + shown + "\""; }));
    // Also in the title property that older window managers read.
    EXPECT_TRUE(UntilFor(
        "the plain title \"" + expected + "\"", [&] { return (plain = x->PlainTitle(background)) == expected; },
        [&] { return "\"" + plain + "\""; }));
}
