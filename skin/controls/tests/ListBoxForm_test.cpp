// The list window of list and combo boxes: geometry, rows that fit, the font
// size scaled at creation only, silent selection, click suppression for combo
// lists, and what reaches the owner and the program.
#include <gtest/gtest.h>

#include "platform/window/KeyCodes.h"
#include "skin/controls/ZkListBoxForm.h"
#include "skin/controls/tests/ControlsFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;
using namespace kv::window;

namespace {

// An owner that records what the form calls on it.
struct Owner : ZkElement {
    // Not owned. Make passes the form services' log, so calls on the owner and on the services
    // stand in one list in the order they came.
    std::vector<std::string>* log;
    explicit Owner(std::vector<std::string>* l) : log(l) {}
    // Joins the name and its values with blanks: 5, "MAIN", 3 and "LB_FILES" under ListClick give
    // "ListClick 5 MAIN 3 LB_FILES". Values that are neither int32_t nor string leave no trace.
    ZkValue UniversalObjectBefehl(const std::string& name, std::vector<ZkValue>& values) override {
        std::string s = name;
        for (const ZkValue& v : values) {
            if (const int32_t* i = std::get_if<int32_t>(&v)) s += " " + std::to_string(*i);
            if (const std::string* t = std::get_if<std::string>(&v)) s += " " + *t;
        }
        log->push_back(s);
        return {};
    }
};

struct ListBoxFormTest : ControlsFixture {
    RecordingFormServices formServices;
    std::unique_ptr<Owner> owner;
    std::unique_ptr<ZkListBoxForm> form;
    // Declared after the form that is built with it, so it would be destroyed first; TearDown
    // therefore resets the form before the members go.
    FontLibrary fonts;

    // Builds the owner, then a form with ten entries. The form's fields are filled before
    // CreateElement because creation already scales the font size. The 5 passed there is the index
    // in the expected lines.
    void Make(bool combo, bool toParent, int32_t size = 9, int32_t tpp = 15, int32_t height = 100) {
        owner = std::make_unique<Owner>(&formServices.log);
        owner->BName = "LB_FILES";
        owner->BFunctionName = "Files";
        owner->scene = "MAIN";
        owner->BLeft = 20, owner->BTop = 10, owner->BWidth = 200, owner->BHeight = height;
        form = std::make_unique<ZkListBoxForm>(*layer, fonts);
        form->comboBoxListe = combo;
        form->SendEventsToParent = toParent;
        form->TEFont = "DejaVu Sans";
        form->TEFontSize = size;
        form->TEBackcolor = "&HFFFFFF";
        form->TEForeColor = "&H000000";
        form->CreateElement(*owner, nullptr, &formServices, 5, sceneWindow->hwnd(), 0, 0, 0, 0, tpp);
        for (int i = 0; i < 10; ++i) form->List1()->AddItem("file " + std::to_string(i));
        form->List1()->Show(true);
        layer->Pump();
    }
    void Key(int32_t code) {
        backend->KeyPress(code);
        backend->KeyRelease(code);
        layer->Pump();
    }
    // Clicks the middle of a row counted from the window's top, which equals the entry's index
    // only while the list is not scrolled.
    void ClickRow(int32_t row) {
        const kv::gfx2d::Rect r = layer->ScreenRect(form->List1()->Window());
        const int32_t y = r.top + row * form->List1()->RowHeight() + form->List1()->RowHeight() / 2;
        backend->MouseDown({r.left + 50, y}, kButtonLeft);
        backend->MouseUp({r.left + 50, y}, kButtonLeft);
        layer->Pump();
        // Time passes so that the next press is not paired with this one as a double click.
        clock.Advance(1000);
    }
    std::vector<std::string> Take() { return formServices.Take(); }
    // The form's window goes before the layer.
    void TearDown() override {
        form.reset();
        ControlsFixture::TearDown();
    }
};

}  // namespace

