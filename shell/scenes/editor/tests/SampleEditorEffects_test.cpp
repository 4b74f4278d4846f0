// The effect pages' controls to the audio side over the recorders.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/scenes/editor/tests/EditorRig.h"

namespace kv::shell::test {
namespace {

// Every slider passes its per mille as a fraction to its export; the power
// sweep's four redraw the sweep curve.
TEST(SampleEditorEffects, SlidersSendTheirFractionToTheirExport) {
    // The expected number is the per mille divided by 1000 as %g prints it: 333 gives 0.333, 1000
    // gives 1 and 0 gives 0.
    const struct {
        const char* slider;
        int32_t permille;
        const char* call;
        bool sweep;
    } rows[] = {
        {"FX_POWERSWEEP_CUTOFF", 250, "PowerSweepSetCutOff 0.25", true},
        {"FX_POWERSWEEP_RESONANCE", 1000, "PowerSweepSetResonance 1", true},
        {"FX_POWERSWEEP_SWEEPDIR", 500, "PowerSweepSetDirection 0.5", true},
        {"FX_POWERSWEEP_TIME", 0, "PowerSweepSetTime 0", true},
        {"FX_OVERDRIVE_DRIVE", 100, "OverdriveSetDrive 0.1", false},
        {"FX_CHORUS_SPEED", 333, "ChorusSetSpeed 0.333", false},
        {"FX_CHORUS_DRIVE", 1, "ChorusSetDrive 0.001", false},
        {"FX_ECHO_TIME", 999, "EchoSetTime 0.999", false},
        {"FX_ECHO_FEEDBACK", 400, "EchoSetFeedback 0.4", false},
        {"FX_ECHO_VOLUME", 1000, "EchoSetVolume 1", false},
        {"FX_REVERB_PREDELAY", 0, "ReverbSetPredelay 0", false},
        {"FX_REVERB_TIME", 700, "ReverbSetTime 0.7", false},
        {"FX_REVERB_VOLUME", 50, "ReverbSetVolume 0.05", false},
        {"FX_VOCODER_CONTOUR", 600, "VocoderSetContour 0.6", false},
        {"FX_VOCODER_TONE", 500, "VocoderSetTone 0.5", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slider);
        // A fresh rig for each row, so no slider or sweep setting carries over into the next.
        EditorRig rig;
        EXPECT_EQ(rig.Slide(row.slider, row.permille), 1);
        // Compares the whole log, so a second or wrong export call fails the row as well.
        EXPECT_EQ(rig.Bridge(), Lines{row.call});
        // Taken once and kept, because Engine empties the log.
        const Lines knobs = rig.Engine({"TT FX_POWERSWEEP_DISPLAY"});
        // One redraw places 23 points; the other sliders must not touch the curve at all.
        EXPECT_EQ(knobs.size(), row.sweep ? 23u : 0u);
        if (row.sweep) {
            // The first point lies at 1000 / 24 = 41.6667, and its height of 250 is the rig's
            // sweepValue of 0.25 in per mille.
            EXPECT_EQ(knobs.front(), "TT FX_POWERSWEEP_DISPLAY 41.6667 250 1");
        }
    }
}

// Power sweep and overdrive share one page lamp, so switching one off must not leave it dark while
// the other is on.
TEST(SampleEditorEffects, OnOffButtonsSwitchTheirEffectAndItsPageLamp) {
    EditorRig rig;
    // Makes the lamp's phase predictable: with 4 the lamp pass below shows phase 6.
    rig.random = 4;
    rig.Click("FX_POWERSWEEP_ON");
    rig.Click("FX_OVERDRIVE_ON");
    EXPECT_EQ(rig.Bridge(), (Lines{"PowerSweepUse 1", "OverdriveUse 1"}));
    EXPECT_EQ(rig.shell.fxLeds, (std::vector<std::string>{"fxPower1", "fxPower2"}));
    // Clears only the logs; both effects are still on.
    rig.Clear();
    // One of the page's effects off: the lamp goes dark at once...
    rig.Click("FX_OVERDRIVE_ON", "passive");
    EXPECT_EQ(rig.Bridge(), Lines{"OverdriveUse 0"});
    EXPECT_EQ(rig.Engine({"Phase"}), Lines{"Phase FX_LED_ACTIVE02 1"});
    // ...and the next lamp pass lights it again for the one still on.
    rig.editor->EditorPass();
    // The first pass draws at once, at clock 1000, and starts the wait for the next one.
    EXPECT_EQ(rig.Engine({"Phase"}), Lines{"Phase FX_LED_ACTIVE02 6"});
    // Not before 125 ms have passed.
    rig.clock += 124;
    // Clock 1124, one millisecond short, so nothing is drawn.
    rig.editor->EditorPass();
    EXPECT_TRUE(rig.Engine({"Phase"}).empty());
    rig.clock += 1;
    // Clock 1125: the full 125 ms are over and the lamp is drawn again.
    rig.editor->EditorPass();
    EXPECT_EQ(rig.Engine({"Phase"}).size(), 1u);
    // The equaliser's switch keeps its flag; the tuning tone has no lamp.
    rig.Click("FX_EQ_ON");
    EXPECT_TRUE(rig.editor->equalOn);
    rig.Click("FX_A");
    EXPECT_EQ(rig.Bridge(), (Lines{"EQUse 1", "EditUseTuneA 1"}));
    EXPECT_EQ(rig.shell.fxLeds.size(), 2u);
}

TEST(SampleEditorEffects, AVoiceSwitchesTheHarmonizerOnAndItStaysOn) {
    EditorRig rig;
    rig.Click("FX_HARMONIZER_PLUS7");
    // The voice is added before the harmonizer is switched on. The order is part of the check.
    EXPECT_EQ(rig.Bridge(), (Lines{"AddHarmonizerVoice 7", "UseHarmonizer 1"}));
    EXPECT_TRUE(rig.editor->harmonizerOn);
    EXPECT_TRUE(Has(rig.shell.fxLeds, "fxVoc2"));
    rig.Click("FX_HARMONIZER_MINUS12");
    // The harmonizer is already on, so the second voice sends no further UseHarmonizer.
    EXPECT_EQ(rig.Bridge(), Lines{"AddHarmonizerVoice -12"});
    rig.Click("FX_HARMONIZER_MINUS12", "passive");
    rig.Click("FX_HARMONIZER_PLUS7", "passive");
    // Removing the last voice sends no "UseHarmonizer 0", and the flag below stays set.
    EXPECT_EQ(rig.Bridge(), (Lines{"RemoveHarmonizerVoice -12", "RemoveHarmonizerVoice 7"}));
    EXPECT_TRUE(rig.editor->harmonizerOn);
}

TEST(SampleEditorEffects, TypeButtonsSetTheTypeByTheirPlaceInTheGroup) {
    EditorRig rig;
    rig.Command("FX_ECHO_VIER");
    rig.Command("FX_REVERB_EINS");
    rig.Command("FX_REVERB_FUENF");
    // Types count from 0 within each group, so VIER sends 3, EINS 0 and FUENF 4.
    EXPECT_EQ(rig.Bridge(), (Lines{"EchoSetType 3", "ReverbSetType 0", "ReverbSetType 4"}));
    EXPECT_EQ(rig.editor->echoType, 3);
    // The later of the two reverb buttons wins.
    EXPECT_EQ(rig.editor->reverbType, 4);
}

TEST(SampleEditorEffects, ArrowsStepTimeAndTuneWithinTheirLimits) {
    EditorRig rig;
    // Close enough to the limit that a full step would pass it: the result has to be exactly 12.
    rig.editor->ttTune = 11.6;
    rig.Command("FX_UP");
    EXPECT_DOUBLE_EQ(rig.editor->ttTune, 12);
    EXPECT_TRUE(Has(rig.Bridge(), "TimeTuneSetTune 12"));
    rig.Clear();
    // Already at the limit, so the value stays and neither the audio side nor the display gets a
    // call.
    rig.Command("FX_UP");
    EXPECT_DOUBLE_EQ(rig.editor->ttTune, 12);
    EXPECT_TRUE(rig.Bridge().empty());
    EXPECT_TRUE(rig.Engine({"TT FX_TIMEANDTUNE"}).empty());

    // The upper limit of the time, so a step to the right sends nothing.
    rig.editor->ttTime = 1000;
    rig.Command("FX_RIGHT");
    EXPECT_TRUE(rig.Bridge().empty());
    rig.Command("FX_LEFT");
    // One step is 1, from 1000 down to 999.
    EXPECT_DOUBLE_EQ(rig.editor->ttTime, 999);
    // The display gets both values at once, the new time and the tune of 12 left from above.
    EXPECT_EQ(rig.Engine({"TT FX_TIMEANDTUNE"}), Lines{"TT FX_TIMEANDTUNE 999 12 1"});
}

TEST(SampleEditorEffects, ClearFlattensTheEngineAndShowsThePresetsShape) {
    EditorRig rig;
    // Chooses the preset whose shape the faders show after the clear.
    rig.editor->eqListIndex = 0;
    rig.Command("FX_CLEAR");
    const Lines bridge = rig.Bridge();
    ASSERT_FALSE(bridge.empty());
    EXPECT_EQ(bridge.back(), "EQReset");
    // The faders are sent as 0 first and the reset comes last.
    EXPECT_EQ(bridge.front(), "EQSetFader 0 0");
    // Fader 5 stands at 400 although the engine was sent zeros: the value shown and the value sent
    // differ here on purpose.
    EXPECT_DOUBLE_EQ(rig.editor->Fader(5).value, 400);
    // The two buttons set and clear one flag, so the later one decides.
    rig.Command("FX_LINKEDFADERS");
    EXPECT_TRUE(rig.editor->FadersLinked());
    rig.Command("FX_INDIVIDUALFADERS");
    EXPECT_FALSE(rig.editor->FadersLinked());
}

}  // namespace
}  // namespace kv::shell::test
