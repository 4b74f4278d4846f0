/*
 * Checks how a button turns the words of its record into behaviour, from parsing the type keywords
 * to the state it shows, reports and stores. The tests mostly build a fresh button through the
 * fixture, act on it by direct calls and compare its state and the host's log, where the order of
 * entries counts as well. States appear as the numbers 0 to 4, in the order Passive,
 * PassiveRollover, Active, ActiveRollover, Invisible. No test here pumps the layer or advances the
 * clock, so each expected effect must happen within the call itself.
 */
#include <gtest/gtest.h>

#include "skin/elements/tests/ButtonFixture.h"
#include "skin/engine/ActiveElementLists.h"

using namespace kv;
using namespace kv::skin;
using namespace kv::skin::test;

// The word BUTTON itself ends in ON, yet BUTTON and PUSHBUTTON must not set the on flag. In the
// same way "onrollover" sets on as well as its own flag, while a separate ROLLOVER after ON and
// OFF sets neither rollover flag.
TEST(ZkButtonWords, TypeKeywordsSetTheirFlagsWithCutting) {
    // Takes pointers to the flags that should be set and leaves the others at their defaults. The
    // comparison covers the whole struct, so a flag set by mistake fails as surely as a missing
    // one.
    const auto flags = [](std::initializer_list<bool ZkStateFlags::*> on) {
        ZkStateFlags f;
        for (auto m : on) f.*m = true;
        return f;
    };
    using F = ZkStateFlags;
    const std::pair<const char*, ZkStateFlags> rows[] = {
        {"BUTTON", flags({})},
        {"PUSHBUTTON", flags({&F::push})},
        {"button_on_off", flags({&F::on, &F::off})},
        {"BUTTON onrollover", flags({&F::onrollover, &F::on})},
        {"BUTTON offrollover", flags({&F::offrollover, &F::off})},
        {"BUTTON ON OFF ROLLOVER NOFADE", flags({&F::on, &F::off, &F::nofade})},
        {"button notouch invisible", flags({&F::notouch, &F::invisible})},
        {"BUTTON hold press", flags({&F::hold, &F::press})},
        {"BUTTON animated shaped", flags({&F::animated, &F::shaped})},
        {"", flags({})},
    };
    for (const auto& [word, f] : rows) EXPECT_EQ(ParseStateFileName(word), f) << word;
    // Case does not matter, and an empty or unknown name such as "shown" falls back to 0.
    const std::pair<const char*, int32_t> states[] = {{"", 0},       {"passive", 0},        {"PassiveRollover", 1},
                                                      {"ACTIVE", 2}, {"activerollover", 3}, {"Invisible", 4},
                                                      {"shown", 0}};
    for (const auto& [name, n] : states) EXPECT_EQ(StateNameToNumber(name), n) << name;
}

namespace {
// The action is a verb, with the target state as its last character where it needs one. The log
// must match completely, so an empty one demands silence.
struct Transition {
    const char* subtyp;
    int32_t start;
    const char* action;
    int32_t end;
    std::vector<std::string> log;
};
}  // namespace

