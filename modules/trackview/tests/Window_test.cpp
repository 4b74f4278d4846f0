// The arranger's window in a headless window layer with a display-less GL
// context and a manual clock: where it lives, what it shows, where the camera
// goes, and what the mouse reports to the edit controller.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/DocCommandInterpreter.h"
#include "common/KvIds.h"
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/Cursors.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/tests/GoldenPicture.h"
#include "modules/trackview/tests/ScopedEnv.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowLayer.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/trackview/TestFiles.h"

namespace kv::trackview {
namespace {

using window::Point;
using window::Rect;

// What the module reported, one line per call.
class RecordingController : public CDocCommandInterpreter {
public:
    void Reserved0(int32_t, int32_t, int32_t, int32_t) override {}
    void BeginSelection(const KVGUID&) override { calls.push_back("begin"); }
    void AddToSelection(const KVGUID&, void* clip, void* track) override {
        selected.push_back(clip);
        selectedTracks.push_back(track);
    }
    void MoveClips(const std::vector<KvDropRecord>& m, const std::vector<KvDropRecord>& c) override {
        moved = m;
        copied = c;
        calls.push_back("move");
    }
    void ArchiveDragStarted(const KvArchiveDragEvent& e) override {
        drag = e;
        dragText = e.text != nullptr ? e.text : "";
        calls.push_back("drag");
    }
    void ArchiveDropped(int32_t x, int32_t y) override {
        droppedAt = {x, y};
        calls.push_back("dropped");
    }
    void ChangeClip(const KVGUID&, void*, void*, double, double, double) override { calls.push_back("change"); }
    void PreviewClip(const KVGUID&, void* clip, void*) override { previewed.push_back(clip); }
    void Reserved8(int32_t, int32_t) override {}
    void ClipClicked(const KVGUID&, const KVGUID&, void* clip, void*) override { clicked = clip; }
    void ExplorerFileDropped(const KVGUID&, const char* file, int32_t, int32_t) override { dropped = file; }
    void CopySelection(const KVGUID&) override {}
    void CutSelection(const KVGUID&) override {}
    void DeleteSelection(const KVGUID&) override { calls.push_back("delete"); }
    void PasteClipboard(const KVGUID&, double) override {}

    std::vector<std::string> calls;
    std::vector<void*> selected, selectedTracks;
    std::vector<KvDropRecord> moved, copied;
    void* clicked = nullptr;
    std::vector<void*> previewed;
    std::string dropped;
    KvArchiveDragEvent drag;
    std::string dragText;
    Point droppedAt{-1, -1};
};

struct Numbers {
    int calls = 0, bar = -1, track = -1, barChanged = 0, trackChanged = 0;
};
Numbers* g_numbers = nullptr;
void OnNumbers(int bar, int track, unsigned char barChanged, unsigned char trackChanged) {
    ++g_numbers->calls;
    g_numbers->bar = bar;
    g_numbers->track = track;
    g_numbers->barChanged = barChanged;
    g_numbers->trackChanged = trackChanged;
}

constexpr int kW = 420, kH = 200;
constexpr Point kChildAt{10, 20};

// A manual clock that can also run on by itself at every look, as time does
// on a busy machine between two looks within one frame.
class SteppingClock : public window::Clock {
public:
    explicit SteppingClock(uint32_t start) : now_(start) {}
    uint32_t NowMs() const override { return now_ += step; }
    void SleepMs(uint32_t ms) override { now_ += ms; }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t ms) { now_ = ms; }

    uint32_t step = 0;

private:
    mutable std::atomic<uint32_t> now_;
};

// A module with three audio tracks of two clips each, its window a child of
// a shown top-level window of a headless layer.
class ArrangerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<window::HeadlessBackend>(window::Size{800, 600});
        backend = owned.get();
        layer = std::make_unique<window::WindowLayer>(std::move(owned), &clock);
        top = layer->Create(window::kNoWindow, Rect::FromSize(0, 0, 440, 240), "scene", 0xFF00FF00);
        layer->Show(top, true);
        module = std::make_unique<CArrangerPlugin>();
        savedColours = ClipColourList();
        ClipColourList() = {0xD04040, 0x40D040, 0x4060E0};
        module->SetParam(KvId::CDocCommandInterpreterAdresse,
                         UniPointer(static_cast<CDocCommandInterpreter*>(&controller)));
        g_numbers = &numbers;
        module->SetParam(KvId::OnChangedDisplayNumbersAdresse, UniPointer(reinterpret_cast<void*>(&OnNumbers)));
        for (int t = 0; t < 3; ++t) {
            IArrangeObj* track = module->CreateArrangeObj(KvId::AudioTrack);
            track->SetDocHandle(track);
            module->InsertArrangeObj(track, -1);
            tracks.push_back(track);
            for (int c = 0; c < 2; ++c) {
                IArrangeObj* clip = module->CreateArrangeObj(KvId::AudioClip);
                clip->SetDocHandle(clip);
                clip->SetParam(KvId::ClipColourByIndex, UniInt(t));
                track->InsertArrangeObj(clip, 4.0 + 20.0 * c, 4.0, 0.0);
                clips.push_back(clip);
            }
        }
    }
    void TearDown() override {
        module.reset();
        ClipColourList() = savedColours;
        g_numbers = nullptr;
    }
    IDisplayWindow& Window() { return *module->GetDisplayWindow(); }
    // Tracks without clips after the song's, enough to scroll down.
    void AddEmptyTracks(int count) {
        for (int t = 0; t < count; ++t) {
            IArrangeObj* track = module->CreateArrangeObj(KvId::AudioTrack);
            track->SetDocHandle(track);
            module->InsertArrangeObj(track, -1);
        }
    }
    // Opens the window with the look of the folder (WriteLook) and draws once.
    void OpenWithLook(const kv::test::TempFolder& dir);
    void Open() {
        Window().Create(kChildAt.x, kChildAt.y, kW, kH, window::HandleOf(layer->Ref(top)), 1, 1);
        ASSERT_NE(module->View().Window(), nullptr);
    }
    // The screen point of a clip's middle (or of a point in it).
    Point ScreenOf(IArrangeObj* clip, float along = 0.5f) {
        const CScreenObj* o = CArrangeObj::FromPart(clip);
        CArrangerCamera& cam = module->View().Camera();
        const float x = o->rect.x0 + along * (o->rect.x1 - o->rect.x0), y = (o->rect.y0 + o->rect.y1) / 2;
        return {kChildAt.x + int((x - cam.Left()) / cam.Scale()), kChildAt.y + int((y - cam.Top()) / cam.Scale())};
    }
    // A click on a clip's middle: whether the controller heard of it and it
    // is the last one selected.
    ::testing::AssertionResult ClickSelects(IArrangeObj* clip) {
        const Point at = ScreenOf(clip);
        backend->MouseDown(at, window::kButtonLeft);
        backend->MouseUp(at, window::kButtonLeft);
        layer->Pump();
        if (controller.clicked != clip) return ::testing::AssertionFailure() << "the click was not heard";
        if (controller.selected.empty() || controller.selected.back() != clip)
            return ::testing::AssertionFailure() << "the clip is not selected";
        return ::testing::AssertionSuccess();
    }
    uint32_t FramePixel(Point screen) {
        layer->Render();
        const auto& f = backend->GetFrame(top);
        return *reinterpret_cast<const uint32_t*>(f.View().At(screen.x, screen.y)) & 0xFFFFFF;
    }

    SteppingClock clock{1000};
    window::HeadlessBackend* backend = nullptr;
    std::unique_ptr<window::WindowLayer> layer;
    window::WindowId top = window::kNoWindow;
    RecordingController controller;
    Numbers numbers;
    std::unique_ptr<CArrangerPlugin> module;
    std::vector<IArrangeObj*> tracks, clips;
    std::vector<int32_t> savedColours;
};

TEST_F(ArrangerWindowTest, LivesInTheModuleUntilItHasAParent) {
    ASSERT_NE(module->GetDisplayWindow(), nullptr);
    // The bridge's init: no parent, hidden.
    Window().Create(5, 6, kW, kH, nullptr, 0, 0);
    EXPECT_EQ(module->View().Window(), nullptr);
    Window().Update();  // nothing to draw into
    EXPECT_EQ(module->View().FramesDrawn(), 0u);
    Window().Show(1);
    Window().SetParent(window::HandleOf(layer->Ref(top)), 1);
    const window::WindowRef* ref = module->View().Window();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(layer->Parent(ref->id), top);
    EXPECT_EQ(layer->GetRect(ref->id), Rect::FromSize(5, 6, kW, kH));
    EXPECT_TRUE(layer->IsShown(ref->id));
    // Without a parent (or not as a child) it becomes a top-level window.
    Window().SetParent(nullptr, 0);
    EXPECT_EQ(layer->Parent(ref->id), window::kNoWindow);
    Window().SetParent(window::HandleOf(layer->Ref(top)), 1);
    EXPECT_EQ(layer->Parent(ref->id), top);
    // Destroying it takes it out of the layer and never ends the host's loop.
    const window::WindowId id = ref->id;
    Window().Destroy();
    EXPECT_FALSE(layer->Exists(id));
    EXPECT_TRUE(layer->Pump());
    // Created again as a child, not as a second window.
    Open();
    EXPECT_EQ(layer->GetChildren(top).size(), 1u);
}

// The bridge passes its constants folder joined with the name it was given,
// which is the folder itself when the name is empty.
TEST_F(ArrangerWindowTest, AConstantsPathThatIsNoFileKeepsTheDefaultLook) {
    for (const char* path : {"/tmp", "/nonexistent/ArrangerConstants.txt"}) {
        module->SetParam(KvId::ArrangerConstantsFile, UniText(path));
        Open();
        EXPECT_FLOAT_EQ(module->Look().barLengthPixel, 60.0f) << path;
        Window().Destroy();
    }
}

TEST_F(ArrangerWindowTest, FullScreenIsATopLevelWindowOverTheDesktop) {
    Open();
    const window::WindowId id = module->View().Window()->id;
    Window().EnterFullScreen(640, 480);
    Window().EnterFullScreen(640, 480);
    EXPECT_EQ(layer->Parent(id), window::kNoWindow);
    EXPECT_EQ(layer->GetRect(id), Rect::FromSize(0, 0, 800, 600));
    Window().LeaveFullScreen();
    // The rectangle the first call saved; the parent is not given back.
    EXPECT_EQ(layer->GetRect(id), Rect::FromSize(kChildAt.x, kChildAt.y, kW, kH));
    EXPECT_FALSE(module->View().FullScreen());
}

