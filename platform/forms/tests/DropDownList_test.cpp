// The drop-down list: opening by click and keys, where the list opens,
// choosing and cancelling by keys, clicks and the focus going elsewhere, and
// which of them tell the owner.
#include "platform/forms/DropDownList.h"

#include "platform/forms/tests/FormsFixture.h"

using namespace kv::forms;
using namespace kv::window;
using kv::forms::test::FormsFixture;

namespace {

// The function keys have consecutive codes, so F4 lies three after F1.
constexpr int32_t kF4 = vk::kF1 + 3;

// Builds a five-entry list by default, with the focus on the control, and records what its owner
// hears. The changes and previewed records belong to the fixture, not the box, so they outlast a
// box that Make replaces.
struct DropDownListTest : FormsFixture {
    std::unique_ptr<DropDownList> box;
    int changes = 0;
    std::vector<int32_t> previewed;

    // May be called again in one test: the new box takes the place of the old one, but changes and
    // previewed keep their values. OnChange is attached after SetItems and SetListIndex(0), so
    // choosing the first entry here is not counted. The focus is set last, so that Key reaches the
    // control.
    void Make(const Rect& at, int32_t count = 5) {
        box = std::make_unique<DropDownList>(*layer, fonts);
        box->SetLook(look);
        box->Create(top, at, "drop");
        box->Show(true);
        std::vector<std::string> items;
        for (int32_t i = 0; i < count; ++i) items.push_back("entry " + std::to_string(i));
        box->SetItems(std::move(items));
        box->SetListIndex(0);
        box->OnChange = [this] { ++changes; };
        box->OnKeyPreview = [this](const KeyEvent& e) { previewed.push_back(e.keyCode); };
        layer->Pump();
        layer->SetFocus(box->Window());
    }
    Rect ListRect() { return layer->GetRect(box->ListWindow()); }
    // Hits the middle of a row counted from the top of the list window: with rows 16 high, row 2
    // is hit at y = 2 * 16 + 8 = 40. The list must be open and not scrolled, or the row hit is
    // another entry.
    void ClickListRow(int32_t row) {
        const int32_t h = box->DropList().RowHeight();
        Click(layer->ClientToScreen(box->ListWindow(), {20, row * h + h / 2}));
    }
    // Alt goes down before Key and comes up after it, so the key arrives while Alt is held. Key
    // pumps before the release, hence the Pump of its own at the end.
    void AltKey(int32_t code) {
        backend->KeyPress(vk::kMenu);
        Key(code);
        backend->KeyRelease(vk::kMenu);
        layer->Pump();
    }
};

}  // namespace

TEST_F(DropDownListTest, AClickOpensTheListBelowAndAClickOnARowChooses) {
    Make(Rect::FromSize(10, 10, 150, 22));
    EXPECT_FALSE(box->IsOpen());
    Click({20, 20});
    ASSERT_TRUE(box->IsOpen());
    const int32_t h = box->DropList().RowHeight();
    // The list starts at the box's lower edge, 10 + 22 = 32, has the box's width and is exactly as
    // high as its five rows.
    EXPECT_EQ(ListRect(), Rect::FromSize(10, 32, 150, 5 * h));
    EXPECT_EQ(box->DropList().ListIndex(), 0);  // the chosen entry highlighted
    EXPECT_EQ(changes, 0);

    ClickListRow(2);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->ListIndex(), 2);
    EXPECT_EQ(changes, 1);
    // The keys stayed with the control, not with the list clicked.
    EXPECT_EQ(layer->Focus(), box->Window());

    // The same entry again closes the list and tells nothing.
    Click({20, 20});
    // Entry 2 is already chosen, so OnChange stays silent and the count remains 1.
    ClickListRow(2);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(changes, 1);

    // A click on the closed part of an open list cancels.
    Click({20, 20});
    ASSERT_TRUE(box->IsOpen());
    Click({20, 20});
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->ListIndex(), 2);
}

