/*
 * Checks the sample pool element, which hands out pictures by name, opens numbered context menus
 * and reports clicks to the host. Pictures come out as handles into the source master's table and
 * only between LoadGraphics() and UnloadAll(); 0 means there is none. Make() therefore adds the
 * element, fills in its record, builds the engine and then loads, in that order. Several checks
 * ask the pool directly and then again through the engine's calls, which address it by element
 * index.
 */
#include "skin/widgets/ZkSamplePool.h"

#include <gtest/gtest.h>

#include "skin/elements/ZkContextMenu.h"
#include "skin/widgets/tests/WidgetsFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
struct PoolTest : WidgetsFixture {
    int32_t p = 0;
    ZkSamplePool& Pool() { return Widget<ZkSamplePool>(p); }
    // A pool with the given specials, its pictures loaded.
    void Make(const std::vector<std::pair<std::string, std::string>>& specials, const std::string& passive = {},
              const std::string& state = {}) {
        p = AddElement("SP_SAMPLE_WINDOW", "SAMPLEPOOL", "MAIN", "", specials);
        GetRecord(p).Passive = passive;
        GetRecord(p).State = state;
        GetRecord(p).FunctionName = "SP_CLICK";
        GetRecord(p).FunctionValue = "v";
        Build();
        // Build() alone loads no pictures, and until this call GetMemDC() answers 0 for each name.
        Pool().LoadGraphics(engine->SourceMaster());
    }
    // The colour of pixel (0, 0) of the picture behind a handle.
    uint32_t ColourBehind(int32_t handle) {
        // An invalid view gives 0xDEAD, a colour none of the test pictures has, so a bad handle
        // cannot pass for a match.
        const auto view = engine->SourceMaster()->GetPicture(handle);
        return view.Valid() ? view.GetPixel(0, 0) & 0xFFFFFF : 0xDEAD;
    }
    // Adds a context menu element with a single entry that uses the list form, the kind whose open
    // list the tests can look at.
    int32_t MenuRecord(const std::string& name) {
        return AddElement(name, "CONTEXTMENU", "MAIN", "", {{"context01", "K_" + name}, {"useContextList", "TRUE"}});
    }
};
}  // namespace

TEST(SamplePoolKeys, NumbersHaveAtLeastTwoDigits) {
    // The number is padded to two digits but not cut, so 100 keeps all three.
    EXPECT_EQ(SamplePoolPictureKey("icon", 1), "icon01");
    EXPECT_EQ(SamplePoolPictureKey("bg", 10), "bg10");
    EXPECT_EQ(SamplePoolPictureKey("icon", 100), "icon100");
}

