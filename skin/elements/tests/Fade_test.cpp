/*
 * Exercises a button's hover effects and its shaped form against a headless window layer.
 * StartFade or StartAnim puts the button in its rollover state, and DoFadeControl or DoAnimControl
 * then advances it one step per call, returning true while more steps are due and false on the one
 * that ends the run. The tests set a manual clock between steps, so each expected picture belongs
 * to an exact elapsed time. Steps at (20, 20) have the pointer on the button, steps at (0, 0) have
 * it outside. The shaped tests write pictures and mask files to the scratch folder before making a
 * button, and compare the shape it ends up with.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "skin/elements/tests/ButtonFixture.h"

using namespace kv;
using namespace kv::skin;
using namespace kv::skin::test;

namespace {

struct Fade : ButtonFixture {
    FaderLibrary fader = LoadFaderLibrary(KV_FADER_LIBRARY);
    std::unique_ptr<ZkButton> Rollover(const std::string& subtyp = "BUTTON rollover on off") {
        auto b = Make(GetRecord(subtyp));
        b->SetFader(fader);
        return b;
    }
    // The rows of the button's size from a surface's corner equal those of another picture's.
    static bool SameRows(const ZkBitmap& a, const ZkBitmap& b, int32_t w, int32_t h) {
        // Goes row by row, because each bitmap starts at its own BMPLeft and BMPTop and may have
        // rows of another length. Three bytes are compared per pixel, so both pictures must be
        // 24-bit and hold w by h pixels from their corners.
        for (int32_t y = 0; y < h; ++y)
            if (std::memcmp(a.Picture().At(a.BMPLeft, a.BMPTop + y), b.Picture().At(b.BMPLeft, b.BMPTop + y),
                            size_t(w) * 3) != 0)
                return false;
        return true;
    }
};

}  // namespace

// Follows one blend from the blue rollover picture to the red Passive picture. The button stays in
// kPassiveRollover during the whole blend; only the step after the last blended one changes the
// state.
TEST_F(Fade, TheRolloverBlendsBackOver500msWithByteExactEndPictures) {
    ASSERT_TRUE(fader) << KV_FADER_LIBRARY;
    auto b = Rollover();
    b->Paint();
    EXPECT_EQ(SceneAt(20, 20), kRed);
    const uint32_t t0 = clock.NowMs();
    b->StartFade();
    EXPECT_EQ(b->BStatus, kPassiveRollover);
    EXPECT_EQ(SceneAt(20, 20), kBlue);
    // The start time is kept as a signed 32-bit field, hence the cast; it goes back to 0 when the
    // fade has ended.
    EXPECT_EQ(b->BFadestarttime, int32_t(t0));
    ASSERT_NE(b->FadeBitmap(), nullptr);
    EXPECT_NE(b->FadeBitmap()->data, b->PassiveBitmap()->data) << "the fade writes into pixels of its own";

    // At 0 ms the rollover picture, at 500 ms the Passive picture, byte for byte.
    EXPECT_TRUE(b->DoFadeControl(0, 0));
    EXPECT_TRUE(SameRows(*b->FadeBitmap(), *b->PassiveRolloverBitmap(), 40, 20));
    EXPECT_EQ(SceneAt(20, 20), kBlue);
    clock.Set(t0 + 250);
    EXPECT_TRUE(b->DoFadeControl(0, 0));
    // 250 of 500 ms is half way, so red has risen from 0 to about 0x80 and blue has dropped from
    // 0xFF to about 0x80. The tolerance of 2 leaves room for rounding in the blend.
    const uint32_t half = SceneAt(20, 20);
    EXPECT_NEAR(int(half >> 16), 0x80, 2) << std::hex << half;
    EXPECT_NEAR(int(half & 0xFF), 0x80, 2) << std::hex << half;
    // Exactly 500 ms still counts as a blending step: it returns true and shows the finished
    // Passive picture. The run ends at 501 ms, so the end picture is drawn before the state
    // changes.
    clock.Set(t0 + 500);
    EXPECT_TRUE(b->DoFadeControl(0, 0));
    EXPECT_TRUE(SameRows(*b->FadeBitmap(), *b->PassiveBitmap(), 40, 20));
    EXPECT_EQ(SceneAt(20, 20), kRed);
    EXPECT_EQ(b->BStatus, kPassiveRollover);
    clock.Set(t0 + 501);
    EXPECT_FALSE(b->DoFadeControl(0, 0));
    EXPECT_EQ(b->BStatus, kPassive);
    EXPECT_EQ(b->BFadestarttime, 0);
    EXPECT_EQ(SceneAt(20, 20), kRed);
    // The shared pictures were never written.
    EXPECT_EQ(RgbAt(b->PassiveRolloverBitmap()->Picture(), 0, 0), kBlue);
    EXPECT_EQ(RgbAt(b->PassiveBitmap()->Picture(), 0, 0), kRed);
}

// A step with the pointer on the button moves the start time to now, so the 500 ms count from the
// last such step and not from StartFade. The second half starts from kActive and runs yellow to
// green.
TEST_F(Fade, ThePointerOnTheButtonHoldsTheRolloverAndActiveButtonsFadeToActive) {
    auto b = Rollover();
    b->StartFade();
    clock.Advance(400);
    EXPECT_TRUE(b->DoFadeControl(20, 20));
    EXPECT_EQ(b->BFadestarttime, int32_t(clock.NowMs())) << "restamped while the pointer is on the button";
    int32_t active = kActive;
    b->SetElementState(active, true);
    b->StartFade();
    EXPECT_EQ(b->BStatus, kActiveRollover);
    EXPECT_EQ(SceneAt(20, 20), kYellow);
    // StartFade stamped the current time again, so 501 ms from here is just past the end, whatever
    // time the first half used up.
    clock.Advance(501);
    EXPECT_FALSE(b->DoFadeControl(0, 0));
    EXPECT_EQ(b->BStatus, kActive);
    EXPECT_EQ(SceneAt(20, 20), kGreen);
}

// The clock is not moved here: without a blend the first step outside ends the rollover even at 0
// ms. Each of the two conditions is enough, so the nofade case has a fader and the other case has
// none.
TEST_F(Fade, NofadeOrNoFaderLibraryEndsTheRolloverAtTheFirstStepOutside) {
    struct Case {
        const char* subtyp;
        bool withFader;
    };
    for (const Case& c : {Case{"BUTTON rollover nofade", true}, Case{"BUTTON rollover", false}}) {
        services.log.clear();
        ZkTransferbutton r = GetRecord(c.subtyp);
        r.AddSpecial("MOUSEOUTEVENTS", "TRUE");
        r.AddSpecial("MOUSEOVEREVENTS", "TRUE");
        auto b = Make(r);
        b->SetFader(c.withFader ? fader : FaderLibrary{});
        b->StartFade();
        EXPECT_FALSE(b->DoFadeControl(0, 0)) << c.subtyp;
        EXPECT_EQ(b->BStatus, kPassive) << c.subtyp;
        EXPECT_EQ(SceneAt(20, 20), kRed) << c.subtyp;
        // The over event precedes the out event, and each goes out once because the run ends at
        // its first step.
        EXPECT_EQ(services.log, (std::vector<std::string>{"MouseOverEvent 7 MA_PLAY", "MouseOutEvent 7 MA_PLAY"}));
    }
}

// The steps fall at 100, 200 and 300 ms, all inside the 500 ms, so each returns true and adds one
// out event. No over event is logged, since the record asks only for MOUSEOUTEVENTS.
TEST_F(Fade, MouseOutEventsGoOutOnEveryStepWhileThePointerIsOutside) {
    ZkTransferbutton r = GetRecord("BUTTON rollover");
    r.AddSpecial("MOUSEOUTEVENTS", "TRUE");
    auto b = Make(r);
    b->SetFader(fader);
    b->StartFade();
    for (int i = 0; i < 3; ++i) {
        clock.Advance(100);
        EXPECT_TRUE(b->DoFadeControl(0, 0));
    }
    EXPECT_EQ(services.log, std::vector<std::string>(3, "MouseOutEvent 7 MA_PLAY"));
}

TEST_F(Fade, FadeAreasLargerThanThePicturesAreClipped) {
    // A rollover picture smaller than the button, a button wider than every
    // picture and surfaces whose corner lies far inside: the blend stays
    // inside all three pictures.
    WriteBmp(scratch / "pics" / "small.bmp", 10, 5, [](int32_t, int32_t) { return kBlue; });
    // The path has to change before Make, so that the button created below gets the small picture.
    bitmaps.Get("PR")->Path = "small.bmp";
    ZkTransferbutton r = GetRecord("BUTTON rollover");
    r.width = 300, r.height = 90;
    auto b = Make(r);
    b->SetFader(fader);
    b->StartFade();
    EXPECT_TRUE(b->DoFadeControl(0, 0));
    // Pixel (9, 4) is the last one of the 10 by 5 rollover picture. At 0 ms the blend shows pure
    // rollover there, while (10, 4), one column further, keeps the red of the Passive picture.
    EXPECT_EQ(RgbAt(b->FadeBitmap()->Picture(), 9, 4), kBlue);
    EXPECT_EQ(RgbAt(b->FadeBitmap()->Picture(), 10, 4), kRed) << "outside the smallest picture nothing is blended";
    // A corner far beyond the picture, and below a negative one, leave little or nothing to blend.
    // The step must still return true and stay within the pixel memory; no colours are compared
    // for these two.
    b->PassiveRolloverBitmap()->BMPLeft = 1 << 30;
    EXPECT_TRUE(b->DoFadeControl(0, 0));
    b->PassiveRolloverBitmap()->BMPLeft = -5;
    EXPECT_TRUE(b->DoFadeControl(0, 0));
}

// Phases count from 1, so phase 4 shows phaseColour[3]. The four state pictures share one strip,
// which makes the colour on the scene depend on the phase alone.
TEST_F(Fade, AnAnimatedButtonWaitsItsDeadTimeRunsItsPhasesAndRunsThemBack) {
    // A strip of four phases, 20 rows each, one colour per phase.
    const uint32_t phaseColour[] = {0x110000, 0x220000, 0x330000, 0x440000};
    WriteBmp(scratch / "pics" / "strip.bmp", 40, 80, [&](int32_t, int32_t y) { return phaseColour[y / 20]; });
    for (const char* name : {"PR", "AR", "P", "A"}) {
        bitmaps.Get(name)->Path = "strip.bmp";
        bitmaps.Get(name)->SubTyp = "MultiBitmap";
    }
    ZkTransferbutton r = GetRecord("BUTTON animated rollover on off");
    r.Phases = 4;
    auto b = Make(r);
    const uint32_t t0 = clock.NowMs();
    b->StartAnim();
    EXPECT_EQ(b->BStatus, kPassiveRollover);
    struct Step {
        uint32_t at;
        bool inside;
        bool more;
        int32_t phase;
    };
    // The first 100 ms are dead time in phase 1, and the four phases then take 240 ms. At 220 ms,
    // 120 ms into the run, phase 3 shows; 340 ms is the last step that returns true. The pointer
    // is outside from 220 ms on, yet the forward run still goes to its end.
    const Step forward[] = {{50, true, true, 1},
                            {100, true, true, 1},
                            {220, false, true, 3},
                            {340, false, true, 4},
                            {341, false, false, 4}};
    for (const Step& s : forward) {
        clock.Set(t0 + s.at);
        EXPECT_EQ(b->DoAnimControl(s.inside ? 20 : 0, s.inside ? 20 : 0), s.more) << s.at;
        EXPECT_EQ(b->ActualPhase, s.phase) << s.at;
        EXPECT_EQ(b->BStatus, kPassiveRollover) << s.at;
    }
    EXPECT_EQ(SceneAt(20, 20), phaseColour[3]);
    EXPECT_TRUE(b->AnimationActive);
    // The engine moves it into the fade collection and stamps the time.
    const uint32_t tb = clock.NowMs();
    // The test does the engine's part here: the backward run measures from BFadestarttime, so
    // without this stamp its times would not start at 0.
    b->BFadestarttime = int32_t(tb);
    // No dead time applies on the way back: 4 at once, 3 after 120 ms, 1 at 240 ms. The step at
    // 241 ms ends the run and returns the button to kPassive.
    const Step backward[] = {{0, false, true, 4}, {120, false, true, 3}, {240, false, true, 1}, {241, false, false, 1}};
    for (const Step& s : backward) {
        clock.Set(tb + s.at);
        EXPECT_EQ(b->DoFadeControl(0, 0), s.more) << s.at;
        EXPECT_EQ(b->ActualPhase, s.phase) << s.at;
    }
    EXPECT_EQ(b->BStatus, kPassive);
    EXPECT_EQ(SceneAt(20, 20), phaseColour[0]);

    // Leaving within the dead time ends at once, without a backward run.
    b->AnimationActive = false;
    const uint32_t t1 = clock.NowMs();
    b->StartAnim();
    // 50 ms lies within the 100 ms of dead time, so no phase has advanced and there is nothing to
    // run back.
    clock.Set(t1 + 50);
    EXPECT_FALSE(b->DoAnimControl(0, 0));
    EXPECT_EQ(b->BStatus, kPassive);
}

// ---------------------------------------------------------------- shaped buttons

namespace {

// Buttons whose outline is cut from a picture with a transparent left half. The picture is written
// in SetUp, before a test makes its button, and its path is kept because the name of the mask file
// derives from it.
struct Shaped : ButtonFixture {
    std::filesystem::path pictureFile;
    void SetUp() override {
        ButtonFixture::SetUp();
        // Left half magenta (the transparency colour), right half red.
        pictureFile = scratch / "pics" / "shape.bmp";
        WriteBmp(pictureFile, 40, 20, [](int32_t x, int32_t) { return x < 20 ? 0xFF00FFu : kRed; });
        bitmaps.Get("P")->Path = "shape.bmp";
    }
    std::unique_ptr<ZkButton> MakeShaped() {
        ZkTransferbutton r = GetRecord("BUTTON shaped on off");
        // Magenta has equal red and blue bytes, so the text means the same colour in either byte
        // order.
        r.AddSpecial("TRANSPARENCY", "&HFF00FF");
        return Make(r);
    }
};

}  // namespace

TEST(MaskFiles, TheMaskFileMirrorsThePicturePathInTheCacheAndNeverIsThePicture) {
    const std::filesystem::path cache = "/cache";
    const std::pair<const char*, const char*> rows[] = {
        {"skins/default/pics/play.bmp", "/cache/KuvoMask/skins/default/pics/play.msk"},
        {"C:\\Skins\\Play.BMP", "/cache/KuvoMask/C_/Skins/Play.msk"},
        {"/abs/pics/photo.jpg", "/cache/KuvoMask/abs/pics/photo.msk"},
        {"pics/../../../etc/passwd", "/cache/KuvoMask/pics/etc/passwd.msk"},
        {"pics/already.msk", "/cache/KuvoMask/pics/already.msk"},
        {"pics/.hidden", "/cache/KuvoMask/pics/.hidden.msk"},
        {"", ""},
    };
    for (const auto& [picture, mask] : rows) EXPECT_EQ(MaskFileFor(cache, picture).string(), mask) << picture;
}

TEST_F(Shaped, TheShapeComesFromTheTransparencyAndIsWrittenToTheCache) {
    auto b = MakeShaped();
    ASSERT_NE(b->ShapeBox(), nullptr);
    const window::WindowId box = b->ShapeBox()->hwnd();
    EXPECT_EQ(b->MaskPath(), MaskFileFor(scratch / "cache", pictureFile.string()));
    EXPECT_TRUE(std::filesystem::exists(b->MaskPath()));
    ASSERT_NE(layer->Shape(box), nullptr);
    // The opaque right half is 20 columns by 20 rows, 400 pixels. Column 19 is the last
    // transparent one and column 20 the first in the shape.
    EXPECT_EQ(layer->Shape(box)->Count(), 20 * 20);
    EXPECT_FALSE(layer->Covers(box, 19, 5));
    EXPECT_TRUE(layer->Covers(box, 20, 5));
    EXPECT_EQ(RgbAt(layer->GetSurface(box), 30, 5), kRed);
    // The first paint places, parents and shows the box.
    EXPECT_FALSE(layer->IsVisible(box));
    b->Paint();
    EXPECT_TRUE(b->ShapeBoxAttached());
    EXPECT_TRUE(layer->IsVisible(box));
    EXPECT_EQ(layer->GetRect(box), (gfx2d::Rect{10, 10, 50, 30}));
    EXPECT_TRUE(sceneWindow->ChildHwnds.Has(std::to_string(box)));
    // Clicks come only through the box's own routing, and only on the shape.
    EXPECT_FALSE(Click(*b, 40, 20, false));
    EXPECT_FALSE(Click(*b, 15, 20, true)) << "a transparent pixel reaches what lies below";
    // The button's corner is at (10, 10), so scene x 40 is picture column 30, which is opaque,
    // while x 15 is column 5, which is transparent.
    EXPECT_TRUE(Click(*b, 40, 20, true));
    EXPECT_EQ(b->BStatus, kActive);
    int32_t x = 15, y = 20;
    EXPECT_FALSE(b->MausMoveCheck(x, y));
    // With this flag set the move check accepts the same transparent point it refused just before.
    b->ignoreFindWindowCheck = true;
    EXPECT_TRUE(b->MausMoveCheck(x, y));
    b->UnloadAll();
    EXPECT_FALSE(layer->IsVisible(box));
}

TEST_F(Shaped, HostileOrStaleMaskFilesAreRebuiltFromTheTransparency) {
    const auto path = MaskFileFor(scratch / "cache", pictureFile.string());
    // Truncates what the previous case left. The stream is a temporary that closes at the end of
    // the statement, so the file is complete before its time is set and a button reads it.
    const auto write = [&](const std::vector<unsigned char>& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // A sound file of one run (0..5 of row 0): used as it is.
    std::vector<unsigned char> sound = {8, 0, 'k', 'u', 'v', 'o', 'm', 'a', 's', 'k', 1, 0, 0, 0};
    sound.resize(sound.size() + 8, 0);
    // Each value is written as two bytes, low byte first with a zero high byte.
    for (int v : {0, 5, 0, 1}) sound.push_back(uint8_t(v)), sound.push_back(0);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool older;
        int64_t bits;  // the shape the box gets
    };
    // The bit counts tell the two sources apart: 5 means the shape was taken from the file, 400
    // that it was rebuilt from the 40 by 20 picture.
    const Case cases[] = {
        {"sound", sound, false, 5},
        {"older than its picture", sound, true, 400},
        {"garbage", {1, 2, 3}, false, 400},
        {"marker length 4", {4, 0, 'K', 'u', 'v', 'o', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 400},
        {"count past the file",
         {8, 0, 'K', 'u', 'v', 'o', 'M', 'a', 's', 'k', 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         false,
         400},
        {"negative count",
         {8, 0, 'K', 'u', 'v', 'o', 'M', 'a', 's', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0},
         false,
         400},
    };
    for (const Case& c : cases) {
        write(c.bytes);
        std::error_code ec;
        const auto pictureTime = std::filesystem::last_write_time(pictureFile);
        // Set after writing, because writing stamps the file with the present. An hour either way
        // keeps the order of the two times clear even on file systems with coarse time stamps.
        std::filesystem::last_write_time(
            path, c.older ? pictureTime - std::chrono::hours(1) : pictureTime + std::chrono::hours(1), ec);
        auto b = MakeShaped();
        ASSERT_NE(layer->Shape(b->ShapeBox()->hwnd()), nullptr) << c.what;
        EXPECT_EQ(layer->Shape(b->ShapeBox()->hwnd())->Count(), c.bits) << c.what;
        if (c.bits == 400) {
            // A rebuilt shape must also replace the bad file, so reading it back for a 40 by 20
            // picture has to give the same 400 pixels.
            const auto rebuilt = ReadMaskFile(path.string(), 40, 20);
            ASSERT_TRUE(rebuilt) << c.what << ": the file is written again";
            EXPECT_EQ(rebuilt->Count(), 400) << c.what;
        }
        EXPECT_EQ(RgbAt(b->PassiveBitmap()->Picture(), 0, 0), 0xFF00FFu) << "the picture itself is never touched";
        b->UnloadAll();
    }
}
