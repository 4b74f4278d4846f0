// The arranger's element table, commands, transport, scrolling, volume and
// tempo over the recording engine and audio side.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "shell/scenes/arranger/tests/ArrangerRig.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

// The sizes of two sets are compared with the size of the table: first the names, then the indices
// that FirstInit resolved for them. A double entry makes its set smaller than the table.
TEST(ArrangerElements, TheTableNamesEachOfTheSceneElementsOnce) {
    const auto& names = kv_Arranger::ElementNames();
    EXPECT_EQ(names.size(), 103u);
    std::set<std::string> unique;
    for (const auto& n : names) {
        // Searching backwards from position 0 can match only at the very front, so this tests for
        // the prefix.
        EXPECT_EQ(std::string(n.name).rfind("MA_", 0), 0u) << n.name;
        unique.insert(n.name);
    }
    EXPECT_EQ(unique.size(), names.size());
    ArrangerRig rig;
    // Every entry got its own index from the skin.
    std::set<int32_t> indices;
    // Two entries left unresolved would both hold 0 and fall together here, as would two entries
    // sharing one member.
    for (const auto& n : names) indices.insert(rig.arr.Member(n));
    EXPECT_EQ(indices.size(), names.size());
    // The array counts from 0 and the track names from 1, so slot 16 belongs to track 17.
    EXPECT_EQ(rig.arr.TEXT_TRACK_I[16], rig.Index("MA_TEXT_TRACK17"));
    EXPECT_EQ(rig.arr.TAKT_14_I, rig.Index("MA_TAKT_14"));
}

// FirstInit reads the product value and looks the elements up in the skin when it is called, so
// each condition is set up before that call. Both arrangers stand beside the rig's own one on the
// same shell.
TEST(ArrangerElements, AnotherProductOrAMissingElementClaimsNoCommand) {
    ArrangerRig rig;
    kv_Arranger other(rig.shell);
    rig.shell.productValue = "Other";
    other.FirstInit();
    EXPECT_EQ(other.PLAY_I, 0);
    // The index passed is the element's real one, but the arranger's own member stayed 0, so
    // nothing matches and the command is left unclaimed.
    EXPECT_EQ(other.TakeCommand("", "", "MA_PLAY", rig.Index("MA_PLAY"), 0), 0);

    rig.shell.productValue = "VIMBA5";
    rig.engine.missing = {"MA_STOP"};
    kv_Arranger partial(rig.shell);
    partial.FirstInit();
    EXPECT_EQ(partial.STOP_I, 0);
    EXPECT_NE(partial.PLAY_I, 0);
    // Index 0 (an element the skin lacks) never matches.
    EXPECT_EQ(partial.TakeCommand("", "", "MA_STOP", 0, 0), 0);
}