TEST_F(ArrangerWindowTest, UpdateDrawsTheSongIntoTheWindowOnlyWhileShown) {
    Open();
    Window().Show(0);
    Window().Update();
    EXPECT_EQ(module->View().FramesDrawn(), 0u);
    Window().Show(1);
    Window().Update();
    ASSERT_EQ(module->View().FramesDrawn(), 1u);
    // Each track's clips in their colour (tinted by the body texture), the
    // background dark, the scene window around it untouched.
    for (int t = 0; t < 3; ++t) {
        const uint32_t px = FramePixel(ScreenOf(clips[size_t(2 * t)]));
        const int r = int(px >> 16 & 0xFF), g = int(px >> 8 & 0xFF), b = int(px & 0xFF);
        const int want = t == 0 ? r : t == 1 ? g : b;
        EXPECT_GT(want, 90) << "track " << t << " " << std::hex << px;
        EXPECT_GT(want, std::max({r, g, b}) - 1) << "track " << t << " " << std::hex << px;
    }
    EXPECT_LT(FramePixel({kChildAt.x + 2, kChildAt.y + kH - 3}) & 0xFF, 0x40u);
    EXPECT_EQ(FramePixel({3, 3}), 0x00FF00u);
}

// A small song as the window shows it: three tracks of two clips, one
// selected, the play line standing at beat 10.
TEST_F(ArrangerWindowTest, TheSongMatchesTheGolden) {
    Open();
    const Point at = ScreenOf(clips[2]);
    backend->MouseDown(at, window::kButtonLeft);
    backend->MouseUp(at, window::kButtonLeft);
    backend->MouseMove({kChildAt.x + kW - 5, kChildAt.y + kH - 5});
    layer->Pump();
    module->Player().Play(1);
    module->Player().Seek(10.0, MM_BEGIN);
    Window().Update();
    layer->Render();
    EXPECT_TRUE(MatchesGolden(backend->GetFrame(top), Rect::FromSize(kChildAt.x, kChildAt.y, kW, kH),
                              std::string(KV_TEST_DATA) + "/small-song.png"));
    module->Player().Play(0);
}

TEST_F(ArrangerWindowTest, DisplayNumbersAreReportedOncePerChange) {
    Open();
    EXPECT_EQ(numbers.calls, 1);  // the first size
    EXPECT_EQ(numbers.bar, 0);
    EXPECT_EQ(numbers.track, 0);
    module->SetParam(KvId::ViewShownBar, UniDouble(4));
    EXPECT_EQ(numbers.calls, 2);
    module->SetParam(KvId::ViewShownBar, UniDouble(5));
    EXPECT_EQ(numbers.calls, 3);
    EXPECT_EQ(numbers.bar, 5);
    EXPECT_EQ(numbers.barChanged, 1);
    EXPECT_EQ(numbers.trackChanged, 0);
    // The same place again, and a frame there: nothing new.
    module->SetParam(KvId::ViewShownBar, UniDouble(5));
    Window().Update();
    EXPECT_EQ(numbers.calls, 3);
    UNIPARAM v{};
    module->GetParam(KvId::ViewShownBar, v);
    EXPECT_EQ(v.iVal, 5);
}

// The followed play line stands a little right of the middle of a window at
// least as wide as high, in the middle of a higher one.
TEST_F(ArrangerWindowTest, ThePlayLineIsFollowedOnTheLayersClock) {
    Open();
    CViewPlayer& player = module->Player();
    CArrangerCamera& cam = module->View().Camera();
    const struct {
        int width, height;
        float part;  // of the width left of the play line
    } cases[] = {{kW, kH, 0.525f}, {kH, kH, 0.525f}, {kH, kW, 0.5f}, {kH, kH + 1, 0.5f}};
    for (const auto& c : cases) {
        Window().Move(kChildAt.x, kChildAt.y, c.width, c.height);
        player.Play(1);
        player.TimeIs(80.0);
        clock.Advance(6000);
        Window().Update();
        const double t = 80.0 + 6.0 * CViewPlayer::kDefaultTempo;
        EXPECT_NEAR(cam.Left(), t - float(c.width) * cam.Scale() * c.part, 1e-3) << c.width << "x" << c.height;
        // The play line itself: a white column at the time.
        const int x = kChildAt.x + int(std::lround((t - cam.Left()) / cam.Scale()));
        EXPECT_EQ(FramePixel({x, kChildAt.y + 5}), 0xFFFFFFu) << c.width << "x" << c.height;
        player.Play(0);
        player.Seek(0.0, MM_BEGIN);
    }
}

// When the song stops, the view that ran along with the play line settles on
// the bar grid and on the track grid, gliding there, as after a release.
TEST_F(ArrangerWindowTest, StoppingTheSongSettlesTheArrangerOnTheGrid) {
    AddEmptyTracks(20);
    Open();
    CArrangerCamera& cam = module->View().Camera();
    const float track = module->Look().trackHeight;
    auto barsIn = [&] { return (cam.Left() - cam.MinLeft()) / 4.0f; };
    auto tracksIn = [&] { return (cam.Top() - cam.MinTop()) / track; };
    cam.MoveTo(cam.Left(), cam.MinTop() + 2.3f * track);
    CViewPlayer& player = module->Player();
    player.Play(1);
    player.TimeIs(80.0);
    clock.Advance(6000);
    Window().Update();
    const float played = barsIn();
    ASSERT_GT(std::abs(played - std::round(played)), 0.05f) << "the play line left the view between bars";
    player.Play(0);
    for (int frame = 0; frame < 20; ++frame) {
        clock.Advance(20);
        Window().Update();
    }
    EXPECT_NEAR(barsIn(), std::round(played), 1e-3);
    EXPECT_NEAR(tracksIn(), 2.0f, 1e-3);
}

TEST_F(ArrangerWindowTest, ADoubleClickOnAClipAsksForItsPreview) {
    Open();
    Window().Update();
    const Point at = ScreenOf(clips[0]);
    controller = RecordingController{};
    backend->MouseDown(at, window::kButtonLeft);
    backend->MouseUp(at, window::kButtonLeft);
    layer->Pump();
    EXPECT_TRUE(controller.previewed.empty()) << "a single click previews nothing";
    backend->MouseDown(at, window::kButtonLeft);
    backend->MouseUp(at, window::kButtonLeft);
    layer->Pump();
    EXPECT_EQ(controller.previewed, std::vector<void*>{clips[0]});
}

TEST_F(ArrangerWindowTest, DraggingAClipReportsItsNewPlaceToTheController) {
    Open();
    Window().Update();
    const Point from = ScreenOf(clips[0]);
    const float barPixels = module->Look().barLengthPixel;
    struct Case {
        const char* what;
        bool ctrl;
    } const cases[] = {{"move", false}, {"ctrl copies", true}};
    for (const Case& c : cases) {
        controller = RecordingController{};
        if (c.ctrl) backend->KeyPress(window::vk::kControl);
        backend->MouseDown(from, window::kButtonLeft);
        layer->Pump();
        EXPECT_EQ(controller.clicked, clips[0]) << c.what;
        for (int step = 1; step <= 6; ++step) {
            backend->MouseMove({from.x + int(step * barPixels / 2), from.y});
            layer->Pump();
            Window().Update();
        }
        backend->MouseUp({from.x + int(3 * barPixels), from.y}, window::kButtonLeft);
        layer->Pump();
        if (c.ctrl) backend->KeyRelease(window::vk::kControl);
        const auto& records = c.ctrl ? controller.copied : controller.moved;
        ASSERT_EQ(records.size(), 1u) << c.what;
        EXPECT_EQ(records[0].clip, clips[0]) << c.what;
        EXPECT_EQ(records[0].sourceTrack, tracks[0]) << c.what;
        EXPECT_EQ(records[0].destinationTrack, tracks[0]) << c.what;
        EXPECT_NEAR(records[0].position, 4.0 + 12.0, 0.01) << c.what;
        EXPECT_TRUE((c.ctrl ? controller.moved : controller.copied).empty()) << c.what;
        // The selection went to the controller on the press.
        ASSERT_FALSE(controller.selected.empty()) << c.what;
        EXPECT_EQ(controller.selected.back(), clips[0]) << c.what;
    }
}

TEST_F(ArrangerWindowTest, WindowPointsAnswerDropRequestsAndFileDrops) {
    Open();
    const Point p = ScreenOf(clips[3], 0.0f);  // track 1, left end of its second clip
    ArrangerDropRequest request;
    request.x = p.x - kChildAt.x;
    request.y = p.y - kChildAt.y;
    module->SetParam(KvId::ArrangerDropRequest, UniPointer(&request));
    EXPECT_EQ(request.track, tracks[1]);
    EXPECT_NEAR(request.position, 24.0, 0.5);
    request.y = kH - 2;  // below the last track
    module->SetParam(KvId::ArrangerDropRequest, UniPointer(&request));
    EXPECT_EQ(request.track, nullptr);

    backend->Drop(p, {"/tmp/a.wav", "/tmp/b.wav"});
    layer->Pump();
    EXPECT_EQ(controller.dropped, "/tmp/a.wav");
    // A web link alone is passed on as it is.
    backend->Drop(p, {}, {"http://archive.example/beat.wav"});
    layer->Pump();
    EXPECT_EQ(controller.dropped, "http://archive.example/beat.wav");
    // The archive view takes no files.
    controller.dropped.clear();
    module->SetParam(KvId::ArrangerIsArchive, UniInt(1));
    backend->Drop(p, {"/tmp/a.wav"});
    layer->Pump();
    EXPECT_EQ(controller.dropped, "");
}