TEST_F(ListBoxFormTest, TheListIsTheOwnersRectangleAndCountsTheRowsThatFit) {
    // Rows are counted over the list's box, two pixels taller than the owner;
    // the window is one pixel shorter than the owner.
    struct Case {
        int32_t height, size, rows;
    };
    // The fraction is dropped, so 5.91 gives 5. Heights 84 and 99 show that the two extra pixels
    // count: without them the results would be 5.91 and 6.96, one row fewer each.
    const Case cases[] = {{100, 9, 6},  // 102 * 15 / 20 / 9 * 3 / 4 = 6.375
                          {84, 8, 6},   // 86 * 15 / 20 / 8 * 3 / 4 = 6.05
                          {99, 8, 7},   // 101 ... = 7.10
                          {82, 8, 5}};  // 84 ... = 5.91
    for (const Case& c : cases) {
        Make(false, false, c.size, 15, c.height);
        EXPECT_EQ(form->List1()->GetRect(), kv::gfx2d::Rect::FromSize(20, 10, 200, c.height - 1)) << c.height;
        EXPECT_EQ(layer->Parent(form->List1()->Window()), sceneWindow->hwnd());
        EXPECT_EQ(form->elementsvisible, c.rows) << c.height << " at " << c.size << " pt";
        // Make replaces the owner before the form, so the old form has to go while its owner still
        // exists.
        form.reset();
    }
}

TEST_F(ListBoxFormTest, TheFontSizeIsScaledAtCreationAndTakenAsItIsOnRefresh) {
    Make(false, false, 8, 12);
    // Scaled by 12 / 15: 8 * 12 / 15 = 6.4. At the default of 15 the size would stay as given.
    EXPECT_DOUBLE_EQ(form->ListFontSize(), 6.4);
    form->RefreshLB();
    EXPECT_DOUBLE_EQ(form->ListFontSize(), 8);
}

TEST_F(ListBoxFormTest, ASilentSelectionSendsNothingAndTheNextClickIsReported) {
    Make(false, false);
    form->SetSelectedIndex(2, false);
    EXPECT_EQ(form->List1()->ListIndex(), 2);
    EXPECT_TRUE(Take().empty());
    form->SetSelectedIndex(3, true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Files ListClicked LB_FILES 5"}));
    // Suppression must not outlast the silent call, or this click would go unheard.
    ClickRow(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Files ListClicked LB_FILES 5"}));
}

TEST_F(ListBoxFormTest, AComboListsNavigationKeySwallowsOnlyItsOwnClick) {
    Make(true, true);
    ClickRow(0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ListClick 5 MAIN 3 LB_FILES"}));
    Key(vk::kDown);  // moves the selection; its click is swallowed
    EXPECT_EQ(form->List1()->ListIndex(), 1);
    // The selection moved, yet no ListClick appears. The services hear the key first, then the
    // owner; 40 is the Down key and 0 the shift state.
    EXPECT_EQ(Take(), (std::vector<std::string>{"key 40 0", "ListKeyDown 5 40 0 MAIN 3 LB_FILES"}));
    Key(vk::kLeft);  // moves nothing: disarmed again
    Take();
    // No click came to use up the suppression that the key armed, so the form has to clear it
    // itself; otherwise the click on row 4 below would be lost.
    EXPECT_FALSE(form->ClickSuppressed());
    ClickRow(4);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ListClick 5 MAIN 3 LB_FILES"}));
    // Two presses in quick succession: a double click for the owner.
    const kv::gfx2d::Rect r = layer->ScreenRect(form->List1()->Window());
    const int32_t y = r.top + 4 * form->List1()->RowHeight() + 2;
    // The clock is not advanced between these presses, unlike in ClickRow, so the second counts as
    // a double click.
    backend->MouseDown({r.left + 50, y}, kButtonLeft);
    backend->MouseUp({r.left + 50, y}, kButtonLeft);
    backend->MouseDown({r.left + 50, y}, kButtonLeft);
    backend->MouseUp({r.left + 50, y}, kButtonLeft);
    layer->Pump();
    const auto got = Take();
    // Looks for the one line only, as the presses may log others around it.
    EXPECT_NE(std::find(got.begin(), got.end(), "ListDblClick 5 MAIN 3 LB_FILES"), got.end());
}
