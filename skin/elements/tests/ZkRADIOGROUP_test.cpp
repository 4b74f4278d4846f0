/*
 * Checks the radio group, which keeps one of its member buttons current and may have a master
 * button besides. Specials name the master and the members, Build binds them to buttons, and
 * members report to the group when they are pushed or set. A push sends the master's command if
 * the master is not yet Active and repaints the old and the new member; a silent change moves the
 * selection without commands. The fake buttons log each call, and Take and Commands hand that log
 * over and empty it, so a check covers what happened since the last one.
 */
#include <gtest/gtest.h>

#include "skin/elements/tests/GroupFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
struct RadioGroupTest : GroupFixture {
    int32_t Radio(std::vector<std::pair<std::string, std::string>> specials) {
        return AddElement("RG", "RADIOGROUP", "MAIN", "", specials);
    }
    // Names run "member01", "member02" and so on, pointing at the buttons M1, M2. The fixed "0"
    // suits single digits only, so n should stay below 10.
    std::vector<std::pair<std::string, std::string>> Members(int n, bool master = true) {
        std::vector<std::pair<std::string, std::string>> s;
        if (master) s.emplace_back("MASTER", "MASTER");
        for (int i = 1; i <= n; ++i) s.emplace_back("member0" + std::to_string(i), "M" + std::to_string(i));
        return s;
    }
};
}  // namespace

// A member that is Active already needs no change, hence the empty log after Build.
TEST_F(RadioGroupTest, AMemberActiveInItsRecordBecomesCurrentWithoutPainting) {
    Button("MASTER");
    Button("M1");
    Button("M2", "active");
    Button("M3");
    const int32_t g = Radio(Members(3));
    Build();
    ZkRADIOGROUP& rg = Group<ZkRADIOGROUP>(g);
    EXPECT_EQ(rg.MemberCount(), 3);
    EXPECT_EQ(rg.CurrentMember(), 2);
    EXPECT_TRUE(rg.HasMaster());
    EXPECT_EQ(rg.Master(), engine->GetElement("MASTER"));
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Commands().empty());
    // Fake counts elements, not members: MASTER is 1, M1 is 2, M3 is 4. So the fake at 4 carries
    // member number 3.
    EXPECT_EQ(Fake(2).radio, &rg);
    EXPECT_EQ(Fake(4).radioIndex, 3);
    EXPECT_EQ(Fake(1).radio, nullptr);  // the master is no member
}

TEST_F(RadioGroupTest, WithNoActiveMemberTheFirstTurnsActiveSilently) {
    Button("M1");
    Button("M2");
    const int32_t g = Radio(Members(2, false));
    Build();
    EXPECT_EQ(Group<ZkRADIOGROUP>(g).CurrentMember(), 1);
    EXPECT_EQ(Fake(1).BStatus, kActive);
    // Turning the first member Active goes through its state setter and sends no command.
    EXPECT_EQ(Take(), std::vector<std::string>{"M1 SetElementState 2 forced"});
    EXPECT_TRUE(Commands().empty());
}

TEST_F(RadioGroupTest, AClickSendsTheMastersCommandFirstAndSilencesTheOldMember) {
    const int32_t master = Button("MASTER");
    Button("M1");
    const int32_t m2 = Button("M2", "active");
    const int32_t m3 = Button("M3");
    const int32_t g = Radio(Members(3));
    Build();
    engine->PushButton(m3);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"MASTER", "M3"}));
    // The master turns Active loudly, which sends its command, before the old member goes Passive
    // and the new one is painted. A host thus hears the master before the member.
    EXPECT_EQ(Take(), (std::vector<std::string>{"MASTER SetElementStateLoud 2", "M2 PaintSilent 0", "M3 Paint 2"}));
    EXPECT_EQ(Group<ZkRADIOGROUP>(g).CurrentMember(), 3);
    EXPECT_EQ(Fake(master).BStatus, kActive);
    EXPECT_EQ(Fake(m2).BStatus, kPassive);
    EXPECT_EQ(Fake(m3).BStatus, kActive);
    // With the master Active already, only the member's command.
    engine->PushButton(m2);
    EXPECT_EQ(Commands(), std::vector<std::string>{"M2"});
}

