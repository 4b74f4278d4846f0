/*
 * Checks the organizer's own groundwork: finding scenes by name, loading each one once, and
 * SceneSwitch, which puts a parent and its children on the screen. The tests follow the stages of
 * a scene's life, from its place in the list through loading and the owning module's SecondInit to
 * the set that is shown, with or without the message box in slot 9. They also cover what
 * SceneSwitch does around a set, such as redrawing engine windows, restoring soft scroll and
 * closing an open box. Tests about loading start from a bare rig; most of those about switching
 * mark the scenes as loaded first.
 */
#include "shell/scenes/SceneOrganizer.h"

#include <gtest/gtest.h>

#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

// The rig has already listed the scenes once, so the second listing must still report 20 and not
// 40. An unknown name gives 0, which is no valid index because scenes count from 1.
TEST(SceneOrganizer, SceneListFindsNamesWithoutCase) {
    SceneRig rig;
    EXPECT_EQ(rig.organizer->GetSceneIndex("main"), 1);
    EXPECT_EQ(rig.organizer->GetSceneIndex("Main"), 1);
    EXPECT_EQ(rig.organizer->GetSceneIndex("DIALOGBOX"), 20);
    EXPECT_EQ(rig.organizer->GetSceneIndex("NOSUCHSCENE"), 0);
    // A second listing adds nothing.
    EXPECT_EQ(rig.organizer->GetScenes(), 20);
    EXPECT_EQ(rig.organizer->SceneCount(), 20);
}

// Some modules run their SecondInit on each first load, others only when init is true; the two
// columns keep these cases apart. A scene without a module entry is still loaded and painted.
TEST(SceneOrganizer, SzeneLadenRunsTheOwningModulesSecondInit) {
    const struct {
        const char* scene;
        const char* withInit;     // module whose SecondInit runs with init true ("" none)
        const char* withoutInit;  // ... with init false
    } cases[] = {
        {"ANIMATOR", "Studio3D", "Studio3D"},
        {"MAIN", "Arranger", "Arranger"},
        {"BASSGENERATOR", "BassGenerator", ""},
        {"CHORDGENERATOR", "ChordGenerator", ""},
        {"DRUMMATRIX", "DrumMatrix", ""},
        {"DRUMPADS", "DrumPads", "DrumPads"},
        {"HYPERGENERATOR", "HyperGenerator", ""},
        {"IMPRESSUM", "", ""},  // the credits' SecondInit does nothing
        {"MIXER", "Mixer", "Mixer"},
        {"RECORDINGSTUDIO", "RecordingStudio", "RecordingStudio"},
        {"FXBOX", "SampleEditor", ""},
        {"SAMPLEPOOL", "SamplePool", "SamplePool"},
        {"VIDEOEXPORT", "", ""},
        {"VOICEGENERATOR", "", ""},
        {"DIALOGBOX", "", ""},
        {"MIXEREFFECTS", "", ""},
    };
    for (const auto& c : cases) {
        for (bool init : {true, false}) {
            // A new rig for each value of init, because a scene that is already loaded would do
            // nothing the second time.
            SceneRig rig;
            rig.organizer->SzeneLaden(rig.Scene(c.scene), init);
            const std::string want = init ? c.withInit : c.withoutInit;
            std::vector<std::string> expected;
            if (!want.empty()) expected.push_back(want + ".SecondInit");
            EXPECT_EQ(rig.log, expected) << c.scene << " init " << init;
            // The sources must be loaded before the scene is painted. VIDEOEXPORT brings
            // VIDEOEXPORTADVANCED along, so it expects both pairs.
            std::vector<std::string> drawn = {std::string("LoadSources ") + c.scene,
                                              std::string("PaintScene ") + c.scene};
            if (std::string(c.scene) == "VIDEOEXPORT")
                drawn = {"LoadSources VIDEOEXPORT", "PaintScene VIDEOEXPORT", "LoadSources VIDEOEXPORTADVANCED",
                         "PaintScene VIDEOEXPORTADVANCED"};
            EXPECT_EQ(rig.engine.calls, drawn) << c.scene;
            EXPECT_TRUE(rig.organizer->IsLoaded(rig.Scene(c.scene)));
            // Loaded once: a second load neither paints nor initialises.
            rig.Clear();
            // Uses true, the case in which the most modules would run, so an empty log here means
            // something for each row.
            rig.organizer->SzeneLaden(rig.Scene(c.scene), true);
            EXPECT_TRUE(rig.engine.calls.empty()) << c.scene;
            EXPECT_TRUE(rig.log.empty()) << c.scene;
        }
    }
}