TEST_F(ButtonFixture, ButtonTransitions) {
    const std::string cmd = "command Play 1 MA_PLAY 7";
    // A rollover state counts as its base state, so a click from 3 ends in 0 just as from 2. A
    // click sends its command even when the state stays, but "loud 2" from 2 sends nothing. A
    // silent push drops only the command: the window update and the push entry still follow. An
    // animated button leaves 2 through state 1, except by "loud 0", which goes straight to 0, and
    // it ignores a silent 3 or 4.
    const Transition rows[] = {
        {"BUTTON on off", 0, "click", 2, {cmd}},
        {"BUTTON on off", 1, "click", 2, {cmd}},
        {"BUTTON on off", 2, "click", 0, {cmd}},
        {"BUTTON on off", 3, "click", 0, {cmd}},
        {"BUTTON on", 2, "click", 2, {cmd}},
        {"BUTTON off", 0, "click", 0, {cmd}},
        {"BUTTON", 0, "click", 0, {cmd}},
        {"BUTTON onrollover", 0, "click", 2, {cmd}},
        {"BUTTON offrollover", 2, "click", 0, {cmd}},
        {"BUTTON push", 0, "click", 0, {cmd, "update", "push 7"}},
        {"BUTTON push on", 0, "click", 2, {cmd, "update", "push 7"}},
        {"BUTTON push on", 0, "pushme silent", 2, {"update", "push 7"}},
        {"BUTTON hold on", 0, "click", 2, {cmd}},
        {"BUTTON press on", 0, "click", 2, {cmd}},
        {"BUTTON on off notouch", 0, "click", 0, {}},
        {"BUTTON on off", 4, "click", 4, {}},
        {"BUTTON on off", 0, "pushme silent", 2, {}},
        {"BUTTON on off", 0, "silent 2", 2, {}},
        {"BUTTON on off", 0, "loud 2", 2, {cmd}},
        {"BUTTON on off", 2, "loud 2", 2, {}},
        {"BUTTON on off", 2, "paintsilent 3", 3, {}},
        {"BUTTON invisible", 0, "hide", 4, {}},
        {"BUTTON invisible", 3, "hide", 4, {}},
        {"BUTTON invisible", 4, "show", 0, {}},
        {"BUTTON invisible", 2, "show", 2, {}},
        {"BUTTON", 0, "hide", 0, {}},
        {"BUTTON animated on off", 2, "click", 1, {cmd}},
        {"BUTTON animated on off", 2, "silent 0", 1, {}},
        {"BUTTON animated on off", 2, "silent 3", 2, {}},
        {"BUTTON animated on off", 2, "silent 4", 2, {}},
        {"BUTTON animated on off", 2, "loud 0", 0, {cmd}},
    };
    for (const Transition& t : rows) {
        // Cleared before Make, so anything a button sent while being built would fail the row too.
        // The fade table needs clearing as well, because every button here uses the key "7" and an
        // entry from an earlier row would satisfy the fade check.
        services.log.clear();
        fading.Clear();
        auto b = Make(GetRecord(t.subtyp));
        b->Phases = 5;
        // Written straight into the field, so that reaching the start state adds nothing to the
        // log.
        b->BStatus = t.start;
        const std::string a = t.action;
        if (a == "click") {
            Click(*b);
        } else if (a == "pushme silent") {
            b->PushMe(false);
        } else if (a == "hide" || a == "show") {
            b->SetElementVisible(a == "show");
        } else {
            // Reads one digit, so "silent 3" gives 3. The verbs are tested at position 0 only,
            // because "paintsilent 3" also contains "silent" and must reach the last branch.
            int32_t state = a.back() - '0';
            if (a.rfind("silent", 0) == 0)
                b->SetElementState(state, false);
            else if (a.rfind("loud", 0) == 0)
                b->SetElementStateLoud(state, false);
            else
                b->PaintSilent(state);
        }
        EXPECT_EQ(b->BStatus, t.end) << t.subtyp << " from " << t.start << " by " << a;
        EXPECT_EQ(services.log, t.log) << t.subtyp << " from " << t.start << " by " << a;
        // With five phases a click that switches off must leave the fade at phase 4, one below
        // Phases.
        if (b->StateFlags.animated && t.end == 1 && a == "click") {
            EXPECT_EQ(b->ActualPhase, 4);
        }
        if (b->StateFlags.animated && a == "silent 0") {
            EXPECT_TRUE(fading.Has("7")) << "switched off through a fade";
        }
    }
}

TEST_F(ButtonFixture, AClickShowsTheNewStatesPictureOnTheScene) {
    // Paint is called once for the first picture. After the click the test does not paint, so the
    // green pixel proves that the click redraws the button itself.
    auto b = Make(GetRecord("BUTTON on off"));
    b->Paint();
    EXPECT_EQ(SceneAt(10, 10), kRed);
    EXPECT_EQ(SceneAt(49, 29), kRed);
    EXPECT_NE(SceneAt(50, 30), kRed);
    ASSERT_TRUE(Click(*b));
    EXPECT_EQ(SceneAt(10, 10), kGreen);
    b->SetElementVisible(false);  // no "invisible" word: nothing happens
    EXPECT_EQ(SceneAt(10, 10), kGreen);
}

TEST_F(ButtonFixture, HitTestBordersAreExclusive) {
    auto b = Make(GetRecord("BUTTON on off"));
    // A point hits when 10 < x < 50 and 10 < y < 30. Column 10 and row 10 are therefore painted
    // but do not react, while 11 and 49 do. INT32_MAX must miss as well, without wrapping into the
    // button.
    const std::tuple<int32_t, int32_t, bool> points[] = {{10, 15, false}, {11, 15, true},  {49, 15, true},
                                                         {50, 15, false}, {20, 10, false}, {20, 11, true},
                                                         {20, 29, true},  {20, 30, false}, {INT32_MAX, 15, false}};
    for (const auto& [x, y, hit] : points) {
        int32_t px = x, py = y;
        EXPECT_EQ(b->MausMoveCheck(px, py), hit) << x << "," << y;
    }
    b->buttonlocked = true;
    int32_t x = 20, y = 20;
    EXPECT_FALSE(b->MausMoveCheck(x, y)) << "a locked button never hits";
}