TEST_F(RadioGroupTest, SilentStateChangesMoveTheSelectionAndLeaveTheMaster) {
    const int32_t master = Button("MASTER");
    const int32_t m1 = Button("M1");
    const int32_t m2 = Button("M2", "active");
    const int32_t m3 = Button("M3");
    const int32_t g = Radio(Members(3));
    Build();
    // Drops whatever the set-up logged, so that the next check holds the calls of the silent
    // change alone.
    Take();
    engine->SetButtonStateSilent(m3, "active");
    // The same repainting of M2 and M3 as after a click, but with no call to the master.
    EXPECT_EQ(Take(), (std::vector<std::string>{"M3 SetElementState 2 forced", "M2 PaintSilent 0", "M3 Paint 2"}));
    EXPECT_EQ(Fake(master).BStatus, kPassive);
    EXPECT_TRUE(Commands().empty());
    // A member set Passive becomes current: afterwards no member is Active.
    engine->SetButtonStateSilent(m1, "passive");
    // The report counts even though it says Passive: M3, current until now, is switched off, and
    // M1 becomes current without being switched on.
    EXPECT_EQ(Group<ZkRADIOGROUP>(g).CurrentMember(), 1);
    for (int32_t m : {m1, m2, m3}) EXPECT_EQ(Fake(m).BStatus, kPassive) << m;
}

TEST_F(RadioGroupTest, AnUnrelatedSpecialAddsAnEmptySlotAndNonButtonsLeaveTheirSlotEmpty) {
    Button("MASTER");
    const int32_t m1 = Button("M1");
    // An element of this name exists but is no button, so slot 2 is kept and stays empty.
    AddElement("M2", "IMAGE");
    const int32_t m3 = Button("M3");
    auto specials = Members(3);
    specials.emplace_back("COLOR", "red");
    const int32_t g = Radio(specials);
    Build();
    ZkRADIOGROUP& rg = Group<ZkRADIOGROUP>(g);
    // Three members and COLOR make four slots; the special MASTER is not counted.
    EXPECT_EQ(rg.MemberCount(), 4);
    EXPECT_EQ(rg.Member(2), nullptr);
    EXPECT_EQ(rg.Member(4), nullptr);
    EXPECT_EQ(rg.Member(5), nullptr);
    EXPECT_EQ(rg.Member(0), nullptr);
    // Moving from slot 3 to slot 1 has to cope with the empty slots. The master is Active after
    // the first push, so the second sends M1 alone.
    engine->PushButton(m3);
    engine->PushButton(m1);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"MASTER", "M3", "M1"}));
    EXPECT_EQ(Fake(m3).BStatus, kPassive);
    EXPECT_EQ(rg.CurrentMember(), 1);
    // Reports from outside 1..MemberCount change nothing.
    rg.Memberpushed(0, true);
    // Slot 4 is the last one, so 5 lies just outside.
    rg.Memberpushed(5, true);
    EXPECT_EQ(rg.CurrentMember(), 1);
}

TEST_F(RadioGroupTest, TwoActiveMembersStayActiveAndTheHigherIsCurrent) {
    const int32_t m1 = Button("M1", "active");
    // The state word is read without regard to case, so this member starts Active like the first.
    const int32_t m2 = Button("M2", "ACTIVE");
    const int32_t m3 = Button("M3");
    const int32_t g = Radio(Members(3, false));
    Build();
    EXPECT_EQ(Group<ZkRADIOGROUP>(g).CurrentMember(), 2);
    EXPECT_EQ(Fake(m1).BStatus, kActive);
    engine->PushButton(m3);
    // A push switches off the current member, here M2, and does not look for other Active ones, so
    // M1 keeps its state.
    EXPECT_EQ(Fake(m1).BStatus, kActive);
    EXPECT_EQ(Fake(m2).BStatus, kPassive);
}

TEST_F(RadioGroupTest, AGroupBindsOnlyTheMembersMadeBeforeIt) {
    // With the keyword table: the group finds buttons of lower index only.
    engine = MakeEngine();
    AddScene("MAIN");
    AddElement("M1", "BUTTON");
    // M2 does not exist yet when this group is bound. Its slot stays empty and is not filled when
    // the button is added later.
    const int32_t early = AddElement("EARLY", "RADIOGROUP", "MAIN", "", {{"member01", "M1"}, {"member02", "M2"}});
    AddElement("M2", "BUTTON");
    const int32_t late = AddElement("LATE", "RADIOGROUP", "MAIN", "", {{"member01", "M1"}, {"member02", "M2"}});
    Build();
    EXPECT_NE(Group<ZkRADIOGROUP>(early).Member(1), nullptr);
    EXPECT_EQ(Group<ZkRADIOGROUP>(early).Member(2), nullptr);
    EXPECT_EQ(Group<ZkRADIOGROUP>(late).Member(1), engine->GetElement("M1"));
    EXPECT_EQ(Group<ZkRADIOGROUP>(late).Member(2), engine->GetElement("M2"));
    // The group is filed in its layer and has its canvas.
    EXPECT_EQ(Group<ZkRADIOGROUP>(late).Canvas(), engine->SceneWindows[1].get());
    EXPECT_EQ(engine->LastLists[1].back(), late);
}

