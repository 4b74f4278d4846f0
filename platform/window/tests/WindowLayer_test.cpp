/*
 * Exercises the window layer against a headless backend, so window trees, input and presenting are
 * checked without a real display. A test builds windows through `layer`, feeds input through
 * `backend`, and lets Pump carry the queued events to the handlers set on the windows. Recording
 * handlers append lines to a log that belongs to the test, and comparing the whole log checks both
 * the routing and the order. Input sent through the backend must be pumped before the log is read,
 * while DropAt delivers at once. The clock test stands apart and needs no window layer.
 */
#include "platform/window/WindowLayer.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/tests/HeadlessLayer.h"
#include "testing/OtherThread.h"

using namespace kv::window;
using kv::gfx2d::Mask1;
using kv::gfx2d::Region;

namespace {

// Turns each event it receives into one line of text. Several recorders can share one log, so the
// lines show which window got an event and also the order across windows. The log is borrowed, so
// it has to outlive the recorder.
struct Recorder : WindowHandler {
    std::string name;
    std::vector<std::string>* log;
    Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void Add(const std::string& what, float x, float y) {
        // The casts cut the fraction off, so the expected strings hold whole pixels. A box pressed
        // at its own pixel 5,5 gives "box down1 5,5".
        log->push_back(name + " " + what + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void OnMouseDown(const MouseEvent& e) override { Add("down" + std::to_string(e.button), e.x, e.y); }
    void OnMouseUp(const MouseEvent& e) override { Add("up" + std::to_string(e.button), e.x, e.y); }
    void OnMouseMove(const MouseEvent& e) override { Add("move", e.x, e.y); }
    void OnKeyDown(const KeyEvent& e) override { log->push_back(name + " key " + std::to_string(e.keyCode)); }
    // The first file is logged if there is one, otherwise the first URL, so a drop recorded here
    // must carry at least one of the two. Further entries are not logged.
    void OnDrop(const DropEvent& e) override { Add("drop " + (e.files.empty() ? e.urls[0] : e.files[0]), e.x, e.y); }
};

using Fixture = kv::window::test::HeadlessLayer;

// A diamond in a 100 x 100 window: the corners are outside.
Region Diamond() {
    // The corners are given in order around the outline. Each diagonal cuts a triangle of 50 * 50
    // / 2 = 1250 pixels off a corner, which leaves 10000 - 4 * 1250 = 5000, the shape size the
    // tree dump expects.
    const Point pts[] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}};
    return Region::FromPolygon(pts);
}

}  // namespace

TEST_F(Fixture, TreeDumpShowsParentsRectanglesVisibilityAndOrder) {
    const WindowId bg = layer->Create(kNoWindow, Rect::FromSize(0, 0, 800, 600), "bg");
    const WindowId a = layer->Create(bg, Rect::FromSize(10, 20, 300, 200), "a");
    const WindowId b = layer->Create(a, Rect::FromSize(5, 5, 50, 40), "b");
    const WindowId c = layer->Create(bg, Rect::FromSize(400, 20, 100, 100), "c");
    layer->Show(bg, true);
    layer->Show(a, true);
    layer->Show(b, true);
    layer->SetShape(c, Diamond());
    // Siblings are dumped from bottom to top. Raising `a` therefore moves it below `c` in the
    // text, although it was created first, and its child `b` moves with it.
    layer->Raise(a);
    // `rect` is relative to the parent and `screen` adds up the ancestors: `b` lies at 5,5 inside
    // `a` at 10,20, which gives 15,25. `c` was never shown, so it is listed as hidden.
    EXPECT_EQ(layer->Dump(),
              "bg rect=0,0,800x600 screen=0,0 visible\n"
              "  c rect=400,20,100x100 screen=400,20 hidden shape=5000\n"
              "  a rect=10,20,300x200 screen=10,20 visible\n"
              "    b rect=5,5,50x40 screen=15,25 visible\n");
    EXPECT_EQ(layer->TopLevelOf(b), bg);
    EXPECT_TRUE(layer->IsShown(b));
    // Hiding the parent separates the two queries: IsShown also depends on the ancestors, while
    // IsVisible reports the window's own flag, which stays set on `b`.
    layer->Show(a, false);
    EXPECT_FALSE(layer->IsShown(b));
    EXPECT_TRUE(layer->IsVisible(b));
}

