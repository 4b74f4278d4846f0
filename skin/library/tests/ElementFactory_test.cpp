/*
 * Checks the keyword table by itself first, then what the engine does with the elements and
 * treatments the factory gives it. The engine tests share one pattern: scenes and records are
 * added, Build makes the elements, and the engine's element slots, layer lists and type lists are
 * compared with the indexes AddElement returned. The last test swaps the factory for a hook whose
 * elements write each call into a shared log, which makes the order of the engine's steps visible.
 */
#include "skin/library/ElementFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "skin/elements/ZkButton.h"
#include "skin/engine/tests/SkinTablesFixture.h"
#include "skin/lists/ZkBrix.h"
#include "skin/widgets/ZkScratchModul.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
// Turns a null row into a text of its own, so one list of cases can cover both matching keywords
// and those that fall through to the bare button.
std::string RowClass(const std::string& keyword) {
    const ElementKind* k = FindElementKind(keyword);
    return k ? k->className : "bare ZkButton";
}
}  // namespace

TEST(ElementKeywordTable, HasEveryRowInItsOrder) {
    const std::vector<std::string> expected = {
        "BUTTON",        "scroller",    "COMMON",    "TIMEANDTUNE", "TREEVIEW",     "COMBOBOX",
        "TURNER",        "TEXTEDIT",    "TAGEDIT",   "LISTBOX",     "IMAGE",        "TEXTLISTBOX",
        "STRIP",         "TURNTABLE",   "EQUALIZER", "WAVEGRAPH",   "TAKTLEISTE",   "RADIOGROUP",
        "PLAYERCONTROL", "DRUMMATRIX",  "ANIMATION", "CONTEXTMENU", "WINDOWMOVER",  "kv_unidialog",
        "SAMPLEPOOL",    "TRACKWINDOW", "DRUMTRACK", "WAVEEDITOR",  "SCRATCHWINDOW"};
    const auto table = ElementKeywordTable();
    // This has to stop the test on a mismatch, since the loop indexes both lists by the table's
    // size.
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].keyword, expected[i]);
        // Each row is the first match for its own keyword.
        EXPECT_EQ(FindElementKind(table[i].keyword), &table[i]) << table[i].keyword;
    }
}

// Covers the two kinds of test and the letter case. "PUSHBUTTONS" is a button because the word may
// stand anywhere, while "COMMONS" and " COMMON" match nothing: whole keywords are compared without
// trimming. The empty keyword contains no word and equals none, so it falls through as well.
TEST(ElementKeywordTable, KeywordsPickTheirClass) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"BUTTON", "ZkButton"},
        {"button", "ZkButton"},
        {"BUTTON push nofade", "ZkButton"},
        {"shaped Button on", "ZkButton"},
        {"PUSHBUTTONS", "ZkButton"},
        {"BUTTON scroller", "ZkButton"},  // the button test comes first
        {"scroller BUTTON", "ZkButton"},
        {"scroller", "ZkScroller"},
        {"VSCROLLER popup", "ZkScroller"},
        {"common", "ZkCommon"},
        {"Common", "ZkCommon"},
        {"COMMONS", "bare ZkButton"},  // the other rows take the whole keyword
        {" COMMON", "bare ZkButton"},
        {"treeview", "ZkBrix"},
        {"ListView", "ZkBrix"},
        {"listbox", "ZkListBox"},
        {"TextListBox", "ZkTextListBox"},
        {"KV_UNIDIALOG", "ZkUnidialog"},
        {"drummatrix", "ZkDrumMatrix"},
        {"DrumTrack", "ZkDrumTrack"},
        {"Animation", "ZkAnimator2"},
        {"strip", "ZkAnimation"},
        {"ContextMenu", "ZkContextMenu"},
        {"", "bare ZkButton"},
        {"SLIDER", "bare ZkButton"},
    };
    for (const auto& [keyword, cls] : cases) EXPECT_EQ(RowClass(keyword), cls) << '"' << keyword << '"';
}

// The order of the two calls fixes the scene indexes used throughout: MAIN is scene 1 and OTHER is
// scene 2.
struct ElementFactoryTest : SkinTablesFixture {
    void SetUp() override {
        SkinTablesFixture::SetUp();
        AddScene("MAIN");
        AddScene("OTHER");
    }
    // The engine keeps ownership; the pointer is only good while the element stays in its slot.
    ZkElement* At(int32_t i) { return engine->Elements[size_t(i)].get(); }
    ZkPlaceholderElement* Placeholder(int32_t i) { return dynamic_cast<ZkPlaceholderElement*>(At(i)); }
    // The scratch element stands for an element of the keyword table here:
    // created when it took its record's name.
    ZkScratchModul* Scratch(int32_t i) { return dynamic_cast<ZkScratchModul*>(At(i)); }
    // The name is empty until CreateElement copies the record, so it serves as the sign of
    // creation. This works only for records that have a name.
    bool ScratchCreated(int32_t i) { return Scratch(i) != nullptr && !Scratch(i)->BName.empty(); }
    // Looks through all three layers of scene s, which defaults to MAIN.
    bool InAnyLayer(int32_t i, int32_t s = 1) {
        for (auto* lists : {&engine->FirstLists, &engine->SecondLists, &engine->LastLists})
            if (std::ranges::count((*lists)[size_t(s)], i) != 0) return true;
        return false;
    }
};