// The engine reads and writes these through the element base: the mouse
// lists take the buttons that take the mouse, the universal commands lock
// them, the main loop ends their fades.
TEST_F(ButtonFixture, TheEngineSeesTheButtonsRunTimePropertiesThroughTheBase) {
    auto touchable = Make(GetRecord("BUTTON push rollover"));
    auto untouchable = Make(GetRecord("BUTTON notouch"), 8);
    // The reads go through a base reference on purpose. If the button declared a field of the same
    // name, the base would show its own copy, and the writes further down would not reach the
    // button's hit test.
    const ZkElement& t = *touchable;
    EXPECT_TRUE(t.ActiveElement);
    EXPECT_TRUE(IsMouseActiveElement(*touchable));
    EXPECT_FALSE(static_cast<const ZkElement&>(*untouchable).ActiveElement);
    EXPECT_FALSE(IsMouseActiveElement(*untouchable));

    ZkElement& base = *touchable;
    base.buttonlocked = true;
    int32_t x = 20, y = 20;
    EXPECT_FALSE(touchable->MausMoveCheck(x, y)) << "locked through the base";
    base.buttonlocked = false;
    base.ActiveElement = false;
    EXPECT_FALSE(touchable->MausMoveCheck(x, y)) << "taken off the mouse through the base";
    base.AnimationActive = true;
    EXPECT_TRUE(touchable->AnimationActive);
}

// The engine's main loop lets it fall back after 250 ms (its own tests).
TEST_F(ButtonFixture, APushButtonStampsItsPushAndJoinsThePushCollection) {
    auto b = Make(GetRecord("BUTTON push on"));
    ASSERT_TRUE(Click(*b));
    EXPECT_EQ(b->BStatus, kActive);
    // The manual clock stands still during the test, so the stamp must equal the present time
    // exactly.
    EXPECT_EQ(b->PushStartTime, int32_t(clock.NowMs()));
    EXPECT_NE(std::ranges::find(services.log, "push " + std::to_string(b->GetDBIndex())), services.log.end());
}

TEST_F(ButtonFixture, RadioMembersCannotBeClickedOutAndTellTheirGroup) {
    std::vector<std::string> groupLog;
    // Both groups write into one log, and the numbers tell them apart: 3 is the place in the radio
    // group, 2 the role in the player group.
    RecordingGroup group(&groupLog), player(&groupLog);
    auto b = Make(GetRecord("BUTTON on off"));
    int32_t member = 3, role = 2;
    b->SetRadioGroup(&group, member);
    Click(*b);
    EXPECT_EQ(b->BStatus, kActive);
    EXPECT_EQ(groupLog, std::vector<std::string>{"group 3 loud"});
    groupLog.clear();
    services.log.clear();
    Click(*b);  // "off" turns it Passive, the group rule makes it Active again
    EXPECT_EQ(b->BStatus, kActive);
    EXPECT_TRUE(groupLog.empty());
    EXPECT_EQ(services.log, std::vector<std::string>{"command Play 1 MA_PLAY 7"});
    // A direct state change may still turn a member Passive, although a click cannot. The group
    // hears of it, marked silent.
    int32_t passive = kPassive;
    b->SetElementState(passive, false);
    EXPECT_EQ(groupLog, std::vector<std::string>{"group 3 silent"});
    groupLog.clear();
    // One silent push reaches both groups with different flags. The player is told first and
    // silently, the radio group second and loudly.
    b->SetPlayerGroup(&player, role);
    b->PushMe(false);
    EXPECT_EQ(groupLog, (std::vector<std::string>{"group 2 silent", "group 3 loud"}));
}

