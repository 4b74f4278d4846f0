/*
 * Checks the place-holder element by building it through the engine from records and then asking
 * both the element and the engine's lists. It takes its name, command, canvas and layer from its
 * record but stays out of the mouse-active list. Specials are looked up by name until UnloadAll,
 * drops are passed to the host while dragging is switched on, and a press goes on to whatever lies
 * below.
 */
#include "skin/elements/ZkCommon.h"

#include <gtest/gtest.h>

#include "common/CaseFolding.h"
#include "skin/elements/tests/GroupFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
struct CommonTest : GroupFixture {
    // The cast to a reference throws when the element at this index is of another kind, so a wrong
    // keyword fails the test at once.
    ZkCommon& Common(int32_t i) { return dynamic_cast<ZkCommon&>(*engine->Elements[size_t(i)]); }
};
}  // namespace

TEST_F(CommonTest, TheKeywordTableMakesAPlaceHolderWithRecordCanvasAndLayer) {
    engine = MakeEngine();
    AddScene("MAIN");
    const int32_t c = AddElement("CM", "Common", "MAIN", "first", {{"Colour", "red"}});
    // Shortcut and command go into the record before Build, since the element is made from the
    // record there.
    GetRecord(c).AddShortCut("help", "F1");
    GetRecord(c).FunctionName = "CM_CMD";
    Build();
    engine->BuildActiveElementLists();
    ZkCommon& e = Common(c);
    EXPECT_EQ(e.BName, "CM");
    EXPECT_EQ(e.BFunctionName, "CM_CMD");
    EXPECT_EQ(e.BRight, 30);
    EXPECT_EQ(e.ElementIndex(), c);
    EXPECT_EQ(e.Canvas(), engine->SceneWindows[1].get());
    EXPECT_EQ(e.ShortcutCount(), 1);
    EXPECT_FALSE(e.ActiveElement);
    EXPECT_EQ(engine->FirstLists[1], std::vector<int32_t>{c});
    // The keyword alone keeps it out: "Common" contains neither "BUTTON" nor "scroller" and equals
    // none of the kinds that are active regardless of ActiveElement.
    EXPECT_TRUE(engine->ActiveElementLists[1].empty());
    EXPECT_EQ(engine->GetElemetSpecial(c, "colour"), "red");
}

TEST_F(CommonTest, SpecialsAnswerTheFirstMatchIgnoringCase) {
    const int32_t c = AddElement("CM", "COMMON", "MAIN", "", {{"Mode", "first"}, {"", "unnamed"}, {"MODE", "second"}});
    const int32_t bare = AddElement("CM2", "COMMON");
    Build();
    // "Mode" and "MODE" are the same name here, so the earlier entry hides the later one for
    // either spelling.
    EXPECT_EQ(Common(c).GetSpecialValue("mode"), "first");
    EXPECT_EQ(Common(c).GetSpecialValue("MODE"), "first");
    EXPECT_EQ(Common(c).GetSpecialValue(""), "unnamed");
    EXPECT_EQ(Common(c).GetSpecialValue("none"), "");
    EXPECT_EQ(Common(bare).GetSpecialValue(""), "");
    Common(c).UnloadAll();
    EXPECT_EQ(Common(c).GetSpecialValue("mode"), "");
    EXPECT_EQ(Common(c).GetSpecialValue(""), "");
}

TEST_F(CommonTest, DropsReachTheHostOnlyAfterTheyAreSwitchedOn) {
    const int32_t c = AddElement("CM", "COMMON");
    Build();
    ZkDropData data;
    data.files = {"/tmp/a.wav"};
    // Eight values go in, two more than a drop carries; the host is to get six, without 99 and 98.
    std::vector<ZkValue> values = {&data, 1, 1, 0, 10.0, 12.0, 99, 98};
    Common(c).UniversalObjectBefehl("OLEDragDrop", values);
    EXPECT_TRUE(host.calls.empty());
    engine->ActivateDragDrop(c, true);
    EXPECT_TRUE(Common(c).DragDropActive());
    Common(c).UniversalObjectBefehl("SomethingElse", values);
    EXPECT_TRUE(host.calls.empty());
    // The command name matches in lower case too, and the host receives it in the spelling of the
    // caller.
    const ZkValue answer = Common(c).UniversalObjectBefehl("oledragdrop", values);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(answer));
    // The data object, effect, button, shift, x and y.
    EXPECT_EQ(host.calls, std::vector<std::string>{"Universal oledragdrop 6"});
    engine->ActivateDragDrop(c, false);
    Common(c).UniversalObjectBefehl("OLEDragDrop", values);
    EXPECT_EQ(host.calls.size(), 1u);
}

namespace {
// A button under the place holder that tells when the press reaches it.
struct HitButton : FakeButton {
    using FakeButton::FakeButton;
    // Strictly inside on each side, so a point on the edge is a miss. The hit goes into the log
    // the test shares with its buttons.
    bool MausDownCheck(int32_t& x, int32_t& y, int32_t&, int32_t&, bool) override {
        const bool hit = BLeft < x && x < BRight && BTop < y && y < BBottom;
        if (hit) Add("pressed");
        return hit;
    }
};
}  // namespace

TEST_F(CommonTest, APressOverThePlaceHolderGoesOnToTheButtonBelow) {
    // Replaces button kinds by the logging HitButton and makes the rest from the keyword table, so
    // the place holder under test is the real one.
    engine = MakeEngine([this](const ZkTransferbutton& r) -> std::unique_ptr<ZkElement> {
        if (kv::cp1252::ContainsNoCase(r.Buttonsubtyp, "BUTTON")) return std::make_unique<HitButton>(&log);
        return MakeElement(*FindElementKind(r.Buttonsubtyp));
    });
    AddScene("MAIN");
    AddElement("UNDER", "BUTTON", "MAIN", "first");
    // The last layer lies over the first, so CM covers UNDER at the pressed point.
    AddElement("CM", "COMMON", "MAIN", "last");
    Build();
    engine->MausDown(1, 0, 15, 15, "MAIN", 1);
    EXPECT_EQ(log, std::vector<std::string>{"UNDER pressed"});
}