TEST_F(ElementFactoryTest, EveryRowMakesItsElementWithRecordCanvasAndLayer) {
    // Entry r holds the element index of table row r, which the checks below rely on when they
    // pair the two.
    std::vector<int32_t> index;
    for (const ElementKind& kind : ElementKeywordTable())
        index.push_back(AddElement(std::string("E_") + kind.keyword, kind.keyword));
    // Added after the loop so that the pairing of rows and indexes is not shifted.
    const int32_t listview = AddElement("E_LISTVIEW", "listview");
    Build();
    ZkSceneWindow* main = engine->SceneWindows[1].get();
    const auto table = ElementKeywordTable();
    for (size_t r = 0; r < table.size(); ++r) {
        const ElementKind& kind = table[r];
        const int32_t i = index[r];
        SCOPED_TRACE(kind.keyword);
        ASSERT_NE(At(i), nullptr);
        EXPECT_EQ(engine->GetElement(std::string("E_") + kind.keyword), At(i));
        // Counting to exactly one also catches an element that was filed twice.
        EXPECT_TRUE(std::ranges::count(engine->LastLists[1], i) == 1);
        if (ZkPlaceholderElement* p = Placeholder(i)) {
            EXPECT_STREQ(p->ClassName(), kind.className);
            // The record is copied only in CreateElement, so a NoCreate row must leave the name
            // empty and BRight at 0. The canvas is checked separately, as it follows the row's own
            // flag.
            const bool creates = kind.args != ElementArgs::NoCreate;
            EXPECT_EQ(p->Created(), creates);
            EXPECT_EQ(p->BName, creates ? std::string("E_") + kind.keyword : "");
            EXPECT_EQ(p->BRight, creates ? 30 : 0);
            EXPECT_EQ(p->Canvas(), kind.canvas ? main : nullptr);
        }
    }
    // The second keyword of the list view row makes the list view element too.
    EXPECT_NE(dynamic_cast<ZkBrix*>(At(listview)), nullptr);
    EXPECT_EQ(At(listview)->BName, "E_LISTVIEW");
    // Counted from zero, COMBOBOX is row 5, TAKTLEISTE row 16 and DRUMMATRIX row 19. Inserting a
    // row before them means changing these numbers.
    EXPECT_EQ(engine->ComboBoxes, std::vector<int32_t>{index[5]});
    EXPECT_EQ(engine->BarRulers, std::vector<int32_t>{index[16]});
    EXPECT_EQ(engine->DrumMatrices, std::vector<int32_t>{index[19]});
}