TEST_F(ArrangerWindowTest, KeysAndWheelMoveTheCameraAndTheSelection) {
    // Enough tracks to scroll down.
    AddEmptyTracks(20);
    Open();
    CArrangerCamera& cam = module->View().Camera();
    const float top0 = cam.Top();
    struct Case {
        const char* what;
        int wheel;  // 0: the key instead
        int key;
        float dx, dy;
    } const cases[] = {
        {"wheel towards the user", -120, 0, 0, 2}, {"wheel away", 120, 0, 0, -2},
        {"down", 0, window::vk::kDown, 0, 1},      {"right", 0, window::vk::kRight, 1, 0},
        {"left", 0, window::vk::kLeft, -1, 0},     {"up", 0, window::vk::kUp, 0, -1},
    };
    cam.MoveTo(cam.Left() + 4, top0 + 4);
    // A push adds to the camera's velocity (times the look's acceleration);
    // the frames then glide the view that way until the velocity died away.
    const float acceleration = module->Look().cameraAcceleration;
    for (const Case& c : cases) {
        const float x = cam.Left(), y = cam.Top();
        cam.Motion().SetVelocity({});
        if (c.wheel != 0) {
            backend->Wheel({kChildAt.x + kW / 2, kChildAt.y + kH / 2}, c.wheel);
        } else {
            layer->SetFocus(module->View().Window()->id);
            backend->KeyPress(c.key);
            backend->KeyRelease(c.key);
        }
        layer->Pump();
        EXPECT_NEAR(cam.Motion().Velocity().x, c.dx * acceleration, 1e-4) << c.what;
        EXPECT_NEAR(cam.Motion().Velocity().y, c.dy * acceleration, 1e-4) << c.what;
        for (int frame = 0; frame < 40; ++frame) {
            clock.Advance(20);
            Window().Update();
        }
        // At least one frame's worth at the pushed velocity, a few at most
        // while the frame clock settles, and only along the push.
        const float moved = c.dx != 0 ? (cam.Left() - x) / c.dx : (cam.Top() - y) / c.dy;
        EXPECT_GE(moved, acceleration - 1e-4f) << c.what;
        EXPECT_LE(moved, 4 * acceleration) << c.what;
        EXPECT_NEAR(c.dx != 0 ? cam.Top() - y : cam.Left() - x, 0.0f, 1e-4) << c.what;
        EXPECT_EQ(cam.Motion().Velocity(), CVec3{}) << c.what;
    }
    layer->SetFocus(module->View().Window()->id);
    backend->KeyPress('O');
    layer->Pump();
    EXPECT_EQ(controller.selected.size(), clips.size());
    backend->KeyPress(window::vk::kDelete);
    layer->Pump();
    EXPECT_EQ(controller.calls.back(), "delete");
}

// The camera on its own: the default look (60 pixels a bar, 37 a track, 5
// pixels of margin) in a window of 420 x 200.
TEST(ArrangerCamera, ScrollRangesAndFirstNumbers) {
    CSkinSettings look;
    CArrangerCamera cam(&look);
    cam.SetViewport(kW, kH);
    cam.SetTrackCount(10);
    const float s = 4.0f / 60.0f;
    EXPECT_FLOAT_EQ(cam.Scale(), s);
    EXPECT_FLOAT_EQ(cam.Left(), -5 * s);
    EXPECT_FLOAT_EQ(cam.Top(), -5 * s);
    struct Case {
        const char* what;
        int axis;
        float fraction;
        float left, top;
        int bar, track;
    } const cases[] = {
        {"start", 0, 0.0f, -5 * s, -5 * s, 0, 0},
        {"end of the song", 0, 1.0f, 4000 + 5 * s - kW * s, -5 * s, int((4000 - kW * s) / 4), 0},
        {"last tracks", 1, 1.0f, 4000 + 5 * s - kW * s, 10 * 37 * s + 5 * s - kH * s, int((4000 - kW * s) / 4), 5},
    };
    for (const Case& c : cases) {
        cam.SetScrollFraction(c.axis, c.fraction);
        EXPECT_NEAR(cam.Left(), c.left, 1e-3) << c.what;
        EXPECT_NEAR(cam.Top(), c.top, 1e-3) << c.what;
        EXPECT_EQ(cam.FirstBar(), c.bar) << c.what;
        EXPECT_EQ(cam.FirstTrack(), c.track) << c.what;
        EXPECT_NEAR(cam.ScrollFraction(c.axis), c.fraction, 1e-4) << c.what;
    }
    cam.ShowBar(7);
    cam.ShowTrack(2);
    EXPECT_EQ(cam.FirstBar(), 7);
    EXPECT_EQ(cam.FirstTrack(), 2);
    // A window point and the world: pixel-exact on both axes.
    const CPointF p = cam.ToWorld(60, 37);
    EXPECT_NEAR(p.x, cam.Left() + 4, 1e-4);
    EXPECT_NEAR(p.y, cam.Top() + 37 * s, 1e-4);
    // Numbers that are no numbers leave the camera where it is.
    cam.ShowBar(std::nan(""));
    cam.SetScrollFraction(0, std::nanf(""));
    EXPECT_EQ(cam.FirstBar(), 7);
    // Fewer tracks than rows: no vertical range.
    cam.SetTrackCount(2);
    EXPECT_FLOAT_EQ(cam.MaxTop(), cam.MinTop());
    EXPECT_EQ(cam.FirstTrack(), 0);
}

// After a drag the camera settles on the bar and track grid counted from the
// start of its range, a quarter step further the way it was last pushed; it
// glides there and keeps the other axis.
TEST(ArrangerCamera, SnapAxisSettlesOnTheGridTheWayItWasPushed) {
    CSkinSettings look;
    CArrangerCamera cam(&look);
    cam.SetViewport(kW, kH);
    cam.SetTrackCount(10);
    const float bar = 4.0f, track = 37 * cam.Scale();
    struct Case {
        const char* what;
        int axis;
        float at;  // steps (bars or tracks) from the start of the range
        int sign;
        float settled;  // steps; -1: the end of the range
    } const cases[] = {
        {"a third past a bar", 0, 1.3f, 0, 1},
        {"past the middle of a bar", 0, 1.6f, 0, 2},
        {"pushed on by a quarter", 0, 1.3f, 1, 2},
        {"pushed back by a quarter", 0, 1.7f, -1, 1},
        {"pushed back before the start", 0, 0.1f, -1, 0},
        {"between tracks", 1, 2.4f, 0, 2},
        {"pushed down", 1, 2.4f, 1, 3},
        {"pushed past the last track", 1, 4.8f, 1, -1},
    };
    for (const Case& c : cases) {
        const float step = c.axis == 0 ? bar : track;
        cam.MoveTo(cam.MinLeft() + 0.5f * bar, cam.MinTop() + 0.5f * track);  // off the grid
        if (c.axis == 0) cam.MoveTo(cam.MinLeft() + c.at * step, cam.Top());
        if (c.axis == 1) cam.MoveTo(cam.Left(), cam.MinTop() + c.at * step);
        const float other = c.axis == 0 ? cam.Top() : cam.Left();
        cam.Motion().SetVelocity({0.5f, 0.5f, 0});
        cam.SnapAxis(c.axis, c.sign);
        EXPECT_EQ(cam.Motion().Velocity().GetAt(c.axis), 0.0f) << c.what;
        cam.Motion().SetVelocity({});
        for (int frame = 0; frame < CArrangerCamera::kSmoothingLength + 1; ++frame) cam.Step(0.02f);
        const float low = c.axis == 0 ? cam.MinLeft() : cam.MinTop(), high = c.axis == 0 ? cam.MaxLeft() : cam.MaxTop();
        const float want = c.settled < 0 ? high : low + c.settled * step;
        EXPECT_NEAR(c.axis == 0 ? cam.Left() : cam.Top(), want, 1e-3) << c.what;
        EXPECT_NEAR(c.axis == 0 ? cam.Top() : cam.Left(), other, 1e-3) << c.what;
    }
    // Without tracks there is no grid.
    cam.SetTrackCount(0);
    cam.MoveTo(cam.MinLeft() + 1.3f * bar, cam.Top());
    cam.SnapAxis(0, 0);
    for (int frame = 0; frame < CArrangerCamera::kSmoothingLength + 1; ++frame) cam.Step(0.02f);
    EXPECT_NEAR(cam.Left(), cam.MinLeft() + 1.3f * bar, 1e-3);
}

// A press and release in the arranger leaves the view on the bar grid; a
// drag that scrolled it at the right edge settles it at or after where the
// scrolling left it. The archive view stays where the host scrolled it.
TEST_F(ArrangerWindowTest, ReleasesSettleTheArrangerOnTheBarGrid) {
    Open();
    Window().Update();
    CArrangerCamera& cam = module->View().Camera();
    auto frames = [&](int n) {
        for (int frame = 0; frame < n; ++frame) {
            clock.Advance(20);
            Window().Update();
        }
    };
    auto barsIn = [&] { return (cam.Left() - cam.MinLeft()) / 4.0f; };
    const Point empty{kChildAt.x + kW / 2, kChildAt.y + kH - 4};  // below the tracks
    cam.MoveTo(cam.MinLeft() + 1.4f * 4, cam.Top());
    backend->MouseDown(empty, window::kButtonLeft);
    backend->MouseUp(empty, window::kButtonLeft);
    layer->Pump();
    EXPECT_NEAR(barsIn(), 1.4f, 1e-3) << "the view glides, it does not jump";
    frames(20);
    EXPECT_NEAR(barsIn(), 1.0f, 1e-3);

    // Dragged to the right edge the view scrolls on; let go, it settles on
    // the next bar at most a quarter bar back.
    const Point from = ScreenOf(clips[1]);
    backend->MouseDown(from, window::kButtonLeft);
    layer->Pump();
    backend->MouseMove({kChildAt.x + kW - 2, from.y});
    layer->Pump();
    frames(7);
    const float scrolled = barsIn();
    ASSERT_GT(scrolled, 1.0f);
    backend->MouseUp({kChildAt.x + kW - 2, from.y}, window::kButtonLeft);
    layer->Pump();
    frames(20);
    EXPECT_NEAR(barsIn(), std::round(barsIn()), 1e-3);
    EXPECT_GE(barsIn(), scrolled - 0.25f);
    EXPECT_LE(barsIn(), scrolled + 0.75f);

    Window().Destroy();
    module->SetParam(KvId::ArrangerIsArchive, UniInt(1));
    Open();
    Window().Update();
    cam.MoveTo(cam.MinLeft() + 1.4f * 4, cam.Top());
    backend->MouseDown(empty, window::kButtonLeft);
    backend->MouseUp(empty, window::kButtonLeft);
    layer->Pump();
    frames(20);
    EXPECT_NEAR(barsIn(), 1.4f, 1e-3);
}

// The eye stands as deep as shows the song's plane pixel-exactly in a
// perspective of 100 degrees: half the height in world units over the tangent
// of half the angle, inside the camera's depth range.
TEST(ArrangerCamera, TheEyesDepthFollowsTheWindowHeight) {
    CSkinSettings look;  // 60 pixels a bar: 1/15 of a beat a pixel
    CArrangerCamera cam(&look);
    const float tanHalf = std::tan(50.0f * float(M_PI) / 180.0f);
    const struct {
        int height;
        float depth;
    } cases[] = {
        {200, -100.0f / 15.0f / tanHalf},
        {600, -300.0f / 15.0f / tanHalf},
        {1, -0.5f / 15.0f / tanHalf},
        {4000, -100.0f},  // the far end of the range
    };
    for (const auto& c : cases) {
        cam.SetViewport(kW, c.height);
        EXPECT_NEAR(cam.Motion().Eye().z, c.depth, 1e-3) << c.height;
        EXPECT_NEAR(cam.Motion().Position().z, c.depth, 1e-3) << c.height;
    }
}

