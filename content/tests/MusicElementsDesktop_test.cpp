// The gallery's music elements on a real desktop, with the real equaliser
// and lettering libraries: the curve dragged over six bands at the top
// stores them and comes back at the next start; a word typed into the text
// field shows as lettering in the tag's colour and exports as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/skin/TagFonts.h"
#include "skin/elements/ZkAnimator2.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/tests/DesktopFixture.h"
#include "skin/widgets/ControlLibraries.h"
#include "skin/widgets/ZkEQ.h"
#include "testing/FileBytes.h"
#include "testing/ScratchSkinPlatform.h"

namespace kv::skin::test {
namespace {

namespace fs = std::filesystem;

struct Host : ZkCommunicationObject {
    std::vector<std::string> log;
    std::function<void(const std::string&)> onCommand;
    void ZkBefehl(const std::string& name, const std::string& value, const std::string&, int32_t,
                  const std::optional<std::string>&) override {
        log.push_back(name + " " + value);
        if (onCommand) onCommand(name);
    }
    size_t CountStarting(const std::string& head) const {
        return size_t(
            std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
    }
};

class MusicDesktop : public DesktopEngineTest {
protected:
    void SetUp() override {
        DesktopEngineTest::SetUp();
        if (IsSkipped()) return;
        // The libraries from the build's own folder, opened once for every
        // control made after.
        ASSERT_NE(MakeEqualizerControl(KV_LIBRARY_DIR), nullptr) << "the equaliser library";
        ASSERT_NE(MakeTagControl(KV_LIBRARY_DIR), nullptr) << "the lettering library";
    }
    bool Show() {
        SkinPlatform p = Platform();
        p.fonts = &fonts_;
        if (Start(std::move(p), "NoSleep", "Gallery", KV_GALLERY_DIR, &host_) != ZkAppMaster2::kInitDone) return false;
        const int32_t index = engine_->GetSceneIndex("GALLERY_MUSIC");
        if (index <= 0) return false;
        engine_->LoadSources(index);
        engine_->PaintScene(index);
        engine_->SetScene(index, {});
        return bool(UntilShown(index));
    }
    int32_t Index(const std::string& name) { return engine_->GetNameIndexCollection().Get(name); }
    ZkEQ* Eq() { return dynamic_cast<ZkEQ*>(engine_->GetElement("GALLERY_MUSIC_EQ")); }
    std::string Stored() {
        return engine_->PersistanceMaster()->GetPersistantValue("GALLERY_MUSIC_EQ",
                                                                ZkPersistanceMaster2::CPersistenz("User1"));
    }
    // The equaliser's band slider i in screen pixels: ten sliders spread
    // over the inner width, 10 pixels in from either side.
    int32_t BandX(const kv::window::Rect& r, int band) { return r.left + 10 + band * (r.Width() - 20) / 9; }
    // Runs of screen columns in the rectangle that show the tag's red.
    int RedRuns(const kv::window::Rect& r) {
        int runs = 0;
        bool inRun = false;
        for (int32_t x = r.left; x < r.right; ++x) {
            bool red = false;
            for (int32_t y = r.top; y < r.bottom && !red; y += 2) {
                const uint32_t c = x_->GetPixel(x, y);
                red = (c >> 16 & 0xFF) > 0x80 && (c >> 8 & 0xFF) < 0x30 && (c & 0xFF) < 0x30;
            }
            runs += red && !inRun;
            inRun = red;
        }
        return runs;
    }