TEST_F(Fixture, ReparentingToTopLevelAndBackMakesAndDropsTheRealWindow) {
    const WindowId bg = layer->Create(kNoWindow, Rect::FromSize(0, 0, 800, 600), "bg");
    const WindowId s = layer->Create(bg, Rect::FromSize(100, 100, 200, 150), "scene");
    layer->Show(s, true);
    // A child has no native window of its own, even when shown; the backend holds an entry for it
    // only while it is top-level.
    EXPECT_EQ(backend->Natives().count(s), 0u);
    layer->SetParent(s, kNoWindow);
    // This has to be an ASSERT, because the at() calls below would throw if the entry were
    // missing.
    ASSERT_EQ(backend->Natives().count(s), 1u);
    EXPECT_EQ(backend->Natives().at(s).rect, Rect::FromSize(100, 100, 200, 150));
    // The child was shown before it moved, and the native window made for it must come up shown
    // without another Show call.
    EXPECT_TRUE(backend->Natives().at(s).shown);
    EXPECT_EQ(layer->Parent(s), kNoWindow);
    EXPECT_EQ(layer->TopLevels().back(), s);
    layer->SetParent(s, bg);
    EXPECT_EQ(backend->Natives().count(s), 0u);
    EXPECT_EQ(layer->Parent(s), bg);
    EXPECT_EQ(layer->GetChildren(bg), std::vector<WindowId>{s});
    // A window never becomes its own ancestor.
    layer->SetParent(bg, s);
    EXPECT_EQ(layer->Parent(bg), kNoWindow);
}

TEST_F(Fixture, WindowUnderAPointRespectsShapesZOrderAndVisibility) {
    const WindowId bg = layer->Create(kNoWindow, Rect::FromSize(0, 0, 800, 600), "bg");
    const WindowId low = layer->Create(bg, Rect::FromSize(100, 100, 100, 100), "low");
    const WindowId high = layer->Create(bg, Rect::FromSize(100, 100, 100, 100), "high");
    const WindowId hidden = layer->Create(bg, Rect::FromSize(300, 300, 50, 50), "hidden");
    const WindowId free = layer->Create(kNoWindow, Rect::FromSize(500, 100, 100, 100), "free");
    const WindowId onTop = layer->Create(kNoWindow, Rect::FromSize(550, 150, 100, 100), "ontop");
    // `hidden` is left out of this loop, so it stays in the state Create gave it.
    for (WindowId w : {bg, low, high, free, onTop}) layer->Show(w, true);
    layer->SetShape(high, Diamond());
    layer->SetAlwaysOnTop(onTop, true);
    layer->Raise(free);  // raising stays below the always-on-top window
    // The point 102,102 is pixel 2,2 of `high`. The diamond's upper left edge runs where x + y =
    // 50, and 2 + 2 is less, so the point falls through to `low` beneath it. The point 560,160
    // lies inside both `free` and `onTop`.
    const struct {
        Point p;
        WindowId expect;
    } cases[] = {
        {{150, 150}, high},   // centre of the diamond
        {{102, 102}, low},    // corner cut off the diamond
        {{320, 320}, bg},     // hidden window lets the point through
        {{510, 110}, free},   // free top-level window
        {{560, 160}, onTop},  // the always-on-top window covers the free one
        {{900, 700}, kNoWindow},
    };
    (void)hidden;
    // The point is added to the message because all the cases fail on this same line.
    for (const auto& c : cases) EXPECT_EQ(layer->WindowAt(c.p), c.expect) << c.p.x << "," << c.p.y;
}

