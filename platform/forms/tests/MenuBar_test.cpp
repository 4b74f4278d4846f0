// The menu bar: which clicks open and close its menus, which items report
// their identifier, and what the owner may change as a menu opens.
#include "platform/forms/MenuBar.h"

#include <vector>

#include "platform/forms/tests/FormsFixture.h"

using namespace kv::forms;
using namespace kv::window;
using kv::forms::test::FormsFixture;

namespace {

// Drives a bar with two menus across the top of the window and records the identifiers it reports
// and the menus it opens.
struct MenuBarTest : FormsFixture {
    std::unique_ptr<MenuBar> bar;
    std::vector<int32_t> commands;
    std::vector<int32_t> openings;

    void SetUp() override {
        FormsFixture::SetUp();
        // A skip in the base SetUp does not end this one; without the check the bar would be built
        // without its font.
        if (IsSkipped()) return;
        bar = std::make_unique<MenuBar>(*layer, fonts);
        bar->SetLook(look);
        // File holds an enabled item, a separator (identifier 0, no label) and a disabled item, so
        // one menu covers the three kinds of click. View holds item 3, which the opening handler
        // ticks.
        bar->SetMenus({{"&File", {{1, "&Open\tF2"}, {0, ""}, {2, "&Close", false}}}, {"&View", {{3, "&Tick"}}}});
        bar->Create(top, Rect::FromSize(0, 0, 400, bar->BarHeight()), "bar");
        bar->Show(true);
        bar->OnCommand = [this](int32_t id) { commands.push_back(id); };
        // Runs for whichever menu opens, and changes an item through the bar itself, as an owner
        // does to bring its menu up to date.
        bar->OnOpening = [this](int32_t menu) {
            openings.push_back(menu);
            bar->FindItem(3)->checked = true;
        };
        layer->Pump();
    }
    Point Title(int32_t index) {
        const Rect r = bar->TitleRect(index);
        return {r.left + 4, r.top + 4};
    }
    // Item rectangles are relative to the menu's own window, so its place on the screen is added.
    // A menu must be open when this is called.
    Point Item(int32_t index) {
        const Rect menu = layer->ScreenRect(bar->MenuWindow());
        const Rect r = bar->ItemRect(index);
        return {menu.left + r.left + 4, menu.top + r.top + 3};
    }
};

TEST_F(MenuBarTest, LabelsLoseTheirMarksAndKeepTheirShortcuts) {
    EXPECT_EQ(MenuBar::Label("&Save messagelog...\tF2"), "Save messagelog...");
    EXPECT_EQ(MenuBar::ShortcutText("&Save messagelog...\tF2"), "F2");
    // A doubled mark stands for one real ampersand, while a single one is dropped.
    EXPECT_EQ(MenuBar::Label("A && B"), "A & B");
    EXPECT_EQ(MenuBar::ShortcutText("&Close"), "");
}

TEST_F(MenuBarTest, AClickOnAnItemReportsItOnlyWhenEnabled) {
    Click(Title(0));
    ASSERT_EQ(bar->OpenIndex(), 0);
    EXPECT_EQ(openings, std::vector<int32_t>{0});
    EXPECT_TRUE(layer->IsShown(bar->MenuWindow()));
    // Neither this click nor the next reports anything or closes the menu, so item 0 can still be
    // clicked afterwards without opening it again.
    Click(Item(1));  // the separator
    Click(Item(2));  // disabled
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(bar->OpenIndex(), 0) << "still open";
    Click(Item(0));
    EXPECT_EQ(commands, std::vector<int32_t>{1});
    EXPECT_EQ(bar->OpenIndex(), -1);
}

TEST_F(MenuBarTest, TheMenuClosesOnEscapeATitleOrAClickElsewhere) {
    Click(Title(1));
    EXPECT_TRUE(bar->FindItem(3)->checked) << "the owner set the state as the menu opened";
    Key(vk::kEscape);
    EXPECT_EQ(bar->OpenIndex(), -1);
    Click(Title(1));
    // View is still open here: one click switches straight to File, with no extra click to close
    // View first.
    Click(Title(0));
    EXPECT_EQ(bar->OpenIndex(), 0) << "another title opens its menu";
    Click(Title(0));
    EXPECT_EQ(bar->OpenIndex(), -1) << "the same title closes it";
    Click(Title(0));
    // A point on the top window, below the bar and away from the menu.
    Click({300, 200});
    EXPECT_EQ(bar->OpenIndex(), -1);
    EXPECT_TRUE(commands.empty());
}

}  // namespace
