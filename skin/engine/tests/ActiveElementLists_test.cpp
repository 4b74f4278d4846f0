/*
 * Checks which elements take part in mouse handling and how each scene lists them. The first test
 * puts keyword and active flag straight to IsMouseActiveElement. The others fill the skin tables,
 * run Build to make the elements and then BuildActiveElementLists, which turns the names in a
 * scene's layers into element indices. That order matters, because the lists are drawn from the
 * finished elements.
 */
#include "skin/engine/ActiveElementLists.h"

#include <gtest/gtest.h>

#include "skin/engine/tests/SkinTablesFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

TEST(ActiveElementLists, MouseActiveKinds) {
    struct Case {
        const char* keyword;
        bool active;
        bool listed;
    };
    // A button counts only while it is active, but a scroller or turner counts even when inactive.
    // Case does not matter. Extra words are accepted in "push button on" and "hScroller popup",
    // yet "TURNER 2" fails where "TURNER" passes.
    const Case cases[] = {
        {"BUTTON", true, true},      {"BUTTON", false, false},         {"push button on", true, true},
        {"scroller", false, true},   {"hScroller popup", false, true}, {"TURNER", false, true},
        {"turntable", false, true},  {"Strip", false, true},           {"WindowMover", false, true},
        {"COMBOBOX", false, true},   {"SAMPLEPOOL", false, true},      {"ANIMATION", false, true},
        {"EQUALIZER", false, true},  {"WAVEGRAPH", false, true},       {"drummatrix", false, true},
        {"Drummatrix", false, true}, {"DRUMMATRIX", true, true},       {"IMAGE", true, false},
        {"COMMON", true, false},     {"LISTBOX", true, false},         {"TURNER 2", false, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        ZkElement e;
        e.BSubTyp = c.keyword;
        e.ActiveElement = c.active;
        EXPECT_EQ(IsMouseActiveElement(e), c.listed) << c.keyword << " " << c.active;
    }
}

namespace {
// A hook element that takes its record; buttons are active unless named "OFF...".
struct Active : ZkElement {
    void CreateElement(ZkElementContext& c) override {
        CopyTransferToElement(*this, *c.record);
        // The name arrives with the copied record, so the copy has to come first. Searching
        // backwards from position 0 matches only a prefix: "OFFB" becomes inactive.
        ActiveElement = BName.rfind("OFF", 0) != 0;
    }
};
}  // namespace

struct ActiveListsTest : SkinTablesFixture {
    void SetUp() override {
        SkinTablesFixture::SetUp();
        engine = MakeEngine([](const ZkTransferbutton&) { return std::make_unique<Active>(); });
        AddScene("MAIN");
        AddScene("CHILD");
        AddScene("EMPTY");
    }
    void BuildAll() {
        Build();
        engine->BuildActiveElementLists();
    }
};

TEST_F(ActiveListsTest, LastLayerFirstEachElementOnceAndPerScene) {
    const int32_t a = AddElement("A", "BUTTON");
    const int32_t b = AddElement("B", "hscroller");
    const int32_t c = AddElement("C", "BUTTON");
    const int32_t img = AddElement("IMG", "IMAGE");
    const int32_t off = AddElement("OFFB", "BUTTON");
    const int32_t shared = AddElement("SHARED", "drumMatrix");
    // Scene 1 is read LAST, SECOND, FIRST: A and SHARED, then B, then C. IMG has no mouse keyword,
    // OFFB is an inactive button, and GHOST and the empty name belong to no element.
    ZkTransferScene& main = SceneRecord(1);
    for (const char* n : {"C", "IMG", "a", "GHOST", ""}) main.AddFirstElement(n);
    for (const char* n : {"B", "OFFB"}) main.AddSecondElement(n);
    for (const char* n : {"A", "SHARED", "a"}) main.AddLastElement(n);
    SceneRecord(2).AddFirstElement("shared");
    SceneRecord(2).AddLastElement("B");
    BuildAll();
    // Three scenes give four lists, because scenes count from 1 and slot 0 stays empty.
    ASSERT_EQ(engine->ActiveElementLists.size(), 4u);
    EXPECT_TRUE(engine->ActiveElementLists[0].empty());
    // A is named in LAST and FIRST: listed once, at its LAST place.
    EXPECT_EQ(engine->ActiveElementLists[1], (std::vector<int32_t>{a, shared, b, c}));
    EXPECT_EQ(engine->ActiveElementLists[2], (std::vector<int32_t>{b, shared}));
    EXPECT_TRUE(engine->ActiveElementLists[3].empty());
    (void)img;
    (void)off;
}

TEST_F(ActiveListsTest, NamesWithoutElementsAreSkipped) {
    AddElement("A", "BUTTON");
    const int32_t b = AddElement("B", "BUTTON");
    SceneRecord(1).AddLastElement("A");
    SceneRecord(1).AddLastElement("B");
    Build();
    // The record and its name in the scene remain, so the builder meets a known name whose element
    // pointer is null.
    engine->Elements[1].reset();  // A's object is missing
    engine->BuildActiveElementLists();
    EXPECT_EQ(engine->ActiveElementLists[1], std::vector<int32_t>{b});
}

TEST_F(ActiveListsTest, UnloadReleasesTheLists) {
    AddElement("A", "BUTTON");
    SceneRecord(1).AddLastElement("A");
    BuildAll();
    ASSERT_EQ(engine->ActiveElementLists[1].size(), 1u);
    engine->UnloadAll();
    EXPECT_TRUE(engine->ActiveElementLists.empty());
}
