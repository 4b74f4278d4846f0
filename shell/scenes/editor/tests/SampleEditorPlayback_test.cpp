// Playback of the edited sample: the stream into the audio side's buffer,
// the play line that follows its position, the scrollers and the sweep.
#include <gtest/gtest.h>

#include "shell/scenes/editor/tests/EditorRig.h"

namespace kv::shell::test {
namespace {

// Whether the audio side is told to render again: only when the range or
// the data changed since the last stream.
TEST(SampleEditorPlayback, TheBufferIsRenderedAgainOnlyWhenRangeOrDataChanged) {
    const struct {
        const char* what;
        int32_t start, end, changed;
        bool render;
        int32_t frames;
    } rows[] = {
        {"same range, no edit", 100, 600, 0, false, 500},
        {"same length, other start", 200, 700, 0, true, 500},
        {"other length", 100, 900, 0, true, 800},
        {"data changed", 100, 600, 1, true, 500},
        {"no selection: the whole sample", 0, 0, 0, true, 44100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EditorRig rig;
        rig.wave.selectionStart = 100;
        rig.wave.selectionEnd = 600;
        ASSERT_TRUE(rig.editor->StreamEditSample());
        rig.Clear();
        rig.wave.selectionStart = row.start;
        rig.wave.selectionEnd = row.end;
        rig.wave.changed = row.changed;
        ASSERT_TRUE(rig.editor->StreamEditSample());
        const Lines bridge = rig.Bridge();
        EXPECT_EQ(bridge.front(), "AlocateEditSample " + std::to_string(row.frames));
        EXPECT_EQ(bridge.size() == 2 && bridge[1] == "EditorDataChanged", row.render);
        EXPECT_EQ(rig.Wave(), (Lines{"W.Play", "W.Stream " + std::to_string(row.frames), "W.Stop"}));
        EXPECT_EQ(rig.editor->streamLength, row.frames);
    }
}

// The control writes only into a buffer the audio side handed out for the
// frames asked: none (the audio side not started, or out of memory), or one
// of another size, is never written, and the next play streams again.
TEST(SampleEditorPlayback, NothingIsStreamedWithoutTheBufferThatWasAskedFor) {
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        EditorRig rig;
        rig.bridge.refuseBuffer = variant == 0;
        rig.bridge.bufferSlack = variant == 1 ? -1 : 0;
        EXPECT_FALSE(rig.editor->StreamEditSample());
        for (const std::string& w : rig.Wave()) EXPECT_EQ(w.rfind("W.Stream", 0), std::string::npos);
        EXPECT_EQ(rig.editor->streamLength, 0);
        rig.bridge.refuseBuffer = false;
        rig.bridge.bufferSlack = 0;
        rig.Click("FX_PLAY");
        EXPECT_EQ(rig.Wave(), (Lines{"W.Play", "W.Stream 44100", "W.Stop"}));
    }
}

// The main loop's follow-up with the positions 0, 1000, 300 (after a wrap)
// and -1 (the end).
TEST(SampleEditorPlayback, ThePlayLineFollowsWrapsAndEndsWithTheAudioSide) {
    EditorRig rig;
    rig.Click("FX_PLAY");
    rig.bridge.positions = {0, 1000, 300};
    rig.Clear();
    rig.editor->EditorPass();
    rig.clock += 50;
    rig.editor->EditorPass();
    rig.clock += 60;
    rig.editor->EditorPass();
    EXPECT_EQ(rig.Wave(),
              (Lines{"W.StreamToNowhere 0", "W.StreamToNowhere 1000", "W.Stop", "W.Play", "W.StreamToNowhere 300"}));
    // The sweep curve at the first pass and again once 100 ms had passed.
    EXPECT_EQ(rig.Engine({"TT FX_POWERSWEEP_DISPLAY"}).size(), 46u);
    rig.editor->EditorPass();
    EXPECT_FALSE(rig.editor->playEditor);
    EXPECT_EQ(rig.engine.states["FX_PLAY"], "passive");
    EXPECT_EQ(rig.Bridge(), Lines{"EditPlay 0"});
    EXPECT_EQ(rig.Wave(), Lines{"W.Stop"});
    // The last position is kept for the next playback.
    EXPECT_EQ(rig.editor->lastPos, 300);
}

TEST(SampleEditorPlayback, TheZoomScrollerIsReadOnlyForMinusOne) {
    EditorRig rig;
    rig.engine.scrollers["FX_ZOOM_SCROLL"] = 250;
    double value = -1;
    rig.editor->UpDateEditorFromZoomScroller(value);
    EXPECT_DOUBLE_EQ(value, 0.25);
    value = 0;
    rig.editor->UpDateEditorFromZoomScroller(value);
    rig.Slide("FX_WAVE_SCROLL", 600);
    EXPECT_EQ(rig.Wave(), (Lines{"W.Zoom 0.75", "W.Zoom 1", "W.Scroll 0.6"}));
}

TEST(SampleEditorPlayback, SweepKnobsSpreadInSinglePrecisionSteps) {
    EXPECT_DOUBLE_EQ(kv_SampleEditor::SweepKnobX(1), static_cast<double>(41.666668f));
    EXPECT_DOUBLE_EQ(kv_SampleEditor::SweepKnobX(23), static_cast<double>(41.666668f) * 23);
    EditorRig rig(false);
    rig.editor->SecondInit();
    const Lines knobs = rig.engine.Only({"TT FX_POWERSWEEP_DISPLAY"});
    ASSERT_EQ(knobs.size(), 23u);
    EXPECT_EQ(knobs[1], "TT FX_POWERSWEEP_DISPLAY 83.3333 83.3333 2");
    // Without the audio side the curve lies on the bottom line.
    rig.bridge.sweepValue = 0;
    rig.Clear();
    rig.editor->SetPowerSweepDisplay();
    EXPECT_EQ(rig.engine.calls.back(), "TT FX_POWERSWEEP_DISPLAY 958.333 0 23");
}

}  // namespace
}  // namespace kv::shell::test
