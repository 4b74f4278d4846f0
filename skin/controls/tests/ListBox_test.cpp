// The list box element and its list window over a scene window of the
// headless layer, the list sources (text file items, folder scan) and the
// engine's list members.
#include <gtest/gtest.h>

#include <fstream>

#include "kv/skin/transfer.h"
#include "platform/window/KeyCodes.h"
#include "skin/controls/ListSources.h"
#include "skin/controls/ZkListBox.h"
#include "skin/controls/tests/ControlsFixture.h"
#include "testing/ElementRecord.h"

using namespace kv::skin;
using namespace kv::skin::test;
using namespace kv::window;

namespace {

struct ListBoxTest : ControlsFixture {
    // A box at 20, 30 that is 120 wide; the mouse tests below click at positions worked out from
    // these numbers.
    ZkTransferbutton Record(std::vector<std::pair<std::string, std::string>> specials = {}, int32_t height = 100) {
        ZkTransferbutton r = kv::test::ElementRecord("LB_FILES", "LISTBOX", {20, 30, 120, height}, "PickFile");
        for (const auto& [n, v] : specials) r.AddSpecial(n, v);
        return r;
    }
    std::unique_ptr<ZkListBox> Make(ZkTransferbutton r) {
        auto e = MakeElement<ZkListBox>(std::move(r));
        e->Paint();
        layer->Pump();
        return e;
    }
    // Names count from 0, so the entry at index i of an empty box reads "entry i".
    static void Fill(ZkListBox& box, int32_t n) {
        for (int32_t i = 0; i < n; ++i) box.AddToList("entry " + std::to_string(i));
    }
    std::string WriteFile(const std::string& name, const std::string& text) {
        const auto path = scratch / name;
        // Binary mode keeps line ends and bytes above 127 exactly as the test wrote them.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

}  // namespace

TEST(ListSourcesTest, TextItems) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // Commas and line ends separate items, and blanks around an unquoted item are cut. Quotes keep
    // commas and blanks; what follows the closing quote up to the next separator is dropped, and
    // an open quote runs to the end. A final line end adds no item, but a blank line counts as an
    // empty one, as does the nothing after a trailing comma.
    const Case cases[] = {
        {"\"Smith, John\",plain\n\nlast", {"Smith, John", "plain", "", "last"}},
        {"  a , b\r\nc\r\n", {"a", "b", "c"}},
        {"\"q\" tail,x", {"q", "x"}},
        {"\"open, to the end", {"open, to the end"}},
        {"", {}},
        {"\n", {""}},
        {"a,\n", {"a", ""}},
        {"\xE9t\xE9", {"\xE9t\xE9"}},  // bytes stay as they are
    };
    for (const Case& c : cases) EXPECT_EQ(ParseListText(c.text), c.items) << c.text;
}

TEST_F(ListBoxTest, FolderScanTakesFilesOnlySortedWithoutCaseAndHidden) {
    const auto dir = scratch / "scan";
    // A folder whose name fits the pattern, to show that it is left out for being a folder.
    std::filesystem::create_directories(dir / "sub.wav");
    for (const char* name : {"b.WAV", "A.wav", ".hidden.wav", "c.txt"}) std::ofstream(dir / name) << "x";
    // The pattern matches without regard to case, so b.WAV passes "*.wav", while c.txt does not.
    EXPECT_EQ(ScanFolderFiles((dir / "*.wav").string()), (std::vector<std::string>{".hidden.wav", "A.wav", "b.WAV"}));
    // A path ending in a slash has no pattern and takes all four files, still without the folder.
    EXPECT_EQ(ScanFolderFiles(dir.string() + "/").size(), 4u);
    EXPECT_TRUE(ScanFolderFiles((scratch / "missing" / "*").string()).empty());
}

TEST_F(ListBoxTest, SpecialsAndDefaults) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> specials;
        bool multi;
        int32_t size;
        std::string back, fore, font, style;
    };
    // "true" switches multiple selection on in lower case as well, but "yes" does not. A font size
    // that is no number falls back to 8, and the style "normal" becomes "STANDARD", while "Bold"
    // keeps its spelling.
    const Case cases[] = {
        {{}, false, 8, "&HFFFFFF", "&H000000", "ARIAL", "STANDARD"},
        {{{"MULTISELECT", "true"}, {"FontSize", "12"}, {"STYLE", "normal"}},
         true,
         12,
         "&HFFFFFF",
         "&H000000",
         "ARIAL",
         "STANDARD"},
        {{{"multiselect", "yes"}, {"FontSize", "big"}, {"BACKCOLOR", "&H00FF00"}, {"FONT", "Courier"}},
         false,
         8,
         "&H00FF00",
         "&H000000",
         "Courier",
         "STANDARD"},
        {{{"ForeColor", "&H0000FF"}, {"STYLE", "Bold"}}, false, 8, "&HFFFFFF", "&H0000FF", "ARIAL", "Bold"},
    };
    for (const Case& c : cases) {
        auto box = Make(Record(c.specials));
        EXPECT_EQ(box->MultiSelect(), c.multi);
        // The element's setting must also reach the list window, which does the selecting.
        EXPECT_EQ(box->ListWindow()->List1()->MultiSelect(), c.multi);
        EXPECT_EQ(box->GetTEFontSize(), c.size);
        EXPECT_EQ(box->GetTEBackcolor(), c.back);
        EXPECT_EQ(box->GetTEForeColor(), c.fore);
        EXPECT_EQ(box->GetTEFont(), c.font);
        EXPECT_EQ(box->GetTEStyle(), c.style);
        EXPECT_EQ(box->GetTEAlignment(), "CENTER");
        box->UnloadAll();
    }
}