// Each case starts from entry 0 with the list closed. In an open list the arrows move a highlight
// that is reported once, when it is taken; in a closed list each move is a choice, so two Downs
// report twice.
TEST_F(DropDownListTest, KeysOpenMoveChooseAndCancel) {
    struct Press {
        int32_t code;
        bool alt = false;
    };
    struct Case {
        const char* what;
        std::vector<Press> keys;
        int32_t index;
        int changes;
        bool open;
    };
    const std::vector<Case> cases = {
        {"F4 opens, Down only highlights", {{kF4}, {vk::kDown}}, 0, 0, true},
        {"Enter takes the highlighted entry", {{kF4}, {vk::kDown}, {vk::kDown}, {vk::kReturn}}, 2, 1, false},
        {"Escape keeps the chosen entry", {{kF4}, {vk::kDown}, {vk::kEscape}}, 0, 0, false},
        {"Alt+Down opens, Alt+Up takes", {{vk::kDown, true}, {vk::kEnd}, {vk::kUp, true}}, 4, 1, false},
        {"F4 again takes", {{kF4}, {vk::kDown}, {kF4}}, 1, 1, false},
        {"Tab takes and moves on", {{kF4}, {vk::kDown}, {vk::kTab}}, 1, 1, false},
        {"closed, Down chooses at once", {{vk::kDown}, {vk::kDown}}, 2, 2, false},
        {"closed, Up at the first stays", {{vk::kUp}}, 0, 0, false},
        {"closed, End chooses the last", {{vk::kEnd}}, 4, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Make leaves the counter alone, so without this the changes of one case would count in
        // the next.
        changes = 0;
        Make(Rect::FromSize(10, 10, 150, 22));
        for (const Press& p : c.keys) p.alt ? AltKey(p.code) : Key(p.code);
        EXPECT_EQ(box->ListIndex(), c.index);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(box->IsOpen(), c.open);
    }
}

// F4 is heard because the list is still closed when it is pressed. Down and Escape then go to the
// open list and are not previewed; Escape closes it, so the owner hears Tab again.
TEST_F(DropDownListTest, TheOwnerHearsTheKeysOfTheClosedListOnly) {
    Make(Rect::FromSize(10, 10, 150, 22));
    Key(vk::kReturn);
    Key(kF4);
    Key(vk::kDown);
    Key(vk::kEscape);
    Key(vk::kTab);
    EXPECT_EQ(previewed, (std::vector<int32_t>{vk::kReturn, kF4, vk::kTab}));
}

// A box at 100 ends at 122 and leaves 178 below, enough for 120. At 260 only 18 remain below, so
// the list ends at the box's top: 260 - 120 = 140. A height of 400 fits nowhere: at 100 the 178
// below beat the 100 above, while at 200 the 200 above beat the 78 below.
TEST_F(DropDownListTest, TheListOpensWhereThereIsRoom) {
    struct Case {
        const char* what;
        int32_t boxTop;
        int32_t dropHeight;
        Rect list;  // expected, in the parent's pixels
    };
    // The parent is 300 high; the box 22.
    const std::vector<Case> cases = {
        {"below", 100, 120, Rect{10, 122, 160, 242}},
        {"above when the bottom is near", 260, 120, Rect{10, 140, 160, 260}},
        {"too tall for either side: the roomier, cut", 100, 400, Rect{10, 122, 160, 300}},
        {"too tall near the bottom: above, cut", 200, 400, Rect{10, 0, 160, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Thirty entries, so that the drop height and the free room set the list's size and not
        // the number of rows.
        Make(Rect::FromSize(10, c.boxTop, 150, 22), 30);
        box->SetDropHeight(c.dropHeight);
        Key(kF4);
        ASSERT_TRUE(box->IsOpen());
        EXPECT_EQ(ListRect(), c.list);
    }
}

TEST_F(DropDownListTest, TheKeysGoingElsewhereCancel) {
    Make(Rect::FromSize(10, 10, 150, 22));
    Key(kF4);
    Key(vk::kDown);
    // The point lies outside both box and list, on the top window, which the fixture lets take the
    // focus by a click. The entry highlighted by Down is dropped, not taken.
    Click({300, 250});  // the parent takes the keys
    EXPECT_NE(layer->Focus(), box->Window());
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->ListIndex(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(DropDownListTest, ADisabledOrEmptyListDoesNotOpen) {
    Make(Rect::FromSize(10, 10, 150, 22));
    box->SetEnabled(false);
    Click({20, 20});
    // With the box enabled this would choose entry 1 at once, as the closed list does.
    Key(vk::kDown);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->ListIndex(), 0);
    box->SetEnabled(true);
    // Emptying the list takes the choice away, index 0 becoming -1, yet the owner is not told:
    // changes is still 0 at the end.
    box->SetItems({});
    EXPECT_EQ(box->ListIndex(), -1);
    Key(kF4);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(changes, 0);
}
