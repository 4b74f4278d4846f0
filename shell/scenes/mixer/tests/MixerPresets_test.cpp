/*
 * Checks how mixer settings become text and come back, from single preset strings up to whole
 * saved mixes. GetMixerTrack and GetMixerFX write the mixer's state into the engine's store, and
 * SetMixerTrack and SetMixerFX read it back, so a round trip calls the Get pair on one rig and the
 * Set pair on another. Equaliser presets sit in a shell table beside that store and have to be
 * copied separately. The fixed user session in UseTheMixer feeds both the golden dump and the
 * reload test, so changing one of its steps can affect both.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "shell/scenes/mixer/tests/MixerRig.h"
#include "testing/GoldenFile.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

// With four fields the text is three four-digit numbers and a single digit, with two fields just
// two four-digit numbers; the unused values stay 0. The parser judges the form only, so a type of
// 7 passes here and has to be dealt with by the caller.
TEST(MixerPresets, EffectStringParser) {
    struct Case {
        const char* text;
        int32_t fields;
        bool ok;
        std::array<int32_t, 4> values;
    };
    const Case cases[] = {
        {"0120 0005 1000 3", 4, true, {120, 5, 1000, 3}},
        {"0120 0005 1000 7", 4, true, {120, 5, 1000, 7}},  // a type no button has
        {"0120 0005 1000", 4, false, {}},                  // short
        {"01a0 0005 1000 3", 4, false, {}},                // letters
        {"0120-0005 1000 3", 4, false, {}},                // no blank between fields
        {"", 4, false, {}},
        {"0250 0750", 2, true, {250, 750, 0, 0}},
        {"0250 075", 2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<int32_t, 4> v{};
        EXPECT_EQ(ParseEffectString(c.text, c.fields, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.values);
        }
    }
}

TEST(MixerPresets, EqStringAndNumberParser) {
    struct Case {
        std::string text;
        bool ok;
        double third;
    };
    // Seven values, each closed by the separator, so that three more in front make the required
    // ten.
    const std::string tail = "500$%$500$%$500$%$500$%$500$%$500$%$500$%$";
    // Out-of-range numbers are pulled to 0 or 1000, but text in another notation fails the whole
    // string: 2000 becomes 1000, while 1e3 is refused although it would be in range. An empty
    // field also fails.
    const Case cases[] = {
        {"0$%$225$%$437.5$%$" + tail, true, 437.5},
        {"0$%$225$%$437,5$%$" + tail, true, 437.5},  // written where ',' is the separator
        {"0$%$225$%$2000$%$" + tail, true, 1000},    // clamped
        {"0$%$225$%$-5$%$" + tail, true, 0},
        {"0$%$225$%$437.5$%$500$%$500$%$500$%$500$%$500$%$500$%$", false, 0},  // nine values
        {"0$%$225$%$1e3$%$" + tail, false, 0},
        {"0$%$225$%$inf$%$" + tail, false, 0},
        {"0$%$225$%$$%$" + tail, false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<double, 10> v{};
        EXPECT_EQ(ParseEqString(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v[2], c.third);
        }
    }
    EXPECT_EQ(FormatMixerNumber(437.5), "437.5");
    EXPECT_EQ(FormatMixerNumber(500), "500");
}

TEST(MixerPresets, ListsFilledFromTextsAndFirstEntriesShown) {
    LoudEngine probe;
    MixerRig r;
    EXPECT_EQ(r.engine.lists["MX_COMBOBOX_EQ"].size(), 8u);
    EXPECT_EQ(r.engine.lists["MX_COMBOBOX_CHORUS"].size(), 10u);
    EXPECT_EQ(r.engine.lists["MX_COMBOBOX_ECHO"].size(), 15u);
    EXPECT_EQ(r.engine.lists["MX_COMBOBOX_REVERB"].size(), 15u);
    // The caption is a looked-up text, a blank and a number, so a missing text leaves the blank at
    // the front.
    EXPECT_EQ(r.engine.lists["MX_COMBOBOX_ECHO"].back(), " 5");  // "T_USER" is missing here
}

TEST(MixerPresets, ClearEqStoresAndAppliesTheDefault) {
    MixerRig r;
    r.mixer->ClearEQ(0);
    EXPECT_EQ(r.shell.mxPresets[0], "0$%$225$%$375$%$450$%$500$%$500$%$500$%$500$%$500$%$500$%$");
    EXPECT_EQ(r.bridge.calls.front(), "EQ 0 0");
    EXPECT_EQ(r.bridge.calls.back(), "EQ 9 0.5");
    // EqValue counts faders from 1, while the bridge log counts bands from 0: fader 1 here is the
    // band in "EQ 0 0".
    EXPECT_EQ(r.mixer->EqValue(1), 0);
    EXPECT_EQ(r.mixer->EqValue(5), 500);
    r.Clear();
    // The list has eight entries, 0 to 7, so 8 is the first index past its end.
    r.mixer->ClearEQ(8);  // no such entry
    EXPECT_TRUE(r.bridge.calls.empty());
}

TEST(MixerPresets, LinkedMoveWritesTheHalfValueWithADot) {
    MixerRig r;
    r.Push("MX_LINKEDFADERS");
    // The move is 250 - 500 = -250. Faders 4 and 6 follow by three quarters, 500 - 187.5 = 312.5,
    // and faders 3 and 7 by a quarter, 500 - 62.5 = 437.5.
    r.Drag("MX_EQ_05", 250);  // fader 3 follows by a quarter: 437.5
    EXPECT_EQ(r.mixer->WriteEQString(3), "500$%$500$%$437.5$%$312.5$%$250$%$312.5$%$437.5$%$500$%$500$%$500$%$");
    // WriteEQString both returns the text and stores it in the table under the same index.
    EXPECT_EQ(r.shell.mxPresets[3], r.mixer->WriteEQString(3));
}

TEST(MixerPresets, ChangingTheEchoListKeepsTheLeftEntryAndLoadsTheNewOne) {
    MixerRig r;
    // Echo entry n is kept in slot n + 1, so slot 3 belongs to entry 2 and the entry being left,
    // 11, goes to slot 12.
    r.shell.effectPresets[3] = "0120 0005 1000 3";
    r.mixer->eListIndex = 11;
    // The entry being left is written from the sliders' positions in the engine, so they are set
    // there directly.
    r.engine.scrollers["MX_ECHO_TIME"] = 40;
    r.engine.scrollers["MX_ECHO_FEEDBACK"] = 50;
    r.engine.scrollers["MX_ECHO_VOLUME"] = 60;
    r.Push("MX_ECHO_ZWEI");
    r.Clear();
    r.engine.ComboBox2_SetSelectedIndex(r.Index("MX_COMBOBOX_ECHO"), 2);
    // The old entry must be written before the new one loads, or its text would hold the new
    // settings. The final 1 is the zero-based type of the second button.
    EXPECT_EQ(r.shell.effectPresets[12], "0040 0050 0060 1");
    EXPECT_EQ(r.mixer->eListIndex, 2);
    EXPECT_EQ(r.bridge.calls, (Lines{"EchoTime 0.12", "EchoFeedback 0.005", "EchoVolume 1", "EchoType 3"}));
}

TEST(MixerPresets, ReadStringOfEmptyOrMalformedEntriesGivesDefaults) {
    for (const char* entry : {"", "0120 0005", "abcd efgh ijkl m"}) {
        SCOPED_TRACE(entry);
        MixerRig r;
        // Reverb entries follow the fifteen echo slots, entry n in slot 16 + n.
        r.shell.effectPresets[16 + 4] = entry;
        // Type 2 is chosen first, so that the type 0 expected below can only come from the
        // fallback and not from an untouched start value.
        r.Push("MX_REVERB_DREI");
        r.Clear();
        r.mixer->ReadString(r.Index("MX_COMBOBOX_REVERB"), 4);
        EXPECT_EQ(r.bridge.calls, (Lines{"ReverbPredelay 0.5", "ReverbTime 0.5", "ReverbVolume 0.5", "ReverbType 0"}));
        EXPECT_EQ(r.mixer->ReverbType(), 0);
    }
    // A type no button has selects none and reaches no engine call.
    MixerRig r;
    r.shell.effectPresets[1] = "0120 0005 1000 7";
    r.mixer->ReadString(r.Index("MX_COMBOBOX_ECHO"), 0);
    EXPECT_EQ(r.mixer->EchoType(), 7);
    EXPECT_TRUE(r.bridge.Only({"EchoType"}).empty());
    // Indices past the list and other boxes do nothing.
    r.Clear();
    // Echo index 15 would map to slot 16, which is the first reverb entry. That is why the slot is
    // checked after the write attempt below.
    r.mixer->ReadString(r.Index("MX_COMBOBOX_ECHO"), 15);
    r.mixer->ReadString(r.Index("MX_COMBOBOX_EQ"), 0);
    EXPECT_TRUE(r.bridge.calls.empty());
    EXPECT_EQ(r.mixer->WriteString(r.Index("MX_COMBOBOX_ECHO"), 15), "");
    EXPECT_EQ(r.shell.effectPresets[16], "");
}

TEST(MixerPresets, EqListChangeSwitchesTheEqualiserOn) {
    MixerRig r;
    r.engine.ComboBox2_SetSelectedIndex(r.Index("MX_COMBOBOX_EQ"), 1);
    EXPECT_EQ(r.mixer->eqListIndex, 1);
    EXPECT_TRUE(r.mixer->equalOn);
    // The ten band calls come first and the switch-on last, which puts the tenth band at position
    // 9 of the log.
    EXPECT_EQ(r.bridge.calls.back(), "EQUse 1");
    EXPECT_EQ(r.bridge.calls[9], "EQ 9 0");  // lo pass default applied
    // Outside the mixer, or with no entry chosen, the event is not the mixer's.
    r.Clear();
    r.engine.ComboBox2_SetSelectedIndex(r.Index("MX_COMBOBOX_EQ"), -1);
    r.scenes->Organizer().actualScene = "MAIN";
    r.engine.ComboBox2_SetSelectedIndex(r.Index("MX_COMBOBOX_EQ"), 2);
    EXPECT_TRUE(r.bridge.calls.empty());
    // Neither the empty selection nor the change made in another scene may move the index, so it
    // still names the entry chosen at the start.
    EXPECT_EQ(r.mixer->eqListIndex, 1);
}

// A mixer the user has worked on.
void UseTheMixer(MixerRig& r) {
    r.Push("MX_MUTE04");
    r.Push("MX_SOLO02");
    r.Drag("MX_VOL_01", 250);
    r.Drag("MX_PAN_01", 0);
    r.mixer->ScrollPan();
    r.Drag("MX_ECHO_03", 700);
    r.Drag("MX_CHOR_03", 100);
    r.Drag("MX_REV_05", 999);
    // Linking has to be on before the equaliser drags, since it is what gives the neighbours their
    // half values, the ones that show which decimal separator is written.
    r.Push("MX_LINKEDFADERS");
    r.Drag("MX_EQ_05", 750);
    r.engine.ComboBox2_SetSelectedIndex(r.Index("MX_COMBOBOX_EQ"), 3);
    r.Drag("MX_EQ_05", 650);  // neighbours at 537.5 and 612.5
    // The entry is selected before the echo drags because selecting loads that entry's settings
    // and would overwrite them.
    r.engine.ComboBox2_SetSelectedIndex(r.Index("MX_COMBOBOX_ECHO"), 11);
    r.Drag("MX_ECHO_TIME", 130);
    r.Drag("MX_ECHO_FEEDBACK", 300);
    r.Push("MX_ECHO_VIER");
    r.Push("MX_REVERB_ZWEI");
    r.Drag("MX_REVERB_TIME", 800);
    r.Drag("MX_CHORUS_SPEED", 50);
    r.Drag("MX_COMPRESSOR_DRIVE", 650);
    r.Drag("MX_STEREOWIDE_INTENSITY", 900);
    r.Push("MX_ECHO_ON");
    r.Push("MX_STEREOWIDE_ON");
    // The chorus speed of 50 dragged above must survive this selection: the reload test expects it
    // as ChorusSpeed 0.05.
    r.engine.ComboBox2_SetSelectedIndex(r.Index("MX_COMBOBOX_CHORUS"), 0);
}

std::string Dump(const LoudEngine& e) {
    std::string out;
    // Lines follow the store's own iteration order, so the golden comparison relies on that order
    // being stable.
    for (const auto& [key, value] : e.store) out += key + "=" + value + "\n";
    return out;
}

// The mix sets the mixer writes for a fixed state, against a golden dump
// (KV_UPDATE_GOLDEN=1 writes it anew), in this locale and in one whose
// decimal separator is ','.
TEST(MixerPresets, SavedStateMatchesTheGoldenDumpInEveryLocale) {
    const std::string golden = std::string(KV_TEST_DATA) + "/MixerState.dump";
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        if (!std::setlocale(LC_ALL, locale)) {
            ADD_FAILURE() << "locale missing (Debian package locales-all)";
            continue;
        }
        MixerRig r;
        UseTheMixer(r);
        r.mixer->GetMixerTrack();
        r.mixer->GetMixerFX();
        // Only the first locale may write the golden; the second must match it.
        if (std::string(locale) == "C")
            EXPECT_TRUE(kv::test::MatchesGoldenFile(golden, Dump(r.engine)));
        else
            EXPECT_TRUE(kv::test::SameAsGoldenFile(golden, Dump(r.engine)));
    }
    // The locale belongs to the whole process and would otherwise stay in force for the tests that
    // run afterwards.
    std::setlocale(LC_ALL, "C");
}

TEST(MixerPresets, ReloadedStateReplaysTheUsersMasterCalls) {
    MixerRig user;
    UseTheMixer(user);
    user.mixer->GetMixerTrack();
    user.mixer->GetMixerFX();

    MixerRig loaded;
    // Both copies must be in place before the Set calls, because the selected equaliser entry is
    // read from this table and the rest from the store.
    loaded.shell.mxPresets = user.shell.mxPresets;
    loaded.engine.store = user.engine.store;
    loaded.mixer->SetMixerTrack();
    loaded.mixer->SetMixerFX();
    for (int32_t t = 1; t <= kv_Mixer::kTracks; ++t) {
        const MixerTrack& a = user.mixer->Track(t);
        const MixerTrack& b = loaded.mixer->Track(t);
        EXPECT_EQ(std::tie(a.mute, a.muteOld, a.solo, a.vol, a.pan, a.echo, a.chor, a.rev),
                  std::tie(b.mute, b.muteOld, b.solo, b.vol, b.pan, b.echo, b.chor, b.rev))
            << "track " << t;
    }
    // The equaliser comes back as its selected entry was last stored (a save
    // keeps the preset, not the faders' positions).
    MixerRig entry;
    entry.shell.mxPresets = user.shell.mxPresets;
    entry.mixer->ReadEQString(user.mixer->eqListIndex);
    for (int32_t f = 1; f <= 10; ++f) EXPECT_EQ(loaded.mixer->EqValue(f), entry.mixer->EqValue(f)) << f;
    // The engine hears the master section as the user left it.
    MixerBridge& b = loaded.bridge;
    // Only presence is checked, not order or number, since loading may send further calls around
    // these.
    for (const char* expected : {"EchoTime 0.13", "EchoFeedback 0.3", "EchoType 3", "ReverbType 1", "ReverbTime 0.8",
                                 "ChorusSpeed 0.05", "CompDrive 0.65", "Wide 0.9", "EchoUse 1", "WideUse 1", "EQUse 1"})
        EXPECT_NE(std::find(b.calls.begin(), b.calls.end(), expected), b.calls.end()) << expected;
    EXPECT_EQ(loaded.mixer->eqListIndex, 3);
    EXPECT_EQ(loaded.mixer->eListIndex, 11);
    EXPECT_TRUE(loaded.mixer->LinkedFaders());
    EXPECT_EQ(loaded.shell.mixerLeds, user.shell.mixerLeds);
    // The strips show track 1 on.
    EXPECT_EQ(loaded.mixer->mixerOffset, 0);
}

// A save stores the selected EQ entry as it was last stored, not the faders,
// and leaves the preset table alone; an entry never stored saves its default.
TEST(MixerPresets, SavingKeepsTheSelectedEqPreset) {
    const char* hiPass = "0$%$225$%$375$%$450$%$500$%$500$%$500$%$500$%$500$%$500$%$";
    const struct {
        const char* stored;  // the hi pass entry before
        const char* saved;
    } cases[] = {{"", hiPass},
                 {"1$%$2$%$3$%$4$%$5$%$6$%$7$%$8$%$9$%$10$%$", "1$%$2$%$3$%$4$%$5$%$6$%$7$%$8$%$9$%$10$%$"}};
    // The drags move faders while entry 0 is selected, so a save that read the faders would show
    // 900 and 100 in the string. The second case uses ten different values, which can be confused
    // neither with the default nor with the dragged positions.
    for (const auto& c : cases) {
        MixerRig r;
        r.shell.mxPresets[0] = c.stored;
        r.Drag("MX_EQ_01", 900);
        r.Drag("MX_EQ_05", 100);
        r.mixer->GetMixerFX();
        EXPECT_EQ(r.engine.GetPersistantValue("mxEQFader", 5), c.saved) << c.stored;
        EXPECT_EQ(r.shell.mxPresets[0], c.stored) << "the save overwrote the preset";
    }
}

// A fresh start's master section shows what the selected entries hold (the
// lists select their first entries), and the engine hears it.
TEST(MixerPresets, AFreshStartShowsTheSelectedEntries) {
    MixerRig r;
    // These texts supply the first entry of each list. They are set after the rig is built and
    // before the start settings load. The echo text splits into time 120, feedback 5, volume 900
    // and type 3.
    r.engine.texts["T_E_SET1"] = "0120 0005 0900 3";
    r.engine.texts["T_R_SET1"] = "0100 0700 0300 1";
    r.engine.texts["T_C_SET1"] = "0050 0400";
    r.Clear();
    r.uni->LoadStartSettings();
    const double hiPass[] = {0, 225, 375, 450, 500, 500, 500, 500, 500, 500};
    for (int32_t f = 1; f <= 10; ++f) EXPECT_EQ(r.mixer->EqValue(f), hiPass[f - 1]) << "band " << f;
    EXPECT_EQ(r.engine.scrollers["MX_EQ_02"], 225);
    const std::pair<const char*, int32_t> shown[] = {
        {"MX_ECHO_TIME", 120},   {"MX_ECHO_FEEDBACK", 5},   {"MX_ECHO_VOLUME", 900}, {"MX_REVERB_PREDELAY", 100},
        {"MX_REVERB_TIME", 700}, {"MX_REVERB_VOLUME", 300}, {"MX_CHORUS_SPEED", 50}, {"MX_CHORUS_VOLUME", 400}};
    for (const auto& [name, value] : shown) EXPECT_EQ(r.engine.scrollers[name], value) << name;
    // The whole start may send the echo type once only; a second call, even with the same value,
    // would fail here.
    EXPECT_EQ(r.bridge.Only({"EchoType"}), Lines{"EchoType 3"});
}

TEST(MixerPresets, UntrustedMixValuesAreCheckedBeforeUse) {
    MixerRig r;
    auto& s = r.engine.store;
    // Track values are kept in set 6, those of the master section in set 5.
    s[LoudEngine::Key(6, "mxVol01")] = "nan";
    // Unreadable text falls back to the middle, while a readable number is clamped: 1e9 gives 500
    // because exponents are refused, but 5000 gives 1000.
    s[LoudEngine::Key(6, "mxPan01")] = "1e9";
    s[LoudEngine::Key(6, "mxVol02")] = "5000";
    s[LoudEngine::Key(6, "mxPan02")] = "250,5";
    s[LoudEngine::Key(6, "mxMute02")] = "whatever";
    // A preset index must be a whole number within its list. 12 exceeds the eight equaliser
    // entries and 2.5 is not whole, so both leave 0, whereas 9 is the last of the ten chorus
    // entries and is accepted.
    s[LoudEngine::Key(5, "mxEQPre")] = "12";
    s[LoudEngine::Key(5, "mxEchoPre")] = "abc";
    s[LoudEngine::Key(5, "mxRevPre")] = "2.5";
    s[LoudEngine::Key(5, "mxChorPre")] = "9";
    s[LoudEngine::Key(5, "mxEQFader")] = "1$%$2$%$";  // malformed: ignored
    s[LoudEngine::Key(5, "mxEchoTime")] = "-20";
    r.mixer->SetMixerTrack();
    r.mixer->SetMixerFX();
    EXPECT_EQ(r.mixer->Track(1).vol, 500);
    EXPECT_EQ(r.mixer->Track(1).pan, 500);
    EXPECT_EQ(r.mixer->Track(2).vol, 1000);
    EXPECT_EQ(r.mixer->Track(2).pan, 250.5);
    EXPECT_EQ(r.mixer->Track(2).mute, "passive");
    EXPECT_EQ(r.mixer->eqListIndex, 0);
    EXPECT_EQ(r.mixer->eListIndex, 0);
    EXPECT_EQ(r.mixer->rListIndex, 0);
    EXPECT_EQ(r.mixer->cListIndex, 9);
    EXPECT_EQ(r.shell.mxPresets[0], "");
    EXPECT_EQ(r.bridge.Only({"EchoTime"}), Lines{"EchoTime 0"});
    // No keys at all: the table stays and the strips show track 1 on.
    MixerRig empty;
    empty.Push("MX_MUTE03");
    // Scrolls the strips before loading, so that the offset of 0 checked below has to come from
    // SetMixerTrack.
    empty.mixer->ScrollTracks(5, true, false);
    empty.mixer->SetMixerTrack();
    EXPECT_EQ(empty.mixer->Track(3).mute, "active");
    EXPECT_EQ(empty.mixer->mixerOffset, 0);
}

}  // namespace
}  // namespace kv::shell::test
