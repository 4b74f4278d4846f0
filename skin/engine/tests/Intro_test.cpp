// The intro over the headless layer: a fake desktop to read, keys and the
// left button held through the backend, a manual clock and a recording
// sound player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/IntroPicture.h"
#include "skin/engine/ZkAppMaster2.h"
#include "testing/BmpFile.h"
#include "testing/GoldenFile.h"
#include "testing/OneSceneSkin.h"
#include "testing/ScratchSkinPlatform.h"
#include "testing/TempFolder.h"

using kv::skin::ZkAppMaster2;
namespace fs = std::filesystem;
namespace window = kv::window;
namespace gfx2d = kv::gfx2d;

namespace {

// The top byte is zero, so pixels read back are masked with 0xFFFFFF before they are compared with
// it.
constexpr uint32_t kLogoColour = 0x00FFA020;  // the logo's pixels on the picture

// Builds a small skin on disk and an engine over a headless window layer. A test first writes the
// pictures and the sound and sets the held input or the desktop, then calls Init, which runs the
// intro as part of start-up; afterwards it reads the sound list, the layer and the backend.
struct IntroRig {
    // Not owned: the layer takes the backend over in the constructor, so this pointer is good only
    // as long as the layer lives.
    window::HeadlessBackend* backend = nullptr;
    // Declared before the layer, which is given its address, so that it is destroyed after it.
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    kv::test::TempFolder scratch{"kv-intro"};
    fs::path skin = scratch.Path() / "skin";
    std::vector<std::string> sound;
    // Runs when the logo sound starts (a key the user presses meanwhile).
    std::function<void()> onPlay;
    std::unique_ptr<ZkAppMaster2> engine;

    explicit IntroRig(window::Size screen = {1024, 768}) {
        auto b = std::make_unique<window::HeadlessBackend>(screen);
        // Taken before the move below, which leaves b empty.
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        fs::create_directories(scratch.Path() / "lib");
        kv::test::WriteOneSceneSkinFrame(skin, {"INTROSKIN", "Intro Test", "kv1280i.raw", 200, 100});
        std::ofstream(skin / "skin" / "main.xml") << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                                                     "<MAINSCENE>\n</MAINSCENE>\n";
        kv::skin::SkinPlatform p = kv::test::ScratchSkinPlatform(*layer, scratch.Path());
        // Both sound callbacks hold this, so the rig has to stay where it was built for as long as
        // the engine lives.
        p.playSound = [this](const std::string& path) {
            // Only the file name is kept, as the folder is a scratch one. The entry is made before
            // onPlay runs, so a stop caused by that key comes after its play.
            sound.push_back("play " + fs::path(path).filename().string());
            if (onPlay) onPlay();
        };
        p.stopSound = [this] { sound.push_back("stop"); };
        engine = std::make_unique<ZkAppMaster2>(std::move(p));
    }
    // The engine goes first, while the layer and the sound list that its callbacks write to still
    // exist.
    ~IntroRig() { engine.reset(); }

    fs::path Graphics() const { return skin / "pics" / "grafiki"; }
    // A mask black over a w x h logo rectangle inside a white frame of one
    // pixel, and the picture with the logo on black.
    void WritePictures(int32_t w, int32_t h) {
        kv::test::WriteBmp(Graphics() / "kuvo35.bmp", w, h, [w, h](int32_t x, int32_t y) {
            return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 0x00FFFFFFu : 0u;
        });
        kv::test::WriteBmp(Graphics() / "kuvo34.bmp", w, h, [w, h](int32_t x, int32_t y) {
            return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? 0u : kLogoColour;
        });
    }
    // Four bytes are enough: the recording player never opens the file, so only its presence
    // matters.
    void WriteSound() { std::ofstream(skin / "logo.wav") << "RIFF"; }
    int32_t Init() { return engine->init("Kuvo_AM.ini", "Intro", skin.string() + "/", "", true, "", false, 1280); }
    // The intro's window as the layer holds it.
    gfx2d::SurfaceView IntroSurface() { return layer->GetSurface(engine->IntroWindow()); }
};

// A desktop of soft colours, none of them black, different at every pixel.
gfx2d::Surface FakeDesktop(int32_t w, int32_t h) {
    // On a 64 x 48 desktop both sums stay within a byte: the last pixel (63, 47) gets 0x40 + 126 =
    // 0xBE and 0x40 + 141 = 0xCD, thus BECD80. The fixed 0x80 in the lowest byte keeps every pixel
    // from being black, so black in the composed picture cannot come from the desktop.
    gfx2d::Surface s(w, h, gfx2d::PixelFormat::Bgra32);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            s.View().SetPixel(x, y, 0xFF000000u | uint32_t(0x40 + x * 2) << 16 | uint32_t(0x40 + y * 3) << 8 | 0x80u);
    return s;
}

// Writes one text line per pixel row, six hex digits per pixel with a space between them. Alpha is
// left out, so a golden file compares colours only.
std::string Dump(const gfx2d::SurfaceView& v) {
    std::string out;
    char cell[8];
    for (int32_t y = 0; y < v.height; ++y) {
        for (int32_t x = 0; x < v.width; ++x) {
            std::snprintf(cell, sizeof cell, "%06X", v.GetPixel(x, y) & 0xFFFFFFu);
            out += cell;
            out += x + 1 < v.width ? ' ' : '\n';
        }
    }
    return out;
}

}  // namespace