TEST_F(PoolTest, PicturesAreFoundByNameAsHandlesOfTheSurfaceTable) {
    AddPicture("PASS", 0x101010);
    AddPicture("I1", 0x0000FF);
    AddPicture("I2", 0x00FF00);
    AddPicture("I4", 0xFF0000);
    AddPicture("B1", 0x808080);
    Make({{"icon01", "I1"}, {"ICON02", "I2"}, {"icon04", "I4"}, {"bg01", "B1"}, {"bg02", "NO_SUCH_PICTURE"}}, "PASS");
    // Numbering stops at the first gap; a name without a record still takes its place.
    EXPECT_EQ(Pool().IconCount(), 2);
    EXPECT_EQ(Pool().BackgroundCount(), 2);
    struct Case {
        const char* name;
        uint32_t colour;  // 0: no picture, handle 0
    };
    const Case cases[] = {
        {"passive", 0x101010}, {"Passive", 0x101010},
        {"PASSIVE", 0x101010}, {"icon01", 0x0000FF},
        {"ICON01", 0x0000FF},  {"Icon02", 0x00FF00},
        {"icon04", 0},         {"icon1", 0},
        {"icon03", 0},         {"bg01", 0x808080},
        {"BG01", 0x808080},    {"bg02", 0},  // the record is missing
        {"iconbg01", 0},                     // holds "icon": looked for among the icons only
        {"active", 0},         {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t handle = Pool().GetMemDC(c.name);
        // The height is 0 for each name, with or without a picture.
        EXPECT_EQ(Pool().GetMemDCHeight(c.name), 0);
        if (c.colour == 0) {
            EXPECT_EQ(handle, 0);
            continue;
        }
        // A small number from the source master's table, whose picture it names.
        ASSERT_GE(handle, 1);
        ASSERT_LE(handle, engine->SourceMaster()->SourceCount());
        // The handle is followed back to the picture's colour, which shows that it names the right
        // picture and not just a valid one.
        EXPECT_EQ(ColourBehind(handle), c.colour);
    }
    // The engine's universal commands hand out the same answers.
    std::vector<ZkValue> v{p, std::string("Icon02")};
    EXPECT_EQ(std::get<int32_t>(engine->UniversalBefehl("UB_GetMemDC", v)), Pool().GetMemDC("icon02"));
    std::vector<ZkValue> h{p, std::string("Icon02")};
    EXPECT_EQ(std::get<int32_t>(engine->UniversalBefehl("UB_GetMemDCheight", h)), 0);
}

TEST_F(PoolTest, NothingIsHandedOutBeforeLoadingOrAfterUnloading) {
    AddPicture("PASS", 0x101010);
    AddPicture("I1", 0x0000FF);
    p = AddElement("SP", "SAMPLEPOOL", "MAIN", "", {{"icon01", "I1"}});
    GetRecord(p).Passive = "PASS";
    Build();
    EXPECT_EQ(Pool().GetMemDC("passive"), 0);
    EXPECT_EQ(Pool().GetMemDC("icon01"), 0);
    Pool().LoadGraphics(engine->SourceMaster());
    EXPECT_NE(Pool().GetMemDC("icon01"), 0);
    // Unloading also drops the numbering, so the icon count falls back to 0 and the names find
    // nothing.
    Pool().UnloadAll();
    EXPECT_EQ(Pool().IconCount(), 0);
    EXPECT_EQ(Pool().GetMemDC("passive"), 0);
    EXPECT_EQ(Pool().GetMemDC("icon01"), 0);
}

TEST_F(PoolTest, ContextMenusOpenByNumberAtTheCursor) {
    MenuRecord("M_ONE");
    MenuRecord("M_TWO");
    MenuRecord("M_THREE");
    MenuRecord("M_FIRST");
    Make({{"CONTEXTMENU", "M_FIRST"},
          {"contextmenu1", "M_ONE"},  // the same slot: the later one wins
          {"CONTEXTMENU2", "M_TWO"},
          {"ContextMenu3", "M_THREE"}});
    ASSERT_NE(Pool().Menu(1), nullptr);
    EXPECT_EQ(Pool().Menu(1)->BName, "M_ONE");
    EXPECT_EQ(Pool().Menu(2)->BName, "M_TWO");
    EXPECT_EQ(Pool().Menu(3)->BName, "M_THREE");
    // The menus open at the pointer, so it is placed first; each list must then have its top left
    // corner at (300, 200).
    backend->MouseMove({300, 200});
    struct Case {
        int32_t number, slot;
    };
    // Numbers without a slot of their own, here 0, 7 and -2, fall back to the first menu.
    for (const Case& c : {Case{0, 1}, {1, 1}, {7, 1}, {-2, 1}, {2, 2}, {3, 3}}) {
        SCOPED_TRACE(c.number);
        // A list opened by an earlier case may still be there, so the open lists are noted before
        // the call and only a different one afterwards counts as new.
        ZkContextListForm* before[3];
        for (int32_t s = 1; s <= 3; ++s) before[s - 1] = Pool().Menu(s)->OpenList();
        EXPECT_EQ(engine->SamplePool_CallContextmenu(p, c.number), 0);  // the list answers later
        // Only the chosen menu opened a new list.
        for (int32_t s = 1; s <= 3; ++s) {
            ZkContextListForm* now = Pool().Menu(s)->OpenList();
            EXPECT_EQ(now != nullptr && now != before[s - 1], s == c.slot) << s;
        }
        ContextMenuWindow* shown = Pool().Menu(c.slot)->OpenList()->Window();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(layer->ScreenRect(shown->Id()).left, 300);
        EXPECT_EQ(layer->ScreenRect(shown->Id()).top, 200);
    }
    // Through the universal command too; an index that is no pool answers 0.
    std::vector<ZkValue> v{p, 2};
    engine->UniversalBefehl("UB_CallContextmenu", v);
    EXPECT_NE(Pool().Menu(2)->OpenList(), nullptr);
    // Element 1 is something other than a pool and 999 lies past the end of the table; both are
    // turned away with 0.
    EXPECT_EQ(engine->SamplePool_CallContextmenu(1, 2), 0);
    EXPECT_EQ(engine->SamplePool_CallContextmenu(999, 2), 0);
}

TEST_F(PoolTest, AMissingMenuShowsNothingAndAnswersZero) {
    MenuRecord("M_TWO");
    Make({{"CONTEXTMENU2", "M_TWO"}, {"CONTEXTMENU3", "M_NOT_IN_THE_SKIN"}});
    EXPECT_EQ(Pool().Menu(1), nullptr);
    // The third slot names a menu the skin does not have, so it stays null just like the first
    // slot, which was not named at all.
    EXPECT_EQ(Pool().Menu(3), nullptr);
    EXPECT_EQ(Pool().OpenContextmenu(1), 0);
    EXPECT_EQ(Pool().OpenContextmenu(3), 0);
    // Asking for an absent menu does not open another one in its place.
    EXPECT_EQ(Pool().Menu(2)->OpenList(), nullptr);
}

TEST_F(PoolTest, EitherButtonSendsTheCommandAndTheStateStays) {
    Make({}, {}, "active");
    EXPECT_EQ(Pool().BStatus, kActive);
    int32_t x = 15, y = 15, shift = 0;
    for (int32_t button : {1, 2}) {
        EXPECT_TRUE(Pool().MausDownCheck(x, y, button, shift));
        // Left and right button send the same command, made of the record's function name and
        // value, the element's name and its index.
        EXPECT_EQ(host.calls, std::vector<std::string>{"Befehl SP_CLICK v SP_SAMPLE_WINDOW " + std::to_string(p)});
        host.calls.clear();
    }
    // The element begins at x = 10, and its edge does not belong to it, so a press there is
    // refused and sends nothing.
    int32_t edge = 10;
    int32_t button = 1;
    EXPECT_FALSE(Pool().MausDownCheck(edge, y, button, shift));
    Pool().PushMe(false);
    EXPECT_TRUE(Commands().empty());
    // The state is the record's and nothing changes it.
    int32_t passive = kPassive;
    // Asks for the passive state, then tries fading and a reset; the state taken from the record
    // must still be active after all of them.
    Pool().SetElementState(passive);
    Pool().StartFade();
    EXPECT_FALSE(Pool().DoFadeControl(0, 0));
    Pool().ResetElement();
    EXPECT_EQ(Pool().BStatus, kActive);
}
