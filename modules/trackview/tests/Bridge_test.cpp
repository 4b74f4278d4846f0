// The bridge over the real engine and the real arranger module, its windows
// parented into a headless window layer (display-less GL): the arranger
// shows the song, a clip dragged through the layer moves in the document
// (and back with the undo, copied with Ctrl), and the archive view is fed by
// its exports and answers what was clicked and selected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "modules/trackview/tests/GoldenPicture.h"
#include "modules/trackview/tests/ScopedEnv.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowLayer.h"
#include "testing/FileBytes.h"
#include "testing/LoadedLibrary.h"
#include "testing/TempFolder.h"
#include "testing/trackview/TestFiles.h"

namespace {

using kv::window::Point;
using kv::window::Rect;

using Library = kv::test::LoadedLibrary;

// The fixture look: 80 pixels a bar, 40 a track, margins of 6 and 7 pixels.
constexpr int kBar = 80, kTrack = 40, kMarginX = 6, kMarginY = 7;
constexpr int kW = 420, kH = 200;
// The fixture look beside the modules under a name of this process's own:
// test processes run side by side and must not read each other's half-written copy.
struct FixtureConstants {
    FixtureConstants() { std::ofstream(path) << std::ifstream(KV_ARRANGER_FIXTURE).rdbuf(); }
    ~FixtureConstants() { std::remove(path.c_str()); }
    const std::string name = "ArrangerConstants_bridge_" + std::to_string(::getpid()) + ".txt";
    const std::string path = std::string(KV_TRACKVIEW_MODULES) + "/" + name;
};

class TrackviewBridge : public ::testing::Test {
protected:
    void SetUp() override { Start(constants.name); }
    // A scene window in a headless layer, and the bridge brought up with the
    // constants text of that name beside the modules.
    void Start(const std::string& constantsName) {
        auto owned = std::make_unique<kv::window::HeadlessBackend>(kv::window::Size{800, 600});
        backend = owned.get();
        layer = std::make_unique<kv::window::WindowLayer>(std::move(owned), &clock);
        top = layer->Create(kv::window::kNoWindow, Rect::FromSize(0, 0, 800, 480), "scene", 0xFF204020);
        layer->Show(top, true);
        ASSERT_EQ(sg.Call<int>("DoSoundgateInit", KV_TRACKVIEW_MODULES, constantsName.c_str(), "", 10, 20, kW, kH,
                               140.0 / 60.0, 8, 0, 0, 0),
                  0);
    }
    // The arranger at window in the scene, eight tracks of a named clip each
    // (track t's at beats 4 (t % 3) to 4 (t % 3) + 4), no undo steps, drawn.
    void EightTracksOfNamedClips(Point window) {
        ASSERT_EQ(sg.Call<int>("SetArrangerParent", Handle(), 1), 0);
        ASSERT_EQ(sg.Call<int>("MoveArranger", window.x, window.y, kW, kH), 0);
        for (int t = 0; t < 8; ++t)
            ASSERT_EQ(
                sg.Call<int>("ArrangerCreateNewClip", t, float(4 * (t % 3)), 4.0, ("Loop " + std::to_string(t)).c_str(),
                             "/nonexistent/loop.wav", 1, t % 4, 0, 0, 0, 0, -1),
                0);
        ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
        ASSERT_EQ(sg.Call<int>("UpdateArrangerWindow"), 0);
    }
    void TearDown() override {
        // The module windows leave the layer before it goes.
        EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    }
    void* Handle() { return kv::window::HandleOf(layer->Ref(top)); }
    // The screen point of beat b on track t of a window at (x, y) that shows
    // the song from its start.
    static Point At(Point window, double beat, int track) {
        return {window.x + kMarginX + int(beat * kBar / 4), window.y + kMarginY + track * kTrack + kTrack / 2};
    }
    uint32_t Pixel(Point p) {
        layer->Render();
        return *reinterpret_cast<const uint32_t*>(backend->GetFrame(top).View().At(p.x, p.y)) & 0xFFFFFF;
    }
    // No clip body there: every channel dark (a glow around clips stays dim).
    static bool Background(uint32_t px) { return std::max({px >> 16 & 0xFF, px >> 8 & 0xFF, px & 0xFF}) < 0x90; }
    // The arranger, brought up to date, shows a clip at `at` and only the
    // background at `empty`.
    ::testing::AssertionResult ClipAtNotAt(Point at, Point empty) {
        sg.Call<int>("UpdateArrangerWindow");
        if (Background(Pixel(at))) return ::testing::AssertionFailure() << "no clip where it should be";
        if (!Background(Pixel(empty))) return ::testing::AssertionFailure() << "a clip where none should be";
        return ::testing::AssertionSuccess();
    }
    void Drag(Point from, Point to, bool ctrl) {
        if (ctrl) backend->KeyPress(kv::window::vk::kControl);
        backend->MouseDown(from, kv::window::kButtonLeft);
        layer->Pump();
        for (int step = 1; step <= 4; ++step) {
            backend->MouseMove({from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
            layer->Pump();
            sg.Call<int>("UpdateArrangerWindow");
        }
        backend->MouseUp(to, kv::window::kButtonLeft);
        layer->Pump();
        if (ctrl) backend->KeyRelease(kv::window::vk::kControl);
        sg.Call<int>("UpdateArrangerWindow");
    }

    const FixtureConstants constants;
    Library sg{KV_SOUNDGATE_LIB};
    kv::window::ManualClock clock{1000};
    kv::window::HeadlessBackend* backend = nullptr;
    std::unique_ptr<kv::window::WindowLayer> layer;
    kv::window::WindowId top = kv::window::kNoWindow;
};

TEST_F(TrackviewBridge, ArrangerDragsMoveClipsInTheDocument) {
    const Point window{20, 30};
    ASSERT_NO_FATAL_FAILURE(EightTracksOfNamedClips(window));
    // Track 0's clip covers beats 0-4; beats 16-20 are empty.
    const Point clip = At(window, 2.0, 0), moved = At(window, 14.0, 0);
    ASSERT_FALSE(Background(Pixel(clip)));
    ASSERT_TRUE(Background(Pixel(moved)));

    Drag(clip, {clip.x + 3 * kBar, clip.y}, false);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1);
    EXPECT_TRUE(ClipAtNotAt(moved, clip));
    // The undo puts the document, and with it the picture, back.
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_TRUE(ClipAtNotAt(clip, moved));
    // With Ctrl held the clip is copied: both places show one.
    Drag(clip, {clip.x + 3 * kBar, clip.y}, true);
    EXPECT_FALSE(Background(Pixel(clip)));
    EXPECT_FALSE(Background(Pixel(moved)));
}

// The move is one undo step, taken in whole by the release: one undo right
// after it puts the clip back and leaves nothing more to undo, however the
// drag's events came (each in a pass of its own with a frame between, or all
// in one pass, as a busy machine hands them over).
TEST_F(TrackviewBridge, ADragsMoveIsOneWholeUndoStepAtTheRelease) {
    const Point window{20, 30};
    ASSERT_NO_FATAL_FAILURE(EightTracksOfNamedClips(window));
    const Point clip = At(window, 2.0, 0), moved = At(window, 14.0, 0), to{clip.x + 3 * kBar, clip.y};
    for (const bool onePass : {false, true}) {
        SCOPED_TRACE(onePass ? "all events in one pass" : "a pass an event");
        if (onePass) {
            backend->MouseDown(clip, kv::window::kButtonLeft);
            for (int step = 1; step <= 4; ++step) backend->MouseMove({clip.x + (to.x - clip.x) * step / 4, clip.y});
            backend->MouseUp(to, kv::window::kButtonLeft);
            layer->Pump();
        } else {
            Drag(clip, to, false);
        }
        EXPECT_TRUE(ClipAtNotAt(moved, clip));
        ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
        EXPECT_TRUE(ClipAtNotAt(clip, moved));
        EXPECT_EQ(sg.Call<int>("MainCanUndo"), 0) << "the move left a second undo step";
        // Redone whole, and undone again for the next round.
        ASSERT_EQ(sg.Call<int>("MainRedo"), 0);
        EXPECT_TRUE(ClipAtNotAt(moved, clip));
        ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
        ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
        sg.Call<int>("UpdateArrangerWindow");
    }
}

// A clip copied to the clipboard and pasted: the clipboard still holds its
// copy when the bridge ends, and the copy is freed with the song (the leak
// checker of the test build sees any that is not).
TEST_F(TrackviewBridge, TheClipboardsCopyIsFreedWhenTheBridgeEnds) {
    const Point window{20, 30};
    ASSERT_NO_FATAL_FAILURE(EightTracksOfNamedClips(window));
    const Point clip = At(window, 2.0, 0), pasted = At(window, 18.0, 0);
    backend->MouseDown(clip, kv::window::kButtonLeft);
    layer->Pump();
    backend->MouseUp(clip, kv::window::kButtonLeft);
    layer->Pump();
    ASSERT_EQ(sg.Call<int>("CopyClips"), 0);
    ASSERT_TRUE(Background(Pixel(pasted)));
    ASSERT_EQ(sg.Call<int>("PasteClips", 16.0), 0);
    sg.Call<int>("UpdateArrangerWindow");
    EXPECT_FALSE(Background(Pixel(pasted)));
}

// The fixture look with every picture and font it names, in a folder of this
// process's own beside the modules (plain grey pictures, a darker
// background, solid glyph blocks for the letters).
struct LookedConstants {
    LookedConstants() {
        std::string text = kv::test::ReadFileText(KV_ARRANGER_FIXTURE);
        const std::string old = "RessourcesFolder = Looks\\Graphite\\";
        text.replace(text.find(old), old.size(), "RessourcesFolder = " + folderName + "\\");
        std::filesystem::create_directories(folder);
        const std::regex file(R"(([A-Za-z0-9_]+)\.(bmp|fnt))");
        for (std::sregex_iterator m(text.begin(), text.end(), file), end; m != end; ++m) {
            const std::string name = (*m)[0];
            const uint8_t grey = name == "pool.bmp" ? 0x30 : 0x90;
            const std::vector<uint8_t> bytes = (*m)[2] == "fnt"
                                                   ? kv::trackview::test::MakeSolidFont(6, 12)
                                                   : kv::trackview::test::MakeBmp(2, 2, std::vector<uint8_t>(12, grey));
            std::ofstream(folder + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        std::ofstream(path, std::ios::binary) << text;
    }
    ~LookedConstants() {
        std::remove(path.c_str());
        std::filesystem::remove_all(folder);
    }
    const std::string name = "ArrangerConstants_looked_" + std::to_string(::getpid()) + ".txt";
    const std::string path = std::string(KV_TRACKVIEW_MODULES) + "/" + name;
    const std::string folderName = "look_" + std::to_string(::getpid());
    const std::string folder = std::string(KV_TRACKVIEW_MODULES) + "/" + folderName;
};

// The bridge brought up with that look.
class TrackviewBridgeLooked : public TrackviewBridge {
protected:
    void SetUp() override { Start(looked.name); }
    const LookedConstants looked;
};

// Eight tracks of named clips in the look as the program draws them, against
// the golden picture; a clip moved three bars changes it, the undo brings it
// back.
TEST_F(TrackviewBridgeLooked, TheSongInItsLookMatchesTheGoldenAndTheUndoRestoresIt) {
    const Point window{20, 30};
    ASSERT_NO_FATAL_FAILURE(EightTracksOfNamedClips(window));
    const Rect area = Rect::FromSize(window.x, window.y, kW, kH);
    const std::string golden = std::string(KV_TEST_DATA) + "/looked-song.png";
    layer->Render();
    EXPECT_TRUE(kv::trackview::MatchesGolden(backend->GetFrame(top), area, golden));

    const Point clip = At(window, 2.0, 0), moved = At(window, 14.0, 0);
    Drag(clip, {clip.x + 3 * kBar, clip.y}, false);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1);
    layer->Render();
    EXPECT_FALSE(kv::trackview::MatchesGolden(backend->GetFrame(top), area, golden));
    EXPECT_FALSE(Background(Pixel(moved)));
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    sg.Call<int>("UpdateArrangerWindow");
    layer->Render();
    EXPECT_TRUE(kv::trackview::MatchesGolden(backend->GetFrame(top), area, golden));
}

TEST_F(TrackviewBridge, ArchiveViewIsFedByItsExports) {
    const Point window{20, 260};
    EXPECT_EQ(sg.Call<int>("CreateArchiveClip", 1, 0, "early", "/a.wav", 0.0f, 4.0, 4, 0, 0, 0, 0, 0, -1), -1);
    ASSERT_EQ(sg.Call<int>("CreateArchiveView", constants.name.c_str(), window.x, window.y, kW, kH, Handle(), 0), 0);
    ASSERT_EQ(sg.Call<int>("CreateArchiveView", "", 0, 0, 10, 10, Handle(), 0), 0);  // made once
    EXPECT_EQ(layer->GetChildren(top).size(), 1u);
    EXPECT_EQ(sg.Call<int>("CreateArchiveClip", 1, 0, "early", "/a.wav", 0.0f, 4.0, 4, 0, 0, 0, 0, 0, -1), -1);
    ASSERT_EQ(sg.Call<int>("CreateArchiveTrack"), 0);
    const char* names[] = {"Kick", "Packed", "Snare"};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sg.Call<int>("CreateArchiveClip", i == 1 ? 0 : 1, 0, names[i], "/x.wav", float(8 * i), 4.0, 4, i, 0,
                               0, 0, 0, -1),
                  0);
    EXPECT_EQ(sg.Call<int>("SetRawClipName", "Clip.raw"), 0);
    EXPECT_EQ(sg.Call<int>("ArchiveSeekToTrak", 0), 0);
    ASSERT_EQ(sg.Call<int>("UpdateDisplayWindows"), 0);
    EXPECT_FALSE(Background(Pixel(At(window, 2.0, 0))));