// Halves go to the even side: (1024 - 301) / 2 = 361.5 gives 362, and 362.5 for 299 gives 362 too.
// The same holds below zero, where -100.5 gives -100 and -101.5 gives -102. Plain integer division
// would cut 361.5 to 361 and shift the logo by a pixel.
TEST(IntroPicture, CentringRoundsHalvesToTheEvenNeighbour) {
    const struct {
        int32_t outer, inner, left;
    } cases[] = {
        {1024, 301, 362}, {1024, 299, 362}, {1024, 300, 362}, {1024, 303, 360},
        {100, 100, 0},    {100, 301, -100}, {100, 303, -102}, {0, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::skin::CentredOffset(c.outer, c.inner), c.left) << c.outer << " " << c.inner;
}

TEST(IntroPicture, CheckerboardBlackensEveryOtherPixelAndKeepsTheRest) {
    gfx2d::Surface s(4, 3, gfx2d::PixelFormat::Bgra32);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) s.View().SetPixel(x, y, 0xFF112233);
    kv::skin::DimWithCheckerboard(s);
    // Pixels with an even x + y survive, so (0, 0) keeps its colour and (1, 0) turns black. The
    // darkened ones stay opaque: their alpha is still FF.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(s.View().GetPixel(x, y), (x + y) % 2 == 0 ? 0xFF112233u : 0xFF000000u) << x << "," << y;
}

TEST(IntroPicture, ALogoLargerThanTheScreenIsClippedToIt) {
    gfx2d::Surface screen(10, 6, gfx2d::PixelFormat::Bgra32);
    gfx2d::Surface mask(30, 20, gfx2d::PixelFormat::Bgr24);  // black: all logo
    gfx2d::Surface logo(30, 20, gfx2d::PixelFormat::Bgr24);
    // Each logo pixel carries its own x in red and its y in blue, so a pixel found on the screen
    // tells which part of the logo landed there.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x) logo.View().SetPixel(x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y));
    kv::skin::CutInLogo(screen, mask, logo);
    // The logo's middle: left -10, top -7 (-7.0), so screen (0, 0) shows logo (10, 7).
    EXPECT_EQ(screen.View().GetPixel(0, 0) & 0xFFFFFFu, 0x0A0007u);
    // The opposite corner: (9 + 10, 5 + 7) is logo pixel (19, 12), or 13 and 0C in hex.
    EXPECT_EQ(screen.View().GetPixel(9, 5) & 0xFFFFFFu, 0x13000Cu);
}

