// The skin library end to end on a private X desktop: a small skin of plain
// coloured buttons, its elements made by the library's own keyword table,
// shown through the SDL2 backend and driven by XTest input while the test
// runs the main loop as a host does. What the screen shows is read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "skin/elements/ElementServices.h"
#include "skin/elements/ZkButton.h"
#include "skin/elements/tests/ElementsFixture.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/tests/DesktopFixture.h"
#include "testing/OneSceneSkin.h"
#include "testing/XDesktop.h"

using namespace kv::skin;
using kv::test::XDesktop;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRed = 0xC02020, kGreen = 0x20C020, kBlue = 0x2020C0, kYellow = 0xC0C020, kGrey = 0x606060,
                   kMagenta = 0xFF00FF;

// The fixture skin: one 400 x 200 scene. Every button has a plain picture
// per state; the shaped one is magenta (its transparency colour) on its left
// half, so that half lets clicks through to the button below.
void WriteFixtureSkin(const fs::path& root) {
    const fs::path pics = root / "pics" / "grafiki";
    const std::pair<const char*, uint32_t> plain[] = {
        {"red", kRed}, {"green", kGreen}, {"blue", kBlue}, {"yellow", kYellow}, {"grey", kGrey}};
    for (const auto& [name, colour] : plain)
        kv::skin::test::WriteBmp(pics / (std::string(name) + ".bmp"), 160, 80,
                                 [c = colour](int32_t, int32_t) { return c; });
    for (const auto& [name, colour] : {std::pair{"shapeP", kRed}, std::pair{"shapeA", kGreen}})
        kv::skin::test::WriteBmp(pics / (std::string(name) + ".bmp"), 80, 60,
                                 [c = colour](int32_t x, int32_t) { return x < 40 ? kMagenta : c; });
    kv::test::WriteOneSceneSkinFrame(root, {"LIBRARYDESKTOP", "Library Test", "kv1280i.raw", 400, 200});
    std::string bitmaps;
    for (const char* name : {"red", "green", "blue", "yellow", "grey", "shapeP", "shapeA"}) {
        const bool shape = name[0] == 's';
        bitmaps += std::string("    <PIC_") + name +
                   " SUBTYP=\"Bitmap\"><SOURCEPOSITION LEFT=\"0\" TOP=\"0\" WIDTH=\"" + (shape ? "80" : "160") +
                   "\" HEIGHT=\"" + (shape ? "60" : "80") + "\" PATH=\"" + name + ".bmp\"/></PIC_" + name + ">\n";
    }
    const auto button = [](const std::string& name, const std::string& subtyp, const std::string& order, int x, int y,
                           int w, int h, const std::string& sources, const std::string& special = {}) {
        return "    <" + name + " SUBTYP=\"" + subtyp + "\" ORDER=\"" + order + "\">\n      <POSITION LEFT=\"" +
               std::to_string(x) + "\" TOP=\"" + std::to_string(y) + "\" WIDTH=\"" + std::to_string(w) +
               "\" HEIGHT=\"" + std::to_string(h) + "\"/>\n      <SOURCE " + sources +
               "/>\n      <FUNCTION FUNCTIONNAME=\"" + name + "\" FUNCTIONVALUE=\"1\"/>\n" + special + "    </" + name +
               ">\n";
    };
    const std::string onOff = R"(PASSIVE="PIC_red" ACTIVE="PIC_green")";
    const std::string fiveStates =
        R"(PASSIVE="PIC_red" PASSIVEROLLOVER="PIC_blue" ACTIVE="PIC_green" ACTIVEROLLOVER="PIC_yellow")";
    std::ofstream(root / "skin" / "main.xml")
        << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<MAINSCENE>\n  <BITMAP>\n"
        << bitmaps << "  </BITMAP>\n  <BUTTON>\n"
        << button("LD_ON", "BUTTON on off", "last", 20, 20, 80, 40, onOff)
        << button("LD_PUSH", "BUTTON push on", "last", 120, 20, 80, 40, onOff)
        << button("LD_HOVER", "BUTTON on off rollover", "last", 220, 20, 80, 40, fiveStates)
        << button("LD_UNDER", "BUTTON on off", "first", 20, 100, 160, 80, R"(PASSIVE="PIC_grey" ACTIVE="PIC_green")")
        << button("LD_SHAPED", "BUTTON on off shaped", "last", 60, 110, 80, 60,
                  R"(PASSIVE="PIC_shapeP" ACTIVE="PIC_shapeA")", "      <SPECIAL TRANSPARENCY=\"&amp;HFF00FF\"/>\n")
        << "  </BUTTON>\n</MAINSCENE>\n";
}

struct Host : ZkCommunicationObject {
    std::vector<std::string> commands;
    void ZkBefehl(const std::string& name, const std::string&, const std::string&, int32_t,
                  const std::optional<std::string>&) override {
        commands.push_back(name);
    }
    bool Got(const std::string& name) const {
        return std::find(commands.begin(), commands.end(), name) != commands.end();
    }
};

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
    return true;
}