// The view keeps a place per window height: back at a height it had before,
// it shows what it showed then; at a new height it stays where it is.
TEST_F(ArrangerWindowTest, EachWindowHeightKeepsItsScrollPlace) {
    AddEmptyTracks(20);
    Open();
    CArrangerCamera& cam = module->View().Camera();
    auto place = [&](float x, float y) {
        module->SetParam(KvId::ScrollPosX, UniDouble(x));
        module->SetParam(KvId::ScrollPosY, UniDouble(y));
    };
    auto expectAt = [&](float x, float y, const char* what) {
        EXPECT_NEAR(cam.ScrollFraction(0), x, 1e-3) << what;
        EXPECT_NEAR(cam.ScrollFraction(1), y, 1e-3) << what;
    };
    place(0.3f, 0.5f);
    Window().Move(kChildAt.x, kChildAt.y, kW, 150);
    place(0.9f, 0.1f);
    Window().Move(kChildAt.x, kChildAt.y, kW, kH);
    expectAt(0.3f, 0.5f, "back at the first height");
    EXPECT_NEAR(cam.Motion().Eye().z, cam.ExactDepth(), 1e-4);
    Window().Move(kChildAt.x, kChildAt.y, kW, 150);
    expectAt(0.9f, 0.1f, "back at the second height");
    // The layer resized the window itself: the next frame finds the height.
    layer->SetRect(module->View().Window()->id, Rect::FromSize(kChildAt.x, kChildAt.y, kW, kH));
    Window().Update();
    expectAt(0.3f, 0.5f, "resized by the layer");
    // A move at the same height leaves the view alone.
    place(0.6f, 0.7f);
    Window().Move(kChildAt.x + 5, kChildAt.y, kW, kH);
    expectAt(0.6f, 0.7f, "moved");
    ASSERT_EQ(module->View().ScrollMemory().count(150), 1u);
    EXPECT_NEAR(module->View().ScrollMemory().at(150).first, 0.9f, 1e-3);
}

// In the archive view a press picks one clip and, when the clip is wholly in
// view, writes its picture and reports the drag; every release reports the
// pointer's screen place.
TEST_F(ArrangerWindowTest, ArchivePressesStartDragsOfWhollyVisibleClips) {
    const kv::test::TempFolder folder("trackview-archive");
    const std::string picture = folder.File("drag.raw");
    module->SetParam(KvId::ArrangerIsArchive, UniInt(1));
    module->SetParam(KvId::ClipRawDataFileName, UniText(picture.c_str()));
    EXPECT_TRUE(module->Stack().ArchiveMode());
    Open();
    Window().Update();
    // Clip 1 (beats 24-28 of track 0) reaches past the window's right edge.
    ASSERT_GT(ScreenOf(clips[1], 1.0f).x, kChildAt.x + kW);
    const struct {
        const char* what;
        bool selectAllFirst;
        int clip;
        bool drags;
    } cases[] = {
        {"a clip in view", false, 0, true},
        {"a clip partly out of view", false, 1, false},
        {"two selected: the pressed one stays", true, 2, true},
    };
    for (const auto& c : cases) {
        if (c.selectAllFirst) module->SetParam(KvId::SelectAll, UniInt(1));
        controller.calls.clear();
        controller.selected.clear();
        controller.dragText.clear();
        std::filesystem::remove(picture);
        const Point at = ScreenOf(clips[size_t(c.clip)], 0.25f);
        backend->MouseDown(at, window::kButtonLeft);
        layer->Pump();
        // The pressed clip alone is the selection.
        ASSERT_FALSE(controller.selected.empty()) << c.what;
        EXPECT_EQ(controller.selected.back(), clips[size_t(c.clip)]) << c.what;
        EXPECT_EQ(controller.selectedTracks.back(), tracks[size_t(c.clip / 2)]) << c.what;
        if (c.selectAllFirst) {
            EXPECT_EQ(controller.selected.size(), 1u) << c.what;
        }
        EXPECT_EQ(controller.dragText, c.drags ? picture : "") << c.what;
        EXPECT_EQ(std::filesystem::exists(picture), c.drags) << c.what;
        if (c.drags) {
            const CScreenObj* o = CArrangeObj::FromPart(clips[size_t(c.clip)]);
            const float scale = module->View().Camera().Scale();
            EXPECT_NEAR(controller.drag.width, (o->rect.x1 - o->rect.x0) / scale, 1.0) << c.what;
            EXPECT_NEAR(controller.drag.height, (o->rect.y1 - o->rect.y0) / scale, 1.0) << c.what;
            EXPECT_EQ(controller.drag.clip, clips[size_t(c.clip)]) << c.what;
            EXPECT_EQ(controller.drag.archiveTrack, tracks[size_t(c.clip / 2)]) << c.what;
            EXPECT_EQ(std::filesystem::file_size(picture),
                      uintmax_t(controller.drag.width) * uintmax_t(controller.drag.height) * 3)
                << c.what;
        }
        // Nothing moves inside the archive view; the release is reported
        // with its place on the screen.
        const Point away{at.x + 20, 235};
        backend->MouseMove(away);
        layer->Pump();
        backend->MouseUp(away, window::kButtonLeft);
        layer->Pump();
        EXPECT_EQ(controller.droppedAt.x, away.x) << c.what;
        EXPECT_EQ(controller.droppedAt.y, away.y) << c.what;
        EXPECT_EQ(std::count(controller.calls.begin(), controller.calls.end(), "move"), 0) << c.what;
    }
    // The picture goes with the module.
    Window().Update();
    backend->MouseDown(ScreenOf(clips[0], 0.25f), window::kButtonLeft);
    layer->Pump();
    ASSERT_TRUE(std::filesystem::exists(picture));
    module.reset();
    EXPECT_FALSE(std::filesystem::exists(picture));
}

// The constants text names the pictures and fonts the window draws with;
// the crosses grid and the captions' layer come with their pictures, and a
// missing picture is drawn plainly.
// A constants text beside pictures for every cross, clip part and the
// play line (2 x 2 grey); its path.
std::string WriteLook(const kv::test::TempFolder& dir) {
    const std::vector<uint8_t> picture = test::MakeBmp(2, 2, std::vector<uint8_t>(12, 200));
    std::string text = "RessourcesFolder = .\\\r\n";
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "k0" + std::to_string(i) + ".bmp";
        text += "Mix_Crosses_Texture_0" + std::to_string(i) + " = " + name + "\r\n";
        test::WriteFileIn(dir, name, picture);
    }
    text +=
        "Mix_Track_Clip_Texture_MarkFrame = frame.bmp\r\nMix_Track_Clip_Texture_Left = left.bmp\r\n"
        "Mix_Track_Clip_Texture_Back = body.bmp\r\nMix_Track_Clip_Texture_Rght = right.bmp\r\n"
        "Screen_PlayLine_Texture_Wave = wave.bmp\r\nScreen_PlayLine_Texture_BackAlphaBmp = band.bmp\r\n";
    for (const char* name : {"frame.bmp", "left.bmp", "body.bmp", "right.bmp", "wave.bmp", "band.bmp"})
        test::WriteFileIn(dir, name, picture);
    return test::WriteFileIn(dir, "ArrangerConstants_a.txt", test::Bytes(text));
}

void ArrangerWindowTest::OpenWithLook(const kv::test::TempFolder& dir) {
    module->SetParam(KvId::ArrangerConstantsFile, UniText(WriteLook(dir).c_str()));
    Open();
    Window().Update();
}

TEST_F(ArrangerWindowTest, TheLookComesFromTheFilesTheConstantsTextNames) {
    kv::test::TempFolder dir{"trackfw"};
    const std::string constants = WriteLook(dir);
    module->SetParam(KvId::ArrangerConstantsFile, UniText(constants.c_str()));
    Open();
    Window().Update();
    const CArrangerWindow& view = module->View();
    EXPECT_TRUE(module->LookFromFile());
    EXPECT_NE(view.Textures().crosses[0], 0u);
    EXPECT_EQ(view.Textures().textures[CLookTextureSet::kBody],
              view.Resources().Set().textures[CLookTextureSet::kBody]);
    ASSERT_NE(view.Crosses(), nullptr);
    EXPECT_EQ(module->Stack().CrossesGrid(), view.Crosses());
    EXPECT_GT(view.Crosses()->RowCount(), 0);
    ASSERT_NE(view.PlayLayer(), nullptr);
    EXPECT_EQ(module->Stack().PlayLayer(), view.PlayLayer());
    // A playing frame draws the captions' layer too.
    module->GetPlayer()->Play(1);
    Window().Update();
    EXPECT_EQ(module->View().FramesDrawn(), 2u);

    // Without a cross picture there is no grid; a missing clip picture is grey.
    Window().Destroy();
    EXPECT_EQ(module->Stack().CrossesGrid(), nullptr);
    std::filesystem::remove(dir.File("k05.bmp"));
    std::filesystem::remove(dir.File("body.bmp"));
    Open();
    Window().Update();
    EXPECT_EQ(view.Crosses(), nullptr);
    EXPECT_NE(view.Textures().textures[CLookTextureSet::kBody], 0u);
    EXPECT_EQ(view.Resources().Set().textures[CLookTextureSet::kBody], 0u);
    EXPECT_NE(view.PlayLayer(), nullptr);
}

// The look of WriteLook with its fonts, a background picture and a red
// second play line on top, one world unit wide; the background as a dark
// grey picture and the line as a white one where asked for.
std::string WriteBackdropLook(const kv::test::TempFolder& dir, bool fonts, bool background, bool line) {
    std::vector<uint8_t> text = kv::test::ReadFileBytes(WriteLook(dir));
    const std::vector<uint8_t> more = test::Bytes(
        "Screen_BackGround_Texture_BackPic = pool.bmp\r\nScreen_PlayLine_AnotherLineBmp = line.bmp\r\n"
        "Screen_PlayLine_AnotherLineOnTop = true\r\nScreen_PlayLine_AnotherLineColourRgb = #FF0000\r\n"
        "Screen_PlayLine_AnotherLineAlpha = 1\r\nScreen_PlayLine_AnotherLineWidth = 1\r\nMix_LengthTicks = 400\r\n");
    text.insert(text.end(), more.begin(), more.end());
    if (fonts) {
        const std::vector<uint8_t> names =
            test::Bytes("Mix_Track_Font = font.fnt\r\nMix_Track_Clip_Font = font.fnt\r\n");
        text.insert(text.end(), names.begin(), names.end());
        test::WriteFileIn(dir, "font.fnt", test::MakeSolidFont(6, 12));
    }
    if (background) test::WriteFileIn(dir, "pool.bmp", test::MakeBmp(2, 2, std::vector<uint8_t>(12, 0x70)));
    if (line) test::WriteFileIn(dir, "line.bmp", test::MakeBmp(2, 2, std::vector<uint8_t>(12, 0xFF)));
    return test::WriteFileIn(dir, "ArrangerConstants_a.txt", text);
}

