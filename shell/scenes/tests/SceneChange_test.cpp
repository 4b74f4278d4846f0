/*
 * Checks what happens when the user moves from one scene to another: which scene set appears,
 * which players stop, how the bars, captions and transport buttons follow, and where the arranger
 * window goes. Most tests build a fresh SceneRig, mark the scenes as loaded so that loading leaves
 * no lines, set button states or module flags, and call SzenenUmschalten, StopAllPlayers or
 * JustDoIt on the organizer. The result is read from the recorded lines and from the organizer's
 * and shell's fields. Button states must be set before the call, because the recorder does not
 * toggle a button by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/scenes/SceneOrganizer.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

// Only the final set counts, since one switch may show more than one. An empty result means that
// no set was shown at all, which differs from "SetScene MAIN:", where MAIN is shown without
// children.
std::string LastSet(const RecordingEngine& e) {
    const auto sets = e.Only({"SetScene"});
    return sets.empty() ? "" : sets.back();
}

// Compares whole lines, so "Visible MA_PLAY 1" is not found in a longer line.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each row starts in MAIN on a fresh rig. The target is not always the scene that becomes current:
// GrooveGenerator ends in DRUMPADS, SAMPLEPOOL opens over MAIN and leaves it current, and an
// unknown target shows nothing.
TEST(SzenenUmschalten, WorkScenesSetTheSceneTheSetAndTheBars) {
    const struct {
        const char* target;
        const char* actualScene;
        const char* set;
        int32_t follow, page;  // after a switch from MAIN (11 / 18)
        const char* caption;   // the element that takes the caption
    } cases[] = {
        {"ANIMATOR", "ANIMATOR", "SetScene MAIN: ANIMATOR", 10, 16, "MA_WORKINGAREA_NAME"},
        {"MAIN", "MAIN", "SetScene MAIN:", 11, 18, "MA_WORKINGAREA_NAME"},
        {"BASSGENERATOR", "BASSGENERATOR", "SetScene MAIN: BASSGENERATOR", 11, 18, "MA_INSTRUMENTS_NAME"},
        {"HYPERGENERATOR", "HYPERGENERATOR", "SetScene MAIN: HYPERGENERATOR", 11, 18, "MA_INSTRUMENTS_NAME"},
        {"CHORDGENERATOR", "CHORDGENERATOR", "SetScene MAIN: CHORDGENERATOR", 7, 9, "MA_INSTRUMENTS_NAME"},
        {"FXBOX", "FXBOX", "SetScene MAIN: FXBOX EQ", 7, 9, "MA_WORKINGAREA_NAME"},
        {"GrooveGenerator", "DRUMPADS", "SetScene MAIN: DRUMPADS", 11, 18, "MA_INSTRUMENTS_NAME"},
        {"RECORDINGSTUDIO", "RECORDINGSTUDIO", "SetScene MAIN: RECORDINGSTUDIO", 7, 9, "MA_WORKINGAREA_NAME"},
        {"VOICEGENERATOR", "VOICEGENERATOR", "SetScene MAIN: VOICEGENERATOR", 7, 9, "MA_WORKINGAREA_NAME"},
        {"MIXER", "MIXER", "SetScene MAIN: MIXER MIXEREFFECTS", 4, 5, "MA_WORKINGAREA_NAME"},
        {"SAMPLEPOOL", "MAIN", "SetScene MAIN: SAMPLEPOOL", 7, 9, nullptr},
        {"NOSUCHTARGET", "MAIN", "", 7, 9, nullptr},
    };
    for (const auto& c : cases) {
        SceneRig rig;
        rig.LoadAll();
        // The mixer and the pool look at their buttons: without these two lines MIXER would show
        // MAIN alone and SAMPLEPOOL would not open.
        rig.engine.states["MA_MIXER"] = "active";
        rig.engine.states["MA_SAMPLEPOOL"] = "active";
        rig.engine.specials["MA_MAIN/CAPTION"] = "cap";
        // 7 and 9 are marker values. A row that expects them says that the switch left the bars
        // alone, as for CHORDGENERATOR, while ANIMATOR changes them to 10 and 16.
        rig.shell.followBars = 7;
        rig.shell.pageBars = 9;
        rig.organizer->SzenenUmschalten(c.target);
        EXPECT_EQ(rig.organizer->actualScene, c.actualScene) << c.target;
        // Must come before the caption check, which empties the engine's list.
        EXPECT_EQ(LastSet(rig.engine), c.set) << c.target;
        EXPECT_EQ(rig.shell.followBars, c.follow) << c.target;
        EXPECT_EQ(rig.shell.pageBars, c.page) << c.target;
        if (c.caption) {
            // Checks that the element received some text, not which one. The blank and quote after
            // the name keep a longer element name from matching.
            EXPECT_NE(rig.engine.Take().find(std::string("Text ") + c.caption + " '"), std::string::npos) << c.target;
        }
    }
}

// The shared display shows the scene's own texts; the editor has no bar of
// its own, so the song's bar stays in view there instead of a blank.
TEST(SzenenUmschalten, TheSharedDisplayShowsTheScenesTextsAndTheSongsBarInTheEditor) {
    // The entries of displayTexts hold time, name and bar in that order; entry 1 belongs to the
    // song and entry 2 to the editor. In the first row the editor's bar is empty, so FXBOX shows
    // "Loop A" and "1.7 s" from entry 2 but "Bar 3" from entry 1. In the second row the editor's
    // own bar text wins.
    const struct {
        const char* target;
        const char* editorBar;  // the editor's own bar text
        const char* name;
        const char* time;
        const char* bar;
    } cases[] = {
        {"FXBOX", "", "Loop A", "1.7 s", "Bar 3"},
        {"FXBOX", "its own", "Loop A", "1.7 s", "its own"},
        {"MAIN", "", "Song", "0:04.0", "Bar 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " '" + c.editorBar + "'");
        SceneRig rig;
        rig.LoadAll();
        rig.shell.displayTexts[1] = {"0:04.0", "Song", "Bar 3"};
        rig.shell.displayTexts[2] = {"1.7 s", "Loop A", c.editorBar};
        // The MAIN row visits the editor first, so the display has to change back from the
        // editor's texts to the song's.
        if (std::string(c.target) == "MAIN") rig.organizer->SzenenUmschalten("FXBOX");
        // Drops the lines of that first visit, or its texts could satisfy the checks below.
        rig.engine.Take();
        rig.organizer->SzenenUmschalten(c.target);
        const std::string calls = rig.engine.Take();
        EXPECT_NE(calls.find(std::string("Text MA_DISPLAY_NAME '") + c.name + "'"), std::string::npos) << calls;
        EXPECT_NE(calls.find(std::string("Text MA_DISPLAY_TIME '") + c.time + "'"), std::string::npos) << calls;
        EXPECT_NE(calls.find(std::string("Text MA_DISPLAY_TAKT '") + c.bar + "'"), std::string::npos) << calls;
    }
}

// MA_MIXER has no stored state here and so reads as passive. The current scene still becomes
// MIXER, but mixerInUse stays false and no child is shown.
TEST(SzenenUmschalten, MixerWithItsButtonOffShowsMainAlone) {
    SceneRig rig;
    rig.LoadAll();
    rig.organizer->SzenenUmschalten("MIXER");
    EXPECT_EQ(LastSet(rig.engine), "SetScene MAIN:");
    EXPECT_EQ(rig.organizer->actualScene, "MIXER");
    EXPECT_FALSE(rig.organizer->mixerInUse);
}

TEST(SzenenUmschalten, NoPlayScenesHideTheTransportAndTheWayBackShowsIt) {
    SceneRig rig;
    rig.LoadAll();
    // The loop button is restored from this flag on the way back, and silently, as the "Silent
    // MA_LOOP active" line shows.
    rig.arranger.isLooping = true;
    rig.organizer->SzenenUmschalten("CHORDGENERATOR");
    EXPECT_TRUE(rig.organizer->noPlay);
    EXPECT_TRUE(Has(rig.engine.calls, "Visible MA_PLAY 0"));
    // Cleared so that the lines found next can come only from the way back.
    rig.Clear();
    rig.organizer->SzenenUmschalten("MAIN");
    EXPECT_FALSE(rig.organizer->noPlay);
    EXPECT_TRUE(Has(rig.engine.calls, "Visible MA_PLAY 1"));
    EXPECT_TRUE(Has(rig.engine.calls, "Silent MA_LOOP active"));
    // The sample pool button hides in the mixer and comes back after it.
    rig.organizer->SzenenUmschalten("MIXER");
    EXPECT_TRUE(Has(rig.engine.calls, "Visible MA_SAMPLEPOOL 0"));
    rig.Clear();
    rig.organizer->SzenenUmschalten("MAIN");
    EXPECT_TRUE(Has(rig.engine.calls, "Visible MA_SAMPLEPOOL 1"));
}

// The players are stopped before the product decides about the scene, so the stop button is pushed
// although no set follows and MAIN stays current.
TEST(SzenenUmschalten, AnotherProductStopsPlayersButShowsNoScene) {
    SceneRig rig;
    rig.LoadAll();
    rig.shell.productValue = "Other";
    rig.arranger.isPlaying = true;
    rig.organizer->SzenenUmschalten("HYPERGENERATOR");
    EXPECT_EQ(LastSet(rig.engine), "");
    EXPECT_TRUE(Has(rig.engine.calls, "Push MA_STOP"));
    EXPECT_EQ(rig.organizer->actualScene, "MAIN");
}

// What stops depends on both ends of the move. The arranger plays on between MAIN and MIXER, is
// stopped directly on the way from MIXER to FXBOX, and through its stop button from MAIN to
// HYPERGENERATOR, but only if it is playing. The generators' stop buttons are pushed on leaving
// even when the arranger is silent. Staying in FXBOX, or opening the pool over ANIMATOR, stops
// nothing.
TEST(StopAllPlayers, StopsWhatMustNotKeepPlaying) {
    const struct {
        const char* from;
        const char* to;
        bool playing;
        std::vector<std::string> engine;  // pushes and states
        std::vector<std::string> modules;
        std::vector<std::string> bridge;
    } cases[] = {
        {"MAIN", "MIXER", true, {}, {}, {}},
        {"MIXER", "MAIN", true, {}, {}, {}},
        {"MIXER", "FXBOX", true, {}, {"Arranger.TuStop"}, {}},
        {"MAIN", "HYPERGENERATOR", true, {"Push MA_STOP"}, {}, {}},
        {"MAIN", "HYPERGENERATOR", false, {}, {}, {}},
        {"ANIMATOR", "MAIN", false, {}, {}, {"MainPlay 0"}},
        {"ANIMATOR", "SAMPLEPOOL", true, {}, {}, {}},
        {"BASSGENERATOR", "MAIN", false, {"Push BG_STOP"}, {}, {}},
        {"CHORDGENERATOR", "MAIN", false, {"Push CG_STOP"}, {}, {}},
        {"DRUMMATRIX", "MAIN", false, {"Push DM_STOP"}, {}, {}},
        {"HYPERGENERATOR", "MAIN", false, {"Push HG_STOP"}, {}, {}},
        {"FXBOX", "FXBOX", false, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SceneRig rig;
        rig.LoadAll();
        // Set directly instead of by a switch, so the lists hold only what StopAllPlayers itself
        // does.
        rig.organizer->actualScene = c.from;
        rig.arranger.isPlaying = c.playing;
        rig.organizer->StopAllPlayers(c.to);
        // The engine's lines are narrowed to pushes and states, but the module and bridge lists
        // are compared whole, so an additional call there fails the row.
        EXPECT_EQ(rig.engine.Only({"Push", "State"}), c.engine) << c.from << " -> " << c.to;
        EXPECT_EQ(rig.log, c.modules) << c.from << " -> " << c.to;
        EXPECT_EQ(rig.bridge.calls, c.bridge) << c.from << " -> " << c.to;
    }
}

// Each player has its own flag, and each flag that is set leads to its own stop: rec to RS_STOP,
// grabPlay to RS_GRABBING_STOP and isClicky to a passive metronome button. The comparison also
// fixes their order.
TEST(StopAllPlayers, ModulesLeftStopTheirOwnPlayers) {
    SceneRig rig;
    rig.LoadAll();
    rig.organizer->actualScene = "RECORDINGSTUDIO";
    rig.recording.fillList = true;
    rig.recording.rec = true;
    rig.recording.grabPlay = true;
    rig.recording.isClicky = true;
    rig.organizer->StopAllPlayers("MAIN");
    EXPECT_EQ(rig.engine.Only({"Push", "State"}),
              (std::vector<std::string>{"Push RS_STOP", "Push RS_GRABBING_STOP", "State RS_METRO passive"}));
    EXPECT_FALSE(rig.recording.fillList);
    rig.Clear();
    rig.organizer->actualScene = "FXBOX";
    // The editor follows the same pattern with its own flags: playEditor leads to FX_STOP and
    // isClicky to FX_METRO.
    rig.sampleEditor.playEditor = true;
    rig.sampleEditor.isClicky = true;
    rig.organizer->StopAllPlayers("MAIN");
    EXPECT_EQ(rig.engine.Only({"Push", "State"}), (std::vector<std::string>{"Push FX_STOP", "State FX_METRO passive"}));
    // With the pool open, the preview stops, and for the pool nothing more.
    rig.Clear();
    // The current scene is still FXBOX and the arranger counts as playing, so an empty list of
    // pushes shows that neither is stopped when the target is the pool.
    rig.organizer->poolInUse = true;
    rig.arranger.isPlaying = true;
    rig.organizer->StopAllPlayers("SAMPLEPOOL");
    EXPECT_EQ(rig.log, std::vector<std::string>{"Pool.PlayerStop"});
    EXPECT_TRUE(rig.engine.Only({"Push"}).empty());
}

// The state of MA_SAMPLEPOOL at the time of the call chooses the direction: active opens the pool,
// passive closes it. The pool is an overlay, so closing it shows MAIN again without children.
TEST(SzenenUmschalten, SamplePoolToggle) {
    SceneRig rig;
    rig.LoadAll();
    rig.engine.states["MA_SAMPLEPOOL"] = "active";
    rig.organizer->SzenenUmschalten("SAMPLEPOOL");
    EXPECT_TRUE(rig.organizer->poolInUse);
    EXPECT_TRUE(Has(rig.engine.calls, "Push SP_BEATS"));
    EXPECT_TRUE(Has(rig.log, "Pool.SetPoolDefaults"));
    EXPECT_TRUE(Has(rig.log, "Pool.ChangePool MAIN"));
    EXPECT_FALSE(rig.pool.firstPool);
    rig.Clear();
    rig.engine.states["MA_SAMPLEPOOL"] = "passive";
    rig.organizer->SzenenUmschalten("SAMPLEPOOL");
    EXPECT_FALSE(rig.organizer->poolInUse);
    EXPECT_EQ(LastSet(rig.engine), "SetScene MAIN:");
    // In the mixer the pool stays closed and its button passive.
    rig.engine.states["MA_MIXER"] = "active";
    rig.organizer->SzenenUmschalten("MIXER");
    rig.Clear();
    // The button is set active as if the user had pressed it; the organizer must put it back to
    // passive, because the mixer does not allow the pool.
    rig.engine.states["MA_SAMPLEPOOL"] = "active";
    rig.organizer->SzenenUmschalten("SAMPLEPOOL");
    EXPECT_FALSE(rig.organizer->poolInUse);
    EXPECT_EQ(rig.engine.states["MA_SAMPLEPOOL"], "passive");
}

// Unlike the pool, the credits toggle on their own: the same call opens them the first time and
// closes them the second, with creditsShown telling which is due. They are added to the current
// set and leave actualScene unchanged.
TEST(Credits, TheButtonOpensAndClosesThemAndDestroyImpressumCloses) {
    SceneRig rig;
    rig.LoadAll();
    rig.organizer->SzenenUmschalten("IMPRESSUM");
    EXPECT_TRUE(rig.shell.creditsShown);
    EXPECT_EQ(LastSet(rig.engine), "SetScene MAIN: IMPRESSUM");
    // 300 and 200 are the recorder's default cursor position, so the lock starts where the cursor
    // is.
    EXPECT_TRUE(Has(rig.engine.calls, "UB UB_LockMousePos 300 200 50 50"));
    EXPECT_EQ(rig.organizer->actualScene, "MAIN");
    rig.Clear();
    rig.organizer->SzenenUmschalten("IMPRESSUM");
    EXPECT_FALSE(rig.shell.creditsShown);
    EXPECT_EQ(LastSet(rig.engine), "SetScene MAIN:");
    // Closing by DestroyImpressum shows the work set (here the mixer's).
    rig.engine.states["MA_MIXER"] = "active";
    rig.organizer->SzenenUmschalten("MIXER");
    rig.organizer->SzenenUmschalten("IMPRESSUM");
    EXPECT_EQ(LastSet(rig.engine), "SetScene MAIN: MIXER MIXEREFFECTS IMPRESSUM");
    rig.Clear();
    rig.organizer->DestroyImpressum();
    EXPECT_FALSE(rig.shell.creditsShown);
    // The whole text is compared, so the number and order of the calls count: UB_MausUhr comes
    // first, the set without IMPRESSUM is shown in between, and UB_MausZeiger comes last.
    EXPECT_EQ(rig.engine.Take(),
              "UB UB_MausUhr\nUB UB_SetFocus\nSetScene MAIN: MIXER MIXEREFFECTS\nUB UB_SetFocus\n"
              "UB UB_SetFocus\nUB UB_MausZeiger\n");
    EXPECT_EQ(rig.organizer->actualScene, "MIXER");
}

// TakeCommand answers 1 for an element that belongs to the credits and 0 for a foreign one, here
// MA_MAIN. Nothing is cleared beforehand, so the empty list also covers the building of the rig.
TEST(Credits, TheirElementsAreClaimedAndChangeNothing) {
    SceneRig rig;
    for (const char* name : {"IM_TEXT_OBEN", "IM_BACKGROUND_OBEN", "IM_BACKGROUND_UNTEN", "IM_VERSION"})
        EXPECT_EQ(rig.impressum->TakeCommand("", "", name, rig.engine.ElementIndex(name), 0), 1) << name;
    EXPECT_EQ(rig.impressum->TakeCommand("", "", "MA_MAIN", rig.engine.ElementIndex("MA_MAIN"), 0), 0);
    EXPECT_TRUE(rig.engine.calls.empty());
}

// For the scenes with an arranger window the parent is first set to 0, then the window is moved,
// and only then the scene's handle becomes the new parent. MAIN and MIXER set the vertical
// position before this, the others after it. FXBOX has no such window and gets the soft scroll
// command alone. "Move E" is a placeholder for the rectangle of the scene's own track element.
TEST(JustDoIt, LaysTheArrangerOutPerScene) {
    const struct {
        const char* scene;
        std::vector<std::string> bridge;
    } cases[] = {
        {"MAIN", {"Proxy SoftScrollOff", "YPos 2/38", "Parent 0", "Move 10 20 300 400", "Parent 1001"}},
        {"MIXER", {"Proxy SoftScrollOff", "YPos 2/38", "Parent 0", "Move 40 20 90 400", "Parent 1001"}},
        {"ANIMATOR", {"Proxy SoftScrollOff", "Parent 0", "Move 1 2 3 4", "Parent 1008", "YPos 51/51"}},
        {"HYPERGENERATOR", {"Proxy SoftScrollOff", "Parent 0", "Move E", "Parent 1013", "YPos 48/54"}},
        {"BASSGENERATOR", {"Proxy SoftScrollOff", "Parent 0", "Move E", "Parent 1009", "YPos 49/54"}},
        {"DRUMMATRIX", {"Proxy SoftScrollOff", "Parent 0", "Move E", "Parent 1011", "YPos 50/54"}},
        {"FXBOX", {"Proxy SoftScrollOff"}},
    };
    for (const auto& c : cases) {
        SceneRig rig;
        rig.shell.trackWindowRect = {10, 20, 300, 400};
        rig.shell.animatorTrackRect = {1, 2, 3, 4};
        // 2.5 lies halfway between 2 and 3 and becomes the even 2, which appears both in "YPos
        // 2/38" and in the mixer's "ScrollTracks 2". Rounding halves upwards would give 3.
        rig.arranger.vertScrollVal = 2.5;  // halves go to even
        // In the mixer these two specials replace the left edge and the width of the track window,
        // so {10, 20, 300, 400} becomes "Move 40 20 90 400". MAIN keeps the plain rectangle.
        rig.engine.specials["MA_TRACKWINDOW/MIXERLEFT"] = "40";
        rig.engine.specials["MA_TRACKWINDOW/MIXERWIDTH"] = "90";
        rig.organizer->JustDoIt(c.scene);
        EXPECT_TRUE(rig.organizer->scrollOff);
        std::vector<std::string> want = c.bridge;
        // Replaces the placeholder by the real line. Element indices depend on the order of
        // requests, so the expected numbers cannot stand in the table; asking again for the same
        // name returns the same index i, and the recorder's rectangle for it is i to i + 3.
        for (auto& w : want) {
            if (w != "Move E") continue;
            const std::string track = std::string(c.scene) == "HYPERGENERATOR"  ? "HG_HYPERTRACK"
                                      : std::string(c.scene) == "BASSGENERATOR" ? "BG_BASSTRACK"
                                                                                : "DM_DRUMTRACK";
            const int32_t i = rig.engine.ElementIndex(track);
            w = "Move " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + " " +
                std::to_string(i + 3);
        }
        EXPECT_EQ(rig.bridge.calls, want) << c.scene;
        const bool mixerFollows = std::string(c.scene) == "MAIN" || std::string(c.scene) == "MIXER";
        // The mixer's tracks must scroll along only where the song's tracks are in view, in MAIN
        // and MIXER; for the other scenes the line must be absent.
        EXPECT_EQ(Has(rig.log, "Mixer.ScrollTracks 2"), mixerFollows) << c.scene;
    }
}

}  // namespace
}  // namespace kv::shell::test
