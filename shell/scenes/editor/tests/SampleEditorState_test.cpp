// The effect state between runs: the 45 values written at exit and their
// replay at set-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/scenes/editor/tests/EditorRig.h"

namespace kv::shell::test {
namespace {

// Checks that the effect state survives from one run to the next: GetFXPresetsGlobal writes it
// under fixed keys, and SecondInit reads it back and replays it to the controls and the audio
// side. The tests fill the rig's persisted values or control states, run one of these steps, and
// compare the recorded calls, often by their order. IndexOf serves that comparison by giving the
// position of the first matching line, or the size of the list when there is none. A missing line
// therefore sorts after every present one and fails an "earlier than" check.
size_t IndexOf(const Lines& lines, const std::string& line) {
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// The whole list is compared, so a renamed, missing or reordered key fails. Controls the rig was
// given no value for come out as "passive" or 0, as fxDriveOn and fxSweepCut show.
TEST(SampleEditorState, TheExitWritesFortyFiveKeysInTheirOrder) {
    EditorRig rig;
    rig.editor->eqListIndex = 3;
    rig.editor->pListIndex = 1;
    rig.editor->cListIndex = 2;
    rig.editor->eListIndex = 12;
    rig.editor->rListIndex = 14;
    rig.engine.states = {{"FX_EQ_ON", "active"},        {"FX_POWERSWEEP_ON", "passive"},
                         {"FX_LINKEDFADERS", "active"}, {"FX_HARMONIZER_PLUS7", "active"},
                         {"FX_METRO", "passive"},       {"FX_A", "active"}};
    rig.engine.scrollers = {{"FX_ECHO_TIME", 250}, {"FX_VOCODER_TONE", 999}, {"FX_SAMPLE_VOLUME", 800}};
    // This text comes out unchanged as fxEQFader, because the exit writes the stored list of the
    // current entry, here 3, and doesn't build it anew from the faders.
    rig.shell.fxPresets[3] = "1$%$2$%$";
    rig.editor->echoType = 2;
    rig.editor->reverbType = 4;
    rig.editor->vocoderSampleName = "Sphere Carrier C";
    rig.editor->ttBaseTempo = 120;
    rig.editor->ttTuneSteps = -3;
    rig.editor->ttNewTempo = 150;
    rig.editor->GetFXPresetsGlobal();
    const Lines expected = {"fxEQPre=3",          "fxSweepPre=1",
                            "fxChorPre=2",        "fxEchoPre=12",
                            "fxRevPre=14",        "fxEQOn=active",
                            "fxSweepOn=passive",  "fxDriveOn=passive",
                            "fxChorOn=passive",   "fxEchoOn=passive",
                            "fxRevOn=passive",    "fxVovOn=passive",
                            "fxHarmOn=passive",   "fxTTOn=passive",
                            "fxEQFader=1$%$2$%$", "fxEQLink=active",
                            "fxSweepCut=0",       "fxSweepRes=0",
                            "fxSweepDir=0",       "fxSweepTime=0",
                            "fxDriveDrive=0",     "fxChorSpeed=0",
                            "fxChorDrive=0",      "fxEchoTime=250",
                            "fxEchoFeed=0",       "fxEchoVol=0",
                            "fxEchoType=2",       "fxRevDelay=0",
                            "fxRevTime=0",        "fxRevVol=0",
                            "fxRevType=4",        "fxVovCon=0",
                            "fxVocTone=999",      "fxVocSam=Sphere Carrier C",
                            "fxHarm+12=passive",  "fxHarm+7=active",
                            "fxHarm+5=passive",   "fxHarm-5=passive",
                            "fxHarm-12=passive",  "fxTTOrg=120",
                            "fxTTTune=-3",        "fxTTTemp=150",
                            "fxTTMetro=passive",  "fxTTA=active",
                            "fxVol=800"};
    EXPECT_EQ(rig.engine.written, expected);
}

// A run whose set-up never ran has nothing of the user's: the state and
// the user presets stored before stay.
TEST(SampleEditorState, NothingIsWrittenWithoutACompletedSetUp) {
    // With false the rig leaves SecondInit to the test, and this one never calls it. Both exit
    // methods must then write nothing.
    EditorRig rig(false);
    rig.editor->GetFXPresetsGlobal();
    rig.editor->GetUserStringsGlobal();
    EXPECT_TRUE(rig.engine.written.empty());
}

// A switch turned on before its parameters would let the effect sound with the wrong values for a
// moment, so the replay sends echo time and type first and EchoUse after them.
TEST(SampleEditorState, TheReplaySetsParametersBeforeTheirSwitches) {
    EditorRig rig(false);
    rig.engine.persisted = {{"fxEQPre", "2"},       {"fxEchoOn", "active"},  {"fxEchoTime", "750"},
                            {"fxEchoType", "3"},    {"fxRevType", "7"},      {"fxEQLink", "active"},
                            {"fxHarm+5", "active"}, {"fxTTTemp", "200"},     {"fxTTOn", "passive"},
                            {"fxVol", "640"},       {"fxEQFader", "100$%$"}, {"fxTTMetro", "active"}};
    rig.editor->SecondInit();
    const Lines bridge = rig.Bridge();
    const size_t time = IndexOf(bridge, "EchoSetTime 0.75");
    const size_t type = IndexOf(bridge, "EchoSetType 3");
    const size_t on = IndexOf(bridge, "EchoUse 1");
    // This has to hold before the comparisons mean anything: if EchoUse were missing, its index
    // would be the list's size and any line found would pass as earlier.
    ASSERT_LT(on, bridge.size());
    EXPECT_LT(time, on);
    EXPECT_LT(type, on);
    // Typed tempo, the harmony voice and the metronome before the switches too.
    EXPECT_LT(IndexOf(bridge, "AddHarmonizerVoice 5"), on);
    EXPECT_LT(IndexOf(bridge, "TimeTuneSetNewRate 200"), on);
    EXPECT_LT(IndexOf(bridge, "EditMetronomUse 1"), on);
    // The volume is the very last call, after all the switches, with the stored 640 sent as 0.64.
    EXPECT_EQ(bridge.back(), "EditSetVoulme 0.64");
    EXPECT_EQ(rig.editor->eqListIndex, 2);
    EXPECT_EQ(rig.editor->reverbType, 7);
    EXPECT_TRUE(rig.editor->FadersLinked());
    // The stored list was read into the faders. It has one entry, so only fader 1 is checked.
    EXPECT_DOUBLE_EQ(rig.editor->Fader(1).value, 100);
    // The typed value switched time and tune on; the stored switch has the last word.
    EXPECT_EQ(rig.engine.states["FX_TIME_ON"], "passive");
    // IndexOf finds the first match, so this also shows that time and tune was not switched off
    // any earlier, only just before the volume.
    EXPECT_EQ(IndexOf(bridge, "TimeTuneUse 0"), bridge.size() - 2);
}

// A first start has no stored values: each page's controls take the values
// of the entry its box names, loudly, so what the box says is what sounds.
TEST(SampleEditorState, AFirstStartMovesTheControlsToTheEntriesTheBoxesName) {
    // No key starting with "fx" is persisted here, which is what makes this a first start.
    EditorRig rig(false);
    rig.engine.texts["T_E_SET1"] = "0250 0040 1000 2";
    rig.engine.texts["T_C_SET1"] = "0100 0200";
    rig.editor->SecondInit();
    const Lines echo = rig.engine.Only({"ScrollerCmd FX_ECHO_", "State FX_ECHO_"});
    // The text's four fields become three scroller moves and then the type button, in that order.
    // The last field, 2, presses the third button, since types count from 0.
    EXPECT_EQ(echo, (Lines{"ScrollerCmd FX_ECHO_TIME 250", "ScrollerCmd FX_ECHO_FEEDBACK 40",
                           "ScrollerCmd FX_ECHO_VOLUME 1000", "State FX_ECHO_DREI active"}));
    EXPECT_EQ(rig.editor->echoType, 2);
    EXPECT_EQ(rig.engine.Only({"ScrollerCmd FX_CHORUS_"}),
              (Lines{"ScrollerCmd FX_CHORUS_SPEED 100", "ScrollerCmd FX_CHORUS_DRIVE 200"}));
    // The EQ faders show the first preset's curve; the effects stay off.
    EXPECT_EQ(rig.shell.fxPresets[0], kv_SampleEditor::DefaultEQString(0));
    // Fader 1 of the first default curve is 0, and it reaches the audio side as its fader 0.
    EXPECT_TRUE(Has(rig.bridge.calls, "EQSetFader 0 0"));
    EXPECT_TRUE(rig.engine.Only({"State FX_EQ_ON", "State FX_ECHO_ON", "State FX_REVERB_ON"}).empty());
    // The link starts off, and its button is set silently, the only silent state change of the
    // whole set-up.
    EXPECT_EQ(rig.engine.Only({"Silent"}), Lines{"Silent FX_INDIVIDUALFADERS active"});
    EXPECT_FALSE(rig.editor->FadersLinked());
    const Lines combos = rig.engine.Only({"ComboSilent"});
    // Set-up selects entry 0 of this box twice, both times silently; the exact count would reveal
    // an extra or a lost selection.
    EXPECT_EQ(std::count(combos.begin(), combos.end(), "ComboSilent FX_EQ_COMBOBOX 0"), 2);
}

// With stored values the boxes' entries are not applied: the stored values
// come back as they were.
TEST(SampleEditorState, StoredValuesWinOverTheEntryTheBoxNames) {
    EditorRig rig(false);
    rig.engine.texts["T_E_SET1"] = "0250 0040 1000 2";
    rig.engine.persisted["fxEchoPre"] = "0";
    rig.engine.persisted["fxEchoTime"] = "700";
    rig.editor->SecondInit();
    // None of the entry's 250, 40 and 1000 shows up. Feedback and volume have no stored value, and
    // they stay where they are instead of being filled in from the entry.
    EXPECT_EQ(rig.engine.Only({"ScrollerCmd FX_ECHO_"}), Lines{"ScrollerCmd FX_ECHO_TIME 700"});
}

// The box has entries 0 to 7. Text that is no number gives 0, and numbers beyond the range go to
// the nearest end: 99 becomes 7 and -3 becomes 0.
TEST(SampleEditorState, StoredIndexesOutsideTheirBoxesComeBackInside) {
    const struct {
        const char* stored;
        int32_t index;
    } rows[] = {{"x", 0}, {"", 0}, {"5", 5}, {"99", 7}, {"-3", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        EditorRig rig(false);
        rig.engine.persisted["fxEQPre"] = row.stored;
        rig.engine.persisted["fxEQFader"] = "1$%$";
        rig.editor->SecondInit();
        EXPECT_EQ(rig.editor->eqListIndex, row.index);
        // The stored fader list must land in the corrected entry. The index therefore has to be
        // brought into range before it selects a preset; a raw 99 would reach past the array.
        EXPECT_EQ(rig.shell.fxPresets[static_cast<size_t>(row.index)], "1$%$");
    }
}

}  // namespace
}  // namespace kv::shell::test