TEST(Intro, ShowsTheFrozenPictureInACoverWindowAndPlaysTheLogoSound) {
    IntroRig rig;
    rig.WritePictures(301, 101);
    rig.WriteSound();
    // Has to come before Init, which is when the desktop is read for the picture.
    rig.backend->SetScreenPicture(FakeDesktop(1024, 768));
    ASSERT_EQ(rig.Init(), ZkAppMaster2::kInitDone);
    EXPECT_FALSE(rig.engine->IntroAborted);
    EXPECT_EQ(rig.sound, std::vector<std::string>{"play logo.wav"});
    const window::WindowId w = rig.engine->IntroWindow();
    ASSERT_NE(w, window::kNoWindow);
    EXPECT_TRUE(rig.layer->IsShown(w));
    EXPECT_EQ(rig.layer->GetKind(w), window::WindowKind::Cover);
    EXPECT_TRUE(rig.layer->AlwaysOnTop(w));
    EXPECT_EQ(rig.layer->GetRect(w), (gfx2d::Rect{0, 0, 1024, 768}));
    EXPECT_EQ(rig.layer->GetTitle(w), "KuvoIntro");
    // The cover lies on top of everything but does not take the focus.
    EXPECT_NE(rig.layer->Focus(), w);
    // A 301-pixel mask on a 1024-pixel screen sits at 362, its frame
    // keeping the dimmed desktop and its inside showing the logo.
    const gfx2d::SurfaceView v = rig.IntroSurface();
    // Top (768 - 101) / 2 = 333.5 -> 334; the logo lies inside the frame.
    EXPECT_EQ(v.GetPixel(363, 335) & 0xFFFFFFu, kLogoColour);
    // The last logo pixel inside the frame: the mask's columns run from 0 to 300 and its rows from
    // 0 to 100, and the outermost ones are white.
    EXPECT_EQ(v.GetPixel(362 + 299, 334 + 99) & 0xFFFFFFu, kLogoColour);
    EXPECT_EQ(v.GetPixel(363, 334) & 0xFFFFFFu, 0u);  // the frame, x + y odd: dimmed
    EXPECT_EQ(v.GetPixel(361, 334) & 0xFFFFFFu, 0u);  // x + y odd: dimmed
    // The frame's corner, where x + y = 696 is even: white in the mask lets the desktop through,
    // and the checkerboard leaves this pixel as it was.
    EXPECT_EQ(v.GetPixel(362, 334), FakeDesktop(1024, 768).View().GetPixel(362, 334));
    EXPECT_EQ(v.GetPixel(0, 0), FakeDesktop(1024, 768).View().GetPixel(0, 0));
    EXPECT_EQ(v.GetPixel(1, 0) & 0xFFFFFFu, 0u);
    EXPECT_EQ(rig.backend->Cursor(), window::CursorKind::Wait);

    // Ending the intro destroys its window and gives the arrow back, but sends no stop to the
    // player.
    EXPECT_EQ(rig.engine->BeendeIntro(), 0);
    EXPECT_EQ(rig.engine->IntroWindow(), window::kNoWindow);
    EXPECT_FALSE(rig.layer->Exists(w));
    EXPECT_EQ(rig.backend->Cursor(), window::CursorKind::Arrow);
    EXPECT_EQ(rig.sound, std::vector<std::string>{"play logo.wav"});  // it plays on
}

// The input goes down before Init and is never released, so the first check already finds it.
// Start-up must still finish in scene 1, with no window and no sound begun.
TEST(Intro, AnInputHeldAtTheFirstCheckSkipsItAndStartUpGoesOn) {
    const struct {
        const char* what;
        int32_t key;  // 0: the left button
    } cases[] = {{"shift", window::vk::kShift},
                 {"return", window::vk::kReturn},
                 {"space", window::vk::kSpace},
                 {"left button", 0}};
    for (const auto& c : cases) {
        IntroRig rig;
        rig.WritePictures(21, 11);
        rig.WriteSound();
        if (c.key != 0)
            rig.backend->KeyPress(c.key);
        else
            rig.backend->MouseDown({5, 5}, window::kButtonLeft);
        EXPECT_EQ(rig.Init(), ZkAppMaster2::kInitDone) << c.what;
        EXPECT_TRUE(rig.engine->IntroAborted) << c.what;
        EXPECT_EQ(rig.engine->IntroWindow(), window::kNoWindow) << c.what;
        // Nothing played; each check that found the input held stopped what might.
        EXPECT_FALSE(rig.sound.empty()) << c.what;
        // Every entry has to be a stop. How many there are is left open, since more than one check
        // may find the input held.
        EXPECT_EQ(std::count(rig.sound.begin(), rig.sound.end(), "stop"), std::ptrdiff_t(rig.sound.size())) << c.what;
        EXPECT_EQ(rig.engine->GetSceneNumber(), 1) << c.what;
        EXPECT_EQ(rig.engine->BeendeIntro(), 0);
        EXPECT_EQ(rig.backend->Cursor(), window::CursorKind::Arrow) << c.what;
    }
}