TEST(SceneOrganizer, SzeneLadenEdges) {
    SceneRig rig;
    rig.organizer->SzeneLaden(rig.Scene("VIDEOEXPORT"), true);
    rig.Clear();
    // Already loaded as the companion of VIDEOEXPORT, so asking for it by itself does nothing.
    rig.organizer->SzeneLaden(rig.Scene("VIDEOEXPORTADVANCED"), true);
    EXPECT_TRUE(rig.engine.calls.empty());
    // LoadScene marks without painting; a later SzeneLaden does not paint.
    EXPECT_EQ(rig.organizer->LoadScene("mixer"), rig.Scene("MIXER"));
    EXPECT_EQ(rig.engine.Take(), "LoadSources MIXER\n");
    rig.organizer->SzeneLaden(rig.Scene("MIXER"), true);
    EXPECT_TRUE(rig.engine.calls.empty());
    EXPECT_TRUE(rig.log.empty());
    // Index 0 (a name the skin lacks) and indices beyond the list load nothing.
    rig.organizer->SzeneLaden(0, true);
    rig.organizer->SzeneLaden(99, true);
    EXPECT_TRUE(rig.engine.calls.empty());
}

// Follows one set through a regular switch, two openings of the message box and a closing. The
// organizer remembers parent and children, so the box can come and go without the caller naming
// the scenes again.
TEST(SceneOrganizer, SceneSwitchShowsSetsAndTheModalReturn) {
    SceneRig rig;
    rig.LoadAll();
    using C = SceneOrganizer::Children;
    // Regular, with a gap.
    rig.organizer->SceneSwitch(rig.Scene("MAIN"), C{rig.Scene("MIXER"), 0, rig.Scene("MIXEREFFECTS")});
    EXPECT_EQ(rig.engine.Take(), "SetScene MAIN: MIXER MIXEREFFECTS\nUB UB_SetFocus\n");
    EXPECT_EQ(rig.log, std::vector<std::string>{"ResetKeyStates"});
    EXPECT_FALSE(rig.shell.messageShown);
    // Modal open, twice: the box goes back to its place each time.
    for (int i = 0; i < 2; ++i) {
        // With -1 as the parent the current set stays and only slot 9 changes: true puts the box
        // there, false empties it. The second pass shows that opening an open box gives the same
        // result.
        rig.organizer->SceneSwitch(-1, C{}, true);
        EXPECT_EQ(rig.engine.Take(),
                  "ResetPos DIALOGBOX\nSetScene MAIN: MIXER MIXEREFFECTS 9=DIALOGBOX\nUB UB_SetFocus\n");
        EXPECT_TRUE(rig.shell.messageShown);
        EXPECT_TRUE(rig.message->messageInUse);
        EXPECT_EQ(rig.organizer->SceneSet()[9], rig.Scene("DIALOGBOX"));
    }
    // Modal close.
    rig.organizer->SceneSwitch(-1, C{}, false);
    // Closing shows the remembered set without the box and adds UB_UpdateWindow, which the other
    // two kinds of switch do not send.
    EXPECT_EQ(rig.engine.Take(), "SetScene MAIN: MIXER MIXEREFFECTS\nUB UB_SetFocus\nUB UB_UpdateWindow\n");
    EXPECT_FALSE(rig.shell.messageShown);
    EXPECT_FALSE(rig.message->messageInUse);
    EXPECT_EQ(rig.organizer->SceneSet()[9], 0);
}

// No scene is marked as loaded here, so the switch must load parent and child itself, in that
// order, before the set is shown. HyperGenerator's SecondInit in the log proves that init is true
// on this path, as that module skips it otherwise.
TEST(SceneOrganizer, SceneSwitchLoadsScenesOnDemand) {
    SceneRig rig;
    using C = SceneOrganizer::Children;
    rig.organizer->SceneSwitch(rig.Scene("MAIN"), C{rig.Scene("HYPERGENERATOR")});
    EXPECT_EQ(rig.engine.Take(),
              "LoadSources MAIN\nPaintScene MAIN\nLoadSources HYPERGENERATOR\nPaintScene HYPERGENERATOR\n"
              "SetScene MAIN: HYPERGENERATOR\nUB UB_SetFocus\n");
    EXPECT_EQ(rig.log,
              (std::vector<std::string>{"ResetKeyStates", "Arranger.SecondInit", "HyperGenerator.SecondInit"}));
}

