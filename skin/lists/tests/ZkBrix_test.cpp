// The list view element over a scene window of the headless layer, with the
// list library's exports compiled into the test.
#include "skin/lists/ZkBrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/treelist/Registry.h"
#include "kv/skin/transfer.h"
#include "platform/window/KeyCodes.h"
#include "skin/elements/tests/SceneFixture.h"
#include "skin/lists/tests/LinkedLibrary.h"
#include "skin/lists/tests/RecordingBrixServices.h"
#include "testing/ElementRecord.h"

namespace kv::skin::test {
namespace {

// Owns the elements and the services they report to. The elements sit behind unique_ptr, so the
// raw pointers Make hands out stay valid while the vector grows, until TearDown.
struct BrixTest : SceneFixture {
    BrixTest() : SceneFixture(400, 300) {}
    // Elements go first, while the library and the scene layer are still there, then the lists
    // left in the library, then the scene. The registry is one for the whole process and the tree
    // view test expects a host count of 0, so a list left by an earlier test would fail it.
    void TearDown() override {
        elements.clear();
        ::UnloadAllVB();
        SceneFixture::TearDown();
    }
    ZkTransferbutton Record(const std::string& name, std::vector<std::pair<std::string, std::string>> specials,
                            const std::string& type = "LISTVIEW") {
        ZkTransferbutton r = kv::test::ElementRecord(name, type, {20, 30, 200, 120}, "ListCmd", "v");
        for (const auto& [n, v] : specials) r.AddSpecial(n, v);
        return r;
    }
    // Services, library and context are handed over before LoadGraphics, and tests look up the
    // list straight after this returns. The index goes into the element's context; the press test
    // passes 6 and finds it as the first value of its event.
    ZkBrix* Make(ZkTransferbutton r, int32_t index = 5) {
        auto e = std::make_unique<ZkBrix>();
        e->SetServices(&services);
        e->SetListLibrary(LinkedLibrary());
        ZkElementContext c = SceneContext(r, index);
        e->CreateElement(c);
        e->LoadGraphics(&sources);
        elements.push_back(std::move(e));
        return elements.back().get();
    }
    // Null when no host holds the name. Tests make LV_FILES and ask for lv_files, so the lookup
    // has to ignore case.
    treelist::ListControl* ListOf(const std::string& name) {
        treelist::ViewHost* h = treelist::Registry::Instance().FindList(name.c_str(), false);
        return h != nullptr ? h->List() : nullptr;
    }
    RecordingBrixServices services;
    std::vector<std::unique_ptr<ZkBrix>> elements;
};

// Only fonts 1 and 2 are defined. FONTCOLOR2 has its red in the low byte: &H0000FF is expected in
// a row as MakeColorValue(255, 0, 0).
const std::vector<std::pair<std::string, std::string>> kThreeColumns = {
    {"COLUMN1", "Name"},    {"COLUMNWIDTH1", "90"},    {"COLUMNFONTINDEX1", "1"},
    {"COLUMN2", "Size"},    {"COLUMNWIDTH2", "50"},    {"COLUMNFONTINDEX2", "1"},
    {"COLUMN3", "Kind"},    {"COLUMNWIDTH3", "50"},    {"COLUMNFONTINDEX3", "9"},  // no such font: left out
    {"FONTNAME1", "Arial"}, {"FONTSIZE1", "12"},       {"FONTNAME2", "Times New Roman"},
    {"FONTSIZE2", "18"},    {"FONTCOLOR2", "&H0000FF"}};

TEST_F(BrixTest, AListViewMakesItsListFromItsSpecials) {
    ZkBrix* e = Make(Record("LV_FILES", kThreeColumns));
    treelist::ListControl* list = ListOf("lv_files");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ColumnCount(), 2) << "the column with an unknown font is left out";
    EXPECT_EQ(e->ListForm()->ListStyle(), 5);
    EXPECT_FALSE(layer->IsShown(list->Window())) << "hidden until painted";
    e->Paint();
    EXPECT_TRUE(layer->IsShown(list->Window()));
    // The record gives left, top, width and height, the screen rectangle its edges: 20 + 200 is
    // 220 and 30 + 120 is 150.
    EXPECT_EQ(layer->ScreenRect(e->ListForm()->Window()), (gfx2d::Rect{20, 30, 220, 150}));
    EXPECT_TRUE(list->HasFocus()) << "a painted list takes the keyboard focus";
    // Rows in font 2: the list's rows take its height, the row its colour.
    e->ListViewInsertListItem(0, "Beat", -1, 2);
    // Position 5 lies past the end of a list with one row; the row is added all the same and is
    // reached as row 1 below.
    e->ListViewInsertListItem(5, "Bass", -1, 1);
    e->ListViewInsertListItem(0, "None", -1, 7);  // no such font: no row
    EXPECT_EQ(e->ListViewGetListItemCount(), 2);
    EXPECT_EQ(list->RowHeight(), 12);
    EXPECT_EQ(list->Record(0)->color, treelist::MakeColorValue(255, 0, 0));
    e->ListViewSetListItemText(1, 1, "20 kB");
    EXPECT_EQ(e->ListViewGetListItemText(1, 1), "20 kB");
    // Index 2 lies past the end, since there are two rows and two columns counted from 0, and
    // reads as empty text.
    EXPECT_EQ(e->ListViewGetListItemText(1, 2), "");
    // Row 1 came in with font 1; giving it font 2 must change its stored colour too.
    e->ListViewSetListItemFont(1, 2);
    EXPECT_EQ(list->Record(1)->color, treelist::MakeColorValue(255, 0, 0));
    EXPECT_EQ(e->ListViewInsertColumn("Later", 40, 1, "", 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(list->ColumnCount(), 3);
}

TEST_F(BrixTest, WithoutColumnsOneColumnAsWideAsTheList) {
    ZkBrix* e = Make(Record("LV_PLAIN", {{"NOHEADER", "true"}}));
    treelist::ListControl* list = ListOf("LV_PLAIN");
    ASSERT_NE(list, nullptr);
    // 16389 is 16384 + 5: the style of the list with columns and one bit more.
    EXPECT_EQ(e->ListForm()->ListStyle(), 16389);
    EXPECT_FALSE(list->HasHeader());
    ASSERT_EQ(list->ColumnCount(), 1);
    EXPECT_EQ(list->Images(), nullptr) << "no icons, no image list";
    // The record defines no font, yet font 0 is accepted, where the undefined font 7 in the test
    // above gives no row.
    e->ListViewInsertListItem(0, "row", -1, 0);
    EXPECT_EQ(e->ListViewGetListItemCount(), 1) << "font 0 is the empty font";
}

TEST_F(BrixTest, IconsFillTheImageListInTheirOrder) {
    // Pictures and folder must be in place before Make, because the image list is checked right
    // after it, without a paint.
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) Gradient(name, 16, 16);
    services.folder = (scratch / "pics").string();
    ZkBrix* e = Make(Record("LV_ICONS", {{"ICONNAME1", "a"},
                                         {"ICONPATH1", "a.bmp"},
                                         {"ICONNAME2", "b"},
                                         {"ICONPATH2", "B.BMP"},  // found whatever the case
                                         {"ICONNAME3", "c"},
                                         {"ICONPATH3", "c.bmp"}}));
    ASSERT_NE(ListOf("lv_icons"), nullptr);
    ASSERT_NE(ListOf("lv_icons")->Images(), nullptr);
    EXPECT_EQ(ListOf("lv_icons")->Images()->Count(), 3);
    // The same three icons give one entry more here than in the image list, so this size is not
    // the number of pictures.
    EXPECT_EQ(e->Specials().icons.size(), 4u);
}

TEST_F(BrixTest, PressesReachTheHostWithTheRowClicked) {
    ZkBrix* e = Make(Record("LV_CLICK", kThreeColumns), 6);
    e->Paint();
    // Twenty rows of 12 pixels need 240, twice the element's 120, so the list has something to
    // scroll at the end of the test.
    for (int i = 0; i < 20; ++i) e->ListViewInsertListItem(i, "row " + std::to_string(i), -1, 1);
    layer->Pump();
    // With rows 12 pixels high, row 3 covers 36 to 47 below the header; 12 * 3 + 4 is 40, well
    // inside it.
    const gfx2d::Point row3 = layer->ClientToScreen(
        ListOf("lv_click")->Window(), gfx2d::Point{10, treelist::ListControl::kHeaderHeight + 12 * 3 + 4});
    backend->MouseDown(row3, window::kButtonLeft);
    backend->MouseUp(row3, window::kButtonLeft);
    backend->KeyPress(window::vk::kDown);
    layer->Pump();
    // At least three, as further events may follow the key press; only the first three are looked
    // at, in the order of the input.
    ASSERT_GE(services.events.size(), 3u);
    const auto& down = services.events[0];
    EXPECT_EQ(down.name, "ListMouseDown");
    ASSERT_EQ(down.values.size(), 9u);
    EXPECT_EQ(std::get<int32_t>(down.values[0]), 6);
    EXPECT_EQ(std::get<int32_t>(down.values[1]), 1);
    EXPECT_EQ(std::get<double>(down.values[3]), 10.0);
    EXPECT_EQ(std::get<std::string>(down.values[5]), "MAIN");
    // This 3 is what RecordingBrixServices answers for SceneIndex; the 3 in values[8] is the row.
    // A press carries that row as a ninth value, a release has eight.
    EXPECT_EQ(std::get<int32_t>(down.values[6]), 3);
    EXPECT_EQ(std::get<std::string>(down.values[7]), "LV_CLICK");
    EXPECT_EQ(std::get<int32_t>(down.values[8]), 3) << "the row under the press";
    EXPECT_EQ(services.events[1].name, "ListMouseUp");
    EXPECT_EQ(services.events[1].values.size(), 8u);
    EXPECT_EQ(services.events[2].name, "ListKeyDown");
    EXPECT_EQ(std::get<int32_t>(services.events[2].values[1]), 40);
    // The last clicked row and the selection are separate: the key moves the selection from 3 to 4
    // and leaves the click at 3.
    EXPECT_EQ(e->ListViewLastClickedListItem(), 3);
    EXPECT_EQ(e->ListViewGetSelectedListItem(), 4) << "Down moved the selection on";
    // Scrolling by a line puts row 1 on top.
    e->ListViewScrollListLineDown();
    EXPECT_EQ(ListOf("lv_click")->TopRow(), 1);
    // Drops pass only once switched on.
    std::vector<ZkValue> drop{std::string("data"), 1, 1, 0, 5.0, 6.0};
    // Emptied so that the counts below cover the drops alone.
    services.events.clear();
    e->UniversalObjectBefehl("OLEDragDrop", drop);
    EXPECT_TRUE(services.events.empty());
    e->ActivateDragDrop(true);
    // Same drop, now switched on; the lower-case name shows that commands match whatever their
    // case.
    e->UniversalObjectBefehl("oledragdrop", drop);
    EXPECT_EQ(services.events.size(), 1u);
}

TEST_F(BrixTest, StatesAreStoredAsPassiveActiveAndInvisibleOnly) {
    ZkTransferbutton r = Record("LV_STATE", {});
    r.Persistent = "Globale";
    ZkBrix* e = Make(r);
    // Values are stored per set, so the lookup needs the number belonging to the same name the
    // record carries in Persistent.
    const int32_t set = ZkPersistanceMaster2::CPersistenz("Globale");
    struct Case {
        int32_t state;
        std::string stored;
    };
    // Five states fall into three words. State 1 comes after 2, and 3 after 4, so neither step may
    // replace the word just stored.
    const Case cases[] = {{2, "active"}, {1, "active"}, {4, "invisible"}, {3, "invisible"}, {0, "passive"}};
    for (const Case& c : cases) {
        int32_t s = c.state;
        e->SetElementState(s, true);
        EXPECT_EQ(persistence.GetPersistantValue("LV_STATE", set), c.stored) << c.state;
    }
}

TEST_F(BrixTest, ATreeViewHasAnEmptyFormAndNoList) {
    ZkBrix* e = Make(Record("TV_DIRS", {{"COLUMN1", "x"}}, "TREEVIEW"));
    EXPECT_EQ(e->ListForm(), nullptr);
    ASSERT_NE(e->TreeForm(), nullptr);
    // No list was registered, so the list calls below have nothing to reach: the insert is dropped
    // and the count is 0. Paint must also cope without a list form.
    EXPECT_EQ(treelist::Registry::Instance().HostCount(), 0u);
    e->ListViewInsertListItem(0, "x", -1, 0);
    EXPECT_EQ(e->ListViewGetListItemCount(), 0);
    e->Paint();
}

TEST_F(BrixTest, UnloadingAnElementFreesOnlyItsOwnList) {
    ZkBrix* a = Make(Record("LV_A", {}));
    ZkBrix* b = Make(Record("LV_B", {}));
    ASSERT_EQ(treelist::Registry::Instance().HostCount(), 2u);
    // Only the element's list goes; the object itself stays in the fixture and is called again
    // below.
    a->UnloadAll();
    EXPECT_EQ(treelist::Registry::Instance().HostCount(), 1u);
    EXPECT_EQ(ListOf("lv_a"), nullptr);
    b->ListViewInsertListItem(0, "still", -1, 0);
    EXPECT_EQ(b->ListViewGetListItemCount(), 1);
    // A reloaded element gets a fresh list under the same name.
    ZkBrix* again = Make(Record("LV_A", {}));
    EXPECT_NE(ListOf("lv_a"), nullptr);
    EXPECT_EQ(again->ListViewGetListItemCount(), 0);
    // The unloaded element still has the name LV_A, which now belongs to the new list. Finding the
    // list by name alone would put this row there.
    a->ListViewInsertListItem(0, "after unload", -1, 0);
    EXPECT_EQ(again->ListViewGetListItemCount(), 0) << "an unloaded element does nothing";
}

TEST_F(BrixTest, ASecondElementOfANameSharesTheListButNeverActsOnAnother) {
    ZkBrix* first = Make(Record("LV_SAME", {}));
    // Differs only in case from the first name, so no second list is made and both elements' rows
    // end up in one list, two in all.
    ZkBrix* second = Make(Record("lv_same", {}));  // the library holds the name already
    first->ListViewInsertListItem(0, "first", -1, 0);
    second->ListViewInsertListItem(1, "second", -1, 0);
    EXPECT_EQ(first->ListViewGetListItemCount(), 2) << "the name reaches the first element's list";
    // With that list gone, the second element's calls find no list of their
    // name: they do nothing, whatever list is current.
    ZkBrix* other = Make(Record("LV_OTHER", {}));
    first->UnloadAll();
    // Makes the other list current on purpose: a call that ignored a failed switch by name would
    // write its row there.
    ASSERT_EQ(::SwitchToListVB("LV_OTHER"), 1);
    second->ListViewInsertListItem(0, "lost", -1, 0);
    second->ListViewSetListItemText(0, 0, "lost");
    EXPECT_EQ(other->ListViewGetListItemCount(), 0);
    EXPECT_EQ(second->ListViewGetListItemText(0, 0), "");
}

// Unlike the tests above, this loads the built shared library instead of the exports linked into
// the test. A path that does not exist must give an object that tests false.
TEST(ListLibraryTest, TheBuiltLibraryBindsByName) {
    EXPECT_TRUE(LoadListLibrary(KV_TREELIST_LIBRARY).Complete());
    EXPECT_FALSE(LoadListLibrary("/no/such/libKuvoTreeList.so"));
}

}  // namespace
}  // namespace kv::skin::test