TEST_F(Fixture, InputGoesToTheWindowUnderThePointerInItsOwnPixels) {
    std::vector<std::string> log;
    const WindowId bg = layer->Create(kNoWindow, Rect::FromSize(0, 0, 800, 600), "bg");
    const WindowId scene = layer->Create(bg, Rect::FromSize(100, 50, 300, 200), "scene");
    const WindowId box = layer->Create(scene, Rect::FromSize(20, 30, 40, 40), "box");
    for (WindowId w : {bg, scene, box}) layer->Show(w, true);
    Recorder rb("bg", &log), rs("scene", &log), rx("box", &log);
    layer->SetHandler(bg, &rb);
    layer->SetHandler(scene, &rs);
    layer->SetHandler(box, &rx);
    // `scene` starts at 100,50 on the screen and `box` at 120,80. So 110,60 becomes 10,10 in the
    // scene, and the press at 125,85 becomes 5,5 in the box.
    backend->MouseMove({110, 60});
    backend->MouseDown({125, 85}, kButtonLeft);
    // The captured position is still given in the box's pixels, far outside its 40 x 40 area: 500
    // - 120 = 380 and 500 - 80 = 420.
    backend->MouseMove({500, 500});  // held button: the pressed window keeps the pointer
    backend->MouseUp({500, 500}, kButtonLeft);
    backend->MouseDown({5, 5}, kButtonRight);
    backend->MouseUp({5, 5}, kButtonRight);
    backend->Drop({130, 90}, {"/tmp/a.wav"});
    // Keys follow the focus and not the pointer: the last pointer position is over `bg`, yet the
    // scene gets the key.
    layer->SetFocus(scene);
    backend->KeyPress(vk::kReturn);
    layer->Pump();
    EXPECT_EQ(log,
              (std::vector<std::string>{"scene move 10,10", "box down1 5,5", "box move 380,420", "box up1 380,420",
                                        "bg down2 5,5", "bg up2 5,5", "box drop /tmp/a.wav 10,10", "scene key 13"}));
    // The drop at 130,90 does not count as pointer movement, so the position is still that of the
    // last button event.
    EXPECT_EQ(layer->CursorPos(), (Point{5, 5}));
}

// A drag ending inside the program drops on the window under the release
// point, in that window's pixels, as a drop from outside would.
TEST_F(Fixture, ADropInsideTheProgramReachesTheWindowUnderThePoint) {
    std::vector<std::string> log;
    const WindowId bg = layer->Create(kNoWindow, Rect::FromSize(40, 30, 800, 600), "bg");
    const WindowId track = layer->Create(bg, Rect::FromSize(100, 50, 300, 200), "track");
    for (WindowId w : {bg, track}) layer->Show(w, true);
    Recorder rb("bg", &log), rt("track", &log);
    layer->SetHandler(bg, &rb);
    layer->SetHandler(track, &rt);
    // `track` starts at 40 + 100, 30 + 50 = 140,80 on the screen, so 160,100 is its pixel 20,20.
    // The result tells whether a window took the drop; 5,5 lies outside `bg`, so the last call
    // returns false and logs nothing.
    EXPECT_TRUE(layer->DropAt({160, 100}, {"/tmp/loop.wav"}, {}));
    EXPECT_TRUE(layer->DropAt({45, 35}, {}, {"http://archive.example/beat.wav"}));
    EXPECT_FALSE(layer->DropAt({5, 5}, {"/tmp/loop.wav"}, {}));
    EXPECT_EQ(log, (std::vector<std::string>{"track drop /tmp/loop.wav 20,20",
                                             "bg drop http://archive.example/beat.wav 5,5"}));
}

// A window hears that the pointer left it when the pointer goes on to
// another window or off the program's windows, but not while a button held
// in it keeps the pointer.
TEST_F(Fixture, TheWindowThePointerLeftHearsSo) {
    struct Leaves : Recorder {
        using Recorder::Recorder;
        void OnPointerLeave() override { log->push_back(name + " leave"); }
    };
    std::vector<std::string> log;
    const WindowId bg = layer->Create(kNoWindow, Rect::FromSize(0, 0, 800, 600), "bg");
    const WindowId box = layer->Create(bg, Rect::FromSize(100, 100, 50, 50), "box");
    for (WindowId w : {bg, box}) layer->Show(w, true);
    Leaves rb("bg", &log), rx("box", &log);
    layer->SetHandler(bg, &rb);
    layer->SetHandler(box, &rx);
    // Pumps first, so that the queued moves are delivered, then keeps only the leave lines and
    // empties the log. Each check therefore sees just what happened since the one before.
    auto leaves = [&] {
        layer->Pump();
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.find("leave") != std::string::npos) out.push_back(line);
        log.clear();
        return out;
    };
    using Lines = std::vector<std::string>;
    backend->MouseMove({10, 10});
    backend->MouseMove({120, 120});
    EXPECT_EQ(leaves(), Lines{"bg leave"});
    // A move within the same window must not produce a leave.
    backend->MouseMove({125, 125});
    EXPECT_EQ(leaves(), Lines{});
    backend->MouseDown({125, 125}, kButtonLeft);
    backend->MouseMove({10, 10});
    EXPECT_EQ(leaves(), Lines{});  // held: the box keeps the pointer
    backend->MouseUp({10, 10}, kButtonLeft);
    backend->MouseMove({12, 12});
    EXPECT_EQ(leaves(), Lines{"box leave"});
    // The window system reports that the pointer left the program altogether with an event of its
    // own, as no further move would show it.
    RawEvent out;
    out.type = RawEvent::Type::PointerLeave;
    out.topLevel = bg;
    backend->Queue(out);
    EXPECT_EQ(leaves(), Lines{"bg leave"});
    // A window destroyed under the pointer is not told afterwards.
    backend->MouseMove({120, 120});
    layer->Destroy(box);
    backend->MouseMove({10, 10});
    EXPECT_EQ(leaves(), Lines{});
}

