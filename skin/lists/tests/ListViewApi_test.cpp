// The engine's list view operations: the element index first, checked, the
// rest passed on to the list view element.
#include <gtest/gtest.h>

#include "gfx/treelist/KuvoTreeList.h"
#include "skin/engine/tests/SkinTablesFixture.h"
#include "skin/lists/ZkBrix.h"
#include "skin/lists/ZkComboboxBrix.h"
#include "skin/lists/tests/LinkedLibrary.h"

namespace kv::skin::test {
namespace {

// Gives each test an engine with one scene, MAIN. TearDown drops the elements first, then unloads
// the linked library's lists, and leaves the base fixture for last because the engine is still
// used before that.
struct ListViewApiTest : SkinTablesFixture {
    void SetUp() override {
        SkinTablesFixture::SetUp();
        AddScene("MAIN");
    }
    void TearDown() override {
        engine->Elements.clear();
        ::UnloadAllVB();
        SkinTablesFixture::TearDown();
    }
};

TEST_F(ListViewApiTest, TheOperationsReachTheListViewByItsIndex) {
    const int32_t button = AddElement("E_BUTTON", "BUTTON");
    const int32_t list = AddElement("E_LIST", "LISTVIEW");
    // Declares font 1, the number the inserts below pass as their last argument; the -1 before it
    // stands for no icon.
    GetRecord(list).AddSpecial("FONTNAME1", "Arial");
    Build();
    // The list view as the factory makes it, bound to the exports of this test.
    auto brix = std::make_unique<ZkBrix>();
    // The library is set before CreateElement, so the exports are in place when the element is
    // built.
    brix->SetListLibrary(LinkedLibrary());
    ZkElementContext c;
    c.record = &GetRecord(list);
    c.canvas = engine->SceneWindows[1].get();
    c.elementindex = list;
    brix->CreateElement(c);
    // Replaces the element that Build left in this slot and hands ownership to the engine. The
    // operations find an element by its slot, so it must go in at the index its context was given.
    engine->Elements[size_t(list)] = std::move(brix);

    EXPECT_EQ(engine->ListView_InsertListItem(list, 0, "first", -1, 1), 0);
    EXPECT_EQ(engine->ListView_InsertListItem(list, 1, "second", -1, 1), 0);
    // The inserts answer 0, which is also the answer for an index that names no element. Only the
    // count and the text read back prove that the rows arrived.
    EXPECT_EQ(engine->ListView_GetListItemCount(list), 2);
    EXPECT_EQ(engine->ListView_SetListItemText(list, 1, 0, "changed"), 0);
    EXPECT_EQ(engine->ListView_GetListItemText(list, 1, 0), "changed");
    // Success is 1 here, unlike the 0 of the row operations, so it can be told from the 0 a wrong
    // index gets below.
    EXPECT_EQ(engine->ListView_InsertColumn(list, "Size", 40, 1, "", 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(engine->ListView_DeleteListItem(list, 0), 0);
    EXPECT_EQ(engine->ListView_GetListItemCount(list), 1);
    // No row has been clicked yet; -1 keeps that apart from row 0.
    EXPECT_EQ(engine->ListView_LastClickedListItem(list), -1);
    // Indexes that name no element, and elements of another kind, answer 0
    // or empty.
    for (const int32_t index : {0, -1, 999, button}) {
        EXPECT_EQ(engine->ListView_GetListItemCount(index), 0) << index;
        EXPECT_EQ(engine->ListView_GetListItemText(index, 0, 0), "") << index;
        EXPECT_EQ(engine->ListView_InsertColumn(index, "x", 1, 1, "", 0, 0, 0, 0, 0), 0) << index;
        EXPECT_EQ(engine->ListView_ScrollListLineDown(index), 0) << index;
    }
}

TEST_F(ListViewApiTest, TheComboBoxOperationsReachTheDropDownRows) {
    const int32_t list = AddElement("E_LIST", "LISTVIEW");
    const int32_t combo = AddElement("E_COMBO", "COMBOBOX");
    GetRecord(combo).AddSpecial("FONTNAME1", "Arial");
    Build();
    // No keyword makes the tree-list combo box: the test puts one in.
    auto made = std::make_unique<ZkComboboxBrix>();
    // As with the list view, the library must be set before the element is created, and the
    // element must go into the slot of its own index.
    made->SetListLibrary(LinkedLibrary());
    ZkElementContext c;
    c.record = &GetRecord(combo);
    c.canvas = engine->SceneWindows[1].get();
    c.elementindex = combo;
    made->CreateElement(c);
    engine->Elements[size_t(combo)] = std::move(made);

    EXPECT_EQ(engine->ComboBox_AddListEntry(combo, 0, "Kick", -1, 1), 0);
    EXPECT_EQ(engine->ComboBox_AddListEntry(combo, 1, "Snare", -1, 1), 0);
    EXPECT_EQ(engine->ComboBox_SetItemText(combo, 1, 0, "Clap"), 0);
    EXPECT_EQ(engine->ComboBox_GetItemText(combo, 1, 0), "Clap");
    EXPECT_EQ(engine->ComboBox_SetItemColor(combo, 1, 255, 0, 0), 0);
    EXPECT_EQ(engine->ComboBox_DeleteItem(combo, 0), 0);
    // Rows close up after a delete: "Clap" was row 1 and becomes row 0 once "Kick" is gone.
    EXPECT_EQ(engine->ComboBox_GetItemText(combo, 0, 0), "Clap");
    EXPECT_EQ(engine->ComboBox_LastClickedItem(combo), -1);
    // The list view is refused as well, although ZkComboboxBrix derives from ZkBrix: the combo box
    // operations answer for combo boxes and not for their base class.
    for (const int32_t index : {0, 999, list}) {
        EXPECT_EQ(engine->ComboBox_GetItemText(index, 0, 0), "") << index;
        // A wrong index answers 0 and not -1, so a caller can't take 0 alone as proof that the
        // first row is selected.
        EXPECT_EQ(engine->ComboBox_GetSelectedItem(index), 0) << index;
    }
}

}  // namespace
}  // namespace kv::skin::test
