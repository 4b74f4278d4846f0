// The engine's list members over a list box the keyword table makes: the
// host fills, scrolls, selects and reads it; a click on a row reaches the host
// as the list's command; bad indexes and elements without list members
// answer empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SkinTablesFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
struct ListApiTest : SkinTablesFixture {
    void SetUp() override {
        SkinTablesFixture::SetUp();
        addScene("MAIN");
    }
};
}  // namespace

TEST_F(ListApiTest, TheHostDrivesAListBoxAndHearsAClick) {
    const int32_t list = addElement("L", "LISTBOX");
    record(list).FunctionName = "Pick";
    record(list).height = 80;
    record(list).width = 100;
    const int32_t button = addElement("B", "BUTTON");
    build();
    engine->SetScene(1, {});
    engine->PaintScene(1);
    layer->pump();
    host.calls.clear();

    for (const char* e : {"a", "b", "c", "d"}) engine->List_AddElement(list, e);
    EXPECT_EQ(engine->List_GetListCount(list), 4);
    EXPECT_EQ(engine->List_DeleteElement(list, 3), 3);
    EXPECT_EQ(engine->List_GetElement(list, 2), "c");
    EXPECT_EQ(engine->List_SetSelectedIndexSilent(list, 1), 0);
    EXPECT_EQ(engine->List_GetSelectedIndex(list), 1);
    EXPECT_TRUE(host.calls.empty());
    engine->List_SetSelectedIndex(list, 2);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Befehl Pick ListClicked L " + std::to_string(list)}));
    EXPECT_EQ(engine->List_GetElementsVisible(list), 5);
    // The list box takes the scan's further arguments and fills.
    std::filesystem::create_directories(scratch / "scan");
    for (const char* f : {"one.wav", "two.wav"}) std::ofstream(scratch / "scan" / f) << "x";
    EXPECT_EQ(engine->List_Fill_By_ScanDir(list, (scratch / "scan" / "*.WAV").string(), true, "x"), 2);
    EXPECT_EQ(engine->List_GetElement(list, 4), "two.wav");
    host.calls.clear();

    // Bad indexes and a button answer empty and change nothing.
    for (int32_t i : {button, 0, -1, 99}) {
        EXPECT_EQ(engine->List_GetListCount(i), 0) << i;
        EXPECT_EQ(engine->List_AddElement(i, "x"), 0) << i;
        EXPECT_EQ(engine->List_GetElement(i, 0), "") << i;
        EXPECT_EQ(engine->List_SetTopElementUp(i), 0) << i;
        EXPECT_EQ(engine->ComboBox2_GetItemText(i, 0), "") << i;
        EXPECT_EQ(engine->ComboBox2_SetSelectedIndexSilent(i, 0), 0) << i;
    }
    // A list box has no one-argument silent member of a combo box.
    EXPECT_EQ(engine->ComboBox2_SetSelectedIndexSilent(list, 0), 0);
    EXPECT_EQ(engine->List_GetSelectedIndex(list), 2);

    const kv::gfx2d::Rect r = layer->ScreenRect(engine->SceneWindows[1]->hwnd());
    backend->MouseDown({r.left + 15, r.top + 12}, kv::window::kButtonLeft);
    backend->MouseUp({r.left + 15, r.top + 12}, kv::window::kButtonLeft);
    layer->pump();
    EXPECT_EQ(engine->List_GetSelectedIndex(list), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Befehl Pick ListClicked L " + std::to_string(list)}));
}

TEST_F(ListApiTest, ATextListBoxAnswersOnlyItsOwnMembers) {
    const int32_t list = addElement("T", "TEXTLISTBOX");
    build();
    for (const char* e : {"a", "b", "c"}) engine->List_AddElement(list, e);
    EXPECT_EQ(engine->List_GetListCount(list), 3);
    EXPECT_EQ(engine->List_GetElement(list, 1), "a");  // counts from 1
    EXPECT_EQ(engine->List_SetTopElementDown(list), 0);
    EXPECT_EQ(engine->List_GetTopElement(list), 1);  // from 0 forward by one
    // No selection and no visible-row count.
    EXPECT_EQ(engine->List_SetSelectedIndex(list, 2), 0);
    EXPECT_EQ(engine->List_GetSelectedIndex(list), 0);
    EXPECT_EQ(engine->List_GetElementsVisible(list), 0);
    std::filesystem::create_directories(scratch / "scan");
    std::ofstream(scratch / "scan" / "x.wav") << "x";
    EXPECT_EQ(engine->List_Fill_By_ScanDir(list, (scratch / "scan" / "*").string()), 1);
    EXPECT_EQ(engine->List_GetListCount(list), 1);
}
