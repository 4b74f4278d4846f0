// The effect presets: fixed-width strings, built-ins and user slots, and
// the preset switch of the four effect combo boxes.
#include <gtest/gtest.h>

#include "shell/scenes/editor/tests/EditorRig.h"

namespace kv::shell::test {
namespace {

TEST(SampleEditorPresets, PresetStringsHaveTheirFixedWidths) {
    EditorRig rig;
    rig.engine.scrollers = {
        {"FX_ECHO_TIME", 250},        {"FX_ECHO_FEEDBACK", 40},        {"FX_ECHO_VOLUME", 1000},
        {"FX_REVERB_PREDELAY", 7},    {"FX_REVERB_TIME", 70},          {"FX_REVERB_VOLUME", 700},
        {"FX_POWERSWEEP_CUTOFF", 1},  {"FX_POWERSWEEP_RESONANCE", 20}, {"FX_POWERSWEEP_SWEEPDIR", 300},
        {"FX_POWERSWEEP_TIME", 4000}, {"FX_CHORUS_SPEED", 100},        {"FX_CHORUS_DRIVE", 200}};
    rig.editor->echoType = 2;
    rig.editor->reverbType = 4;
    EXPECT_EQ(rig.editor->WriteString(rig.editor->ECHO_COMBOBOX_I, 0), "0250 0040 1000 2");
    EXPECT_EQ(rig.editor->WriteString(rig.editor->REVERB_COMBOBOX_I, 14), "0007 0070 0700 4");
    EXPECT_EQ(rig.editor->WriteString(rig.editor->POWERSWEEP_COMBOBOX_I, 9), "0001 0020 0300 4000");
    EXPECT_EQ(rig.editor->WriteString(rig.editor->CHORUS_COMBOBOX_I, 3), "0100 0200");
    // Entry L of each box is slot L + 1, + 16, + 31 and + 41.
    EXPECT_EQ(rig.shell.effectPresets[1], "0250 0040 1000 2");
    EXPECT_EQ(rig.shell.effectPresets[30], "0007 0070 0700 4");
    EXPECT_EQ(rig.shell.effectPresets[40], "0001 0020 0300 4000");
    EXPECT_EQ(rig.shell.effectPresets[44], "0100 0200");
    // An entry beyond the box stores nothing.
    EXPECT_EQ(rig.editor->WriteString(rig.editor->CHORUS_COMBOBOX_I, 10), "0100 0200");
    EXPECT_EQ(rig.shell.effectPresets[50], "");
}

TEST(SampleEditorPresets, ReadingAPresetMovesTheControlsLoudly) {
    const struct {
        const char* what;
        std::string text;
        Lines expected;
        int32_t type;
    } rows[] = {
        {"whole",
         "0250 0040 1000 2",
         {"ScrollerCmd FX_ECHO_TIME 250", "ScrollerCmd FX_ECHO_FEEDBACK 40", "ScrollerCmd FX_ECHO_VOLUME 1000",
          "State FX_ECHO_DREI active"},
         2},
        {"empty",
         "",
         {"ScrollerCmd FX_ECHO_TIME 500", "ScrollerCmd FX_ECHO_FEEDBACK 500", "ScrollerCmd FX_ECHO_VOLUME 500",
          "State FX_ECHO_EINS active"},
         0},
        // A type that is no digit keeps the type and presses its button again.
        {"no digit",
         "0100 xx00 0300 z",
         {"ScrollerCmd FX_ECHO_TIME 100", "ScrollerCmd FX_ECHO_VOLUME 300", "State FX_ECHO_VIER active"},
         3},
        {"type 7",
         "0100 0200 0300 7",
         {"ScrollerCmd FX_ECHO_TIME 100", "ScrollerCmd FX_ECHO_FEEDBACK 200", "ScrollerCmd FX_ECHO_VOLUME 300"},
         7},
        // A built-in the skin lacks holds its text key: no scroller moves.
        {"missing text", "T_E_SET3", {"State FX_ECHO_VIER active"}, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EditorRig rig;
        rig.editor->echoType = 3;
        rig.shell.effectPresets[5] = row.text;
        rig.Clear();
        rig.editor->ReadString(rig.editor->ECHO_COMBOBOX_I, 4);
        EXPECT_EQ(rig.Engine({"ScrollerCmd", "State"}), row.expected);
        EXPECT_EQ(rig.editor->echoType, row.type);
    }
}

TEST(SampleEditorPresets, BuiltInsComeFromTheSkinAndUserSlotsFromTheSettings) {
    EditorRig rig(false);
    rig.engine.texts["T_E_SET1"] = "0250 0040 1000 2";
    rig.engine.texts["T_C_SET5"] = "0100 0200";
    rig.engine.texts["T_USER"] = "User";
    rig.engine.persisted["FXEchoUser03"] = "0001 0002 0003 1";
    rig.engine.persisted["FXChorusUser05"] = "0009 0009";
    rig.editor->SecondInit();
    EXPECT_EQ(rig.shell.effectPresets[1], "0250 0040 1000 2");
    EXPECT_EQ(rig.shell.effectPresets[45], "0100 0200");
    EXPECT_EQ(rig.shell.effectPresets[13], "0001 0002 0003 1");
    EXPECT_EQ(rig.shell.effectPresets[50], "0009 0009");
    EXPECT_EQ(rig.engine.comboItems["FX_ECHO_COMBOBOX"].size(), 15u);
    EXPECT_EQ(rig.engine.comboItems["FX_ECHO_COMBOBOX"][10], "User 1");
    EXPECT_EQ(rig.engine.comboItems["FX_EQ_COMBOBOX"].size(), 8u);
    // At exit the user slots go back under their keys.
    rig.shell.effectPresets[36] = "0001 0002 0003 0004";
    rig.editor->GetUserStringsGlobal();
    EXPECT_EQ(rig.engine.persisted["FXPowersweepUser01"], "0001 0002 0003 0004");
}

// A pick stores what the controls show into the entry left, even a
// built-in one (until the next run), then applies the picked entry.
TEST(SampleEditorPresets, APickKeepsTheEntryLeftAndAppliesTheNewOne) {
    EditorRig rig;
    rig.engine.scrollers["FX_CHORUS_SPEED"] = 123;
    rig.engine.scrollers["FX_CHORUS_DRIVE"] = 456;
    rig.shell.effectPresets[46] = "0700 0800";
    rig.editor->ComboBoxEvent(rig.editor->CHORUS_COMBOBOX_I, 5);
    EXPECT_EQ(rig.shell.effectPresets[41], "0123 0456");
    EXPECT_EQ(rig.editor->cListIndex, 5);
    EXPECT_EQ(rig.Bridge(), (Lines{"ChorusSetSpeed 0.7", "ChorusSetDrive 0.8"}));
    // Not while another scene is in front, nor for a list closed without a pick.
    rig.organizer->actualScene = "MIXER";
    rig.editor->ComboBoxEvent(rig.editor->CHORUS_COMBOBOX_I, 0);
    rig.organizer->actualScene = "FXBOX";
    rig.editor->ComboBoxEvent(rig.editor->CHORUS_COMBOBOX_I, -1);
    EXPECT_EQ(rig.editor->cListIndex, 5);
    EXPECT_TRUE(rig.Bridge().empty());
}

}  // namespace
}  // namespace kv::shell::test
