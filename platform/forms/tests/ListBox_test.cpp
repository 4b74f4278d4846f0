// The list control: rows, selection and its Click, the wheel, the keys and
// type-ahead, multiple selection, and top-row limits.
#include "platform/forms/ListBox.h"

#include "platform/forms/tests/FormsFixture.h"

using namespace kv::forms;
using namespace kv::window;
using kv::forms::test::FormsFixture;

namespace {

struct ListBoxTest : FormsFixture {
    std::unique_ptr<ListBox> list;
    int clicks = 0;
    int dbl = 0;
    std::vector<std::pair<int32_t, bool>> handled;

    // rows whole rows high.
    void Make(bool multi, bool fullHeight, int32_t rows, int32_t count) {
        list = std::make_unique<ListBox>(*layer, fonts, multi, fullHeight);
        list->SetLook(look);
        const int32_t rh = list->RowHeight();
        list->Create(top, Rect::FromSize(10, 10, 150, rh * rows), "list");
        list->Show(true);
        for (int32_t i = 0; i < count; ++i) list->AddItem("row " + std::to_string(i));
        list->OnClick = [this] { ++clicks; };
        list->OnDblClick = [this] { ++dbl; };
        list->OnKeyHandled = [this](const KeyEvent& k, bool moved) { handled.emplace_back(k.keyCode, moved); };
        layer->Pump();
        layer->SetFocus(list->Window());
    }
    Point RowPoint(int32_t visibleRow) { return {20, 10 + visibleRow * list->RowHeight() + 2}; }
};

}  // namespace

TEST_F(ListBoxTest, TheWheelScrollsThreeRowsANotchInsideTheList) {
    Make(false, false, 5, 20);
    EXPECT_EQ(list->VisibleRows(), 5);
    backend->Wheel(Point{20, 20}, -120);
    layer->Pump();
    EXPECT_EQ(list->TopIndex(), 3);
    backend->Wheel(Point{20, 20}, -120 * 10);
    layer->Pump();
    EXPECT_EQ(list->TopIndex(), 15);  // the last row at the bottom
    backend->Wheel(Point{20, 20}, 120);
    layer->Pump();
    EXPECT_EQ(list->TopIndex(), 12);
    EXPECT_EQ(clicks, 0);  // scrolling selects nothing
    Click(RowPoint(1));
    EXPECT_EQ(list->ListIndex(), 13);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ListBoxTest, NavigationKeysMoveTheSelectionAndRaiseClick) {
    Make(false, false, 4, 10);
    list->AddItem("Banane", 3);  // rows: row 0..2, Banane, row 3..9
    struct Step {
        int32_t key, character, index, top;
        bool moved;
    };
    const Step steps[] = {
        {vk::kDown, 0, 0, 0, true}, {vk::kDown, 0, 1, 0, true},   {vk::kNext, 0, 4, 1, true},
        {vk::kEnd, 0, 10, 7, true}, {vk::kDown, 0, 10, 7, false}, {vk::kPrior, 0, 7, 7, true},
        {vk::kHome, 0, 0, 0, true}, {vk::kUp, 0, 0, 0, false},    {'B', 'b', 3, 0, true},
        {'R', 'r', 4, 1, true},     {'R', 'r', 5, 2, true},       {'Q', 'q', 5, 2, false},
    };
    int expectedClicks = 0;
    for (const Step& s : steps) {
        handled.clear();
        Key(s.key, s.character);
        if (s.moved) ++expectedClicks;
        EXPECT_EQ(list->ListIndex(), s.index) << "key " << s.key;
        EXPECT_EQ(list->TopIndex(), s.top) << "key " << s.key;
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_EQ(handled[0].second, s.moved) << "key " << s.key;
        EXPECT_EQ(clicks, expectedClicks) << "key " << s.key;
    }
}