// A look that names a background picture shows it behind the song, deeper
// while the song plays; one with a second play line adds its picture in its
// colour at the song time once the time is known.
TEST_F(ArrangerWindowTest, TheWaveBackgroundAndTheSecondPlayLine) {
    kv::test::TempFolder dir{"trackfw"};
    const std::string constants = WriteBackdropLook(dir, true, true, true);
    const Point below{kChildAt.x + kW / 2, kChildAt.y + kH - 4};  // under the last track

    // Without the pictures: the plain dark ground.
    Open();
    Window().Update();
    const uint32_t plain = FramePixel(below);
    EXPECT_LT(plain & 0xFF, 0x30u) << std::hex << plain;
    EXPECT_EQ(module->View().Background().Texture(), 0u);
    Window().Destroy();

    module->SetParam(KvId::ArrangerConstantsFile, UniText(constants.c_str()));
    Open();
    Window().Update();
    const CArrangerWindow& view = module->View();
    ASSERT_NE(view.Background().Texture(), 0u);
    ASSERT_NE(view.SecondPlayLine().Texture(), 0u);
    const uint32_t still = FramePixel(below);
    EXPECT_GT(still & 0xFF, 0x40u) << std::hex << still;

    // Playing: the second play line stands aside until the time is known,
    // then at the time, added onto what lies there.
    CViewPlayer& player = module->Player();
    player.Play(1);
    clock.Advance(20);
    Window().Update();
    EXPECT_FLOAT_EQ(view.SecondPlayLine().At(), -11.0f);
    player.TimeIs(80.0);
    clock.Advance(20);
    Window().Update();
    CArrangerCamera& cam = module->View().Camera();
    const double t = player.CurrentTime();
    EXPECT_NEAR(view.SecondPlayLine().At(), t, 1e-3);
    const int x = kChildAt.x + int(std::lround((t - cam.Left()) / cam.Scale()));
    const uint32_t onLine = FramePixel({x - 4, below.y}), beside = FramePixel({x - 12, below.y});
    EXPECT_EQ(onLine >> 16 & 0xFF, 0xFFu) << std::hex << onLine;
    EXPECT_LT(beside >> 16 & 0xFF, 0xC0u) << std::hex << beside;

    // Eight seconds on the background has sunk away; stopped, it comes back.
    for (int frame = 0; frame < 50; ++frame) {
        clock.Advance(200);
        Window().Update();
    }
    EXPECT_FLOAT_EQ(view.Background().Progress(), 1.0f);
    player.Play(0);
    for (int frame = 0; frame < 50; ++frame) {
        clock.Advance(200);
        Window().Update();
    }
    EXPECT_FLOAT_EQ(view.Background().Progress(), 0.0f);

    // A look without the second play line on top has none.
    module->EditLook().playLineAnotherLineOnTop = false;
    layer->SetFocus(view.Window()->id);
    backend->KeyPress('R');
    layer->Pump();
    Window().Update();
    EXPECT_EQ(view.SecondPlayLine().Texture(), 0u);
    EXPECT_NE(view.Background().Texture(), 0u);
}

// A look whose fonts load shows the background and the second play line
// even where their pictures are missing: the background in the plain white
// of its light, the line in its own colour. A look whose fonts do not load
// draws the song on the plain dark ground.
TEST_F(ArrangerWindowTest, MissingBackdropPicturesAreDrawnPlainly) {
    const Point below{kChildAt.x + kW / 2, kChildAt.y + kH - 4};  // under the last track
    const struct {
        const char* what;
        bool fonts, background, line;
        bool shown;        // the background and the second play line
        uint32_t lowest;   // the least channel under the tracks at least...
        uint32_t highest;  // ...and the largest at most
        bool redLine;      // the line shows red over the background
    } cases[] = {
        {"no pictures", true, false, false, true, 0xE0, 0xFF, false},
        {"no line picture", true, true, false, true, 0x60, 0x80, true},
        {"both pictures", true, true, true, true, 0x60, 0x80, true},
        {"no fonts", false, true, true, false, 0x00, 0x30, false},
    };
    for (const auto& c : cases) {
        kv::test::TempFolder dir{"trackfw"};
        module->SetParam(KvId::ArrangerConstantsFile,
                         UniText(WriteBackdropLook(dir, c.fonts, c.background, c.line).c_str()));
        Open();
        Window().Update();
        const CArrangerWindow& view = module->View();
        EXPECT_EQ(view.BackgroundShown(), c.shown) << c.what;
        EXPECT_EQ(view.SecondPlayLineShown(), c.shown) << c.what;
        const uint32_t ground = FramePixel(below);
        const uint32_t channels[] = {ground >> 16 & 0xFF, ground >> 8 & 0xFF, ground & 0xFF};
        EXPECT_GE(*std::min_element(std::begin(channels), std::end(channels)), c.lowest)
            << c.what << std::hex << ground;
        EXPECT_LE(*std::max_element(std::begin(channels), std::end(channels)), c.highest)
            << c.what << std::hex << ground;

        CViewPlayer& player = module->Player();
        player.Play(1);
        player.TimeIs(80.0);
        clock.Advance(20);
        Window().Update();
        CArrangerCamera& cam = module->View().Camera();
        const int x = kChildAt.x + int(std::lround((player.CurrentTime() - cam.Left()) / cam.Scale()));
        const uint32_t onLine = FramePixel({x - 4, below.y}), beside = FramePixel({x - 12, below.y});
        if (c.redLine) {
            EXPECT_EQ(onLine >> 16 & 0xFF, 0xFFu) << c.what << std::hex << onLine;
            EXPECT_LT(beside >> 16 & 0xFF, 0xC0u) << c.what << std::hex << beside;
        } else if (!c.shown) {
            EXPECT_LT(onLine >> 16 & 0xFF, 0xC0u) << c.what << std::hex << onLine;
        }
        player.Play(0);
        Window().Destroy();
    }
}

