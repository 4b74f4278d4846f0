// A list box and two combo boxes end to end: the skin library on a private X
// server through the SDL2 backend, its fixture skin's elements made by the
// keyword table. XTest turns the wheel over the list, clicks a row and
// presses an arrow; opens a combo box, presses Down twice and Enter; opens
// the second combo box, which closes the first, and chooses in it with a
// double click. The host hears each choice with its values, and the screen
// shows the open list and the chosen caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "skin/controls/ZkComboBox.h"
#include "skin/elements/tests/ElementsFixture.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/tests/DesktopFixture.h"
#include "testing/OneSceneSkin.h"
#include "testing/XDesktop.h"

using namespace kv::skin;
using kv::test::XDesktop;
namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

constexpr uint32_t kFieldGrey = 0xD0D0D0, kButtonGrey = 0x404040, kFieldGreen = 0xA0E0A0, kButtonGreen = 0x206020;

// One 400 x 300 scene: a list box on the left, two combo boxes on the right,
// each 180 x 24 with a 24-pixel start button and a list below it.
void WriteListSkin(const fs::path& root) {
    const fs::path pics = root / "pics" / "grafiki";
    test::WriteBmp(pics / "combo.bmp", 180, 48, [](int32_t x, int32_t y) {
        const bool button = x >= 156;
        if (y < 24) return button ? kButtonGrey : kFieldGrey;
        return button ? kButtonGreen : kFieldGreen;
    });
    kv::test::WriteOneSceneSkinFrame(root, {"LISTSKIN", "List Test", "kv1280l.raw", 400, 300});
    const auto combo = [](const std::string& name, int top, int listHeight) {
        return "    <" + name + R"( SUBTYP="COMBOBOX">
      <POSITION LEFT="200" TOP=")" +
               std::to_string(top) + R"(" WIDTH="180" HEIGHT="24"/>
      <SOURCE PASSIVE="PIC_comboP" ACTIVE="PIC_comboA"/>
      <FUNCTION FUNCTIONNAME=")" +
               name + R"(" FUNCTIONVALUE="0"/>
      <SPECIAL TextFieldLeft="0" TextFieldTop="0" TextFieldWidth="156" TextFieldHeight="24" StartButtonLeft="156" StartButtonTop="0" StartButtonWidth="24" StartButtonHeight="24" ListLeft="0" ListTop="24" ListWidth="180" ListHeight=")" +
               std::to_string(listHeight) + R"(" FONT="DejaVu Sans" FontSize="10"/>
    </)" + name +
               ">\n";
    };
    std::ofstream(root / "skin" / "main.xml") << R"(<?xml version="1.0" encoding="windows-1252"?>
<MAINSCENE>
  <BITMAP>
    <PIC_comboP SUBTYP="Bitmap"><SOURCEPOSITION LEFT="0" TOP="0" WIDTH="180" HEIGHT="24" PATH="combo.bmp"/><TEXT FONT="DejaVu Sans" SIZE="10" COLOR="&amp;H000000" ALIGNMENT="0" TEXT=" "/></PIC_comboP>
    <PIC_comboA SUBTYP="Bitmap"><SOURCEPOSITION LEFT="0" TOP="24" WIDTH="180" HEIGHT="24" PATH="combo.bmp"/><TEXT FONT="DejaVu Sans" SIZE="10" COLOR="&amp;H000000" ALIGNMENT="0" TEXT=" "/></PIC_comboA>
  </BITMAP>
  <SURFACEELEMENT>
    <LS_BACKGROUND SUBTYP="COMMON" ORDER="first">
      <POSITION LEFT="0" TOP="0" WIDTH="400" HEIGHT="300"/>
    </LS_BACKGROUND>
  </SURFACEELEMENT>
  <SPECIAL>
    <LS_LIST SUBTYP="LISTBOX">
      <POSITION LEFT="20" TOP="20" WIDTH="160" HEIGHT="200"/>
      <FUNCTION FUNCTIONNAME="LS_LIST" FUNCTIONVALUE="0"/>
      <SPECIAL FONT="DejaVu Sans" FontSize="10"/>
    </LS_LIST>
)" << combo("CB_ONE", 20, 120) << combo("CB_TWO", 160, 100)
                                              << R"(  </SPECIAL>