TEST_F(ListBoxTest, EntriesAddRemoveReadAndFileFill) {
    auto box = Make(Record());
    // The result is the new number of entries, not the index of the added one.
    EXPECT_EQ(box->AddToList("a"), 1);
    box->AddToList("b");
    EXPECT_EQ(box->AddToList("c"), 3);
    EXPECT_EQ(box->GetElement(0), "a");
    // An index outside the list gives an empty string, just as an empty entry does; only
    // GetElementNumber tells the two apart.
    EXPECT_EQ(box->GetElement(3), "");
    EXPECT_EQ(box->GetElement(-1), "");
    EXPECT_EQ(box->RemoveFromList(3), -1);
    EXPECT_EQ(box->GetElementNumber(), 3);
    EXPECT_EQ(box->RemoveFromList(0), 0);
    EXPECT_EQ(box->GetElement(0), "b");
    EXPECT_EQ(box->GetElementNumber(), 2);

    // A file appends after what is there; a missing one adds nothing.
    EXPECT_EQ(box->FillListByTextfile(WriteFile("l.txt", "\"x, y\",z\n\n")), 3);
    // Two entries were left and the file gave three: "x, y", "z" and an empty one from the blank
    // line. They take the indexes 2 to 4.
    EXPECT_EQ(box->GetElementNumber(), 5);
    EXPECT_EQ(box->GetElement(2), "x, y");
    EXPECT_EQ(box->GetElement(4), "");
    EXPECT_EQ(box->FillListByTextfile((scratch / "none.txt").string()), 0);
    EXPECT_EQ(box->GetElementNumber(), 5);
    // Windows-1252 bytes go in and come out unchanged.
    box->AddToList("caf\xE9");
    EXPECT_EQ(box->GetElement(5), "caf\xE9");
    EXPECT_EQ(box->ResetList(), 0);
    EXPECT_EQ(box->GetElementNumber(), 0);
}

TEST_F(ListBoxTest, TopElementWrapsWithTheDefaultSteps) {
    struct Case {
        int32_t start;
        bool up;
        int32_t step;
        int32_t want;
    };
    // Up subtracts the step and Down adds it, and the result wraps over the ten entries. From 8,
    // Down by 3 gives 11, so 1; from 5, Up by -2 gives 7; from 2, Up by 25 gives -23, and three
    // times ten more is 7.
    const Case cases[] = {
        {0, true, 1, 9},                      // Up with its default: back one, wrapping
        {0, false, -1, 9},                    // Down with its default also moves back
        {8, false, 3, 1},                     // a positive step moves Down forward, wrapping
        {5, true, -2, 7},  {2, true, 25, 7},  // a step of more than the count wraps more than once
    };
    // Lower than a row, so that any entry may be the top one.
    auto box = Make(Record({}, 5));
    Fill(*box, 10);
    for (const Case& c : cases) {
        box->SetTopElement(c.start);
        // Checked first, since a start that was not reached would make the result below
        // meaningless.
        ASSERT_EQ(box->GetTopIndex(), c.start);
        c.up ? box->SetTopElementUp(c.step) : box->SetTopElementDown(c.step);
        EXPECT_EQ(box->GetTopIndex(), c.want) << c.start << " " << c.step;
    }
    EXPECT_EQ(box->GetTopelement(), "entry 7");
    box->SetTopElement(10);  // outside: nothing changes
    EXPECT_EQ(box->GetTopIndex(), 7);
    box->ResetList();
    // With no entries there is no count to wrap by; both steps must leave the top at 0.
    box->SetTopElementUp(1);
    box->SetTopElementDown(1);
    EXPECT_EQ(box->GetTopIndex(), 0);
}