TEST_F(Fixture, OnlyChangedTopLevelWindowsArePresentedAgain) {
    const WindowId a = layer->Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "a", 0xFF0000FF);
    const WindowId b = layer->Create(kNoWindow, Rect::FromSize(200, 0, 100, 100), "b");
    layer->Show(a, true);
    layer->Show(b, true);
    layer->Render();
    // The first Render presents both new windows. Later checks count from here, so a second Render
    // with nothing changed must add nothing.
    const int32_t after = backend->PresentCount();
    EXPECT_EQ(after, 2);
    layer->Render();
    EXPECT_EQ(backend->PresentCount(), after);
    layer->Invalidate(a, Rect::FromSize(1, 1, 2, 2));
    // Pump renders as well as delivering events, and only `a` is presented again.
    layer->Pump();
    EXPECT_EQ(backend->PresentCount(), after + 1);
    // Pixel 50,50 lies outside the small invalidated rectangle, so the frame must still hold the
    // background there.
    EXPECT_EQ(backend->GetFrame(a).View().GetPixel(50, 50), 0xFF0000FFu);
}

TEST_F(Fixture, DestroyingAWindowForgetsFocusCaptureAndDescendants) {
    const WindowId bg = layer->Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "bg");
    const WindowId c = layer->Create(bg, Rect::FromSize(0, 0, 10, 10), "c");
    const WindowId g = layer->Create(c, Rect::FromSize(0, 0, 5, 5), "g");
    // Focus and capture sit on the grandchild, so destroying `c` must clear them for the whole
    // subtree and not just for the window named in the call.
    layer->SetFocus(g);
    layer->SetCapture(g);
    layer->Destroy(c);
    EXPECT_FALSE(layer->Exists(g));
    EXPECT_EQ(layer->Focus(), kNoWindow);
    EXPECT_EQ(layer->Capture(), kNoWindow);
    EXPECT_TRUE(layer->GetChildren(bg).empty());
}

TEST(Clock, ManualClockAndWrapSafeDifferences) {
    // Starts 16 ms before the 32-bit counter wraps. After 32 ms it reads 0x10, and the unsigned
    // difference 0x10 - 0xFFFFFFF0 is still 0x20.
    ManualClock c(0xFFFFFFF0u);
    const uint32_t start = c.NowMs();
    c.SleepMs(0x20);
    EXPECT_EQ(ElapsedMs(start, c.NowMs()), 0x20u);
    SteadyClock s;
    const uint32_t t0 = s.NowMs();
    s.SleepMs(2);
    // Only a lower bound is checked, since a real sleep may last longer than asked.
    EXPECT_GE(ElapsedMs(t0, s.NowMs()), 2u);
}

TEST_F(Fixture, OnlyAShownTopLevelWindowIsMinimisedAndShowingRestoresIt) {
    const WindowId top = layer->Create(kNoWindow, Rect::FromSize(0, 0, 400, 300), "top");
    const WindowId child = layer->Create(top, Rect::FromSize(10, 10, 50, 40), "child");
    layer->Minimise(top);  // hidden: nothing to iconify
    // Accepts a backend with or without an entry for a hidden window; the count test comes first
    // because at() throws on a missing one.
    EXPECT_TRUE(backend->Natives().count(top) == 0 || !backend->Natives().at(top).minimised);
    layer->Show(top, true);
    layer->Show(child, true);
    layer->Minimise(child);  // a child goes with its top-level window only
    EXPECT_FALSE(backend->Natives().at(top).minimised);
    layer->Minimise(top);
    EXPECT_TRUE(backend->Natives().at(top).minimised);
    // Hiding and showing again clears the minimised state.
    layer->Show(top, false);
    layer->Show(top, true);
    EXPECT_FALSE(backend->Natives().at(top).minimised);
}