    Host host_;
};

TEST_F(MusicDesktop, TheCurveDraggedOverSixBandsIsStoredAndComesBackAtTheNextStart) {
    ASSERT_TRUE(Show());
    ZkEQ* eq = Eq();
    ASSERT_TRUE(eq != nullptr && eq->EQ() != nullptr) << "no equaliser control";
    EXPECT_EQ(eq->GetEQBandValue(3), "500") << "the skin's start value";
    const kv::window::Rect r = layer_->ScreenRect(eq->EQ()->Window());
    ASSERT_GT(r.Width(), 100);
    // Pressed on band 1 at the top, dragged along the top to band 6.
    const int32_t top = r.top + 16;
    ASSERT_TRUE(TakeIn("the move to band 1", [&] { x_->MoveTo(BandX(r, 1), top); }));
    ASSERT_TRUE(TakeIn("the press", [&] { x_->Press(1); }));
    for (int band = 2; band <= 6; ++band)
        ASSERT_TRUE(TakeIn("the move to band " + std::to_string(band), [&] { x_->MoveTo(BandX(r, band), top); }));
    ASSERT_TRUE(TakeIn("the release", [&] { x_->Release(1); }));
    EXPECT_TRUE(UntilFor(
        "bands 1 to 6 at the top", [&] { return eq->GetEQBandValue(1) == "1000" && eq->GetEQBandValue(6) == "1000"; },
        [&] { return "band 1 at " + eq->GetEQBandValue(1) + ", band 6 at " + eq->GetEQBandValue(6); }));
    EXPECT_GE(host_.CountStarting("GALLERY_MUSIC_EQ EQ_CHANGED"), 2u) << ::testing::PrintToString(host_.log);
    EXPECT_EQ(Stored(), "500$%$1000$%$1000$%$1000$%$1000$%$1000$%$1000$%$500$%$500$%$500");
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "music-eq.ppm").string()));

    // The next start shows the stored curve, not the skin's start values:
    // the host writes the persistence file at its end.
    EXPECT_EQ(engine_->PersistenzSchreiben(), 1) << "the persistence file not written";
    Stop();
    ASSERT_TRUE(Show());
    ASSERT_NE(Eq(), nullptr);
    for (int band = 1; band <= 6; ++band) EXPECT_EQ(Eq()->GetEQBandValue(band), "1000") << band;
    EXPECT_EQ(Eq()->GetEQBandValue(0), "500");
}

TEST_F(MusicDesktop, AWordTypedIntoTheFieldShowsAsLetteringAndExports) {
    ASSERT_TRUE(Show());
    const int32_t tag = Index("GALLERY_MUSIC_TAG"), field = Index("GALLERY_MUSIC_TAGTEXT");
    ASSERT_GT(tag, 0);
    ASSERT_GT(field, 0);
    const fs::path font =
        fs::path(KV_GALLERY_DIR) / "pics" / kv::content::kTagFontsFolder / kv::content::TagFontStyles().front();
    engine_->Tag_ChangeFontPath(tag, font.string() + "/");
    engine_->Tag_ChangeTagColor(tag, 0xFF0000);
    // The host feeds the tag from the field at each change, as a program
    // placing the two would.
    host_.onCommand = [&](const std::string& name) {
        if (name == "GALLERY_MUSIC_TAGTEXT") engine_->Tag_Change_Text(tag, field);
    };
    const int32_t scene = engine_->GetSceneIndex("GALLERY_MUSIC");
    const kv::window::Rect sceneRect = layer_->ScreenRect(engine_->SceneWindows[scene]->hwnd());
    // The field at (440, 16) of the scene, 300 x 24; the tag below it.
    ASSERT_TRUE(TakeIn("the click into the field", [&] { x_->Click(sceneRect.left + 560, sceneRect.top + 28); }));
    for (const char* key : {"V", "I", "M", "B", "A"})
        ASSERT_TRUE(TakeIn(std::string("the key ") + key, [&] { x_->GetKey(key); }));
    const kv::window::Rect tagRect = kv::window::Rect::FromSize(sceneRect.left + 440, sceneRect.top + 56, 480, 96);
    EXPECT_TRUE(UntilFor(
        "five red letters in the tag", [&] { return RedRuns(tagRect) >= 5; },
        [&] { return std::to_string(RedRuns(tagRect)) + " runs of red, " + ::testing::PrintToString(host_.log); }));
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "music-tag.ppm").string()));

    // The export is a 24-bit picture of the tag's size.
    const fs::path exported = scratch_.Path() / "tag.bmp";
    engine_->Tag_ExportTagAsBmp(tag, exported.string());
    const std::string bmp = kv::test::ReadFileText(exported);
    ASSERT_GE(bmp.size(), 54u) << "no export";
    EXPECT_EQ(bmp.compare(0, 2, "BM"), 0);
    const auto u32 = [&](size_t o) {
        return uint32_t(uint8_t(bmp[o])) | uint32_t(uint8_t(bmp[o + 1])) << 8 | uint32_t(uint8_t(bmp[o + 2])) << 16 |
               uint32_t(uint8_t(bmp[o + 3])) << 24;
    };
    EXPECT_EQ(u32(18), 480u);
    EXPECT_EQ(u32(22), 96u);
    EXPECT_EQ(u32(28) & 0xFFFF, 24u);
}