    char out[1024] = "x";
    EXPECT_EQ(sg.Call<int>("GetArchiveSampleName", out), 0);
    EXPECT_STREQ(out, "");
    backend->MouseDown(At(window, 18.0, 0), kv::window::kButtonLeft);
    backend->MouseUp(At(window, 18.0, 0), kv::window::kButtonLeft);
    layer->Pump();
    EXPECT_EQ(sg.Call<int>("GetArchiveSampleName", out), 0);
    EXPECT_STREQ(out, "Snare");

    // Every clip selected: the wave clips come out one per call, in order,
    // then the end, then the first again.
    layer->SetFocus(layer->GetChildren(top).front());
    backend->KeyPress('O');
    layer->Pump();
    const char* expected[] = {"Kick", "Snare", "", "Kick"};
    const int results[] = {0, 0, -1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sg.Call<int>("GetArchiveSelectedWave", out), results[i]) << i;
        EXPECT_STREQ(out, expected[i]) << i;
    }
    EXPECT_EQ(sg.Call<int>("ClearArchive"), 0);
    EXPECT_EQ(sg.Call<int>("GetArchiveSelectedWave", out), -1);
    EXPECT_EQ(sg.Call<int>("CreateArchiveClip", 1, 0, "late", "/a.wav", 0.0f, 4.0, 4, 0, 0, 0, 0, 0, -1), -1);
    // The archive view's window can be given another parent.
    EXPECT_EQ(sg.Call<int>("SetArchiveParent", nullptr, 0), 0);
    EXPECT_EQ(layer->GetChildren(top).size(), 0u);
}

// A loop dragged from the archive view onto a track of the arranger: the
// archive view writes the clip's picture and tells the bridge, the release
// over the arranger is reported with its screen place, and the caller's drop
// puts the loop on the track under the picture as one undo step.
TEST_F(TrackviewBridge, LoopDraggedFromTheArchiveLandsOnATrack) {
    const kv::test::TempFolder cache("trackview-cache");
    // The drag picture's name is relative: it goes to the user's cache.
    const kv::trackview::test::ScopedEnv cacheHome("XDG_CACHE_HOME", cache.Path().string());
    const Point arranger{20, 30}, archive{20, 260};
    ASSERT_EQ(sg.Call<int>("SetArrangerParent", Handle(), 1), 0);
    ASSERT_EQ(sg.Call<int>("MoveArranger", arranger.x, arranger.y, kW, kH), 0);
    ASSERT_EQ(sg.Call<int>("CreateArchiveView", constants.name.c_str(), archive.x, archive.y, kW, kH, Handle(), 0), 0);
    ASSERT_EQ(sg.Call<int>("CreateArchiveTrack"), 0);
    ASSERT_EQ(sg.Call<int>("CreateArchiveClip", 1, 0, "Loop", "/nonexistent/loop.wav", 4.0f, 8.0, 4, 2, 0, 0, 0, 0, -1),
              0);
    // A clip at beats 0-4 of track 2 shows the row the loop is dropped on.
    ASSERT_EQ(sg.Call<int>("ArrangerCreateNewClip", 2, 0.0f, 4.0, "Row", "/nonexistent/row.wav", 1, 1, 0, 0, 0, 0, -1),
              0);
    std::int32_t dragging = -1, dropped = -1;
    ASSERT_EQ(sg.Call<int>("SetDragAndDropFlags", &dragging, &dropped), 0);
    ASSERT_EQ(sg.Call<int>("ClearUndoStack"), 0);
    ASSERT_EQ(sg.Call<int>("UpdateDisplayWindows"), 0);

    // Beats 4-8 of the archive's track; the press is 1 beat into the clip.
    const Point press = At(archive, 5.0, 0);
    const uint32_t clipPixel = Pixel(press);
    ASSERT_FALSE(Background(clipPixel));
    backend->MouseDown(press, kv::window::kButtonLeft);
    layer->Pump();
    EXPECT_EQ(sg.Call<int>("IsArchiveDragging"), 1);
    EXPECT_EQ(dragging, 1);
    EXPECT_EQ(sg.Call<int>("UpdateDisplayWindows"), 1);
    std::int32_t dx = 0, dy = 0, w = 0, h = 0;
    char name[1024] = "";
    ASSERT_EQ(sg.Call<int>("GetDragInfo", &dx, &dy, &w, &h, static_cast<char*>(name)), 0);
    EXPECT_STREQ(name, "Loop");
    EXPECT_EQ(w, kBar);  // the clip's 4 beats in the view
    EXPECT_GT(h, 0);
    EXPECT_LE(h, kTrack);
    EXPECT_EQ(dx, kBar / 4);
    // The picture: RGB rows, bottom row first, without padding; the pressed
    // point shows the clip's colour as the window does.
    const std::string picture = (cache.Path() / "Vimba50" / "Clip.raw").string();
    const std::string bytes = kv::test::ReadFileText(picture);
    ASSERT_EQ(bytes.size(), size_t(w) * size_t(h) * 3);
    const size_t at = (size_t(h - 1 - dy) * size_t(w) + size_t(dx)) * 3;
    const uint32_t picturePixel =
        uint32_t(uint8_t(bytes[at])) << 16 | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2]));
    EXPECT_EQ(picturePixel, clipPixel);

    // Let go over the arranger's track 2, at beat 17 of the song.
    int row = arranger.y;
    while (row < arranger.y + kH && Background(Pixel({At(arranger, 2.0, 0).x, row}))) ++row;
    ASSERT_LT(row, arranger.y + kH);
    row += 4;
    const Point release{At(arranger, 17.0, 0).x, row};
    backend->MouseMove(release);
    layer->Pump();
    backend->MouseUp(release, kv::window::kButtonLeft);
    layer->Pump();
    EXPECT_EQ(sg.Call<int>("IsArchiveDragging"), 0);
    EXPECT_EQ(sg.Call<int>("DidArchiveDrop"), 1);
    EXPECT_EQ(dropped, 1);
    std::int32_t sx = 0, sy = 0;
    ASSERT_EQ(sg.Call<int>("GetDropPos", &sx, &sy), 0);
    EXPECT_EQ(sx, release.x);
    EXPECT_EQ(sy, release.y);
    // The caller puts the picture's corner where it showed it.
    const Point target{At(arranger, 18.0, 0).x, row};
    ASSERT_TRUE(Background(Pixel(target)));
    EXPECT_EQ(sg.Call<int>("DoDrag", sx - arranger.x - dx, sy - arranger.y - dy), 0);
    EXPECT_EQ(sg.Call<int>("DidArchiveDrop"), 0);
    // A clip that joins the song fades in.
    clock.Advance(5000);
    sg.Call<int>("UpdateArrangerWindow");
    EXPECT_FALSE(Background(Pixel(target)));  // the loop: beats 16-24
    EXPECT_FALSE(Background(Pixel({At(arranger, 19.5, 0).x, row})));
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1);
    ASSERT_EQ(sg.Call<int>("MainUndo"), 0);
    sg.Call<int>("UpdateArrangerWindow");
    EXPECT_TRUE(Background(Pixel(target)));

    // The picture goes with the module.
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    EXPECT_FALSE(std::filesystem::exists(picture));
    ASSERT_EQ(sg.Call<int>("DoSoundgateInit", KV_TRACKVIEW_MODULES, constants.name.c_str(), "", 10, 20, kW, kH,
                           140.0 / 60.0, 8, 0, 0, 0),
              0);
}

}  // namespace