// The third record has a keyword of the table, which shows that the two bare buttons before it
// neither stop the loop nor enter the layer list.
TEST_F(ElementFactoryTest, UnknownAndEmptyKeywordsGetABareButtonOutsideEveryLayer) {
    const int32_t empty = AddElement("E_EMPTY", "");
    const int32_t unknown = AddElement("E_UNKNOWN", "COMMONX");
    const int32_t next = AddElement("E_NEXT", "SCRATCHWINDOW");
    Build();
    for (int32_t i : {empty, unknown}) {
        // Never created: no record copied, no canvas, no layer.
        ZkButton* b = dynamic_cast<ZkButton*>(At(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->BName, "");
        EXPECT_EQ(b->BWidth, 0);
        EXPECT_FALSE(InAnyLayer(i));
    }
    // The name still resolves to the bare object.
    EXPECT_EQ(engine->GetElement("e_empty"), At(empty));
    EXPECT_EQ(engine->LastLists[1], std::vector<int32_t>{next});
}

TEST_F(ElementFactoryTest, OrderFilesTheElementInItsLayer) {
    // The number is the expected layer: 0 for first, 1 for second, 2 for last and -1 for none. An
    // empty order means last, and "FIRST " fails because the trailing space counts.
    const std::vector<std::pair<std::string, int>> cases = {{"FIRST", 0},  {"first", 0},   {"Second", 1},
                                                            {"SECOND", 1}, {"", 2},        {"LAST", 2},
                                                            {"last", 2},   {"middle", -1}, {"FIRST ", -1}};
    std::vector<int32_t> index;
    for (const auto& [order, layer] : cases)
        index.push_back(AddElement("E_" + order + "_", "SCRATCHWINDOW", "MAIN", order));
    Build();
    std::vector<int32_t> expected[3];
    // Indexes are added in record order, so the comparison also proves that a layer keeps that
    // order: the last layer must hold cases 4, 5 and 6.
    for (size_t c = 0; c < cases.size(); ++c)
        if (cases[c].second >= 0) expected[cases[c].second].push_back(index[c]);
    EXPECT_EQ(engine->FirstLists[1], expected[0]);
    EXPECT_EQ(engine->SecondLists[1], expected[1]);
    EXPECT_EQ(engine->LastLists[1], expected[2]);
    // An element in no layer is still made and created.
    EXPECT_TRUE(ScratchCreated(index[7]));
}

TEST_F(ElementFactoryTest, AnElementOfAMissingSceneIsCreatedWithoutCanvasOrLayer) {
    const int32_t lost = AddElement("E_LOST", "SCRATCHWINDOW", "NOWHERE");
    const int32_t blank = AddElement("E_BLANK", "SCRATCHWINDOW", "");
    // Written in lower case on purpose: it must still find scene OTHER and its first layer.
    const int32_t other = AddElement("E_OTHER", "SCRATCHWINDOW", "other", "first");
    Build();
    for (int32_t i : {lost, blank}) {
        EXPECT_TRUE(ScratchCreated(i));
        EXPECT_EQ(Scratch(i)->Canvas(), nullptr);
        EXPECT_FALSE(InAnyLayer(i));
        // Scene 2 is looked at too, so an element with no scene cannot have slipped into another
        // one.
        EXPECT_FALSE(InAnyLayer(i, 2));
    }
    EXPECT_EQ(Scratch(other)->Canvas(), engine->SceneWindows[2].get());
    EXPECT_EQ(engine->FirstLists[2], std::vector<int32_t>{other});
}

TEST_F(ElementFactoryTest, NoRecordsLeaveOnlySlotZero) {
    Build();
    // Slot 0 is there even without records, which is why element indexes start at 1.
    EXPECT_EQ(engine->Elements.size(), 1u);
    EXPECT_TRUE(engine->LastLists[1].empty());
    EXPECT_TRUE(engine->ComboBoxes.empty());
}

namespace {
// Made by the test hook: records what the factory calls and, as a combo box,
// names the scroller of its list.
struct HookElement : ZkElement {
    // Not owned, and shared by every hook element, so the entries stand in the order the calls
    // came.
    std::vector<std::string>* log;
    std::string scrollerName;
    explicit HookElement(std::vector<std::string>* l) : log(l) {}
    void CreateElement(ZkElementContext& c) override {
        // The copy has to come first: the lookup below and every later log entry use BName.
        CopyTransferToElement(*this, *c.record);
        scrollerName = c.record->ClickMaskPath;
        // What an element finds by name while it is being created.
        log->push_back(BName + " create, sees self " + std::to_string(c.appmasterobject->GetElement(BName) == this) +
                       ", sees E1 " + std::to_string(c.appmasterobject->GetElement("E1") != nullptr));
    }
    void SetSpecialFadeColl(NameIndex<int32_t>*) override { log->push_back(BName + " fade"); }
    void SetLeinwand(ZkSceneWindow*) override { log->push_back(BName + " canvas"); }
    std::string GetListScrollerName() override { return scrollerName; }
    // A null scroller would be logged as "none", which sets it apart from no call at all.
    void SetListScroller(ZkElement* s) override { log->push_back(BName + " scroller " + (s ? s->BName : "none")); }
};
}  // namespace

TEST_F(ElementFactoryTest, TheHookMakesEveryElementAndCombosAreBoundAfterTheLoop) {
    std::vector<std::string> log;
    engine = MakeEngine([&](const ZkTransferbutton&) { return std::make_unique<HookElement>(&log); });
    AddScene("MAIN");
    AddElement("C0", "COMBOBOX", "MAIN");
    // Record 1 is C0, which asks for a scroller that does not exist yet when C0 is created.
    GetRecord(1).ClickMaskPath = "E1";  // the scroller, made after the combo box
    // No row takes this keyword, yet with the hook the element is created, given a canvas and put
    // in the first layer, unlike the factory's bare button.
    AddElement("E1", "whatever", "MAIN", "first");
    AddElement("C2", "COMBOBOX", "MAIN");
    GetRecord(3).ClickMaskPath = "NOPE";
    AddElement("B3", "BUTTON", "MAIN");
    Build();
    // Each element is made and created before the next one, so C0 cannot see E1, while each
    // element already finds itself by name. Hence the scroller is bound only after the loop, as
    // the last entry shows. C2 names "NOPE", which resolves to nothing, and gets no scroller call.
    // Only the button has a fade entry, between its creation and its canvas.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "C0 create, sees self 1, sees E1 0", "C0 canvas", "E1 create, sees self 1, sees E1 1",
                       "E1 canvas", "C2 create, sees self 1, sees E1 1", "C2 canvas",
                       "B3 create, sees self 1, sees E1 1", "B3 fade", "B3 canvas", "C0 scroller E1"}));
    // C2 is element 3 and stays in the list although its scroller was not found.
    EXPECT_EQ(engine->ComboBoxes, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(engine->FirstLists[1], std::vector<int32_t>{2});
    EXPECT_EQ(engine->LastLists[1], (std::vector<int32_t>{1, 3, 4}));
}