// Only what is down at the moment of a check counts; a press that ended before Init leaves no
// trace that could skip the intro.
TEST(Intro, KeysPressedAndReleasedBeforeTheCheckDoNotSkipIt) {
    IntroRig rig;
    rig.WritePictures(21, 11);
    rig.WriteSound();
    for (int32_t key : {window::vk::kShift, window::vk::kSpace, window::vk::kReturn}) {
        rig.backend->KeyPress(key);
        rig.backend->KeyRelease(key);
    }
    rig.backend->MouseDown({5, 5}, window::kButtonLeft);
    rig.backend->MouseUp({5, 5}, window::kButtonLeft);
    ASSERT_EQ(rig.Init(), ZkAppMaster2::kInitDone);
    EXPECT_FALSE(rig.engine->IntroAborted);
    EXPECT_NE(rig.engine->IntroWindow(), window::kNoWindow);
    EXPECT_EQ(rig.sound, std::vector<std::string>{"play logo.wav"});
}

TEST(Intro, AKeyHeldOnceTheSoundPlaysStopsItAndNoWindowShows) {
    IntroRig rig;
    rig.WritePictures(21, 11);
    rig.WriteSound();
    // The key goes down inside the play call itself: the check before the sound finds nothing, and
    // a later one, before the window shows, finds Shift.
    rig.onPlay = [&rig] { rig.backend->KeyPress(window::vk::kShift); };
    ASSERT_EQ(rig.Init(), ZkAppMaster2::kInitDone);
    EXPECT_TRUE(rig.engine->IntroAborted);
    EXPECT_EQ(rig.engine->IntroWindow(), window::kNoWindow);
    // Later checks may add further stops, so only the first two entries are fixed. The assertion
    // also guards the indexing below.
    ASSERT_GE(rig.sound.size(), 2u);
    EXPECT_EQ(rig.sound[0], "play logo.wav");
    EXPECT_EQ(rig.sound[1], "stop");
}

TEST(Intro, ASkipAfterTheWindowShowsStopsTheSoundAndLeavesTheWindow) {
    IntroRig rig;
    rig.WritePictures(21, 11);
    rig.WriteSound();
    ASSERT_EQ(rig.Init(), ZkAppMaster2::kInitDone);
    EXPECT_TRUE(rig.engine->CheckIntroSkip() == false);  // nothing held: still shown
    rig.backend->KeyPress(window::vk::kSpace);
    // The call that finds the key still answers false, although it sets IntroAborted and stops the
    // sound. Only the next call answers true, and it does so with the key already released, so the
    // answer comes from the stored state. The window stays until BeendeIntro.
    EXPECT_FALSE(rig.engine->CheckIntroSkip());
    EXPECT_TRUE(rig.engine->IntroAborted);
    EXPECT_EQ(rig.sound, (std::vector<std::string>{"play logo.wav", "stop"}));
    EXPECT_EQ(rig.backend->Cursor(), window::CursorKind::Wait);
    EXPECT_TRUE(rig.layer->IsShown(rig.engine->IntroWindow()));
    rig.backend->KeyRelease(window::vk::kSpace);
    EXPECT_TRUE(rig.engine->CheckIntroSkip());  // the skipped state, unchanged
    rig.engine->BeendeIntro();
    EXPECT_EQ(rig.engine->IntroWindow(), window::kNoWindow);
}

TEST(Intro, AMissingPictureAbortsItWithNoWindowOrSoundWhileStartUpGoesOn) {
    for (const char* missing : {"kuvo34.bmp", "kuvo35.bmp"}) {
        IntroRig rig;
        rig.WritePictures(21, 11);
        rig.WriteSound();
        // Either picture alone is enough to abort. The sound file is there, so an empty sound list
        // shows that the pictures are needed before anything plays, and that this way out sends no
        // stop either.
        fs::remove(rig.Graphics() / missing);
        EXPECT_EQ(rig.Init(), ZkAppMaster2::kInitDone) << missing;
        EXPECT_TRUE(rig.engine->IntroAborted) << missing;
        EXPECT_EQ(rig.engine->IntroWindow(), window::kNoWindow) << missing;
        EXPECT_TRUE(rig.sound.empty()) << missing;
        EXPECT_EQ(rig.engine->GetSceneNumber(), 1) << missing;
    }
}