// With the look's fonts the crosses grid and the play layer are there even
// where their pictures are missing, drawn plainly: the frame is the one of a
// look whose pictures of them are plain white.
TEST_F(ArrangerWindowTest, MissingGridAndPlayLinePicturesAreDrawnPlainly) {
    std::vector<uint32_t> frames[2];
    for (const bool missing : {false, true}) {
        kv::test::TempFolder dir{"trackfw"};
        const std::string constants = WriteBackdropLook(dir, true, true, true);
        std::vector<std::string> names = {"wave.bmp", "band.bmp"};
        for (int i = 1; i <= 9; ++i) names.push_back("k0" + std::to_string(i) + ".bmp");
        for (const std::string& name : names) {
            if (missing)
                std::filesystem::remove(dir.File(name));
            else
                test::WriteFileIn(dir, name, test::MakeBmp(2, 2, std::vector<uint8_t>(12, 0xFF)));
        }
        module->SetParam(KvId::ArrangerConstantsFile, UniText(constants.c_str()));
        Open();
        Window().Update();
        const CArrangerWindow& view = module->View();
        ASSERT_NE(view.Crosses(), nullptr) << missing;
        EXPECT_GT(view.Crosses()->RowCount(), 0) << missing;
        ASSERT_NE(view.PlayLayer(), nullptr) << missing;
        // The play line inside the first clip of each track, with its wave.
        module->Player().Play(1);
        module->Player().TimeIs(6.0);
        clock.Advance(20);
        Window().Update();
        layer->Render();
        const auto& frame = backend->GetFrame(top);
        for (int y = kChildAt.y; y < kChildAt.y + kH; ++y)
            for (int x = kChildAt.x; x < kChildAt.x + kW; ++x)
                frames[missing].push_back(*reinterpret_cast<const uint32_t*>(frame.View().At(x, y)) & 0xFFFFFF);
        module->Player().Play(0);
        Window().Destroy();
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    size_t differing = 0;
    for (size_t i = 0; i < frames[0].size(); ++i) differing += frames[0][i] != frames[1][i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

// Objects ask for a cursor by index through the screen root; the window
// shows the layer's cursor for it, and an index of no cursor changes nothing.
TEST_F(ArrangerWindowTest, ObjectsCursorRequestsShowInTheWindow) {
    Open();
    const struct {
        int32_t index;
        int32_t shownIndex;  // the index whose cursor shows afterwards
    } cases[] = {{5, 5}, {0, 0}, {6, 6}, {99, 6}, {3, 3}};
    for (const auto& c : cases) {
        module->View().Area().OnEvent(nullptr, "ChangeCursor", "", c.index, 0, 0, 0, 0);
        EXPECT_EQ(module->View().CursorIndex(), c.index);
        EXPECT_EQ(backend->Cursor(), *CursorForIndex(c.shownIndex)) << c.index;
    }
}

// The look's keys: G and H show and hide the crosses grid, T the grid and
// the tracks together, I switches the clips' glow on for good, R reads the
// pictures again.
TEST_F(ArrangerWindowTest, LookKeysShowHideAndReload) {
    kv::test::TempFolder dir{"trackfw"};
    OpenWithLook(dir);
    const CArrangerWindow& view = module->View();
    ASSERT_NE(view.Crosses(), nullptr);
    layer->SetFocus(view.Window()->id);
    const struct {
        char key;
        bool crosses, tracks, glow;  // afterwards
    } cases[] = {
        {'H', false, true, false}, {'G', true, true, false}, {'T', false, false, false},
        {'T', true, true, false},  {'I', true, true, true},  {'I', true, true, false},
    };
    for (const auto& c : cases) {
        backend->KeyPress(c.key);
        backend->KeyRelease(c.key);
        layer->Pump();
        Window().Update();
        EXPECT_EQ(view.Crosses()->shown, c.crosses) << c.key;
        EXPECT_EQ(module->Stack().shown, c.tracks) << c.key;
        EXPECT_EQ(module->Look().clipAlwaysRenderGlow, c.glow) << c.key;
    }
    // R: the next frame reads the pictures again (a picture gone meanwhile
    // is drawn plainly, and the grid goes with its cross).
    std::filesystem::remove(dir.File("k01.bmp"));
    backend->KeyPress('R');
    layer->Pump();
    Window().Update();
    EXPECT_EQ(view.Crosses(), nullptr);
    EXPECT_NE(view.PlayLayer(), nullptr);
    EXPECT_EQ(module->View().FramesDrawn(), 8u);
}

// Clip titles are drawn with the look's font; when the pictures are read
// again (key R, or every 30 seconds) the titles are laid out anew, never
// drawn from the font that went.
TEST_F(ArrangerWindowTest, ClipTitlesOutliveAReadOfThePictures) {
    kv::test::TempFolder dir{"trackfw"};
    test::WriteFileIn(dir, "clips.fnt", test::MakeSolidFont(3, 5));
    std::vector<uint8_t> text = kv::test::ReadFileBytes(WriteLook(dir));
    const std::vector<uint8_t> font = test::Bytes("Mix_Track_Clip_Font = clips.fnt\r\n");
    text.insert(text.end(), font.begin(), font.end());
    test::WriteFileIn(dir, "ArrangerConstants_a.txt", text);
    for (IArrangeObj* clip : clips) clip->SetParam(KvId::ClipText, UniText("Loop"));
    module->SetParam(KvId::ArrangerConstantsFile, UniText(dir.File("ArrangerConstants_a.txt").c_str()));
    Open();
    Window().Update();
    const auto& title = static_cast<CGeneratorClip*>(CArrangeObj::FromPart(clips[0]))->title;
    ASSERT_GT(title.vertexCount, 0);
    layer->SetFocus(module->View().Window()->id);
    for (int refresh = 0; refresh < 2; ++refresh) {
        backend->KeyPress('R');
        backend->KeyRelease('R');
        layer->Pump();
        Window().Update();
        EXPECT_GT(title.vertexCount, 0) << refresh;
    }
}

// The archive view shows no crosses grid.
TEST_F(ArrangerWindowTest, TheArchiveViewShowsNoGrid) {
    kv::test::TempFolder dir{"trackfw"};
    module->SetParam(KvId::ArrangerIsArchive, UniInt(1));
    OpenWithLook(dir);
    ASSERT_NE(module->View().Crosses(), nullptr);
    EXPECT_FALSE(module->View().Crosses()->shown);
}

// Every 30 seconds of frames the pictures are read again, as with R; a
// fly-in running at that moment puts the re-read off until it ends.
TEST_F(ArrangerWindowTest, PicturesAreReadAgainEveryThirtySeconds) {
    kv::test::TempFolder dir{"trackfw"};
    OpenWithLook(dir);
    const CArrangerWindow& view = module->View();
    ASSERT_NE(view.Crosses(), nullptr);
    // The grid goes with its cross picture once the pictures are read again.
    std::filesystem::remove(dir.File("k01.bmp"));
    const struct {
        uint32_t advanceMs;
        bool flyIn;
        bool crosses;  // afterwards
    } steps[] = {
        {29000, false, true},
        {1000, false, true},  // 30 s: not past yet
        {500, true, true},    // due, but a fly-in runs
        {500, false, false},
    };
    for (const auto& s : steps) {
        clock.Advance(s.advanceMs);
        module->Look().transitionRunning = s.flyIn;
        Window().Update();
        EXPECT_EQ(view.Crosses() != nullptr, s.crosses) << s.advanceMs;
    }
    // The timer starts again from the re-read.
    test::WriteFileIn(dir, "k01.bmp", test::MakeBmp(2, 2, std::vector<uint8_t>(12, 200)));
    clock.Advance(29000);
    Window().Update();
    EXPECT_EQ(view.Crosses(), nullptr);
    clock.Advance(2000);
    Window().Update();
    EXPECT_NE(view.Crosses(), nullptr);
}

// The RGB bytes of a texture's first level, read from the layer's context.
std::vector<uint8_t> TexelsOf(window::WindowLayer& layer, uint32_t texture) {
    if (texture == 0 || !layer.MakeGlCurrent()) return {};
    GLint bound = 0, alignment = 4, width = 0, height = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> out(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!out.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    return out;
}

// The plain pictures the window makes where the look has none are one grey
// level in every texel, when first made and when made again at a re-read:
// a texel of another level shows as a clip a few levels off its colour.
TEST_F(ArrangerWindowTest, PlainPicturesAreOneLevelThroughout) {
    Open();
    const CArrangerWindow& view = module->View();
    const struct {
        int entry;
        uint8_t level;
    } plain[] = {
        {CLookTextureSet::kLeftCap, 255}, {CLookTextureSet::kRightCap, 160},  {CLookTextureSet::kBody, 230},
        {CLookTextureSet::kGlow, 120},    {CLookTextureSet::kMarkFrame, 200},
    };
    for (const uint32_t advanceMs : {0u, 31000u}) {
        clock.Advance(advanceMs);
        Window().Update();
        for (const auto& p : plain) {
            const std::vector<uint8_t> texels = TexelsOf(*layer, view.Textures().textures[p.entry]);
            EXPECT_EQ(texels, std::vector<uint8_t>(12, p.level)) << advanceMs << " " << p.entry;
        }
    }
    // A look with its fonts and no grid pictures draws the grid with plain
    // white ones.
    Window().Destroy();
    kv::test::TempFolder dir{"trackfw"};
    const std::string constants = WriteBackdropLook(dir, true, true, true);
    for (int i = 1; i <= 9; ++i) std::filesystem::remove(dir.File("k0" + std::to_string(i) + ".bmp"));
    module->SetParam(KvId::ArrangerConstantsFile, UniText(constants.c_str()));
    Open();
    Window().Update();
    ASSERT_NE(view.Crosses(), nullptr);
    for (const uint32_t texture : view.Textures().crosses)
        EXPECT_EQ(TexelsOf(*layer, texture), std::vector<uint8_t>(12, 255)) << texture;
}

// A clip dragged into the border margin of the window (a tenth of its width
// by default) scrolls the song along, the faster the deeper it is in the
// margin or past the edge; the clip lands under the pointer in the scrolled
// song. Pointing at the edge without a drag scrolls nothing.
TEST_F(ArrangerWindowTest, DraggingNearAnEdgeScrollsTheView) {
    Open();
    Window().Update();
    CArrangerCamera& cam = module->View().Camera();
    const float scale = cam.Scale();
    const struct {
        const char* what;
        int clip;  // the last clip of a track (nothing in its way), -1: no drag
        int x;     // the pointer's window x
    } cases[] = {
        {"hover at the edge", -1, kW - 2},
        {"drag in the margin", 1, kW - 21},
        {"drag at the edge", 3, kW - 1},
        {"drag past the edge", 5, kW + 8},
    };
    float previous = 0.0f;
    for (const auto& c : cases) {
        controller = RecordingController{};
        cam.MoveTo(cam.MinLeft(), cam.Top());
        const float left0 = cam.Left();
        const Point from = ScreenOf(clips[size_t(c.clip < 0 ? 1 : c.clip)]);
        const Point at{kChildAt.x + c.x, from.y};
        if (c.clip >= 0) {
            backend->MouseDown(from, window::kButtonLeft);
            layer->Pump();
        }
        backend->MouseMove(at);
        layer->Pump();
        for (int frame = 0; frame < 20; ++frame) {
            clock.Advance(20);
            Window().Update();
        }
        const float scrolled = cam.Left() - left0;
        if (c.clip < 0) {
            EXPECT_EQ(scrolled, 0.0f) << c.what;
            continue;
        }
        EXPECT_GT(scrolled, previous) << c.what;
        previous = scrolled;
        backend->MouseUp(at, window::kButtonLeft);
        layer->Pump();
        if (c.x >= kW) continue;  // let go beside the window
        ASSERT_EQ(controller.moved.size(), 1u) << c.what;
        // Where the pointer let go in the scrolled song, within the snap.
        const float expected = 24.0f + float(at.x - from.x) * scale + scrolled;
        EXPECT_NEAR(controller.moved[0].position, expected, 4.0) << c.what;
    }
}

// Dragged into the bottom margin the view scrolls down the tracks; when the
// pointer leaves the margin (the drag goes on) the rows settle on the track
// grid at once, a quarter track further down at most. (Only a window less
// than twice as wide as high scrolls along the tracks.)
TEST_F(ArrangerWindowTest, LeavingTheEdgeMarginSettlesTheRowsDuringTheDrag) {
    AddEmptyTracks(20);
    Open();
    const int width = 300;
    Window().Move(kChildAt.x, kChildAt.y, width, kH);
    Window().Update();
    CArrangerCamera& cam = module->View().Camera();
    const float track = module->Look().trackHeight;
    auto tracksIn = [&] { return (cam.Top() - cam.MinTop()) / track; };
    auto frames = [&](int n) {
        for (int frame = 0; frame < n; ++frame) {
            clock.Advance(20);
            Window().Update();
        }
    };
    // Frames of 20 ms all through the frame-time average, so the scrolling
    // goes at a known speed.
    frames(60);
    const Point from = ScreenOf(clips[0]);
    const int middleX = kChildAt.x + width / 2;
    backend->MouseDown(from, window::kButtonLeft);
    layer->Pump();
    // Inside the margin (a tenth of the height), a part of a track a frame.
    backend->MouseMove({middleX, kChildAt.y + kH - 8});
    layer->Pump();
    frames(1);
    const float scrolled = tracksIn();
    ASSERT_GT(scrolled, 0.05f);
    ASSERT_GT(std::abs(scrolled - std::round(scrolled)), 0.01f) << "the rows were scrolled between tracks";
    backend->MouseMove({middleX, kChildAt.y + kH / 2});
    layer->Pump();
    frames(20);
    EXPECT_NEAR(tracksIn(), std::round(tracksIn()), 1e-3);
    EXPECT_GE(tracksIn(), scrolled - 0.25f);
    EXPECT_LE(tracksIn(), scrolled + 0.75f);
    backend->MouseUp({middleX, kChildAt.y + kH / 2}, window::kButtonLeft);
    layer->Pump();
}

// The test keys work only while the debug switch file lies in the user's
// settings folder: Q takes the window away (the layer and the module live
// on), E empties the view and 0 sizes the window 10 pixels lower each time.
TEST_F(ArrangerWindowTest, TestKeysWorkOnlyUnderTheDebugSwitch) {
    const kv::test::TempFolder config("trackview-config");
    const test::ScopedEnv configHome("XDG_CONFIG_HOME", config.Path().string());
    const std::filesystem::path spy = config.Path() / "Vimba50" / "spy";
    for (const bool on : {false, true}) {
        if (on) {
            std::filesystem::create_directories(spy.parent_path());
            std::ofstream(spy.string()) << "";
        }
        ASSERT_EQ(CArrangerWindow::SpySwitchOn(), on);
        Open();
        const CArrangerWindow& view = module->View();
        const window::WindowId id = view.Window()->id;
        auto press = [&](int key) {
            layer->SetFocus(view.Window()->id);
            backend->KeyPress(key);
            backend->KeyRelease(key);
            layer->Pump();
        };
        for (int i = 0; i < 11; ++i) press(window::vk::kDigit0);
        EXPECT_EQ(view.TestHeight(), on ? 490 : 600);
        EXPECT_EQ(layer->GetRect(id),
                  on ? Rect::FromSize(120, 120, 800, 500) : Rect::FromSize(kChildAt.x, kChildAt.y, kW, kH));
        press('E');
        EXPECT_EQ(module->Stack().GetRootObjCnt(), on ? 0 : 3);
        press('Q');
        EXPECT_EQ(view.Window() == nullptr, on);
        EXPECT_EQ(layer->Exists(id), !on);
        EXPECT_TRUE(layer->Exists(top));
        if (!on) Window().Destroy();
    }
}

// A song that was emptied flies in on the next frame (and moves from the
// empty on): not the arranger's first one (the program's start), but the
// archive view's; nothing while
// animation is off, and nothing while the host asked for none after an
// empty, until it takes that back.
TEST_F(ArrangerWindowTest, EmptiedSongsFlyIn) {
    const struct {
        const char* what;
        bool archive, animate, noneAfterEmpty;
        bool running[2];  // after the first and the second empty
    } cases[] = {
        {"arranger", false, true, false, {false, true}},
        {"archive view", true, true, false, {true, true}},
        {"animation off", false, false, false, {false, false}},
        {"none after an empty", true, true, true, {false, false}},
    };
    for (const auto& c : cases) {
        module = std::make_unique<CArrangerPlugin>();
        module->SetParam(KvId::ArrangerIsArchive, UniInt(c.archive ? 1 : 0));
        module->SetParam(KvId::ArrangerAnimate, UniInt(c.animate ? 1 : 0));
        module->SetParam(KvId::NoAnimationAfterNextEmpty, UniInt(c.noneAfterEmpty ? 1 : 0));
        Open();
        for (int round = 0; round < 2; ++round) {
            module->EmptyAll();
            // The window tells the host that it moves as soon as the song is
            // emptied, before the frame that starts the fly-in: a frame of
            // another window meanwhile must not pass for the view at rest.
            EXPECT_EQ(layer->Animating(), c.animate && !c.noneAfterEmpty) << c.what << " " << round;
            IArrangeObj* track = module->CreateArrangeObj(KvId::AudioTrack);
            module->InsertArrangeObj(track, -1);
            Window().Update();
            EXPECT_EQ(module->View().FlyInRunning(), c.running[round]) << c.what << " " << round;
            // Over once its time is up.
            clock.Advance(5000);
            Window().Update();
            EXPECT_FALSE(module->View().FlyInRunning()) << c.what;
            EXPECT_FALSE(layer->Animating()) << c.what << " " << round;
        }
        if (c.noneAfterEmpty) {
            // The wish waits for the host to allow it.
            module->SetParam(KvId::NoAnimationAfterNextEmpty, UniInt(0));
            Window().Update();
            EXPECT_TRUE(module->View().FlyInRunning()) << c.what;
        }
    }
}

// A press while the tracks fly in only ends the fly-in; the next press
// selects.
TEST_F(ArrangerWindowTest, APressDuringAFlyInOnlyEndsIt) {
    Open();
    Window().Update();
    module->View().StartFlyIn(0);  // the first only counts
    module->View().StartFlyIn(0);
    ASSERT_TRUE(module->View().FlyInRunning());
    const Point at = ScreenOf(clips[0]);
    backend->MouseDown(at, window::kButtonLeft);
    backend->MouseUp(at, window::kButtonLeft);
    layer->Pump();
    EXPECT_FALSE(module->View().FlyInRunning());
    EXPECT_FALSE(module->Stack().FlyInRunning());
    EXPECT_FALSE(static_cast<CTrack*>(CArrangeObj::FromPart(tracks[0]))->TransitionActive());
    EXPECT_EQ(controller.clicked, nullptr);
    EXPECT_TRUE(controller.selected.empty());
    clock.Advance(1000);  // no double click
    EXPECT_TRUE(ClickSelects(clips[0]));
}

// While the tracks fly in, the window asks the host to go on drawing it (a
// host that draws only while something moves would leave them frozen in
// flight). A fly-in whose time ran out while no frame was drawn is over: the
// next press is the user's.
TEST_F(ArrangerWindowTest, AFlyInKeepsTheHostDrawingAndEndsWithItsTime) {
    Open();
    Window().Update();
    EXPECT_FALSE(layer->Animating());
    module->View().StartFlyIn(0);  // the first only counts
    module->View().StartFlyIn(0);
    Window().Update();
    ASSERT_TRUE(module->View().FlyInRunning());
    EXPECT_TRUE(layer->Animating());
    clock.Advance(10000);
    EXPECT_FALSE(module->View().FlyInRunning());
    EXPECT_TRUE(ClickSelects(clips[0]));
    Window().Update();
    EXPECT_FALSE(layer->Animating());
}

// On a busy machine the fly-in's time may run out between a frame drawn in
// flight and the question whether to go on: the host is asked to draw on
// until a frame showed the tracks at rest, never left with them frozen in
// flight.
TEST_F(ArrangerWindowTest, AFlyInIsDrawnToItsEndWhateverTheFramesCost) {
    Open();
    Window().Update();
    module->View().StartFlyIn(0);  // the first only counts
    module->View().StartFlyIn(0);
    clock.step = 97;
    for (int frame = 0; frame < 200 && (frame == 0 || layer->Animating()); ++frame) Window().Update();
    clock.step = 0;
    EXPECT_FALSE(layer->Animating());
    EXPECT_FALSE(module->Stack().FlyInRunning()) << "the last frame showed the tracks in flight";
}

// The eye glides one step a drawn frame: while it moves the window asks the
// host to go on drawing it, and it rests where the push took it.
TEST_F(ArrangerWindowTest, AGlidingEyeKeepsTheHostDrawingUntilItRests) {
    AddEmptyTracks(20);
    Open();
    clock.step = 20;
    for (int frame = 0; frame < 500 && (frame == 0 || layer->Animating()); ++frame) Window().Update();
    ASSERT_FALSE(layer->Animating()) << "at rest after the start";
    CArrangerCamera& cam = module->View().Camera();
    cam.PushVelocity(0.0f, 4.0f);
    Window().Update();
    EXPECT_TRUE(layer->Animating()) << "the eye glides";
    int frames = 1;
    for (; frames < 2000 && layer->Animating(); ++frames) Window().Update();
    clock.step = 0;
    EXPECT_FALSE(layer->Animating());
    EXPECT_GT(frames, 2) << "drawn for the glide";
    EXPECT_NEAR(cam.Motion().Eye().y, cam.Motion().Position().y, 0.01f) << "at rest where it was headed";
}

// Draws at the host's pace until a call draws nothing: the view rests.
::testing::AssertionResult DrawUntilAtRest(IDisplayWindow& window, const CArrangerWindow& view, SteppingClock& clock) {
    for (int frame = 0; frame < 2000; ++frame) {
        const uint64_t before = view.FramesDrawn();
        clock.Advance(40);
        window.Update();
        if (view.FramesDrawn() == before) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "still drawing after 2000 calls";
}

// A view whose picture would not change keeps its last frame in the window
// (each frame of a large view costs the software GL driver tens of
// milliseconds), and the song's next change is drawn at the next call.
TEST_F(ArrangerWindowTest, AViewAtRestKeepsItsFrameUntilTheSongChanges) {
    Open();
    ASSERT_TRUE(DrawUntilAtRest(Window(), module->View(), clock));
    const uint64_t rested = module->View().FramesDrawn();
    const Point first = ScreenOf(clips[0]);
    const uint32_t colour = FramePixel(first);
    for (int call = 0; call < 5; ++call) {
        clock.Advance(40);
        Window().Update();
    }
    EXPECT_EQ(module->View().FramesDrawn(), rested);
    EXPECT_EQ(FramePixel(first), colour) << "the last frame is still shown";
    // An undo moves the clip back through the document, no input involved.
    tracks[0]->MoveArrangeObj(clips[0], 12.0, 4.0, 0.0);
    Window().Update();
    EXPECT_EQ(module->View().FramesDrawn(), rested + 1);
    EXPECT_NE(FramePixel(first), colour) << "the clip's old place";
    EXPECT_EQ(FramePixel(ScreenOf(clips[0])), colour) << "the clip's new place";
}

// Every kind of change to what the view shows draws the next frame; once
// what it started has come to rest, a call draws nothing.
TEST_F(ArrangerWindowTest, EachChangeOfWhatTheViewShowsDrawsAFrame) {
    AddEmptyTracks(20);
    Open();
    ASSERT_TRUE(DrawUntilAtRest(Window(), module->View(), clock));
    CArrangerCamera& cam = module->View().Camera();
    IArrangeObj* spare = module->CreateArrangeObj(KvId::AudioClip);
    spare->SetDocHandle(spare);
    const Point inView{kChildAt.x + kW / 2, kChildAt.y + kH / 2};
    const struct {
        const char* what;
        std::function<void()> change;
        bool rests = true;  // false: it goes on moving until a later change
    } cases[] = {
        {"a clip's colour from the song", [&] { clips[0]->SetParam(KvId::ClipColourByIndex, UniInt(2)); }},
        {"a clip moved along its track", [&] { tracks[0]->MoveArrangeObj(clips[0], 12.0, 4.0, 0.0); }},
        {"a clip moved to another track", [&] { tracks[0]->MoveArrangeObjToOther(clips[1], tracks[1], 40.0); }},
        {"a clip inserted", [&] { tracks[2]->InsertArrangeObj(spare, 32.0, 4.0, 0.0); }},
        {"a clip removed", [&] { tracks[2]->RemoveArrangeObj(spare); }},
        {"a track moved", [&] { module->MoveArrangeObj(tracks[0], 2); }},
        {"a track removed", [&] { module->RemoveArrangeObj(tracks[2]); }},
        {"a track inserted", [&] { module->InsertArrangeObj(tracks[2], 0); }},
        {"the shown bar set by the host", [&] { module->SetParam(KvId::ViewShownBar, UniDouble(3.0)); }},
        {"everything selected by the host", [&] { module->SetParam(KvId::SelectAll, UniInt(1)); }},
        {"the pointer moved over the view",
         [&] {
             backend->MouseMove(inView);
             layer->Pump();
         }},
        {"the pointer gone",
         [&] {
             backend->MouseMove({kChildAt.x + kW + 5, kChildAt.y});
             layer->Pump();
         }},
        {"a click", [&] { (void)ClickSelects(clips[3]); }},
        {"an arrow key",
         [&] {
             layer->SetFocus(module->View().Window()->id);
             backend->KeyPress(window::vk::kDown);
             backend->KeyRelease(window::vk::kDown);
             layer->Pump();
         }},
        {"the wheel",
         [&] {
             backend->Wheel(inView, 120);
             layer->Pump();
         }},
        {"the camera pushed", [&] { cam.PushVelocity(1.0f, 0.0f); }},
        {"the camera placed", [&] { cam.MoveTo(cam.Left() + 2, cam.Top()); }},
        {"a new size", [&] { Window().Move(kChildAt.x, kChildAt.y, kW - 40, kH); }},
        {"a new size from the layer",
         [&] { layer->SetRect(module->View().Window()->id, Rect::FromSize(kChildAt.x, kChildAt.y, kW, kH)); }},
        {"shown again",
         [&] {
             Window().Show(0);
             Window().Show(1);
         }},
        {"the song played", [&] { module->GetPlayer()->Play(1); }, false},
        {"the song stopped", [&] { module->GetPlayer()->Play(0); }},
        {"the look's pictures due to be read again", [&] { clock.Advance(CArrangerWindow::kTextureRefreshMs + 1); }},
        {"the song emptied", [&] { module->EmptyAll(); }},
    };
    for (const auto& c : cases) {
        const uint64_t before = module->View().FramesDrawn();
        c.change();
        Window().Update();
        EXPECT_EQ(module->View().FramesDrawn(), before + 1) << c.what;
        if (!c.rests) {
            for (int call = 0; call < 3; ++call) {
                clock.Advance(40);
                Window().Update();
            }
            EXPECT_EQ(module->View().FramesDrawn(), before + 4) << c.what << ": every call draws while it moves";
            continue;
        }
        ASSERT_TRUE(DrawUntilAtRest(Window(), module->View(), clock)) << c.what;
        const uint64_t rested = module->View().FramesDrawn();
        Window().Update();
        EXPECT_EQ(module->View().FramesDrawn(), rested) << c.what << ": drawn again at rest";
    }
    module->DestroyArrangeObj(spare);
}

// Key N stops the camera's turn; F shows the frame rate over the song; a
// turned camera turns the picture.
TEST_F(ArrangerWindowTest, CameraKeysAndTheTurnedPicture) {
    kv::test::TempFolder dir{"trackfw"};
    // A track font whose glyphs are solid white.
    test::WriteFileIn(dir, "tracks.fnt", test::MakeSolidFont(3, 5));
    const std::string constants = WriteLook(dir);
    std::ofstream(constants, std::ios::app) << "Mix_Track_Font = tracks.fnt\r\n";
    module->SetParam(KvId::ArrangerConstantsFile, UniText(constants.c_str()));
    Open();
    Window().Update();
    CArrangerWindow& view = module->View();
    layer->SetFocus(view.Window()->id);
    auto press = [&](int key) {
        backend->KeyPress(key);
        backend->KeyRelease(key);
        layer->Pump();
    };
    // Half a turn: the first clip shows mirrored through the window's centre.
    const Point clip = ScreenOf(clips[0]);
    const Point mirrored{2 * kChildAt.x + kW - 1 - clip.x, 2 * kChildAt.y + kH - 1 - clip.y};
    const uint32_t colour = FramePixel(clip);
    view.Camera().Motion().SetRotation(180);
    Window().Update();
    EXPECT_EQ(FramePixel(mirrored), colour);
    view.Camera().Motion().SetSpin(3);
    press('N');
    EXPECT_EQ(view.Camera().Motion().Angle(), 0.0f);
    EXPECT_EQ(view.Camera().Motion().Spin(), 0.0f);
    Window().Update();
    EXPECT_EQ(FramePixel(clip), colour);

    // 50 frames of 20 ms: 50 frames a second.
    const Rect corner = Rect::FromSize(kChildAt.x, kChildAt.y, 120, 30);
    auto cornerInk = [&] {
        layer->Render();
        const auto& f = backend->GetFrame(top);
        long sum = 0;
        for (int y = corner.top; y < corner.bottom; ++y)
            for (int x = corner.left; x < corner.right; ++x) sum += f.View().At(x, y)[1];
        return sum;
    };
    for (int i = 0; i < 60; ++i) {
        clock.Advance(20);
        Window().Update();
    }
    EXPECT_EQ(view.FrameRateText(), "Frames/Sec : 50.0");
    const long without = cornerInk();
    press('F');
    EXPECT_TRUE(view.FrameRateShown());
    Window().Update();
    EXPECT_NE(cornerInk(), without);
    press('F');
    Window().Update();
    EXPECT_EQ(cornerInk(), without);
}

// Under the debug switch: the digits start fly-in n - 1 of the arranger's
// row (8 then shows the row of index 1 at the top, 9 changes the camera's
// glide), L the next in turn, K one by chance.
TEST_F(ArrangerWindowTest, TestKeysStartFlyIns) {
    const kv::test::TempFolder config("trackview-config");
    const test::ScopedEnv configHome("XDG_CONFIG_HOME", config.Path().string());
    for (int t = 0; t < 20; ++t) module->InsertArrangeObj(module->CreateArrangeObj(KvId::AudioTrack), -1);
    Open();
    CArrangerWindow& view = module->View();
    auto press = [&](int key) {
        layer->SetFocus(view.Window()->id);
        backend->KeyPress(key);
        backend->KeyRelease(key);
        layer->Pump();
    };
    press('1');
    EXPECT_EQ(view.FlyInCalls(), 0) << "the switch is off";
    const std::filesystem::path spy = config.Path() / "Vimba50" / "spy";
    std::filesystem::create_directories(spy.parent_path());
    std::ofstream(spy.string()) << "";
    view.StartFlyIn(0);  // the arranger's first only counts
    const struct {
        int key;
        int axis;  // of the entry started
        int transform;
    } cases[] = {
        {'1', 0, 16}, {'2', 1, 16}, {'7', 0, 13}, {'8', 2, 13}, {'9', 3, 13}, {'L', 1, 16}, {'L', 2, 16},
    };
    for (const auto& c : cases) {
        const int calls = view.FlyInCalls();
        press(c.key);
        EXPECT_EQ(view.FlyInCalls(), calls + 1) << char(c.key);
        EXPECT_TRUE(module->Stack().FlyInRunning()) << char(c.key);
        EXPECT_EQ(module->Stack().FlyIn().axis, c.axis) << char(c.key);
        EXPECT_EQ(module->Stack().FlyIn().transform, c.transform) << char(c.key);
        if (c.key == '8') {
            EXPECT_EQ(view.Camera().FirstTrack(), 1);
        }
        if (c.key == '9') {
            const int n = view.Camera().Motion().SmoothingLength();
            EXPECT_TRUE(n >= 1 && n <= 50) << n;
        }
        view.EndFlyIn();
    }
    press('K');
    EXPECT_TRUE(module->Stack().FlyInRunning());
    view.EndFlyIn();
}

// Key X records the frames as raw pictures in the user's export folder:
// 250 of them at most, rows padded to 4 bytes, bottom row first; each is
// handed over in memory too. X again stops; the next recording is the next
// movie. A folder that cannot be written ends the recording.
TEST_F(ArrangerWindowTest, KeyXRecordsFramesIntoTheExportFolder) {
    const kv::test::TempFolder config("trackview-config"), data("trackview-data");
    const test::ScopedEnv configHome("XDG_CONFIG_HOME", config.Path().string());
    const test::ScopedEnv dataHome("XDG_DATA_HOME", data.Path().string());
    std::filesystem::create_directories(config.Path() / "Vimba50");
    std::ofstream((config.Path() / "Vimba50" / "spy").string()) << "";
    constexpr int kWidth = 401, kHeight = 30;
    Window().Create(kChildAt.x, kChildAt.y, kWidth, kHeight, window::HandleOf(layer->Ref(top)), 1, 1);
    CArrangerWindow& view = module->View();
    std::vector<uint8_t> handed;
    int handedFrames = 0;
    view.Exporter().SetSink([&](int32_t w, int32_t h, const uint8_t* rows, size_t bytes, int number) {
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        EXPECT_EQ(number, ++handedFrames);
        handed.assign(rows, rows + bytes);
    });
    auto press = [&](int key) {
        layer->SetFocus(view.Window()->id);
        backend->KeyPress(key);
        backend->KeyRelease(key);
        layer->Pump();
    };
    const std::filesystem::path folder = data.Path() / "Vimba50" / "Export";
    auto files = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };

    press('X');
    for (int i = 0; i < 260; ++i) Window().Update();
    EXPECT_FALSE(view.Recording());
    std::vector<std::string> names = files();
    ASSERT_EQ(names.size(), 250u);
    EXPECT_EQ(names.front(), "Movie_001__Pic_001.raw");
    EXPECT_EQ(names.back(), "Movie_001__Pic_250.raw");
    EXPECT_EQ(CFrameExporter::RowBytes(kWidth), 1204);
    const std::filesystem::path last = folder / names.back();
    EXPECT_EQ(std::filesystem::file_size(last), 1204u * kHeight);
    EXPECT_EQ(handedFrames, 250);
    const std::vector<uint8_t> written = kv::test::ReadFileBytes(last);
    EXPECT_EQ(written, handed);
    // The bottom row comes first: the window's lowest row is the dark
    // background below the tracks.
    EXPECT_LT(written[3 * 10 + 2], 0x40);

    // Stopped early, then the next movie from picture 1.
    view.Exporter().SetSink(nullptr);
    press('X');
    for (int i = 0; i < 3; ++i) Window().Update();
    press('X');
    Window().Update();
    press('X');
    Window().Update();
    EXPECT_TRUE(view.Recording());
    EXPECT_TRUE(std::filesystem::exists(folder / "Movie_002__Pic_003.raw"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Movie_002__Pic_004.raw"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Movie_003__Pic_001.raw"));
    press('X');

    // An export folder that is a file: the first frame fails and ends it.
    std::filesystem::remove_all(folder);
    std::ofstream(folder.string()) << "";
    press('X');
    Window().Update();
    EXPECT_FALSE(view.Recording());
}

// Every kind of fly-in ends with the song in its place: each track's clips
// in their colour where they were before.
TEST_F(ArrangerWindowTest, EveryFlyInEndsWithTheSongInPlace) {
    for (const bool archive : {false, true}) {
        module->SetParam(KvId::ArrangerIsArchive, UniInt(archive ? 1 : 0));
        Open();
        Window().Update();
        const uint32_t before = FramePixel(ScreenOf(clips[0]));
        module->View().StartFlyIn(0);  // the arranger's first only counts
        for (int index = 0; index < 30; ++index) {
            module->View().StartFlyIn(index);
            for (int i = 0; i < 40; ++i) {
                clock.Advance(100);
                Window().Update();
            }
            EXPECT_FALSE(module->View().FlyInRunning()) << archive << " " << index;
            EXPECT_EQ(FramePixel(ScreenOf(clips[0])), before) << archive << " " << index;
        }
        Window().Destroy();
    }
}

}  // namespace
}  // namespace kv::trackview