</MAINSCENE>
)";
}

using Host = kv::skin::test::DesktopHost;

using ListsDesktop = kv::skin::test::DesktopEngineTest;

TEST_F(ListsDesktop, TheUserScrollsAndSelectsInAListAndChoosesInComboBoxes) {
    const fs::path& scratch = scratch_.Path();
    WriteListSkin(scratch / "skin");
    Log log;
    Host host;
    host.log = &log;
    {
        SkinPlatform p = Platform();
        p.fonts = &fonts_;
        ASSERT_EQ(Start(std::move(p), "NoSleep", "Lists", (scratch / "skin").string(), &host), ZkAppMaster2::kInitDone);
        XDesktop& x = *x_;
        kv::window::WindowLayer& layer = *layer_;
        ZkAppMaster2& engine = *engine_;
        engine.LoadSources(1);
        engine.PaintScene(1);
        engine.SetScene(1, {});
        const auto logged = [&](const std::string& line) {
            return std::find(log.begin(), log.end(), line) != log.end();
        };
        ZkSceneWindow& main = *engine.SceneWindows[1];
        ASSERT_TRUE(UntilShown(1));
        const kv::window::Rect r = layer.ScreenRect(main.hwnd());
        const auto shows = [&](int32_t sx, int32_t sy, uint32_t colour) {
            return UntilFor(
                kv::test::PixelText(colour) + " at " + std::to_string(sx) + "," + std::to_string(sy),
                [&] { return x.GetPixel(r.left + sx, r.top + sy) == colour; },
                [&] { return kv::test::PixelText(x.GetPixel(r.left + sx, r.top + sy)); });
        };
        // Waits until the host heard a line; the failure names the last line heard.
        const auto heard = [&](const std::string& line) {
            return UntilFor(
                "the host to hear \"" + line + "\"", [&] { return logged(line); },
                [&] { return log.empty() ? std::string("nothing heard") : "\"" + log.back() + "\""; });
        };
        const int32_t list = engine.GetNameIndexCollection().Get("LS_LIST");
        const int32_t one = engine.GetNameIndexCollection().Get("CB_ONE");
        const int32_t two = engine.GetNameIndexCollection().Get("CB_TWO");
        ASSERT_GT(list, 0);
        ASSERT_GT(one, 0);
        ASSERT_GT(two, 0);
        for (int32_t i = 0; i < 40; ++i) engine.List_AddElement(list, "Loop " + std::to_string(i));
        for (const char* c : {"red", "green", "blue", "yellow"}) {
            engine.ComboBox2_AddElement(one, c);
            engine.ComboBox2_AddElement(two, c);
        }
        ASSERT_TRUE(shows(30, 25, 0xFFFFFF)) << std::hex << x.GetPixel(r.left + 30, r.top + 25);  // the list's page
        ASSERT_TRUE(shows(200 + 100, 20 + 12, kFieldGrey));
        ASSERT_TRUE(shows(200 + 168, 20 + 12, kButtonGrey));

        // The wheel scrolls the list; a click selects the row under the pointer.
        x.MoveTo(r.left + 60, r.top + 60);
        for (int i = 0; i < 2; ++i) x.Click(r.left + 60, r.top + 60, 5);
        ASSERT_TRUE(UntilFor(
            "row 6 at the list's top", [&] { return engine.List_GetTopElement(list) == 6; },
            [&] { return "row " + std::to_string(engine.List_GetTopElement(list)) + " at the top"; }));
        x.Click(r.left + 60, r.top + 20 + 2);
        ASSERT_TRUE(heard("host LS_LIST ListClicked"));
        EXPECT_EQ(engine.List_GetSelectedIndex(list), 6);
        log.clear();
        x.GetKey("Down");
        ASSERT_TRUE(heard("host LS_LIST ListClicked"));
        EXPECT_EQ(engine.List_GetSelectedIndex(list), 7);
        log.clear();

        // The start button opens the list below the field; Down twice and
        // Enter choose the second entry.
        x.Click(r.left + 200 + 168, r.top + 20 + 12);
        ASSERT_TRUE(shows(200 + 168, 20 + 12, kButtonGreen));
        ASSERT_TRUE(shows(200 + 100, 20 + 24 + 100, 0xFFFFFF));  // the open list's page
        EXPECT_TRUE(x.SaveScreen((scratch / "open.ppm").string()));
        x.GetKey("Down");
        x.GetKey("Down");
        x.GetKey("Return");
        const std::string chose = "host COMBOBOXEVENT " + std::to_string(one) + " 13 0 MAIN 1";
        ASSERT_TRUE(heard(chose));
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const std::string& l) { return l.rfind("host COMBOBOXEVENT", 0) == 0; }),
                  1);
        EXPECT_EQ(engine.ComboBox2_GetItemText(one, 0), "green");
        ASSERT_TRUE(shows(200 + 168, 20 + 12, kButtonGrey));
        // Closed: the scene shows again where the list was.
        ASSERT_TRUE(UntilFor(
            "the list's white gone", [&] { return x.GetPixel(r.left + 300, r.top + 144) != 0xFFFFFF; },
            [&] { return kv::test::PixelText(x.GetPixel(r.left + 300, r.top + 144)); }));
        // The caption is written into the text field.
        const auto darkInField = [&] {
            int n = 0;
            for (int32_t yy = 22; yy < 42; ++yy)
                for (int32_t xx = 202; xx < 354; ++xx)
                    if ((x.GetPixel(r.left + xx, r.top + yy) & 0xFF) < 0x60) ++n;
            return n;
        };
        EXPECT_TRUE(UntilFor(
            "the caption in the field", [&] { return darkInField() > 20; },
            [&] { return std::to_string(darkInField()) + " dark pixels"; }));
        EXPECT_TRUE(x.SaveScreen((scratch / "chosen.ppm").string()));
        log.clear();

        // Opening the second while the first is open closes the first.
        x.Click(r.left + 200 + 168, r.top + 20 + 12);
        ASSERT_TRUE(shows(200 + 168, 20 + 12, kButtonGreen));
        x.Click(r.left + 200 + 168, r.top + 160 + 12);
        const std::string closed = "host COMBOBOXEVENT " + std::to_string(one) + " MAIN 1 CB_ONE 1";
        ASSERT_TRUE(heard(closed));
        ASSERT_TRUE(shows(200 + 168, 20 + 12, kButtonGrey));
        ASSERT_TRUE(shows(200 + 168, 160 + 12, kButtonGreen));
        // A double click on the third row of the second list chooses it.
        auto* second = dynamic_cast<ZkComboBox*>(engine.GetElement("CB_TWO"));
        ASSERT_NE(second, nullptr);
        const int32_t rowHeight = second->ListWindow()->List1()->RowHeight();
        x.MoveTo(r.left + 260, r.top + 160 + 24 + 2 * rowHeight + rowHeight / 2);
        for (int i = 0; i < 2; ++i) {
            x.Press(1);
            x.Release(1);
        }
        const std::string picked = "host COMBOBOXEVENT " + std::to_string(two) + " MAIN 1 CB_TWO ";
        ASSERT_TRUE(UntilFor(
            "the host to hear \"" + picked + "...\"",
            [&] {
                return std::any_of(log.begin(), log.end(),
                                   [&](const std::string& l) { return l.rfind(picked, 0) == 0; });
            },
            [&] { return ::testing::PrintToString(log); }));
        EXPECT_TRUE(logged(picked + "2")) << ::testing::PrintToString(log);
        EXPECT_EQ(engine.ComboBox2_GetItemText(two, 0), "blue");
        ASSERT_TRUE(shows(200 + 168, 160 + 12, kButtonGrey));
        log.clear();

        // One click on a row of the open list chooses it and closes the list.
        x.Click(r.left + 200 + 168, r.top + 20 + 12);
        ASSERT_TRUE(shows(200 + 168, 20 + 12, kButtonGreen));
        x.Click(r.left + 260, r.top + 20 + 24 + 3 * rowHeight + rowHeight / 2);
        const std::string clicked = "host COMBOBOXEVENT " + std::to_string(one) + " MAIN 1 CB_ONE 3";
        ASSERT_TRUE(heard(clicked));
        EXPECT_EQ(engine.ComboBox2_GetItemText(one, 0), "yellow");
        ASSERT_TRUE(shows(200 + 168, 20 + 12, kButtonGrey));
    }
}

}  // namespace