TEST_F(ButtonFixture, PersistedStartStatesReplaceTheRecordsAndAreWrittenBack) {
    struct Case {
        const char* stored;
        const char* recordState;
        const char* set;
        int32_t start;
        const char* after;
    };
    const Case cases[] = {
        {"", "Active", "Preset", 0, "passive"},  // a missing value starts Passive, stored at once
        {"active", "", "Preset", 2, "active"},
        {"INVISIBLE", "", "User2", 4, "INVISIBLE"},
        {"ActiveRollover", "", "Preset", 3, "ActiveRollover"},  // rollover states are never written
        {"active", "Invisible", "", 4, ""},                     // not persisted: the record's state
        {"active", "Active", "Nowhere", 2, ""},                 // no such set
    };
    for (const Case& c : cases) {
        // Drops the values of the case before, since all cases share the element name MA_PLAY.
        persistence.UnloadAll();
        // The empty name and the unknown "Nowhere" give 0, which means not persisted. For those
        // rows only the start state is compared and the last column goes unused.
        const int32_t set = ZkPersistanceMaster2::CPersistenz(c.set);
        // An empty stored value is not written at all, so the first row tests a value that is
        // missing, not one that is blank.
        if (set != 0 && *c.stored) persistence.SetPersistantValue(set, "MA_PLAY", c.stored);
        ZkTransferbutton r = GetRecord("BUTTON on off", c.recordState);
        r.Persistent = c.set;
        auto b = Make(r);
        EXPECT_EQ(b->BStatus, c.start) << c.stored << " " << c.set;
        if (set != 0) {
            // The name comes first and the set second here, the reverse of SetPersistantValue.
            // "INVISIBLE" keeps its capitals, which shows that loading does not rewrite a value it
            // found.
            EXPECT_EQ(persistence.GetPersistantValue("MA_PLAY", set), c.after) << c.stored;
        }
    }
    ZkTransferbutton r = GetRecord("BUTTON on off");
    r.Persistent = "Preset";
    auto b = Make(r);
    // The missing value has just been stored as "passive", and moving to the rollover state must
    // leave it so. The click then goes from PassiveRollover to Active and stores "active".
    int32_t state = kPassiveRollover;
    b->SetElementState(state, false);
    EXPECT_EQ(persistence.GetPersistantValue("MA_PLAY", 1), "passive");
    Click(*b);
    EXPECT_EQ(persistence.GetPersistantValue("MA_PLAY", 1), "active");
}

TEST_F(ButtonFixture, SpecialsCaptionsAndAContextMenuThatShowsNothing) {
    ZkTransferbutton r = GetRecord("BUTTON on off");
    // Names are matched without regard to case, and a name the button has no use for, such as
    // "mystery", stays readable through GetSpecialValue. The value "no" leaves its switch off.
    r.AddSpecial("Transparency", "&HFF00FF");
    r.AddSpecial("MouseOverEvents", "true");
    r.AddSpecial("MOUSEOUTEVENTS", "no");
    r.AddSpecial("CONTEXTMENU", "CM_MAIN");
    r.AddSpecial("resizer", "TRUE");
    r.AddSpecial("mystery", "42");
    r.AddShortCut("Play", "Space");
    bitmaps.Get("A")->text = "On";
    bitmaps.Get("P")->text = "Off";
    r.AddSpecial("multiLineText", "TRUE");
    auto b = Make(r);
    EXPECT_EQ(b->TransparencyColor(), 0xFF00FFu);
    EXPECT_TRUE(b->SendMouseOver());
    EXPECT_FALSE(b->SendMouseOut());
    EXPECT_TRUE(b->Resizer);
    EXPECT_TRUE(b->HasContextMenu());
    EXPECT_EQ(b->GetSpecialValue("MYSTERY"), "42");
    EXPECT_EQ(b->GetSpecialValue("absent"), "");
    EXPECT_EQ(b->Shortcuts().size(), 1u);
    EXPECT_TRUE(b->ActiveBitmap()->Caption()->IsMultiline());
    // The button's command goes out; the menu shows nothing.
    EXPECT_TRUE(Click(*b));
    EXPECT_EQ(services.log, std::vector<std::string>{"command Play 1 MA_PLAY 7"});
    std::string text = "Go";
    // The last argument picks the state whose caption changes, so the Passive caption keeps "Off".
    // The short colour "&HFF" is filled up to six digits. With an empty state name, as in the
    // second call, the Passive caption changes too.
    b->SetText(text, "&HFF", "ACTIVE");
    EXPECT_EQ(b->ActiveBitmap()->Caption()->TText, "Go");
    EXPECT_EQ(b->ActiveBitmap()->Caption()->TColor, "&H0000FF");
    EXPECT_EQ(b->PassiveBitmap()->Caption()->TText, "Off");
    text = "All";
    b->SetText(text, "", "");
    EXPECT_EQ(b->PassiveBitmap()->Caption()->TText, "All");
    // Unloading drops the special table along with the pictures, so a value that was readable
    // before now comes back empty.
    b->UnloadAll();
    EXPECT_EQ(b->PassiveBitmap(), nullptr);
    EXPECT_EQ(b->GetSpecialValue("MYSTERY"), "");
}