TEST(Intro, WithoutTheSoundFileTheWindowStillShows) {
    IntroRig rig;
    rig.WritePictures(21, 11);
    // WriteSound was not called: a missing sound is no reason to abort, and the player is not even
    // asked.
    ASSERT_EQ(rig.Init(), ZkAppMaster2::kInitDone);
    EXPECT_TRUE(rig.sound.empty());
    EXPECT_NE(rig.engine->IntroWindow(), window::kNoWindow);
}

TEST(Intro, WithNointroNothingShowsAndBeendeIntroChangesNothing) {
    IntroRig rig;
    rig.WritePictures(21, 11);
    rig.WriteSound();
    // Shift is held on purpose: had any check run, IntroAborted would be set.
    rig.backend->KeyPress(window::vk::kShift);
    rig.engine->SetFlags("Nointro");
    ASSERT_EQ(rig.Init(), ZkAppMaster2::kInitDone);
    EXPECT_FALSE(rig.engine->IntroAborted);  // no check ran
    EXPECT_TRUE(rig.sound.empty());
    EXPECT_EQ(rig.engine->IntroWindow(), window::kNoWindow);
    const window::CursorKind before = rig.backend->Cursor();
    // From here the log holds only what BeendeIntro does, and it must stay empty: with no intro
    // window there is nothing to close and no cursor to restore.
    rig.backend->ClearLog();
    EXPECT_EQ(rig.engine->BeendeIntro(), 0);
    EXPECT_TRUE(rig.backend->Log().empty());
    EXPECT_EQ(rig.backend->Cursor(), before);
}

TEST(Intro, AnUnreadableScreenGivesTheBlackPictureNeverAStaleOne) {
    IntroRig rig({64, 48});
    rig.WritePictures(21, 11);
    rig.backend->SetScreenPicture(FakeDesktop(64, 48));
    ASSERT_EQ(rig.Init(), ZkAppMaster2::kInitDone);
    EXPECT_NE(rig.IntroSurface().GetPixel(0, 0) & 0xFFFFFFu, 0u);
    rig.engine->BeendeIntro();
    // The screen cannot be read at the next start.
    rig.backend->SetScreenPicture(gfx2d::SurfaceView{});
    // Ends the first engine before the second rig starts. The new rig has its own backend, which
    // is never given a screen picture.
    rig.engine = nullptr;
    IntroRig again({64, 48});
    again.WritePictures(21, 11);
    ASSERT_EQ(again.Init(), ZkAppMaster2::kInitDone);
    const gfx2d::SurfaceView v = again.IntroSurface();
    // Both corners have an even x + y, so the checkerboard would have kept a desktop there; black
    // means that none was read. The logo is still cut in: it starts at (22, 18), so (32, 24) lies
    // inside it.
    EXPECT_EQ(v.GetPixel(0, 0) & 0xFFFFFFu, 0u);
    EXPECT_EQ(v.GetPixel(63, 47) & 0xFFFFFFu, 0u);
    EXPECT_EQ(v.GetPixel(32, 24) & 0xFFFFFFu, kLogoColour);
}

// Fixes the whole picture at once: dimming, centring and frame. The 21 x 11 mask sits at 21.5 ->
// 22 and 18.5 -> 18, so logo pixels fill columns 23 to 41 and rows 19 to 27.
TEST(Intro, ComposedPictureOnASmallDesktopMatchesTheGolden) {
    IntroRig rig({64, 48});
    rig.WritePictures(21, 11);
    rig.backend->SetScreenPicture(FakeDesktop(64, 48));
    ASSERT_EQ(rig.Init(), ZkAppMaster2::kInitDone);
    EXPECT_TRUE(kv::test::MatchesGoldenFile("data/golden/intro_64x48.txt", Dump(rig.IntroSurface())));
}