TEST_F(ListBoxTest, SelectingSendsListClickedUnlessSilent) {
    auto box = Make(Record());
    Fill(*box, 3);
    // Drops whatever making and filling the box logged, so the next Take holds the selection's
    // commands alone.
    services.Take();
    // Every entry in turn: the last one ends selected, one command each.
    box->SetSelectedElement(-1);
    EXPECT_EQ(box->GetSelectedIndex(), 2);
    EXPECT_EQ(box->GetSelectedElement(), "entry 2");
    // The command does not carry the row, so the three lines are equal.
    EXPECT_EQ(services.Take(), std::vector<std::string>(3, "PickFile ListClicked LB_FILES 7 "));
    box->SetSelectedElementEvents(0, false);
    EXPECT_EQ(box->GetSelectedIndex(), 0);
    EXPECT_TRUE(services.Take().empty());
    // A user's click afterwards is heard again.
    const int32_t row = box->ListWindow()->List1()->RowHeight();
    // Ten pixels inside the left edge and halfway down the second row, which is entry 1.
    backend->MouseDown({20 + 10, 30 + row + row / 2}, kButtonLeft);
    backend->MouseUp({20 + 10, 30 + row + row / 2}, kButtonLeft);
    layer->Pump();
    EXPECT_EQ(box->GetSelectedIndex(), 1);
    EXPECT_EQ(services.Take(), std::vector<std::string>{"PickFile ListClicked LB_FILES 7 "});
    // Keys move the selection and report it too.
    backend->KeyPress(vk::kDown);
    backend->KeyRelease(vk::kDown);
    layer->Pump();
    EXPECT_EQ(box->GetSelectedIndex(), 2);
    EXPECT_EQ(services.Take(), std::vector<std::string>{"PickFile ListClicked LB_FILES 7 "});
    // Out of the list: nothing.
    box->SetSelectedElement(3);
    EXPECT_EQ(box->GetSelectedIndex(), 2);
    EXPECT_TRUE(services.Take().empty());
}

TEST_F(ListBoxTest, MultiSelectSelectsAllAndDeselects) {
    auto box = Make(Record({{"MULTISELECT", "TRUE"}}));
    Fill(*box, 3);
    // The same -1 that leaves only the last entry selected in a single-selection list selects all
    // of them here.
    box->SetSelectedElementEvents(-1, false);
    kv::forms::ListBox& list = *box->ListWindow()->List1();
    EXPECT_EQ(list.SelCount(), 3);
    box->DeSelectElement(1);
    EXPECT_FALSE(list.Selected(1));
    // Without an index every entry is deselected.
    box->DeSelectElement();
    EXPECT_EQ(list.SelCount(), 0);
}

TEST_F(ListBoxTest, StatesShowTheListOnlyWhenPassiveAndPersist) {
    const int32_t set = ZkPersistanceMaster2::CPersistenz("Globale");
    // Stored before the box is made, because creation takes its starting state from the persistent
    // set named in the record.
    persistence.SetPersistantValue(set, "LB_FILES", "Invisible");
    ZkTransferbutton r = Record();
    r.Persistent = "Globale";
    auto box = Make(r);
    kv::forms::ListBox& list = *box->ListWindow()->List1();
    EXPECT_EQ(box->BStatus, kInvisible);
    EXPECT_FALSE(list.Visible());
    // A hidden list is still a child of the scene window, so showing it needs no new parent.
    EXPECT_EQ(layer->Parent(list.Window()), sceneWindow->hwnd());
    box->SetElementVisible(true);
    EXPECT_EQ(box->BStatus, kPassive);
    EXPECT_TRUE(list.Visible());
    // Showing the box also writes the new state back over the stored "Invisible".
    EXPECT_EQ(persistence.GetPersistantValue("LB_FILES", set), "passive");
    int32_t active = kActive;
    box->SetElementStateLoud(active, false);
    EXPECT_FALSE(list.Visible());
    // The command's value is empty, hence the two blanks. Nothing was taken before this, so the
    // single line also shows that neither making the box nor showing it sent a command.
    EXPECT_EQ(services.Take(), std::vector<std::string>{"PickFile  LB_FILES 7 "});
    int32_t passive = kPassive;
    box->SetElementState(passive, false);
    EXPECT_TRUE(list.Visible());
    // One pixel shorter than the element's height of 100.
    EXPECT_EQ(list.GetRect(), kv::gfx2d::Rect::FromSize(20, 30, 120, 99));
}

TEST_F(ListBoxTest, ElementsVisibleFollowsHeightAndFontSize) {
    struct Case {
        int32_t height, size, rows;
    };
    // The list form's count again, with two pixels added to the height: 102 * 15 / 20 / 8 * 3 / 4
    // = 7.17 gives 7, and at size 12 it is 4.78, so 4. A height of 10 gives 0.84, so no full row.
    const Case cases[] = {{100, 8, 7}, {100, 12, 4}, {200, 8, 14}, {10, 8, 0}};
    for (const Case& c : cases) {
        auto box = Make(Record({{"FontSize", std::to_string(c.size)}}, c.height));
        EXPECT_EQ(box->GetElementsVisible(), c.rows) << c.height << " " << c.size;
        box->UnloadAll();
        // Once unloaded, the box answers with zero or an empty string instead of failing;
        // AddToList returns 0, as nothing was added.
        EXPECT_EQ(box->GetElementsVisible(), 0);
        EXPECT_EQ(box->AddToList("x"), 0);
        EXPECT_EQ(box->GetElement(0), "");
    }
}