TEST_F(ListBoxTest, SettingTheIndexRaisesClickOnlyOnAChangeAndRowsKeepItInStep) {
    Make(false, false, 4, 5);
    list->SetListIndex(2);
    list->SetListIndex(2);
    EXPECT_EQ(clicks, 1);
    list->AddItem("new", 0);
    EXPECT_EQ(list->ListIndex(), 3);
    list->RemoveItem(0);
    EXPECT_EQ(list->ListIndex(), 2);
    list->RemoveItem(2);
    EXPECT_EQ(list->ListIndex(), -1);
    list->SetListIndex(99);  // no such row: nothing
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->List(99), "");
    Click(RowPoint(0));
    clock.Advance(100);
    Click(RowPoint(0));
    EXPECT_EQ(dbl, 1);
}

TEST_F(ListBoxTest, SimpleMultipleSelectionTogglesByClickAndSpace) {
    Make(true, false, 4, 6);
    Click(RowPoint(1));
    clock.Advance(1000);
    Click(RowPoint(3));
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Selected(1));
    EXPECT_TRUE(list->Selected(3));
    clock.Advance(1000);
    Click(RowPoint(1));
    EXPECT_FALSE(list->Selected(1));
    EXPECT_EQ(clicks, 3);
    Key(vk::kDown);  // moves the caret row only
    EXPECT_EQ(list->ListIndex(), 2);
    EXPECT_EQ(list->SelCount(), 1);
    Key(vk::kSpace, ' ');
    EXPECT_TRUE(list->Selected(2));
    EXPECT_EQ(clicks, 4);
}

TEST_F(ListBoxTest, AListOfAnyHeightScrollsUntilItsLastRowIsAtTheTop) {
    Make(false, true, 3, 10);
    list->SetTopIndex(50);
    EXPECT_EQ(list->TopIndex(), 7);
    Make(false, false, 3, 2);  // fewer rows than fit: never scrolls
    list->SetTopIndex(1);
    EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(ListBoxTest, TheSelectedRowIsDrawnInTheSelectionColours) {
    Make(false, false, 4, 4);
    list->SetListIndex(1);
    const auto s = layer->GetSurface(list->Window());
    const int32_t rh = list->RowHeight();
    EXPECT_EQ(s.GetPixel(140, rh + 1) & 0xFFFFFF, look.selectionBack & 0xFFFFFF);
    EXPECT_EQ(s.GetPixel(140, 1) & 0xFFFFFF, look.back & 0xFFFFFF);
}

TEST_F(ListBoxTest, AWholeFillReplacesTheRowsSelectsNoneAndStartsAtTheTop) {
    Make(true, false, 5, 20);
    list->SetSelected(3, true);
    list->SetTopIndex(10);
    const int before = clicks;
    list->SetItems({"a", "b", "c"});
    EXPECT_EQ(clicks, before);  // the fill itself reports nothing
    EXPECT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->List(2), "c");
    EXPECT_EQ(list->SelCount(), 0);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->TopIndex(), 0);
    list->SetSelected(2, true);  // the new rows take a selection
    EXPECT_TRUE(list->Selected(2));
}

TEST_F(ListBoxTest, RowsAddedInViewAreDrawnAndRowsBelowItChangeNothing) {
    Make(false, false, 4, 0);
    const auto s = layer->GetSurface(list->Window());
    const int32_t rh = list->RowHeight();
    // Dark text pixels in a visible row.
    const auto inked = [&](int32_t row) {
        int n = 0;
        for (int32_t y = row * rh; y < (row + 1) * rh; ++y)
            for (int32_t x = 0; x < 150; ++x)
                if ((s.GetPixel(x, y) & 0xFF) < 0x80) ++n;
        return n;
    };
    for (int32_t i = 0; i < 3; ++i) list->AddItem("row " + std::to_string(i));
    EXPECT_GT(inked(2), 0);
    EXPECT_EQ(inked(3), 0);
    list->AddItem("last in view");
    EXPECT_GT(inked(3), 0);
    for (int32_t i = 0; i < 100; ++i) list->AddItem("below " + std::to_string(i));
    EXPECT_EQ(list->ListCount(), 104);
    // A row inserted at the top moves the rows shown down.
    list->AddItem("WWWWWWWWWWWWWWWW", 0);
    EXPECT_GT(inked(0), inked(1));
    list->SetTopIndex(100);
    EXPECT_GT(inked(0), 0);
}

