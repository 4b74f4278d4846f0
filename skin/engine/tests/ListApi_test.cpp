// The engine's list members over a list box the keyword table makes: the
// host fills, scrolls, selects and reads it; a click on a row reaches the host
// as the list's command; bad indexes and elements without list members
// answer empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "skin/engine/tests/SkinTablesFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
struct ListApiTest : MainSceneTablesFixture {};
}  // namespace

TEST_F(ListApiTest, TheHostDrivesAListBoxAndHearsAClick) {
    const int32_t list = AddElement("L", "LISTBOX");
    GetRecord(list).FunctionName = "Pick";
    GetRecord(list).height = 80;
    GetRecord(list).width = 100;
    const int32_t button = AddElement("B", "BUTTON");
    BuildAndShow();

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

    ClickInMain(15, 12);
    EXPECT_EQ(engine->List_GetSelectedIndex(list), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Befehl Pick ListClicked L " + std::to_string(list)}));
}

TEST_F(ListApiTest, ATextListBoxAnswersOnlyItsOwnMembers) {
    const int32_t list = AddElement("T", "TEXTLISTBOX");
    Build();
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

namespace {
// Records the universal events with every value.
struct ValuesHost : RecordingHost {
    void Universalereignis(const std::string& name, std::vector<ZkValue>& values) override {
        std::string s = name;
        for (const ZkValue& v : values) {
            if (const int32_t* i = std::get_if<int32_t>(&v)) s += " " + std::to_string(*i);
            if (const std::string* t = std::get_if<std::string>(&v)) s += " " + *t;
        }
        Add(s);
    }
};
}  // namespace

TEST_F(ListApiTest, TheHostDrivesComboBoxesAndTheEngineKeepsOneListOpen) {
    ValuesHost values;
    engine->SetComObject(&values);
    for (const char* name : {"P", "A"}) {
        auto b = std::make_unique<ZkTransferBitmap>();
        b->name = name;
        engine->BitmapsByName.Add(name, b.get());
        engine->BitmapRecords.push_back(std::move(b));
    }
    int32_t boxes[2] = {};
    for (int32_t k = 0; k < 2; ++k) {
        boxes[k] = AddElement(k == 0 ? "CA" : "CB", "COMBOBOX");
        GetRecord(boxes[k]).Passive = "P";
        GetRecord(boxes[k]).Active = "A";
    }
    const int32_t button = AddElement("B", "BUTTON");
    const int32_t list = AddElement("L", "LISTBOX");
    Build();
    engine->SetScene(1, {});
    layer->Pump();
    const int32_t a = boxes[0], b = boxes[1];
    for (const char* e : {"one", "two", "three"}) engine->ComboBox2_AddElement(a, e);
    engine->ComboBox2_AddElement(b, "x");
    EXPECT_EQ(engine->ComboBox2_GetListCount(a), 3);
    EXPECT_EQ(engine->ComboBox2_GetElement(a, 2), "three");
    EXPECT_EQ(engine->ComboBox2_DeleteElement(a, 2), 0);
    EXPECT_EQ(engine->ComboBox2_GetListCount(a), 2);
    EXPECT_EQ(engine->ComboBox2_SetSelectedIndexSilent(a, 1), 0);
    EXPECT_EQ(engine->ComboBox2_GetSelectedIndex(a), 1);
    EXPECT_EQ(engine->ComboBox2_GetItemText(a, 0), "two");
    // Answers whether the index is the top row, and never scrolls.
    const int32_t top = engine->ComboBox2_GetTopElement(a);
    EXPECT_EQ(engine->ComboBox2_SetTopElement(a, top), -1);
    EXPECT_EQ(engine->ComboBox2_SetTopElement(a, top + 1), 0);
    EXPECT_EQ(engine->ComboBox2_GetTopElement(a), top);
    // The list box's two-argument silent member is not a combo box's.
    EXPECT_EQ(engine->List_SetSelectedIndexSilent(a, 0), 0);
    EXPECT_EQ(engine->ComboBox2_GetSelectedIndex(a), 1);
    // Only a combo box has the one-argument silent member.
    engine->List_AddElement(list, "l");
    EXPECT_EQ(engine->ComboBox2_SetSelectedIndexSilent(list, 0), 0);
    EXPECT_EQ(engine->List_GetSelectedIndex(list), -1);
    values.calls.clear();

    // Opening the second closes the first on the next pass, with its report.
    engine->PushButton(a);
    engine->PushButton(b);
    EXPECT_EQ(values.calls,
              (std::vector<std::string>{"Befehl   CA " + std::to_string(a), "Befehl   CB " + std::to_string(b)}));
    values.calls.clear();
    engine->MainLoop();
    EXPECT_EQ(values.calls, (std::vector<std::string>{"COMBOBOXEVENT " + std::to_string(a) + " MAIN 1 CA 1"}));
    EXPECT_EQ(engine->GetElement("CA")->BStatus, kPassive);
    EXPECT_EQ(engine->GetElement("CB")->BStatus, kActive);
    values.calls.clear();
    // A context menu closes every open list first.
    engine->ComboBox2_SetText(b, "shown", "&H0000FF");
    engine->ContextMenu_PopupContextMenu(button, 0);
    EXPECT_EQ(values.calls, (std::vector<std::string>{"COMBOBOXEVENT " + std::to_string(b) + " MAIN 1 CB -1"}));
    EXPECT_EQ(engine->GetElement("CB")->BStatus, kPassive);
    values.calls.clear();
    engine->MainLoop();
    EXPECT_TRUE(values.calls.empty());

    // Unloading the skin with a list open closes it without a report.
    engine->PushButtonSilent(a);
    engine->UnloadAll();
    EXPECT_TRUE(values.calls.empty());
    engine->SetComObject(&host);
}
