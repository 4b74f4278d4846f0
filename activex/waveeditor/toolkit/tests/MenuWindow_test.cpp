/*
 * Checks a popup menu's layout, its choice by mouse and the ways it closes without a choice.
 * Entries are appended and a font set before the window is created, because the size is worked out
 * from both. The chosen id travels as a Command event to the target widget, whose hook stores it
 * in a list that the tests compare.
 */
#include "activex/waveeditor/toolkit/MenuWindow.h"

#include <gtest/gtest.h>

#include "activex/waveeditor/toolkit/tests/ToolkitFixture.h"
#include "gfx/picturekit/BitmapFont.h"
#include "platform/window/KeyCodes.h"

namespace kv::toolkit::test {
namespace {

struct Menus : ToolkitFixture {
    gfx::BitmapFont font;
    std::vector<int32_t> commands;
    Widget target;
    // The base set-up must run first, because adding the target needs the frame it prepares.
    void SetUp() override {
        ToolkitFixture::SetUp();
        ASSERT_TRUE(font.Load(KV_PEAKVIEW_FONT));
        target.SetHook([this](Widget&, WidgetEvent& e) -> std::optional<int32_t> {
            if (e.kind != EventKind::Command) return std::nullopt;
            commands.push_back(e.value);
            return 1;
        });
        Add(target, Rect::OfSize(0, 0, 20, 20));
    }
};

TEST_F(Menus, HeightsCountGapRowsBetweenItems) {
    const int32_t l = font.Height();
    struct Case {
        const char* name;
        std::vector<int32_t> ids;  // -1 a separator
        int32_t height;
    };
    // Two neighbouring entries have one gap row between them, and a separator there takes no row
    // beyond it. A separator at the end adds a row of its own. With a font 10 high the heights are
    // 21 and 22.
    const Case cases[] = {
        {"A, separator, B", {1, -1, 2}, l + 1 + l},
        {"A, B, separator", {1, 2, -1}, l + 1 + l + 1},
    };
    for (const Case& c : cases) {
        MenuWindow menu;
        menu.SetFont(&font);
        for (const int32_t id : c.ids)
            id == MenuWindow::kSeparator ? menu.AppendSeparator() : menu.AppendItem(id, "Item");
        EXPECT_EQ(menu.GetContentSize().y, c.height) << c.name;
    }
    MenuWindow none;
    none.AppendItem(1, "A");
    EXPECT_EQ(none.GetContentSize(), (Point{0, 0})) << "no font";
    EXPECT_FALSE(none.CreateCentred(Point{}, &target, 1, 0, 0));
}

TEST_F(Menus, AChoiceClosesTheMenuAndSendsItsId) {
    MenuWindow menu;
    menu.SetFont(&font);
    menu.AppendItem(5, "Cut");
    menu.AppendSeparator();
    menu.AppendItem(7, "Paste \xC3\xA4");
    backend->MouseMove(window::Point{300, 300});
    ASSERT_TRUE(menu.CreateCentred(Point{}, &target, 1, 0, 0));
    EXPECT_EQ(layer->GetKind(menu.GetWindowId()), window::WindowKind::Popup);
    const int32_t l = font.Height();
    EXPECT_EQ(menu.ItemAt(Point{5, l}), -1) << "the gap row";
    // ItemAt counts separators too: id 5 is item 0, the separator item 1 and id 7 item 2. The
    // first entry fills rows 0 to l - 1, so row l is the gap and row l + 1 starts the next entry.
    EXPECT_EQ(menu.ItemAt(Point{5, l + 1}), 2) << "the entry after the separator";
    const window::Rect at = layer->ScreenRect(menu.GetWindowId());
    const window::Point onSeven{at.left + 5, at.top + l + 2};
    backend->MouseMove(onSeven);
    layer->Pump();
    EXPECT_EQ(menu.GetHotItem(), 2);
    backend->MouseDown(onSeven, window::kButtonLeft);
    backend->MouseUp(onSeven, window::kButtonLeft);
    layer->Pump();
    // The command carries the entry's id, 7, and not its position, 2.
    EXPECT_EQ(commands, (std::vector<int32_t>{7}));
    EXPECT_EQ(menu.GetWindowId(), window::kNoWindow);
}

TEST_F(Menus, EscapeAndLostActivationCloseWithoutACommand) {
    MenuWindow menu;
    menu.SetFont(&font);
    menu.AppendItem(1, "One");
    ASSERT_TRUE(menu.CreateCentred(Point{}, &target, 1, 0, 0));
    EXPECT_EQ(menu.OnKeyDown(0, 'X', 0), 1) << "every key is the menu's";
    // Escape closes the menu on its release; the key-down handler only claims the key.
    menu.OnKeyUp(0, window::vk::kEscape, 0);
    EXPECT_EQ(menu.GetWindowId(), window::kNoWindow);

    // The same menu object can be opened again once its window is gone, with its entries and font
    // kept.
    ASSERT_TRUE(menu.CreateCentred(Point{}, &target, 1, 0, 0));
    menu.OnActivate(false);
    EXPECT_NE(menu.GetWindowId(), window::kNoWindow) << "not inside the message";
    // Losing the activation only marks the menu for closing, and the toolkit's next Tick destroys
    // the window.
    toolkit->Tick();
    EXPECT_EQ(menu.GetWindowId(), window::kNoWindow);
    EXPECT_TRUE(commands.empty());
}

}  // namespace
}  // namespace kv::toolkit::test
