// The text list box over a scene window of the headless layer: 1-based
// positions, the caption showing the current entry, wrapping steps with
// their default quirks, fills that empty first, styles by name.
#include <gtest/gtest.h>

#include <fstream>

#include "kv/skin/transfer.h"
#include "skin/controls/ZkTextListBox.h"
#include "skin/controls/tests/ControlsFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {

struct TextListBoxTest : ControlsFixture {
    std::unique_ptr<ZkTextListBox> Make(std::vector<std::pair<std::string, std::string>> specials = {}) {
        Solid("face", 80, 20, 0x00C0C0C0);
        bitmapRecords.back()->text = "start";
        ZkTransferbutton r;
        r.buttonname = "TL";
        r.Buttonsubtyp = "TEXTLISTBOX";
        r.Passive = "face";
        r.left = 10;
        r.top = 10;
        r.width = 80;
        r.height = 20;
        for (const auto& [n, v] : specials) r.AddSpecial(n, v);
        return MakeElement<ZkTextListBox>(r);
    }
};

}  // namespace

TEST_F(TextListBoxTest, StepsWrapAndTheCaptionShowsTheEntry) {
    auto box = Make();
    EXPECT_EQ(box->GetTopIndex(), 0);
    for (const char* e : {"one", "two", "three"}) box->AddToList(e);
    EXPECT_EQ(box->Shown(), "start");  // never positioned: nothing changes on screen
    struct Case {
        int32_t start;
        bool up;
        int32_t step;
        int32_t position;
        const char* shown;
    };
    const Case cases[] = {
        {3, false, -1, 1, "one"},    // Down with its default moves forward and wraps
        {1, true, 1, 3, "three"},    // Up with its default moves back and wraps
        {1, false, 1, 0, "one"},     // Down with a positive step leaves the list, text kept
        {0, true, 1, 2, "two"},      // 0 - 1 + 3
        {2, true, 7, 1, "one"},      // wraps more than once
        {1, false, -8, 3, "three"},  // the same forward
    };
    for (const Case& c : cases) {
        box->SetTopElement(c.start);
        c.up ? box->SetTopElementUp(c.step) : box->SetTopElementDown(c.step);
        EXPECT_EQ(box->GetTopIndex(), c.position) << c.start << " " << c.step;
        EXPECT_EQ(box->Shown(), c.shown) << c.start << " " << c.step;
    }
    EXPECT_EQ(box->GetElement(0), "");
    EXPECT_EQ(box->GetElement(1), "one");
    // Removing the shown entry leaves its text on screen.
    EXPECT_EQ(box->RemoveFromList(3), 3);
    EXPECT_EQ(box->RemoveFromList(3), -1);
    EXPECT_EQ(box->Shown(), "three");
    EXPECT_EQ(box->ResetList(), 0);
    EXPECT_EQ(box->Shown(), "");
    box->SetTopElementUp(1);  // empty: nothing
    EXPECT_EQ(box->GetTopIndex(), 3);
}

TEST_F(TextListBoxTest, FillsEmptyFirstAndShowEntryOne) {
    auto box = Make();
    box->AddToList("old");
    const auto path = scratch / "t.txt";
    std::ofstream(path) << "alpha,\"b, c\"\ngamma\n";
    EXPECT_EQ(box->FillListByTextfile(path.string()), 3);
    EXPECT_EQ(box->GetElementNumber(), 3);
    EXPECT_EQ(box->GetTopIndex(), 1);
    EXPECT_EQ(box->GetTopelement(), "alpha");
    EXPECT_EQ(box->Shown(), "alpha");
    // A missing file empties the list, the caption keeps its text.
    EXPECT_EQ(box->FillListByTextfile((scratch / "none.txt").string()), 0);
    EXPECT_EQ(box->GetElementNumber(), 0);
    EXPECT_EQ(box->Shown(), "alpha");
}

TEST_F(TextListBoxTest, SpecialsAndTextMembers) {
    auto box = Make({{"ALIGNMENT", "Right"}, {"STYLE", "bolditalic"}, {"FontSize", "x"}, {"ForeColor", "0xFF"}});
    EXPECT_EQ(box->GetTEAlignment(), "0");
    EXPECT_EQ(box->GetTEStyle(), "4");
    EXPECT_EQ(box->GetTEForeColor(), "&H0000FF");
    const int32_t size = box->GetTEFontSize();
    box->SetTEFontSize(14);
    EXPECT_EQ(box->GetTEFontSize(), 14);
    box->SetTEStyle("nope");
    EXPECT_EQ(box->GetTEStyle(), "4");
    EXPECT_NE(size, 14);
    struct Name {
        const char* name;
        int32_t number;
    };
    for (const Name& n :
         {Name{"", 0}, Name{"Standard", 0}, Name{"Bold", 1}, Name{"ITALICUNDERLINE", 7}, Name{"Heavy", -1}})
        EXPECT_EQ(ZkTextListBox::StyleNumber(n.name), n.number) << n.name;
    // The list box's selection members are not the text list box's.
    EXPECT_EQ(box->GetSelectedIndex(), 0);
    EXPECT_EQ(box->GetElementsVisible(), 0);
}