// The tree, the pump and the posted queue have no lock: a call from a thread
// other than the one that pumps would race it. The Debug build stops there.
TEST_F(Fixture, CallsFromAnotherThreadStopTheDebugBuild) {
#if defined(KV_THREAD_CHECKS)
    // This style runs the test afresh in a new process for each death check, which suits code that
    // starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const WindowId top = layer->Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "top");
    layer->Pump();
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"Create", [&] { layer->Create(top, Rect::FromSize(0, 0, 10, 10)); }},
        {"Show", [&] { layer->Show(top, true); }},
        {"GetRect", [&] { (void)layer->GetRect(top); }},
        {"Post", [&] { layer->Post([] {}); }},
        {"Pump", [&] { layer->Pump(); }},
    };
    // Each call must end the process with this text in its error output. The name in the message
    // tells which call survived.
    for (const auto& c : cases) EXPECT_DEATH(kv::test::OnOtherThread(c.call), "off the ui_ thread") << c.name;
#else
    GTEST_SKIP() << "thread checks are compiled in Debug builds only";
#endif
}

// Caps Lock is a toggle: the layer's modifiers report it while it is on,
// key events carry only the keys held, so shortcut masks compare as before.
TEST_F(Fixture, CapsLockTogglesInTheModifiersButNotInKeyEvents) {
    const WindowId w = layer->Create(kNoWindow, Rect::FromSize(0, 0, 100, 100), "w");
    layer->Show(w, true);
    struct Keys : WindowHandler {
        std::vector<int32_t> shifts;
        void OnKeyDown(const KeyEvent& e) override { shifts.push_back(e.shift); }
    } keys;
    layer->SetHandler(w, &keys);
    layer->SetFocus(w);
    EXPECT_EQ(layer->Modifiers(), 0);
    backend->KeyPress(vk::kCapital);
    backend->KeyRelease(vk::kCapital);
    // Read without a Pump, so the modifiers do not wait for the queued key events.
    EXPECT_EQ(layer->Modifiers(), kModCapsLock) << "on after one press, also once released";
    backend->KeyPress(vk::kShift);
    EXPECT_EQ(layer->Modifiers(), kModCapsLock | kModShift);
    backend->KeyPress('A');
    layer->Pump();
    // back() on an empty vector is undefined, so the test stops here if no key event arrived.
    ASSERT_FALSE(keys.shifts.empty());
    EXPECT_EQ(keys.shifts.back(), kModShift);
    backend->KeyRelease(vk::kShift);
    backend->KeyPress(vk::kCapital);
    // Caps Lock is still held down at this point, so being held does not count as being on.
    EXPECT_EQ(layer->Modifiers(), 0) << "off after the second press";
}

TEST_F(Fixture, EveryCursorKindReachesTheBackend) {
    const CursorKind kinds[] = {CursorKind::WaitArrow, CursorKind::SizeNESW, CursorKind::SizeNWSE, CursorKind::Hidden,
                                CursorKind::Arrow};
    for (const CursorKind k : kinds) {
        layer->SetCursor(k);
        EXPECT_EQ(backend->Cursor(), k);
    }
}

// A window whose close request means "end the program" asks through the
// layer: the next pass answers false, as after the window system's quit,
// and only that one.
TEST_F(Fixture, AQuitRequestedOnACloseRequestEndsOnePass) {
    struct QuitOnClose : WindowHandler {
        WindowLayer* layer = nullptr;
        // Runs inside Pump while the close request is being delivered, so that same pass is the
        // one that returns false.
        void OnCloseRequest() override { layer->RequestQuit(); }
    } handler;
    handler.layer = layer.get();
    const WindowId w = layer->Create(kNoWindow, Rect::FromSize(0, 0, 50, 50), "w");
    layer->SetHandler(w, &handler);
    layer->Show(w, true);
    EXPECT_TRUE(layer->Pump());
    RawEvent close;
    close.type = RawEvent::Type::CloseRequest;
    close.topLevel = w;
    backend->Queue(close);
    EXPECT_FALSE(layer->Pump());
    EXPECT_TRUE(layer->Pump());
}