// A result of 1 claims the command and 0 leaves it to others. Having an element is not the same as
// claiming it: MA_VOLUME_TEXT is written by the volume command, yet a command from it is refused.
TEST(ArrangerCommands, ClaimsItsElementsAndNoOthers) {
    struct Case {
        const char* element;
        int32_t result;
    };
    const Case cases[] = {
        {"MA_PLAY", 1},
        {"MA_VOLUME_PEGEL01", 1},
        {"MA_TAKT_02", 1},
        {"MA_BACKGROUND", 1},
        {"MA_DISPLAY_TIME", 1},
        {"MA_TRACKWINDOW", 1},
        {"MA_SCENES_GROUP", 1},
        {"MA_VOLUME_TEXT", 0},
        {"MA_INSTRUMENTS_NAME", 0},
        {"MA_WORKINGAREA_NAME", 0},
        {"MX_SOMETHING", 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new rig, because a claimed command may change the state the next case
        // would start from.
        ArrangerRig rig;
        EXPECT_EQ(rig.Command(c.element), c.result) << c.element;
    }
}

// A menu reports the chosen key under its record's name, without an index.
TEST(ArrangerCommands, AMenuChoiceWithoutIndexIsFoundByName) {
    ArrangerRig rig;
    rig.shell.mixFolder = "/m/";
    // The key passes through OrganizeContextMenu to OpenDialog. Saving asks no question about a
    // changed song first, so the dialog element is set at once.
    EXPECT_EQ(rig.arr.TakeCommand("Kontextmenu", "K_SAVE_MIX", "MA_ARRANGER_CM", 0, 0), 1);
    EXPECT_EQ(rig.shell.openDialogElement, rig.Index("MA_UNIDLG_SAVEMIX"));
    // The same key under a foreign element name is refused: the name decides here, not the key.
    EXPECT_EQ(rig.arr.TakeCommand("Kontextmenu", "K_SAVE_MIX", "MX_SOMETHING", 0, 0), 0);
}

// Checks the scene and the remembered button separately, since a button can act without being
// remembered.
TEST(ArrangerCommands, SceneButtonsSwitchAndRememberTheButton) {
    ArrangerRig rig;
    rig.LoadAll();
    EXPECT_EQ(rig.Command("MA_HYPERGENERATOR"), 1);
    EXPECT_EQ(rig.organizer->actualScene, "HYPERGENERATOR");
    EXPECT_EQ(rig.arr.lastSceneButton, rig.Index("MA_HYPERGENERATOR"));
    // The pool and the credits leave the remembered button alone.
    rig.Command("MA_SAMPLEPOOL");
    EXPECT_EQ(rig.arr.lastSceneButton, rig.Index("MA_HYPERGENERATOR"));
    rig.Command("MA_VOICEGENERATOR");
    EXPECT_EQ(rig.organizer->actualScene, "VOICEGENERATOR");
    EXPECT_EQ(rig.arr.lastSceneButton, rig.Index("MA_VOICEGENERATOR"));
}

// The mixer's key follows the mixer: lit while it shows, out after another
// scene's key, and put out again it goes back to the arranger.
TEST(ArrangerCommands, TheMixerKeyFollowsTheMixer) {
    ArrangerRig rig;
    rig.LoadAll();
    // The skin switches a key's state before it reports the command, so the test sets the state by
    // hand before sending the command. The arranger reads it to tell lighting the key from putting
    // it out.
    rig.engine.states["MA_MIXER"] = "active";
    rig.Command("MA_MIXER");
    EXPECT_EQ(rig.organizer->actualScene, "MIXER");
    rig.engine.states["MA_MIXER"] = "passive";  // the skin put it out
    rig.Command("MA_MIXER");
    EXPECT_EQ(rig.organizer->actualScene, "MAIN") << "Mixer twice";
    EXPECT_EQ(rig.engine.states["MA_MAIN"], "active");
    EXPECT_EQ(rig.engine.states["MA_MIXER"], "passive");
    rig.engine.states["MA_MIXER"] = "active";
    rig.Command("MA_MIXER");
    rig.Command("MA_HYPERGENERATOR");
    EXPECT_EQ(rig.engine.states["MA_MIXER"], "passive") << "Mixer, Hyper";
    rig.Command("MA_MAIN");
    // Going back to the arranger must not light the mixer's key again, although the mixer was open
    // earlier in this sequence.
    EXPECT_EQ(rig.engine.states["MA_MIXER"], "passive") << "Mixer, Hyper, Arranger";
}

// The groove generator is its two sub-scenes: its key opens the one shown
// last while the skin holds both, and leaves everything as it was without
// either.
TEST(ArrangerCommands, TheGrooveKeyOpensItsSubSceneOnlyWhenTheSkinHoldsBoth) {
    struct Case {
        const char* lacking;  // nullptr: the skin holds every scene
        const char* scene;    // the work scene after the key
    };
    // The last shown sub-scene is DRUMPADS in every case. The third case therefore shows that
    // having the wanted sub-scene is not enough: with DRUMMATRIX lacking, the work scene stays
    // MAIN.
    const Case cases[] = {{nullptr, "DRUMPADS"}, {"DRUMPADS", "MAIN"}, {"DRUMMATRIX", "MAIN"}};
    for (const Case& c : cases) {
        std::vector<std::string> scenes;
        for (const std::string& name : kSceneNames)
            if (c.lacking == nullptr || name != c.lacking) scenes.push_back(name);
        ArrangerRig rig(scenes);
        rig.LoadAll();
        rig.pads.actualSubScene = "DRUMPADS";
        // Makes MA_MAIN the remembered button, so that a refused groove key has a known button to
        // fall back to. The Clear after it removes the lines this step wrote.
        rig.Command("MA_MAIN");
        rig.Clear();
        rig.Command("MA_GROOVEGENERATOR");
        const std::string lacking = c.lacking ? c.lacking : "nothing";
        EXPECT_EQ(rig.organizer->actualScene, c.scene) << lacking;
        if (c.lacking == nullptr) continue;
        // A refused key is undone without sending further commands: the groove key goes out, and
        // the remembered scene's key is lit again.
        EXPECT_EQ(rig.EngineLines({"Silent"}), (Lines{"Silent MA_GROOVEGENERATOR passive", "Silent MA_MAIN active"}))
            << lacking;
        EXPECT_EQ(rig.arr.lastSceneButton, rig.Index("MA_MAIN")) << lacking;
    }
}

// Closing only calls the shell's askEndProgram hook, while minimising goes to the skin engine; the
// two are therefore checked in different places.
TEST(ArrangerCommands, MinimiseAndCloseGoToTheShell) {
    ArrangerRig rig;
    bool asked = false;
    rig.shell.askEndProgram = [&] { asked = true; };
    rig.Command("MA_MIN");
    rig.Command("MA_CLOSE");
    EXPECT_TRUE(asked);
    EXPECT_EQ(rig.EngineLines({"Minimize"}), Lines{"Minimize"});
}

TEST(ArrangerTransport, SongEndPutsCursorAndView) {
    struct Case {
        double length;
        int32_t visible, bar, scroll;
    };
    // The bar is the length rounded with halves going to the even number, but at least 1: 10.5
    // gives 10 and 11.5 gives 12. The view scrolls to that bar less the visible bars, but not
    // below 0: 30 - 11 = 19, while 8 - 11 becomes 0. A length that is not a number is treated like
    // an empty song.
    const Case cases[] = {
        {0, 11, 1, 0}, {30, 11, 30, 19}, {8, 11, 8, 0}, {10.5, 4, 10, 6}, {11.5, 4, 12, 8}, {NAN, 11, 1, 0},
    };
    for (const Case& c : cases) {
        ArrangerRig rig;
        rig.bridge.mixLength = c.length;
        rig.shell.followBars = c.visible;
        rig.Command("MA_END");
        EXPECT_EQ(rig.shell.currentBar, c.bar) << c.length;
        EXPECT_EQ(rig.shell.scrollPosition, c.scroll) << c.length;
        EXPECT_TRUE(rig.arr.ichScrolleHorizontal);
        // The song goes to the bar's start (bars from 0 there), the view follows once.
        EXPECT_EQ(rig.bridge.calls.front(), "AudioSeek " + std::to_string(c.bar - 1));
        // The scroll position counts from 0 too. At 19 with 11 visible bars the view shows bars 20
        // to 30, so the last bar stands at its right edge.
        EXPECT_EQ(rig.bridge.calls.back(), "SeekToBar " + std::to_string(c.scroll));
    }
}

TEST(ArrangerTransport, SongStartGoesToBarOne) {
    ArrangerRig rig;
    rig.shell.currentBar = 12;
    rig.shell.scrollPosition = 7;
    rig.Command("MA_START");
    EXPECT_EQ(rig.shell.currentBar, 1);
    EXPECT_EQ(rig.shell.scrollPosition, 0);
    // The whole list is compared, so a second seek of the song or the view would fail the test.
    // Bar 1 is 0 for both calls.
    EXPECT_EQ(rig.bridge.calls, (Lines{"AudioSeek 0", "SeekToBar 0"}));
}

TEST(ArrangerTransport, PlayWhilePlayingKeepsPlayingAndOnlyStopStops) {
    ArrangerRig rig;
    rig.bridge.playPos = 8;
    rig.engine.states["MA_PLAY"] = "active";
    rig.Command("MA_PLAY");
    EXPECT_TRUE(rig.arr.isPlaying);
    // The start position is taken from the engine's play position, not from the shell's current
    // bar.
    EXPECT_DOUBLE_EQ(rig.arr.playStart, 8);
    EXPECT_EQ(rig.bridge.calls, Lines{"MainPlay 1"});
    // The skin toggled the running button off: it goes on again, the song plays on.
    rig.Clear();
    rig.engine.states["MA_PLAY"] = "passive";
    rig.Command("MA_PLAY");
    EXPECT_TRUE(rig.arr.isPlaying);
    EXPECT_EQ(rig.engine.states["MA_PLAY"], "active");
    // Only the button is lit again. Another MainPlay call here would mean that the running song
    // was started a second time.
    EXPECT_TRUE(rig.bridge.calls.empty());
    rig.Command("MA_STOP");
    EXPECT_FALSE(rig.arr.isPlaying);
    EXPECT_EQ(rig.engine.states["MA_PLAY"], "passive");
    EXPECT_EQ(rig.bridge.calls, Lines{"MainPlay 0"});
}

// Play at the song's end starts again from the start, or from the loop's
// start while the loop is on; anywhere else it plays on from where it stands.
TEST(ArrangerTransport, PlayAtTheEndStartsFromTheStartOrTheLoop) {
    // Positions count four to a bar while the length counts bars, so 8 bars end at 32. A loop from
    // bar 3 starts at (3 - 1) * 4 = 8, and its seek names bar 2 because seeks count bars from 0.
    // In an empty song position 0 is not treated as the end, so no seek is made.
    const struct {
        const char* what;
        double position, bars;
        bool looping;
        Lines seeks;
        double start;
    } cases[] = {
        {"at the end", 32, 8, false, {"Shell.Seek 0 update"}, 0},
        {"past the end", 40, 8, false, {"Shell.Seek 0 update"}, 0},
        {"inside the song", 20, 8, false, {}, 20},
        {"at the end, looping", 32, 8, true, {"Shell.Seek 2 update"}, 8},
        {"an empty song", 0, 0, false, {}, 0},
    };
    for (const auto& c : cases) {
        ArrangerRig rig;
        rig.shell.rulers.sharedRuler->loopStart = 3;
        rig.shell.rulers.sharedRuler->loopEnd = 5;
        if (c.looping) {
            rig.engine.states["MA_LOOP"] = "active";
            rig.Command("MA_LOOP");
        }
        rig.bridge.playPos = c.position;
        rig.bridge.mixLength = c.bars;
        // Drops what the loop command may have logged, so that only the seeks of the play command
        // are compared.
        rig.log.clear();
        rig.engine.states["MA_PLAY"] = "active";
        rig.Command("MA_PLAY");
        EXPECT_EQ(rig.log, c.seeks) << c.what;
        EXPECT_DOUBLE_EQ(rig.arr.playStart, c.start) << c.what;
        EXPECT_TRUE(rig.arr.isPlaying) << c.what;
    }
}

TEST(ArrangerTransport, PlayAfterAPreviewUnmutesAndSendsTheLoop) {
    ArrangerRig rig;
    rig.shell.previewTrack = 50;
    rig.shell.rulers.sharedRuler->loopStart = 3;
    rig.shell.rulers.sharedRuler->loopEnd = 6;
    rig.engine.states["MA_LOOP"] = "active";
    rig.Command("MA_LOOP");
    EXPECT_TRUE(rig.arr.isLooping);
    rig.engine.states["MA_PLAY"] = "active";
    rig.Command("MA_PLAY");
    // The loop range is sent twice: once by the loop button and again by play, before the song
    // starts. Bars 3 to 6 become (3 - 1) * 4 = 8 and (6 - 1) * 4 = 20.
    EXPECT_EQ(rig.bridge.calls, (Lines{"Loop 1 8 20", "Loop 1 8 20", "MainPlay 1"}));
    EXPECT_EQ(rig.log, Lines{"Mixer.ResetMute 50"});
    rig.Clear();
    rig.engine.states["MA_LOOP"] = "passive";
    rig.Command("MA_LOOP");
    EXPECT_FALSE(rig.arr.isLooping);
    // Switching the loop off sends zeros instead of the ruler's range, which the ruler itself
    // still holds.
    EXPECT_EQ(rig.bridge.calls, Lines{"Loop 0 0 0"});
}

// The step time is set when winding begins and must survive repeated commands. With the clock
// moved on to 5900, a restart would show up as 5900 in place of 5000.
TEST(ArrangerTransport, ASecondWindCommandDoesNotRestartTheAcceleration) {
    ArrangerRig rig;
    rig.clock = 5000;
    rig.engine.states["MA_PLAY"] = "active";
    rig.Command("MA_PLAY");
    rig.Clear();
    rig.Command("MA_WIND");
    EXPECT_TRUE(rig.shell.windFlag);
    // Winding stops the song, so the fact that it was playing is kept in a flag of its own.
    EXPECT_TRUE(rig.shell.wasPlaying);
    EXPECT_EQ(rig.shell.nextStepTime, 5000u);
    // The stop button was pushed: its command stopped the song.
    EXPECT_FALSE(rig.arr.isPlaying);
    EXPECT_EQ(rig.EngineLines({"Push"}), Lines{"Push MA_STOP"});
    // The first command makes one step at once instead of waiting for the next time step.
    EXPECT_EQ(rig.log, (Lines{"Shell.WindStep"}));
    rig.clock = 5900;
    rig.Clear();
    rig.Command("MA_WIND");
    EXPECT_EQ(rig.shell.nextStepTime, 5000u);
    EXPECT_TRUE(rig.log.empty());
    // Rewinding counts as a new movement even after winding, so it takes its own first step.
    rig.Command("MA_REWIND");
    EXPECT_TRUE(rig.shell.rewindFlag);
    EXPECT_EQ(rig.log, Lines{"Shell.RewindStep"});
}

TEST(ArrangerMaster, VolumeIsClampedToTheMixersRange) {
    struct Case {
        int32_t value;
        const char* level;
        const char* text;
    };
    // One scroller step is worth 65.536 of the mixer's range: 5 gives 327.68, rounded to 328, and
    // 999 gives 65470. The top value 1000 would give 65536, one too many, and is held at 65535.
    // The text drops the fraction of a tenth of the value, so 999 reads 99 and 5 reads 0.
    const Case cases[] = {
        {0, "0", "0"},        {5, "328", "0"},        {500, "32768", "50"},
        {999, "65470", "99"}, {1000, "65535", "100"}, {-20, "0", "0"},
    };
    for (const Case& c : cases) {
        ArrangerRig rig;
        rig.Command("MA_VOLUME_SCROLL", c.value);
        // Left and right get the same level, and the flags value 3 writes both.
        EXPECT_EQ(rig.toolLog, Lines{std::string("AMixerVol ") + c.level + " " + c.level + " 3"}) << c.value;
        EXPECT_EQ(rig.EngineLines({"Text"}), Lines{std::string("Text MA_VOLUME_TEXT '") + c.text + "'"});
    }
}

TEST(ArrangerMaster, TempoIsAFactorOfTheBaseTempo) {
    ArrangerRig rig;
    rig.Command("MA_PITCH_SCROLL", 70);
    EXPECT_EQ(rig.shell.tempo, 70);
    // The engine gets the ratio to the base tempo, here 70 / 140 = 0.5, while the shell and the
    // text keep the tempo itself.
    EXPECT_EQ(rig.bridge.calls, Lines{"Pitch 0.5"});
    EXPECT_EQ(rig.EngineLines({"Text"}), Lines{"Text MA_PITCH_TEXT '70'"});
    rig.arr.SecondInit();
    // SecondInit puts the scroller on the base tempo again, not on the 70 set before.
    EXPECT_EQ(rig.EngineLines({"Scroller"}), Lines{"Scroller MA_PITCH_SCROLL 140"});
}

TEST(ArrangerMaster, VolumeAndPitchButtonsPopTheirScrollersWhenActive) {
    ArrangerRig rig;
    // The volume button was not made active, so its command opens nothing.
    rig.Command("MA_VOLUME");
    EXPECT_TRUE(rig.EngineLines({"PopupScroller"}).empty());
    rig.engine.states["MA_PITCH"] = "active";
    rig.Command("MA_PITCH");
    EXPECT_EQ(rig.EngineLines({"PopupScroller"}), Lines{"PopupScroller MA_PITCH_SCROLL"});
}

TEST(ArrangerScrolling, ScrollTracksSilentSetsTheOtherScrollersAndSeeksOnce) {
    struct Case {
        const char* scene;
        Lines scrollers;
        int seeks;
    };
    // The scene named is the one whose scroller was moved: MAIN leaves out MA_SCROLL_HOR, while an
    // empty name sets all six. FXBOX also sets all six but makes no seek, so setting the scrollers
    // and moving the view are decided separately.
    const Case cases[] = {
        {"MAIN",
         {"Scroller MA_SCROLL_HOR_S 9", "Scroller AN_SCROLL_HOR 9", "Scroller BG_SCROLL_HOR 9",
          "Scroller DM_SCROLL_HOR 9", "Scroller HG_SCROLL_HOR 9"},
         1},
        {"",
         {"Scroller MA_SCROLL_HOR 9", "Scroller MA_SCROLL_HOR_S 9", "Scroller AN_SCROLL_HOR 9",
          "Scroller BG_SCROLL_HOR 9", "Scroller DM_SCROLL_HOR 9", "Scroller HG_SCROLL_HOR 9"},
         1},
        {"FXBOX",
         {"Scroller MA_SCROLL_HOR 9", "Scroller MA_SCROLL_HOR_S 9", "Scroller AN_SCROLL_HOR 9",
          "Scroller BG_SCROLL_HOR 9", "Scroller DM_SCROLL_HOR 9", "Scroller HG_SCROLL_HOR 9"},
         0},
    };
    for (const Case& c : cases) {
        ArrangerRig rig;
        rig.arr.ScrollTracksSilent(c.scene, 9, false, false, true);
        EXPECT_EQ(rig.EngineLines({"Scroller"}), c.scrollers) << c.scene;
        EXPECT_EQ(static_cast<int>(rig.bridge.calls.size()), c.seeks) << c.scene;
        if (c.seeks == 1) {
            EXPECT_EQ(rig.bridge.calls[0], "SeekToBar 9");
            EXPECT_EQ(rig.shell.rulers.GetRulerScrollPos(), 9);
        }
    }
    // No seek without the view (noGL), and the debug log gets its line.
    ArrangerRig rig;
    std::vector<std::string> spy;
    rig.shell.spyLog = [&](const std::string& l) { spy.push_back(l); };
    // The three flags are noGL, upDate and paint, in that order; noGL suppresses the seek even
    // though upDate is set.
    rig.arr.ScrollTracksSilent("MIXER", 4, true, true, false);
    EXPECT_TRUE(rig.bridge.calls.empty());
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_NE(spy[0].find("   ScrollTracks: (bar)4 (noGL)True (upDate)True"), std::string::npos) << spy[0];
}

TEST(ArrangerScrolling, HorizontalScrollerMovesTheOthers) {
    ArrangerRig rig;
    rig.Command("MA_SCROLL_HOR_S", 12);
    EXPECT_EQ(rig.shell.scrollPosition, 12);
    EXPECT_TRUE(rig.arr.ichScrolleHorizontal);
    // The filter text is also the beginning of MA_SCROLL_HOR_S, so the single line shows that the
    // moved scroller is not set a second time.
    EXPECT_EQ(rig.EngineLines({"Scroller MA_SCROLL_HOR"}), Lines{"Scroller MA_SCROLL_HOR 12"});
    EXPECT_EQ(rig.bridge.calls, Lines{"SeekToBar 12"});
}

TEST(ArrangerScrolling, VerticalScrollerMovesViewAndMixerOnlyOnAChange) {
    ArrangerRig rig;
    rig.Command("MA_SCROLL_VERT", 5);
    rig.Command("MA_SCROLL_VERT_S", 5);
    EXPECT_TRUE(rig.arr.ichScrolleVertical);
    EXPECT_EQ(rig.arr.vertScrollVal, 5);
    EXPECT_EQ(rig.mixer.mixerOffset, 5);
    // The view's position is sent for both commands, though the value is the same. Only the
    // mixer's scrolling is skipped when its offset is already 5.
    EXPECT_EQ(rig.bridge.calls, (Lines{"YPos 5/38", "YPos 5/38"}));
    EXPECT_EQ(rig.log, Lines{"Mixer.ScrollTracks 5"});
}

TEST(ArrangerMenus, ContextButtonOpensTheCurrentScenesMenu) {
    struct Case {
        const char* scene;
        Lines popups;
    };
    const Case cases[] = {
        {"MAIN", {"ContextMenu MA_CONTEXT 1"}},
        {"DRUMPADS", {"ContextMenu MA_CONTEXT 4"}},
        {"MIXER", {"ContextMenu MA_CONTEXT 2"}},
        {"SAMPLEPOOL", {}},
        {"ANIMATOR", {}},  // the skin gave the animator's menu no number
    };
    for (const Case& c : cases) {
        ArrangerRig rig;
        // The mixer's entry is in lower case on purpose: menu names are found whatever their case.
        // DRUMPADS has no menu of its own name and uses the groove generator's, number 4.
        rig.shell.contextMenuNumbers = {{"MA_ARRANGER_CM", 1}, {"ma_mixer_cm", 2}, {"MA_GROOVEGENERATOR_CM", 4}};
        rig.organizer->actualScene = c.scene;
        rig.engine.states["MA_CONTEXT"] = "active";
        rig.Command("MA_CONTEXT");
        EXPECT_EQ(rig.EngineLines({"ContextMenu"}), c.popups) << c.scene;
    }
}

TEST(ArrangerMenus, SceneMenusAndTrackNamesReachTheirModules) {
    ArrangerRig rig;
    rig.Command("MA_MIXER_CM", 0, "MA_MIXER_CM", "K_RESET_MIXER");
    rig.Command("MA_SAMPLEEDITOR_CM", 0, "MA_SAMPLEEDITOR_CM", "K_X");
    // The track name command hands the mixer's offset on with the element, which is why 3 ends the
    // last log line.
    rig.mixer.mixerOffset = 3;
    rig.Command("MA_TEXT_TRACK02");
    EXPECT_EQ(rig.log,
              (Lines{"Mixer.TakeCommand MA_MIXER_CM K_RESET_MIXER MA_MIXER_CM",
                     "SampleEditor.TakeCommand MA_SAMPLEEDITOR_CM K_X", "Mixer.OrganizeTracks MA_TEXT_TRACK02 3"}));
}

TEST(ArrangerMeters, MetersShowTheLevelsAndResetToZero) {
    ArrangerRig rig;
    rig.bridge.levelLeft = 42.5;
    rig.bridge.levelRight = 250;
    rig.arr.ShowPegel(false);
    rig.arr.ShowPegel(true);
    // Levels are multiplied by ten for the scroller and held at 1000: 42.5 gives 425, and 250
    // would give 2500. A reset writes 0 to both meters, although the engine's levels are
    // unchanged.
    EXPECT_EQ(rig.EngineLines({"Scroller"}), (Lines{"Scroller MA_VOLUME_PEGEL01 425", "Scroller MA_VOLUME_PEGEL02 1000",
                                                    "Scroller MA_VOLUME_PEGEL01 0", "Scroller MA_VOLUME_PEGEL02 0"}));
    rig.Clear();
    // The simulation does not write on each call: 79 calls leave just two scroller lines.
    for (int i = 0; i < 79; ++i) rig.arr.SimulierePegel();
    EXPECT_EQ(rig.EngineLines({"Scroller"}).size(), 2u);
}

}  // namespace
}  // namespace kv::shell::test