TEST_F(RadioGroupTest, TheStepSequenceIsInertWithoutAStepLength) {
    Button("M1");
    Button("M2");
    const int32_t g = Radio(Members(2, false));
    Build();
    ZkRADIOGROUP& rg = Group<ZkRADIOGROUP>(g);
    Take();
    // Started with 0, the group takes the present clock time as its start and returns it.
    EXPECT_EQ(rg.StartMe(0), int32_t(clock.NowMs()));
    clock.Advance(1000);
    rg.PlayMe();
    // A second has passed, but with no step length set there is no step to work out.
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(rg.CurrentMember(), 1);
    // With a step length the current member moves along silently.
    rg.StepLength = 300;
    rg.PlayMe();  // 1000 ms in: step (1000 / 300) % 2 + 1 = 2
    EXPECT_EQ(Take(), (std::vector<std::string>{"M1 PaintSilent 0", "M2 PaintSilent 2"}));
    rg.StopMe();
    // Stopping paints the current member Passive and clears the start time, so no member is left
    // Active.
    EXPECT_EQ(Take(), std::vector<std::string>{"M2 PaintSilent 0"});
    EXPECT_EQ(rg.StartTime(), 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(RadioGroupTest, AGroupWithoutMembersStaysInert) {
    const int32_t g = Radio({});
    Build();
    ZkRADIOGROUP& rg = Group<ZkRADIOGROUP>(g);
    EXPECT_EQ(rg.MemberCount(), 0);
    // The current number is 1 even with no members, so it does not prove that Member(1) exists.
    EXPECT_EQ(rg.CurrentMember(), 1);
    // The step is worked out as a remainder by the member count, so with a step length set PlayMe
    // has to give up before dividing by zero.
    rg.StepLength = 10;
    rg.StartMe(0);
    rg.PlayMe();
    rg.ResetMe();
    rg.Memberpushed(1, true);
    EXPECT_TRUE(Take().empty());
}

TEST_F(RadioGroupTest, TheGroupsOwnStateAndResetByGroupName) {
    Button("M1");
    AddElement("RG", "RADIOGROUP", "MAIN", "", {{"member01", "M1"}});
    GetRecord(2).RadioGroup = "Tracks";
    Build();
    ZkRADIOGROUP& rg = Group<ZkRADIOGROUP>(2);
    int32_t x = 15, y = 15, b = 1, s = 0;
    // The point lies within the group's own rectangle, and it still takes no hit: presses are
    // meant for the members.
    EXPECT_FALSE(rg.MausDownCheck(x, y, b, s));
    EXPECT_FALSE(rg.MausMoveCheck(x, y));
    rg.PushMe();
    EXPECT_EQ(rg.BStatus, kActive);
    rg.ResetRadioGroup("other");
    EXPECT_EQ(rg.BStatus, kActive);
    // Matches the record's "Tracks" without regard to case, while "other" above left the state
    // alone.
    rg.ResetRadioGroup("TRACKS");
    EXPECT_EQ(rg.BStatus, kPassive);
    int32_t invisible = kInvisible;
    rg.SetElementState(invisible);
    rg.PushMe();
    // PushMe does not bring an invisible group back to Active.
    EXPECT_EQ(rg.BStatus, kInvisible);
    EXPECT_TRUE(Commands().empty());
    // Unloading lets go of the bound members as well as the specials.
    rg.UnloadAll();
    EXPECT_EQ(rg.Member(1), nullptr);
    EXPECT_EQ(rg.GetSpecialValue("member01"), "");
}

TEST_F(RadioGroupTest, FadeBackAfterHalfASecondOutside) {
    AddElement("RG", "RADIOGROUP", "MAIN", "", {});
    Build();
    ZkRADIOGROUP& rg = Group<ZkRADIOGROUP>(1);
    rg.StartFade();
    EXPECT_EQ(rg.BStatus, kPassiveRollover);
    EXPECT_TRUE(rg.DoFadeControl(15, 15));  // inside: the fade starts again
    clock.Advance(500);
    // The limit itself still counts as fading: 500 ms after the last inside call the answer is
    // true, at 501 ms it is false and the group turns Passive.
    EXPECT_TRUE(rg.DoFadeControl(0, 0));
    clock.Advance(1);
    EXPECT_FALSE(rg.DoFadeControl(0, 0));
    EXPECT_EQ(rg.BStatus, kPassive);
}
