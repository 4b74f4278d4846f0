/*
 * Checks the player control, a panel that ties nine transport buttons together by role and clicks
 * further buttons when one is clicked. Each test adds buttons and a panel whose specials map a
 * role to a button name, builds the engine, clicks through it and compares the commands sent and
 * the states left behind. The clicks set off by a rule finish before the clicked button sends its
 * own command, so nested commands come out first. Chains that run in a circle are ended by a
 * repeated panel state or by a depth limit.
 */
#include <gtest/gtest.h>

#include <map>

#include "skin/elements/tests/GroupFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
// The position gives the role number, counted from 1: RECORD is 1, PLAY 4, STOP 5, LOOP 8, PAUSE
// 9. Reordering the names would break the tests that ask for roles by number.
const char* const kRoles[] = {"RECORD",  "FIRSTPOSITION", "REWIND", "PLAY", "STOP",
                              "FORWARD", "LASTPOSITION",  "LOOP",   "PAUSE"};

struct PlayerControlTest : GroupFixture {
    // One button per role, named as the role, in the states given, then the panel.
    int32_t Panel(const std::map<std::string, std::string>& states = {}, const std::string& without = {}) {
        std::vector<std::pair<std::string, std::string>> specials;
        for (const char* role : kRoles) {
            // The role named in "without" gets neither a button nor a special, so the panel has no
            // binding for it.
            if (role == without) continue;
            auto it = states.find(role);
            Button(role, it == states.end() ? "passive" : it->second);
            specials.emplace_back(role, role);
        }
        // The panel is added after its buttons and so has a higher index than they have.
        return AddElement("PC", "PLAYERCONTROL", "MAIN", "", specials);
    }
    // Works for fake buttons only: a missing name or another kind of element ends the test instead
    // of giving a result.
    FakeButton& GetRole(const std::string& name) { return dynamic_cast<FakeButton&>(*engine->GetElement(name)); }
    void Click(const std::string& name) { engine->PushButton(engine->GetElementIndex(name)); }
};
}  // namespace

TEST_F(PlayerControlTest, EveryRoleIsBoundWithItsNumber) {
    const int32_t pc = Panel();
    Build();
    ZkPlayerControl& p = Group<ZkPlayerControl>(pc);
    for (int32_t k = 1; k <= 9; ++k) {
        EXPECT_EQ(p.RoleButton(k), engine->GetElement(kRoles[k - 1]));
        EXPECT_EQ(GetRole(kRoles[k - 1]).playerIndex, k);
        EXPECT_EQ(GetRole(kRoles[k - 1]).player, &p);
    }
    // Roles run from 1 to 9; the numbers on both sides answer null instead of reading past the
    // table.
    EXPECT_EQ(p.RoleButton(0), nullptr);
    EXPECT_EQ(p.RoleButton(10), nullptr);
}