// The current work scene, not the set being shown, decides which engine windows are redrawn. The
// lower-case "mixer" row shows that its name is compared without case. An open pool adds
// UpdateSampleWindow at the end, whatever the scene.
TEST(SceneOrganizer, SceneSwitchRedrawsTheEngineWindowsOfTheWorkScene) {
    const struct {
        const char* actualScene;
        std::vector<std::string> proxies;
        bool refreshMatrix;
    } cases[] = {
        {"ANIMATOR", {"Update3D", "UpdateArranger"}, false},
        {"MAIN", {"UpdateArranger"}, false},
        {"mixer", {"UpdateArranger"}, false},
        {"HYPERGENERATOR", {"UpdateArranger"}, true},
        {"BASSGENERATOR", {"UpdateArranger"}, true},
        {"DRUMMATRIX", {"UpdateArranger"}, true},
        {"FXBOX", {}, false},
        {"RECORDINGSTUDIO", {}, false},
    };
    for (const auto& c : cases) {
        for (bool pool : {false, true}) {
            SceneRig rig;
            rig.LoadAll();
            rig.organizer->actualScene = c.actualScene;
            rig.organizer->poolInUse = pool;
            // Opens the modal slot over an unchanged set, so what is redrawn follows from
            // actualScene and poolInUse alone.
            rig.organizer->SceneSwitch(-1, {}, true);
            std::vector<std::string> want = c.proxies;
            if (pool) want.push_back("UpdateSampleWindow");
            EXPECT_EQ(rig.bridge.Proxies(), want) << c.actualScene;
            // The first log entry is the ResetKeyStates of each switch, so a matrix refresh has to
            // be the second and last one.
            EXPECT_EQ(rig.log.size() == 2 && rig.log[1] == "RefreshMatrix", c.refreshMatrix) << c.actualScene;
        }
    }
}

// scrollOff asks the next switch to turn soft scroll on again. The first time, three arranger
// redraws and one of the sample window come before SoftScrollOn, and softScrollDone then records
// that this has happened. The second time only SoftScrollOn is sent, and a third switch with
// scrollOff false sends nothing.
TEST(SceneOrganizer, SoftScrollIsRestoredOnceWithTheExtraRedraws) {
    SceneRig rig;
    rig.LoadAll();
    rig.organizer->actualScene = "CHORDGENERATOR";  // no proxy commands of its own
    rig.organizer->scrollOff = true;
    rig.organizer->SceneSwitch(rig.Scene("MAIN"), {});
    EXPECT_EQ(rig.bridge.Proxies(), (std::vector<std::string>{"UpdateArranger", "UpdateArranger", "UpdateArranger",
                                                              "UpdateSampleWindow", "SoftScrollOn"}));
    EXPECT_NE(rig.engine.Take().find("UB UB_MausUhr"), std::string::npos);
    EXPECT_TRUE(rig.shell.softScrollDone);
    EXPECT_FALSE(rig.organizer->scrollOff);
    rig.bridge.calls.clear();
    // Must be set again, because the switch before cleared it.
    rig.organizer->scrollOff = true;
    rig.organizer->SceneSwitch(rig.Scene("MAIN"), {});
    EXPECT_EQ(rig.bridge.Proxies(), std::vector<std::string>{"SoftScrollOn"});
    rig.bridge.calls.clear();
    rig.organizer->SceneSwitch(rig.Scene("MAIN"), {});
    EXPECT_TRUE(rig.bridge.Proxies().empty());
}

// A regular switch while the box is up closes the box first, so no scene
// stays modal under a box that has left the screen.
TEST(SceneOrganizer, RegularSwitchClosesAnOpenBoxFirst) {
    SceneRig rig;
    rig.LoadAll();
    rig.organizer->SceneSwitch(rig.Scene("MAIN"), {});
    // Gives the box a receiver for its answer, so that a close which answered by mistake could be
    // noticed at the end.
    rig.message->answerTo = 11;
    rig.message->ShowMessage("T", "Quit?", "Yes", "No");
    ASSERT_TRUE(rig.message->messageInUse);
    // Drops the lines of the opening, which contain the box in slot 9 and would spoil the check
    // that it is gone.
    rig.Clear();
    rig.organizer->SzenenUmschalten("MIXER");
    const std::string calls = rig.engine.Take();
    // The modal state must be lifted, or the new scene would be shown while input still belongs to
    // the box.
    EXPECT_NE(calls.find("ResetModal"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("9=DIALOGBOX"), std::string::npos) << calls;
    EXPECT_FALSE(rig.message->messageInUse);
    EXPECT_FALSE(rig.shell.messageShown);
    // Closed without an answer.
    for (const auto& l : rig.log) EXPECT_EQ(l.find("Shell."), std::string::npos) << l;
}

}  // namespace
}  // namespace kv::shell::test
