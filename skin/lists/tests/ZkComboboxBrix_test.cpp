// The tree-list combo box over a scene window of the headless layer, with the
// list library's exports compiled into the test.
#include "skin/lists/ZkComboboxBrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/treelist/Registry.h"
#include "kv/skin/transfer.h"
#include "skin/elements/tests/SceneFixture.h"
#include "skin/lists/tests/LinkedLibrary.h"
#include "skin/lists/tests/RecordingBrixServices.h"
#include "testing/ElementRecord.h"

namespace kv::skin::test {
namespace {

// Several combo boxes can live in one test; they share the services and the collection of open
// lists.
struct ComboTest : SceneFixture {
    ComboTest() : SceneFixture(400, 300) {}
    // The combo boxes go before the library's lists and the scene, so that their own cleanup still
    // finds both.
    void TearDown() override {
        combos.clear();
        ::UnloadAllVB();
        SceneFixture::TearDown();
    }
    // The element lies at 20, 30 and is 170 x 20. StartButtonLeft 150 puts the button's left edge
    // at 20 + 150 = 170, and ListTop 20 equals the element's height.
    ZkComboboxBrix* Make(const std::string& name, bool surfaces = true,
                         std::vector<std::pair<std::string, std::string>> extra = {}) {
        ZkTransferbutton r = kv::test::ElementRecord(name, "COMBOBOX rollover", {20, 30, 170, 20}, "PickCmd", "v");
        for (const auto& [n, v] : std::vector<std::pair<std::string, std::string>>{{"StartButtonLeft", "150"},
                                                                                   {"StartButtonTop", "0"},
                                                                                   {"StartButtonWidth", "20"},
                                                                                   {"StartButtonHeight", "20"},
                                                                                   {"TextFieldWidth", "150"},
                                                                                   {"TextFieldHeight", "20"},
                                                                                   {"ListTop", "20"},
                                                                                   {"ListWidth", "170"},
                                                                                   {"ListHeight", "100"},
                                                                                   {"FONTNAME1", "Arial"}})
            r.AddSpecial(n, v);
        for (const auto& [n, v] : extra) r.AddSpecial(n, v);
        // Pictures have to be registered and named in the record before the element is created and
        // loads its graphics. The hit test needs only the geometry and goes without them.
        if (surfaces) {
            Gradient("p.bmp", 170, 20);
            Gradient("a.bmp", 170, 20, 0x80);
            AddBitmap("P", "p.bmp");
            AddBitmap("A", "a.bmp");
            r.Passive = "P";
            r.Active = "A";
        }
        auto e = std::make_unique<ZkComboboxBrix>();
        e->SetServices(&services);
        e->SetListLibrary(LinkedLibrary());
        // Counted before the new element is stored, so the first combo box gets index 4 and the
        // second 5.
        ZkElementContext c = SceneContext(r, 4 + int32_t(combos.size()));
        // The element is given a pointer, so the collection has to outlive the combo boxes.
        c.listcollection = &openLists;
        e->CreateElement(c);
        e->LoadGraphics(&sources);
        combos.push_back(std::move(e));
        return combos.back().get();
    }
    RecordingBrixServices services;
    WorkCollection openLists;
    std::vector<std::unique_ptr<ZkComboboxBrix>> combos;
};

TEST_F(ComboTest, TheStartButtonIsHitStrictlyInside) {
    ZkComboboxBrix* e = Make("CB_HIT", false);
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // The button spans 170..190 x 30..50 of the scene, its border excluded.
    const Case cases[] = {{171, 31, true},  {189, 49, true},  {170, 40, false}, {190, 40, false},
                          {180, 30, false}, {180, 50, false}, {100, 40, false}};
    for (const Case& c : cases) EXPECT_EQ(e->StartButtonHit(c.x, c.y), c.hit) << c.x << "," << c.y;
    // 180, 40 is the middle of the button and would hit. The lock is taken off again before the
    // next check, so there the invisible state alone must refuse the press.
    e->buttonlocked = true;
    EXPECT_FALSE(e->StartButtonHit(180, 40));
    e->buttonlocked = false;
    int32_t hidden = kInvisible;
    e->SetElementState(hidden, true);
    EXPECT_FALSE(e->StartButtonHit(180, 40));
    ZkComboboxBrix* bare = Make("CB_BARE", false, {{"StartButtonWidth", "x"}});
    EXPECT_FALSE(bare->StartButtonHit(21, 31)) << "a width that does not read is 0";
}

TEST_F(ComboTest, ARolloverFadesBackAfter240Milliseconds) {
    ZkComboboxBrix* e = Make("CB_FADE");
    e->StartFade();
    EXPECT_EQ(e->BStatus, kPassiveRollover);
    // The mouse on the button holds the fade at its start.
    clock.Advance(500);
    // 500 ms is well past the fade's length, yet it goes on, because 180, 40 lies on the button.
    // This call also sets the start anew: the 240 ms below count from here, not from StartFade.
    EXPECT_TRUE(e->DoFadeControl(180, 40));
    clock.Advance(240);
    EXPECT_TRUE(e->DoFadeControl(0, 0)) << "at 240 ms the last phase still shows";
    EXPECT_EQ(e->BStatus, kPassiveRollover);
    EXPECT_EQ(e->ActualPhase, 1);
    // One millisecond decides: 240 still belongs to the fade, 241 ends it and puts the resting
    // state back.
    clock.Advance(1);
    EXPECT_FALSE(e->DoFadeControl(0, 0)) << "at 241 ms the fade is over";
    EXPECT_EQ(e->BStatus, kPassive);
    // An open drop-down fades back to its open state.
    int32_t open = kActive;
    // The state at StartFade picks the rollover: passive gave kPassiveRollover above, active gives
    // kActiveRollover and returns to kActive.
    e->SetElementState(open, true);
    e->StartFade();
    EXPECT_EQ(e->BStatus, kActiveRollover);
    clock.Advance(300);
    EXPECT_FALSE(e->DoFadeControl(0, 0));
    EXPECT_EQ(e->BStatus, kActive);
}

TEST_F(ComboTest, APressOnARowClosesTheDropDownWithItsText) {
    ZkComboboxBrix* e = Make("CB_PICK");
    for (int i = 0; i < 3; ++i) e->AddListEntry(i, "Entry " + std::to_string(i), -1, 1);
    // 180, 40 lies on the start button, which opens the list instead of sending the element's
    // command.
    int32_t x = 180, y = 40, b = 1, s = 0;
    ASSERT_TRUE(e->MausDownCheck(x, y, b, s));
    EXPECT_EQ(e->BStatus, kActive);
    EXPECT_TRUE(e->Open());
    EXPECT_TRUE(services.commands.empty()) << "a click on the start button sends no command";
    // The same list pointer is used after the press as well: closing hides the window and keeps
    // the list.
    treelist::ListControl* list = treelist::Registry::Instance().FindList("cb_pick", false)->List();
    ASSERT_TRUE(layer->IsShown(list->Window()));
    // The user presses row 1 of the open list.
    layer->Pump();
    // No header height is added here, unlike in a list view with a header: row 0 takes the first
    // RowHeight pixels, so RowHeight + 2 falls just inside row 1.
    const gfx2d::Point row1 = layer->ClientToScreen(list->Window(), gfx2d::Point{10, list->RowHeight() + 2});
    backend->MouseDown(row1, window::kButtonLeft);
    backend->MouseUp(row1, window::kButtonLeft);
    layer->Pump();
    EXPECT_EQ(e->BStatus, kPassive);
    EXPECT_FALSE(e->Open());
    EXPECT_FALSE(layer->IsShown(list->Window()));
    ASSERT_FALSE(services.events.empty());
    EXPECT_EQ(services.events[0].name, "ListMouseDown");
    ASSERT_EQ(services.events[0].values.size(), 9u);
    // The ninth value is the row pressed, counted from 0.
    EXPECT_EQ(std::get<int32_t>(services.events[0].values[8]), 1);
}

TEST_F(ComboTest, ClosingWithoutASelectionKeepsTheDropDownOpen) {
    ZkComboboxBrix* e = Make("CB_KEEP");
    e->AddListEntry(0, "only", -1, 1);
    // Opens the list without selecting its only row, which the second push depends on.
    e->PushMe(false);
    ASSERT_TRUE(e->Open());
    // Pushed again with no row selected: "Zuklappen" leaves it open and
    // reports a negative row.
    e->PushMe(true);
    // State and drop-down part here: the element is passive again while its list stays open, so
    // BStatus alone does not tell whether the list shows.
    EXPECT_EQ(e->BStatus, kPassive);
    EXPECT_TRUE(e->Open());
    // One event and one command are the total for both pushes.
    ASSERT_EQ(services.events.size(), 1u);
    // Row 0 exists, so a missing selection has to be negative to be told apart from it.
    EXPECT_LT(std::get<int32_t>(services.events[0].values[8]), 0);
    EXPECT_EQ(services.commands.size(), 1u);
    // "CloseList" without a selection hides it and keeps the caption.
    std::vector<ZkValue> none;
    // The host's command closes the list even though nothing is selected, where the push above did
    // not.
    e->UniversalObjectBefehl("CloseList", none);
    EXPECT_FALSE(e->Open());
}

TEST_F(ComboTest, UnloadingOneComboLeavesTheOtherListsAlone) {
    ZkComboboxBrix* a = Make("CB_A");
    ZkComboboxBrix* b = Make("CB_B");
    // Filled before the other combo box is unloaded, so reading the text back shows that its list
    // and row survived.
    b->AddListEntry(0, "kept", -1, 1);
    a->UnloadAll();
    EXPECT_EQ(treelist::Registry::Instance().FindList("cb_a", false), nullptr);
    EXPECT_EQ(b->GetItemTextAt(0, 0), "kept");
}

}  // namespace
}  // namespace kv::skin::test
