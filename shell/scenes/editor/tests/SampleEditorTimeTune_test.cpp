// Time and tune: the slider's point and the typed fields to whole tempi
// and semitones.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/scenes/editor/tests/EditorRig.h"

namespace kv::shell::test {
namespace {

// Each row moves the slider in a new editor, whose tempo starts at 140. The curve runs from half
// that tempo at time 0, through the tempo itself at 500, to twice it at 1000.
TEST(SampleEditorTimeTune, TheSlidersTimeGivesTheNewTempo) {
    const struct {
        double time;
        int32_t tempo;
    } rows[] = {{0, 70}, {250, 96}, {500, 140}, {750, 201}, {1000, 280}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        EditorRig rig;
        rig.editor->SliderChanged(rig.engine.ElementIndex("FX_TIMEANDTUNE"), row.time, 0);
        EXPECT_EQ(rig.editor->ttNewTempo, row.tempo);
        const Lines bridge = rig.Bridge();
        // A tempo goes to the bridge only when it differs from the one already set, so the row at
        // 500, which lands on 140 again, must send no new rate.
        EXPECT_EQ(Has(bridge, "TimeTuneSetNewRate " + std::to_string(row.tempo)), row.tempo != 140);
        // Touching the slider switches time and tune on.
        EXPECT_TRUE(Has(bridge, "TimeTuneUse 1"));
    }
}

TEST(SampleEditorTimeTune, OnlyChangedWholeNumbersAreSent) {
    EditorRig rig;
    const int32_t slider = rig.engine.ElementIndex("FX_TIMEANDTUNE");
    rig.editor->SliderChanged(slider, 600, 3.2);
    rig.Clear();
    // Less than one BPM and within the same semitone.
    rig.editor->SliderChanged(slider, 600.3, 3.4);
    EXPECT_TRUE(rig.Bridge().empty());
    EXPECT_TRUE(rig.Engine({"EditSilent"}).empty());
    // The power sweep's display is a slider of the same kind; it moves nothing here.
    rig.editor->SliderChanged(rig.engine.ElementIndex("FX_POWERSWEEP_DISPLAY"), 0, -12);
    rig.editor->SliderChanged(0, 0, -12);
    EXPECT_TRUE(rig.Bridge().empty());
    // The point keeps its fraction although nothing was sent, and the two foreign moves to time 0
    // have not overwritten it.
    EXPECT_DOUBLE_EQ(rig.editor->ttTime, 600.3);
}

TEST(SampleEditorTimeTune, TypedValuesAreClampedAndMoveTheSlider) {
    // The expected time follows from new tempo over original tempo, with 140 for the one not
    // typed: an original of 280 gives 140 / 280 = 0.5, which is time 0, and one of 70 gives 2,
    // which is time 1000.
    const struct {
        const char* field;
        const char* typed;
        const char* shown;  // the field afterwards
        const char* sent;
        double time, tune;
    } rows[] = {
        {"FX_WS_NEW_TEXT", "300", "280", "TimeTuneSetNewRate 280", 1000, 0},
        {"FX_WS_NEW_TEXT", "60", "70", "TimeTuneSetNewRate 70", 0, 0},
        {"FX_WS_NEW_TEXT", "abc", "140", "TimeTuneSetNewRate 140", 500, 0},
        {"FX_WS_ORG_TEXT", "500", "280", "TimeTuneSetOriginalRate 280", 0, 0},
        {"FX_WS_ORG_TEXT", "10", "70", "TimeTuneSetOriginalRate 70", 1000, 0},
        {"FX_NEW_TUNE_TEXT", "13", "12", "TimeTuneSetTune 12", 500, 12},
        {"FX_NEW_TUNE_TEXT", "12.4", "12.4", "TimeTuneSetTune 12", 500, 12.4},
        {"FX_NEW_TUNE_TEXT", "-30", "-12", "TimeTuneSetTune -12", 500, -12},
        {"FX_NEW_TUNE_TEXT", "abc", "0", "TimeTuneSetTune 0", 500, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " " + row.typed);
        EditorRig rig;
        // Ratio 1 lies at 500, so the tune rows also show that a typed tune leaves the time alone.
        rig.editor->ttTime = 500;
        const int32_t field = rig.engine.ElementIndex(row.field);
        rig.engine.editTexts[row.field] = row.typed;
        rig.editor->LostFocus(field);
        EXPECT_EQ(rig.engine.editTexts[row.field], row.shown);
        const Lines bridge = rig.Bridge();
        EXPECT_TRUE(Has(bridge, row.sent));
        EXPECT_TRUE(Has(bridge, "TimeTuneUse 1"));
        EXPECT_NEAR(rig.editor->ttTime, row.time, 1e-9);
        // ttTune keeps the typed fraction: 12.4 stays 12.4 here and in the field, while the bridge
        // gets the whole semitone 12.
        EXPECT_DOUBLE_EQ(rig.editor->ttTune, row.tune);
    }
}

TEST(SampleEditorTimeTune, TheInverseCurveFailsBelowItsLowestRatio) {
    double time = -1;
    EXPECT_TRUE(kv_SampleEditor::TimeOfRatio(0.5, time));
    EXPECT_NEAR(time, 0, 1e-9);
    EXPECT_TRUE(kv_SampleEditor::TimeOfRatio(2, time));
    EXPECT_NEAR(time, 1000, 1e-9);
    // A marker value: after a refused ratio the output must still hold it.
    time = 123;
    EXPECT_FALSE(kv_SampleEditor::TimeOfRatio(0.43, time));
    EXPECT_DOUBLE_EQ(time, 123);
    // A new tempo that the curve cannot reach leaves the point where it was.
    EditorRig rig;
    rig.editor->ttTime = 321;
    // 70 / 280 = 0.25 is below the 0.43 refused above, so the pair has no time; the original tempo
    // is sent all the same.
    rig.editor->ttNewTempo = 70;
    rig.engine.editTexts["FX_WS_ORG_TEXT"] = "280";
    rig.editor->LostFocus(rig.editor->WS_ORG_TEXT_I);
    EXPECT_DOUBLE_EQ(rig.editor->ttTime, 321);
    EXPECT_TRUE(Has(rig.Bridge(), "TimeTuneSetOriginalRate 280"));
}

}  // namespace
}  // namespace kv::shell::test