// The scroll bar: a click above or below its head scrolls a page, the head
// drags the rows along, the bar's column never selects a row; with every row
// in view there is no bar and the row reaches the right edge.
TEST_F(ListBoxTest, TheScrollBarPagesAndDrags) {
    Make(false, false, 5, 20);
    list->SetScrollBar(12);
    ASSERT_TRUE(list->ScrollBarShown());
    const int32_t h = list->GetRect().Height();
    const Rect head = list->ScrollHeadRect();
    EXPECT_EQ(head.left, 138);
    EXPECT_EQ(head.top, 0);
    EXPECT_EQ(head.Height(), std::max(12, h * 5 / 20));
    const Point bar{10 + 144, 10 + h - 2};  // the bar's column, near the bottom
    struct Step {
        const char* what;
        int32_t y;  // in the list
        int32_t top;
    };
    const Step steps[] = {
        {"below the head: a page down", h - 2, 5}, {"again", h - 2, 10},
        {"again: the last page", h - 2, 15},       {"and no further", h - 2, 15},
        {"above the head: a page up", 1, 10},
    };
    for (const Step& s : steps) {
        Click({bar.x, 10 + s.y});
        EXPECT_EQ(list->TopIndex(), s.top) << s.what;
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(list->ListIndex(), -1);

    // Drag the head to the bottom, then to the top.
    const Rect at = list->ScrollHeadRect();
    const Point grip{bar.x, 10 + (at.top + at.bottom) / 2};
    backend->MouseDown(grip, kButtonLeft);
    layer->Pump();
    backend->MouseMove({grip.x, grip.y + h});
    layer->Pump();
    EXPECT_EQ(list->TopIndex(), 15);
    EXPECT_EQ(list->ScrollHeadRect().bottom, h);
    backend->MouseMove({grip.x, 11});
    layer->Pump();
    EXPECT_EQ(list->TopIndex(), 0);
    backend->MouseUp({grip.x, 11}, kButtonLeft);
    layer->Pump();
    backend->MouseMove({grip.x, grip.y + h});
    layer->Pump();
    EXPECT_EQ(list->TopIndex(), 0);  // let go: moves scroll nothing
    EXPECT_EQ(clicks, 0);

    // All rows in view: no bar; its column is the rows'.
    Make(false, false, 5, 3);
    list->SetScrollBar(12);
    EXPECT_FALSE(list->ScrollBarShown());
    EXPECT_TRUE(list->ScrollHeadRect().empty());
    Click({10 + 144, 10 + 2});
    EXPECT_EQ(list->ListIndex(), 0);
}

TEST_F(ListBoxTest, ATabMovesTheRestOfTheRowToTheNextStop) {
    Make(false, false, 2, 0);
    list->AddItem("ab\tcd");
    list->SetTabStop(80);
    const auto s = layer->GetSurface(list->Window());
    const int32_t rh = list->RowHeight();
    // Ink in a column of the row: the text's letters.
    const auto inkIn = [&](int32_t from, int32_t to) {
        for (int32_t x = from; x < to; ++x)
            for (int32_t y = 0; y < rh; ++y)
                if ((s.GetPixel(x, y) & 0xFFFFFF) != (look.back & 0xFFFFFF)) return true;
        return false;
    };
    const int32_t ab = fonts.Measure(look.font, "ab").width;
    EXPECT_TRUE(inkIn(2, 2 + ab));
    EXPECT_FALSE(inkIn(2 + ab + 2, 2 + 80)) << "nothing between the text and the stop";
    EXPECT_TRUE(inkIn(2 + 80, 2 + 80 + ab));
}