TEST_F(PlayerControlTest, CommandOrdersOfTheTransportRules) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> start;
        const char* clicked;
        std::vector<std::string> commands;
        std::map<std::string, int32_t> end;
    };
    // End states are 0 for Passive and 2 for Active. In "stop stops play" the clicked STOP turns
    // Active and clicks PLAY, which turns Passive and clicks STOP again, turning it Passive. The
    // commands then unwind from the inside: STOP, PLAY, STOP.
    const Case cases[] = {
        {"record starts play", {}, "RECORD", {"PLAY", "RECORD"}, {{"RECORD", 2}, {"PLAY", 2}}},
        {"loop starts play", {}, "LOOP", {"PLAY", "LOOP"}, {{"LOOP", 2}, {"PLAY", 2}}},
        {"stopping play clicks stop", {{"PLAY", "active"}}, "PLAY", {"STOP", "PLAY"}, {{"PLAY", 0}, {"STOP", 2}}},
        {"stop stops play", {{"PLAY", "active"}}, "STOP", {"STOP", "PLAY", "STOP"}, {{"PLAY", 0}, {"STOP", 0}}},
        {"stop with a rollover loop",
         {{"LOOP", "activerollover"}},
         "STOP",
         {"PLAY", "LOOP", "STOP"},
         {{"LOOP", 0}, {"PLAY", 2}, {"STOP", 2}}},
        {"stopping record clicks stop",
         {{"RECORD", "active"}, {"PLAY", "active"}},
         "RECORD",
         {"STOP", "PLAY", "STOP", "RECORD"},
         {{"RECORD", 0}, {"PLAY", 0}, {"STOP", 0}}},
        {"first position", {}, "FIRSTPOSITION", {"FIRSTPOSITION"}, {{"FIRSTPOSITION", 2}}},
        {"rewind", {}, "REWIND", {"REWIND"}, {}},
        {"forward", {}, "FORWARD", {"FORWARD"}, {}},
        {"last position", {}, "LASTPOSITION", {"LASTPOSITION"}, {}},
        {"pause", {{"PLAY", "active"}}, "PAUSE", {"PAUSE"}, {{"PLAY", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases use the same button names, so each one starts from an empty fixture.
        Fresh();
        Panel(c.start);
        Build();
        Click(c.clicked);
        EXPECT_EQ(Commands(), c.commands);
        // Only the buttons named in the case are compared; an empty map checks the commands alone.
        for (const auto& [name, state] : c.end) EXPECT_EQ(GetRole(name).BStatus, state) << name;
    }
}

TEST_F(PlayerControlTest, WithoutAStopButtonStoppingRecordChangesOnlyRecord) {
    Panel({{"RECORD", "active"}}, "STOP");
    Build();
    // With a STOP button this click would start the chain STOP, PLAY, STOP, RECORD when PLAY is
    // Active; here the first link is missing.
    Click("RECORD");
    EXPECT_EQ(Commands(), std::vector<std::string>{"RECORD"});
    EXPECT_EQ(GetRole("RECORD").BStatus, kPassive);
}

TEST_F(PlayerControlTest, ACycleOfButtonsThatDoNotToggleEnds) {
    Panel({{"LOOP", "active"}, {"STOP", "active"}});
    Build();
    // A click now leaves the states as they were, so the conditions that set off the next click
    // stay true all the way round.
    for (const char* r : kRoles) GetRole(r).toggles = false;
    Click("LOOP");
    // LOOP clicks PLAY, PLAY clicks STOP, STOP clicks LOOP: that LOOP finds the
    // panel as the first did, and the chain ends there.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"LOOP", "STOP", "PLAY", "LOOP"}));
}

TEST_F(PlayerControlTest, ACycleThatNeverRepeatsEndsAtTheDepthLimit) {
    Panel({{"LOOP", "active"}, {"STOP", "active"}});
    Build();
    // Every click changes an unrelated button, so no two runs find the same panel.
    int32_t counter = 100;
    for (const char* r : kRoles) {
        GetRole(r).toggles = false;
        // The new value of FORWARD makes every run look different, which rules out the end by
        // repetition. The hook refers to the local counter, so it must not be called after this
        // test body.
        GetRole(r).onClick = [&] { GetRole("FORWARD").BStatus = ++counter; };
    }
    Click("LOOP");
    // One command for the click itself and one for each nested level allowed. Commands also
    // empties its list, so the check below sees the later click alone.
    EXPECT_EQ(int32_t(Commands().size()), ZkPlayerControl::kMaxRuleDepth + 1);
    // The panel still works afterwards.
    for (const char* r : kRoles) GetRole(r).onClick = nullptr;
    // PLAY can turn Active again, and starting to play sets off no further click.
    GetRole("PLAY").toggles = true;
    Click("PLAY");
    EXPECT_EQ(Commands(), std::vector<std::string>{"PLAY"});
}

TEST_F(PlayerControlTest, AButtonNamedForTwoRolesReportsWithTheHigherRole) {
    Button("B");
    // "B" and "b" find the same button. It has room for one role number, and the 8 of LOOP
    // replaces the 4 of PLAY.
    const int32_t pc = AddElement("PC", "PLAYERCONTROL", "MAIN", "", {{"PLAY", "B"}, {"LOOP", "b"}});
    Build();
    ZkPlayerControl& p = Group<ZkPlayerControl>(pc);
    EXPECT_EQ(p.RoleButton(4), p.RoleButton(8));
    EXPECT_EQ(GetRole("B").playerIndex, 8);
}

TEST_F(PlayerControlTest, TheKeywordTableGivesNoCanvasAndPlayMeIsInert) {
    engine = MakeEngine();
    AddScene("MAIN");
    const int32_t play = AddElement("PLAY", "BUTTON");
    // STOP names a button that does not exist; its role stays null and the build goes through.
    const int32_t pc = AddElement("PC", "PLAYERCONTROL", "MAIN", "", {{"PLAY", "PLAY"}, {"STOP", "NOPE"}});
    Build();
    ZkPlayerControl& p = Group<ZkPlayerControl>(pc);
    EXPECT_EQ(p.Canvas(), nullptr);
    EXPECT_EQ(p.RoleButton(4), engine->Elements[size_t(play)].get());
    EXPECT_EQ(p.RoleButton(5), nullptr);
    EXPECT_EQ(engine->LastLists[1].back(), pc);
    p.StartMe(0);
    // Even after five seconds PlayMe takes no step.
    clock.Advance(5000);
    p.PlayMe();
    EXPECT_EQ(p.StepMember(), 0);
    engine->PaintScene(1);
    // Unlike a radio group, which has its canvas right after Build, the panel gets it with the
    // first painting of its scene.
    EXPECT_EQ(p.Canvas(), engine->SceneWindows[1].get());
}
