// The sample editor's set-up and command routing over the recorders.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/scenes/editor/tests/EditorRig.h"

namespace kv::shell::test {
namespace {

// Each editing button: whether it stops a running playback first and marks
// the play file out of date, what it asks of the display, and whether the
// scrollers follow the display afterwards.
TEST(SampleEditorCommands, EditingButtonsStopFirstCallTheDisplayAndFollowIt) {
    const struct {
        const char* button;
        bool stops;
        const char* call;
        bool scrollers;
    } rows[] = {
        {"FX_CUT", true, "W.Cut", true},
        {"FX_COPY", false, "W.Copy", false},
        {"FX_PASTE", true, "W.Paste", true},
        {"FX_TRIM", true, "W.Trim", false},
        {"FX_CREATE", true, "W.SetSilence", false},
        {"FX_INSERT", true, "W.InsertSilence", true},
        {"FX_NORMALIZE", true, "W.Normalize", false},
        {"FX_FADEIN", true, "W.FadeIn 0", false},
        {"FX_FADEOUT", true, "W.FadeOut 0", false},
        {"FX_UNDO", true, "W.Undo", true},
        {"FX_REDO", true, "W.Redo", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        EditorRig rig;
        rig.Click("FX_PLAY");
        ASSERT_TRUE(rig.editor->playEditor);
        rig.Clear();
        rig.wave.scroll1000 = 250;
        EXPECT_EQ(rig.Command(row.button), 1);
        const Lines bridge = rig.Bridge();
        const Lines wave = rig.Wave();
        const Lines engine = rig.engine.calls;
        EXPECT_EQ(Has(engine, "Push FX_STOP"), row.stops);
        EXPECT_EQ(Has(bridge, "EditPlay 0"), row.stops);
        EXPECT_EQ(rig.editor->playEditor, !row.stops);
        EXPECT_EQ(rig.editor->playFileCurrent, !row.stops);
        ASSERT_FALSE(wave.empty());
        EXPECT_EQ(wave.back(), row.call);
        EXPECT_EQ(Has(engine, "Scroller FX_WAVE_SCROLL 250"), row.scrollers);
        EXPECT_TRUE(Has(engine, "UB UB_SetFocus"));
        // Stopping comes before the edit.
        if (row.stops) {
            EXPECT_TRUE(Has(wave, "W.Stop"));
        }
    }
}

// The display edits on its own keys when it has the keyboard; what it
// reports stops playback as a button's edit does. The carrier's display and
// the other reports leave playback alone.
TEST(SampleEditorCommands, AnEditTheDisplayReportsStopsPlaybackFirst) {
    const struct {
        const char* element;
        const char* report;
        bool stops;
    } rows[] = {{"FX_WAVEEDITOR", "WE_DataChanged", true},
                {"FX_WAVEEDITOR", "WE_SelectionChanged", false},
                {"FX_WAVEEDITOR", "WE_Scrolled", false},
                {"FX_VOCODERWAVE", "WE_DataChanged", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.element) + " " + row.report);
        EditorRig rig;
        rig.Click("FX_PLAY");
        ASSERT_TRUE(rig.editor->playEditor);
        rig.Clear();
        rig.Command(row.element, 0, row.report);
        EXPECT_EQ(Has(rig.engine.calls, "Push FX_STOP"), row.stops);
        EXPECT_EQ(Has(rig.Bridge(), "EditPlay 0"), row.stops);
        EXPECT_EQ(rig.editor->playEditor, !row.stops);
        EXPECT_EQ(rig.editor->playFileCurrent, !row.stops);
    }
}

TEST(SampleEditorCommands, PlayingAgainWithoutAnEditWritesThePlayFileOnlyOnce) {
    EditorRig rig;
    rig.Command("FX_CUT");
    for (int round = 0; round < 2; ++round) {
        rig.Click("FX_PLAY", "active");
        rig.Click("FX_PLAY", "passive");
    }
    const Lines wave = rig.Wave();
    const std::string save = "W.Save " + rig.editor->playFilePath + " header";
    EXPECT_EQ(std::count(wave.begin(), wave.end(), save), 1);
    EXPECT_EQ(rig.editor->playFilePath, rig.shell.downloadFolder + "/SampleEdit.wav");
    // A copy changes nothing that plays.
    rig.Command("FX_COPY");
    rig.Click("FX_PLAY", "active");
    EXPECT_EQ(std::count(rig.waveLog.begin(), rig.waveLog.end(), save), 0);
    // An edit does.
    rig.Command("FX_NORMALIZE");
    rig.Click("FX_PLAY", "active");
    EXPECT_EQ(std::count(rig.waveLog.begin(), rig.waveLog.end(), save), 1);
}

TEST(SampleEditorCommands, APageButtonChangesOnlyWhatIsShown) {
    EditorRig rig;
    rig.Click("FX_PLAY");
    rig.Clear();
    EXPECT_EQ(rig.Command("FX_FXECHO"), 1);
    EXPECT_EQ(rig.editor->actualSubScene, "ECHO");
    EXPECT_TRUE(rig.editor->playEditor);
    // The other page buttons go out without their commands.
    EXPECT_EQ(rig.engine.Only({"Silent FX_FX"}), (Lines{"Silent FX_FXEQ passive", "Silent FX_FXPOWERSWEEP passive",
                                                        "Silent FX_FXVOCODER passive", "Silent FX_FXTIME passive"}));
    EXPECT_TRUE(rig.Bridge().empty());
    EXPECT_TRUE(rig.Wave().empty());
    EXPECT_TRUE(std::any_of(rig.engine.calls.begin(), rig.engine.calls.end(), [](const std::string& c) {
        return c.rfind("SetScene MAIN:", 0) == 0 && c.find("ECHO") != std::string::npos;
    }));
}

TEST(SampleEditorCommands, TheContextMenuActsAndAnswersNothing) {
    EditorRig rig;
    rig.Click("FX_PLAY");
    rig.Clear();
    EXPECT_EQ(rig.editor->TakeCommand("KontextMenu", "K_SAVE_SAMPLE", "MA_SAMPLEEDITOR_CM", 77, 0), 0);
    EXPECT_FALSE(rig.editor->playEditor);
    EXPECT_EQ(rig.message->answerTo, 6);
    EXPECT_EQ(rig.editor->savePath, rig.shell.UserDataFolder + "/EFFECSAV/effect_001.wav");
    EXPECT_TRUE(Has(rig.engine.calls, "UB UB_UnLockSurface"));
}

// With a skin that lacks an element, its index is 0: the display's scroll
// report, which comes with index 0, must not run that element's row.
TEST(SampleEditorCommands, NothingIsDispatchedOnAMissingElement) {
    EditorEngine probe;
    for (const char* missing : {"FX_CUT", "FX_ECHO_EINS"}) {
        SCOPED_TRACE(missing);
        EditorRig rig(false);
        rig.engine.missing = {missing};
        rig.editor = std::make_unique<kv_SampleEditor>(rig.shell, rig.organizerRef, rig.modules);
        rig.modules.sampleEditor = rig.editor.get();
        rig.editor->FirstInit();
        rig.editor->SecondInit();
        rig.Clear();
        EXPECT_EQ(rig.editor->TakeCommand("", "WE_ScrollPosChanged", "", 0, 400), 0);
        for (const std::string& w : rig.waveLog) EXPECT_NE(w, "W.Cut");
        EXPECT_TRUE(rig.Bridge().empty());
        EXPECT_EQ(rig.editor->echoType, 0);
    }
}

TEST(SampleEditorCommands, TheSliderValueIsZeroForTheDisplaysScrollReport) {
    EditorRig rig;
    rig.Command("FX_SAMPLE_VOLUME", 640);
    rig.Command("FX_SAMPLE_VOLUME", 640, "WE_ScrollPosChanged");
    EXPECT_EQ(rig.Bridge(), (Lines{"EditSetVoulme 0.64", "EditSetVoulme 0"}));
    // The display's own reports bring both scrollers in line.
    rig.wave.scroll1000 = 300;
    rig.wave.zoom1000 = 250;
    EXPECT_EQ(rig.Command("FX_WAVEEDITOR", 0, "WE_Scrolled"), 1);
    EXPECT_EQ(rig.Engine({"Scroller"}), (Lines{"Scroller FX_WAVE_SCROLL 300", "Scroller FX_ZOOM_SCROLL 750"}));
    EXPECT_DOUBLE_EQ(rig.editor->editorZoom, 0.25);
}

TEST(SampleEditorCommands, TheSetUpPreparesBothDisplaysAndStartsEmpty) {
    EditorRig rig(false);
    rig.editor->SecondInit();
    const Lines wave = rig.Wave();
    const std::string pictures = rig.shell.programFolder + "grafiki/";
    EXPECT_TRUE(Has(wave, "W.SetBackGroundPicture " + pictures + "kuvo92.bmp"));
    EXPECT_TRUE(Has(wave, "C.SetForeGroundPicture " + pictures + "kuvo95.bmp|DrawStretched|"));
    EXPECT_TRUE(Has(wave, "C.SetUseMouseLeftOnOff 0"));
    EXPECT_TRUE(Has(wave, "W.SetTempWavsPathAndName " + rig.shell.downloadFolder + "/|WEtemp|.tmp"));
    EXPECT_TRUE(Has(wave, "W.LoadMix " + rig.shell.downloadFolder + "/null"));
    EXPECT_TRUE(Has(rig.bridge.calls, "SetEditorSampleRate 44100"));
    EXPECT_EQ(rig.editor->streamStart, -1);
    EXPECT_TRUE(rig.editor->SetUpDone());
    // The combo boxes are filled without their events during the set-up.
    EXPECT_TRUE(rig.engine.Only({"ComboLoud"}).empty());
    EXPECT_EQ(rig.engine.Only({"ComboSilent"}).size(), 10u);
}

// An empty display: the shared display names no sample and a length of
// nothing (rather than going blank), and the zoom scroller stands at the
// whole view, where a loaded sample puts it.
TEST(SampleEditorCommands, AnEmptyDisplayIsShownAsSuch) {
    EditorRig rig(false);
    rig.engine.texts["T_FX_NO_SAMPLE"] = "No sample";
    rig.wave.length = 0;
    rig.wave.zoom1000 = 0;
    rig.editor->SecondInit();
    EXPECT_EQ(rig.shell.displayTexts[2].name, "No sample");
    EXPECT_EQ(rig.shell.displayTexts[2].time, "0.0 s");
    EXPECT_EQ(rig.engine.scrollers["FX_ZOOM_SCROLL"], 0);
    EXPECT_DOUBLE_EQ(rig.editor->editorZoom, 1.0);
    // With a sample the display's own zoom counts.
    rig.wave.length = 44100;
    rig.wave.zoom1000 = 250;
    rig.Command("FX_WAVEEDITOR", 0, "WE_Scrolled");
    EXPECT_EQ(rig.engine.scrollers["FX_ZOOM_SCROLL"], 750);
}

TEST(SampleEditorCommands, TheKeysWorkThroughTheButtons) {
    EditorRig rig;
    const struct {
        int32_t key;
        const char* line;
    } rows[] = {{'c', "Push FX_COPY"},
                {'V', "Push FX_PASTE"},
                {'X', "Push FX_CUT"},
                {'Z', "Push FX_UNDO"},
                {'Y', "Push FX_REDO"}};
    for (const auto& row : rows) {
        EXPECT_TRUE(rig.editor->EditorShortcut(row.key, 2));
        EXPECT_TRUE(Has(rig.engine.calls, row.line)) << row.line;
    }
    rig.Clear();
    EXPECT_TRUE(rig.editor->EditorShortcut(32, 0));
    EXPECT_TRUE(rig.editor->playEditor);
    EXPECT_TRUE(rig.editor->EditorShortcut(32, 0));
    EXPECT_FALSE(rig.editor->playEditor);
    rig.engine.scrollers["FX_ZOOM_SCROLL"] = 400;
    rig.Clear();
    EXPECT_TRUE(rig.editor->EditorShortcut('A', 2));
    EXPECT_EQ(rig.Wave(), (Lines{"W.SelectAll", "W.Zoom 0.6"}));
    // Elsewhere the keys are not the editor's.
    rig.organizer->actualScene = "MAIN";
    EXPECT_FALSE(rig.editor->EditorShortcut('X', 2));
}

}  // namespace
}  // namespace kv::shell::test