using LibraryDesktop = kv::skin::test::DesktopEngineTest;

TEST_F(LibraryDesktop, ButtonsShowTheirStatesPushFallsBackHoverFadesAndShapesLetClicksThrough) {
    const fs::path& scratch = scratch_.Path();
    WriteFixtureSkin(scratch / "skin");
    setenv("XDG_CACHE_HOME", (scratch / "cache").c_str(), 1);
    Host host;
    {
        ASSERT_EQ(Start(Platform(), "NoSleep", "LibraryDesktop", (scratch / "skin").string(), &host),
                  ZkAppMaster2::kInitDone);
        XDesktop& x = *x_;
        kv::window::WindowLayer& layer = *layer_;
        ZkAppMaster2& engine = *engine_;
        // The test binary is not in the program folder: the buttons get the
        // fader library the build made.
        const FaderLibrary fader = LoadFaderLibrary(KV_FADER_LIBRARY);
        ASSERT_TRUE(fader);
        auto* hover = dynamic_cast<ZkButton*>(engine.GetElement("LD_HOVER"));
        ASSERT_NE(hover, nullptr) << "the keyword table made no button";
        hover->SetFader(fader);
        // As a host loads a scene: its pictures, then one paint, then show it.
        engine.LoadSources(1);
        engine.PaintScene(1);
        engine.SetScene(1, {});

        ZkSceneWindow& main = *engine.SceneWindows[1];
        ASSERT_TRUE(UntilShown(1));
        const kv::window::Rect r = layer.ScreenRect(main.hwnd());
        const auto shows = [&](int32_t sx, int32_t sy, uint32_t colour,
                               std::chrono::milliseconds t = kv::test::kWaitBound) {
            return UntilFor(
                kv::test::PixelText(colour) + " at " + std::to_string(sx) + "," + std::to_string(sy),
                [&] { return Near(x.GetPixel(r.left + sx, r.top + sy), colour); },
                [&] { return kv::test::PixelText(x.GetPixel(r.left + sx, r.top + sy)); }, t);
        };
        const auto click = [&](int32_t sx, int32_t sy) {
            x.MoveTo(r.left + sx, r.top + sy);
            for (int i = 0; i < 5; ++i) Pass();
            x.Press(1);
            x.Release(1);
        };
        ASSERT_TRUE(shows(60, 40, kRed)) << "the scene did not show its pictures";
        EXPECT_TRUE(shows(100, 140, kRed)) << "the shaped button's own half";
        EXPECT_TRUE(shows(70, 140, kGrey)) << "the button under the shaped one's transparent half";

        // A click turns an on/off button Active and the host gets its command.
        click(60, 40);
        EXPECT_TRUE(shows(60, 40, kGreen)) << "no Active picture";
        EXPECT_TRUE(UntilFor("the host to get LD_ON", [&] { return host.Got("LD_ON"); }));

        // A push button shows Active and falls back 250 ms after the press.
        x.MoveTo(r.left + 160, r.top + 40);
        for (int i = 0; i < 5; ++i) Pass();
        const auto pressed = std::chrono::steady_clock::now();
        x.Press(1);
        x.Release(1);
        EXPECT_TRUE(shows(160, 40, kGreen)) << "the push button showed no Active picture";
        EXPECT_TRUE(shows(160, 40, kRed)) << "the push button did not fall back";
        EXPECT_GE(std::chrono::steady_clock::now() - pressed, 250ms) << "it fell back early";
        EXPECT_TRUE(host.Got("LD_PUSH"));

        // Hovering shows the rollover picture; leaving fades back to Passive.
        x.MoveTo(r.left + 260, r.top + 40);
        EXPECT_TRUE(shows(260, 40, kBlue)) << "no rollover";
        x.MoveTo(r.left + 260, r.top + 90);
        EXPECT_TRUE(shows(260, 40, kRed)) << "the rollover did not fade back";
        EXPECT_FALSE(host.Got("LD_HOVER"));

        // A click on the shaped button's transparent pixel reaches the button
        // below; one on its opaque half is its own.
        click(70, 140);
        EXPECT_TRUE(shows(70, 140, kGreen)) << "the click did not go through";
        EXPECT_TRUE(UntilFor("the host to get LD_UNDER", [&] { return host.Got("LD_UNDER"); }));
        EXPECT_FALSE(host.Got("LD_SHAPED"));
        EXPECT_TRUE(shows(100, 140, kRed)) << "the shaped button changed";
        click(100, 140);
        EXPECT_TRUE(shows(100, 140, kGreen)) << "the shaped button did not take its click";
        EXPECT_TRUE(UntilFor("the host to get LD_SHAPED", [&] { return host.Got("LD_SHAPED"); }));
        engine.UnloadAll();
        Stop();
    }
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