// The platter dragged round its centre scratches: the host hears it and the
// platter's picture turns. The animation element, once started, ticks its
// host until it is stopped.
TEST_F(MusicDesktop, TheTurntableScratchesAndTheAnimationTicksWhileStarted) {
    ASSERT_TRUE(Show());
    const int32_t scene = engine_->GetSceneIndex("GALLERY_MUSIC");
    const kv::window::Rect sceneRect = layer_->ScreenRect(engine_->SceneWindows[scene]->hwnd());
    // The platter at (940, 16) of the scene, 96 x 96.
    const int32_t cx = sceneRect.left + 940 + 48, cy = sceneRect.top + 16 + 48;
    const auto platter = [&] { return x_->GetArea(cx - 40, cy - 40, 80, 80); };
    const std::vector<uint32_t> before = platter();
    ASSERT_TRUE(TakeIn("the move to the platter", [&] { x_->MoveTo(cx - 30, cy); }));
    ASSERT_TRUE(TakeIn("the press", [&] { x_->Press(1); }));
    // A quarter turn clockwise, from the left over the top.
    for (int step = 1; step <= 6; ++step) {
        const double a = M_PI * step / 12;
        ASSERT_TRUE(TakeIn("scratch step " + std::to_string(step), [&] {
            x_->MoveTo(cx - static_cast<int32_t>(30 * std::cos(a)), cy - static_cast<int32_t>(30 * std::sin(a)));
        }));
    }
    ASSERT_TRUE(TakeIn("the release", [&] { x_->Release(1); }));
    EXPECT_GE(host_.CountStarting("GALLERY_MUSIC_TABLE "), 1u) << ::testing::PrintToString(host_.log);
    EXPECT_TRUE(UntilFor(
        "the platter turned", [&] { return platter() != before; }, [] { return std::string("the same picture"); }));
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "music-table.ppm").string()));

    auto* anim = dynamic_cast<ZkAnimator2*>(engine_->GetElement("GALLERY_MUSIC_ANIM"));
    ASSERT_NE(anim, nullptr);
    anim->SetComunicationObject(&host_);
    EXPECT_EQ(host_.CountStarting("AN_TIMEREVENT"), 0u) << "ticks before the start";
    anim->StartAnimation();
    EXPECT_TRUE(UntilFor(
        "three ticks", [&] { return host_.CountStarting("AN_TIMEREVENT") >= 3; },
        [&] { return std::to_string(host_.CountStarting("AN_TIMEREVENT")) + " ticks"; }));
    anim->StopAnimation();
    const size_t ticks = host_.CountStarting("AN_TIMEREVENT");
    // Three tick times of the layer's own clock pass without another.
    const uint32_t stopped = layer_->NowMs();
    ASSERT_TRUE(UntilFor("300 ms of the layer's clock", [&] { return layer_->NowMs() - stopped > 300; }));
    EXPECT_EQ(host_.CountStarting("AN_TIMEREVENT"), ticks) << "ticks after the stop";
}

}  // namespace
}  // namespace kv::skin::test
