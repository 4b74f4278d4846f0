#include "shell/core/UniMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SongChanges.h"
#include "testing/TempFolder.h"
#include "testing/shell/PlacedEngine.h"

namespace kv::shell::test {
namespace {

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The shell over the recorders, with the stand-in modules of the program.
struct ShellRig {
    PlacedEngine engine;
    TransportBridge bridge;
    ShellState shell;
    std::unique_ptr<SceneObjects> scenes;
    std::unique_ptr<UniMatrix> uni;
    uint32_t clock = 50000;
    std::vector<std::string> fatal;

    ShellRig() {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.now = [this] { return clock; };
        engine.appSpecials["PRODUKT"] = "Vimba5";
        scenes = std::make_unique<SceneObjects>(shell);
        uni = std::make_unique<UniMatrix>(shell, *scenes);
        uni->fatalMessage = [this](const std::string& title, const std::string& text) {
            fatal.push_back(title + ": " + text);
        };
        // A pushed button reports its command as a click does.
        engine.onPush = [this](const std::string& name) {
            uni->DispatchCommand("", "", name, engine.ElementIndex(name), 0);
        };
    }
    MessageBox& Box() { return scenes->Message(); }
    SceneOrganizer& Organizer() { return scenes->Organizer(); }
    void Start() {
        ASSERT_EQ(uni->Main(), UniMatrix::kStatusOk);
        engine.calls.clear();
        bridge.calls.clear();
    }
};

TEST(UniMatrix, StartUpInitialisesTheSkinLoadsScenesAndShowsMain) {
    ShellRig rig;
    rig.shell.programFolder = "/p/";
    EXPECT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    EXPECT_TRUE(rig.uni->FailedBlocks().empty());
    ASSERT_GE(rig.engine.calls.size(), 2u);
    EXPECT_EQ(rig.engine.calls[0], "SetFlags UseContextList");
    EXPECT_EQ(rig.engine.calls[1], "Init Kuvo_AM.ini Vimba50 OnBlack");
    EXPECT_EQ(rig.bridge.calls.front(), "Init");
    for (int32_t i = 1; i <= rig.Organizer().SceneCount(); ++i) EXPECT_TRUE(rig.Organizer().IsLoaded(i)) << i;
    EXPECT_TRUE(Has(rig.engine.calls, "Push MA_MAIN"));
    EXPECT_EQ(rig.Organizer().actualScene, "MAIN");
    EXPECT_EQ(rig.engine.Only({"SetScene"}).back(), "SetScene MAIN:");
    EXPECT_TRUE(rig.fatal.empty());
    // The intro ends once, after MAIN was shown.
    ASSERT_EQ(rig.engine.introEnds.size(), 1u);
    const auto main = std::find(rig.engine.calls.begin(), rig.engine.calls.end(), "SetScene MAIN:");
    ASSERT_NE(main, rig.engine.calls.end());
    EXPECT_GT(rig.engine.introEnds[0], size_t(main - rig.engine.calls.begin()));
}

// The arranger's look file follows the level the skin was read at, and so
// does the archive view's own.
TEST(UniMatrix, TheArrangerConstantsFileIsTheSkinLevels) {
    const std::pair<const char*, const char*> cases[] = {{"grafika\\", "ArrangerConstants_a.txt"},
                                                         {"grafikc\\", "ArrangerConstants_c.txt"},
                                                         {"grafike\\", "ArrangerConstants_e.txt"},
                                                         {"GRAFIKG\\", "ArrangerConstants_g.txt"},
                                                         {"grafiki\\", "ArrangerConstants_i.txt"},
                                                         {"grafikk\\", "ArrangerConstants_k.txt"},
                                                         {"grafikb\\", ""},
                                                         {"", ""}};
    for (const auto& [folder, file] : cases) {
        ShellRig rig;
        rig.engine.grafikStr = folder;
        EXPECT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
        EXPECT_EQ(rig.bridge.lastStart.arrangerConstants, file) << folder;
        std::string archive = file;
        if (!archive.empty()) archive.replace(0, std::string("Arranger").size(), "Archive");
        bool named = false;
        for (const std::string& call : rig.bridge.calls)
            if (call.rfind("ArchiveView ", 0) == 0) named = call.rfind("ArchiveView " + archive + " ", 0) == 0;
        EXPECT_TRUE(named) << folder;
    }
}

// MAIN is centred on the screen once it shows: the places drops are measured
// against follow it, not where it lay before.
TEST(UniMatrix, DropPlacesFollowMainOnceItShows) {
    ShellRig rig;
    rig.engine.rects["MA_EFFECTBAY"] = {30, 4, 80, 30};
    rig.engine.onPush = [&](const std::string& name) {
        if (name == "MA_MAIN") {
            rig.engine.centerX = 50;
            rig.engine.centerY = 25;
        }
        rig.uni->DispatchCommand("", "", name, rig.engine.ElementIndex(name), 0);
    };
    ASSERT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    const Rect4 bay = rig.engine.ElementRect(rig.engine.ElementIndex("MA_EFFECTBAY"));
    EXPECT_EQ(rig.uni->centerX, 50);
    EXPECT_EQ(rig.uni->centerY, 25);
    EXPECT_EQ(rig.uni->effectBayRect.left, bay.left + 50);
    EXPECT_EQ(rig.uni->effectBayRect.top, bay.top + 25);
}

TEST(UniMatrix, TheFirstScreenShowsAlsoWhenTheMainButtonDoesNotSwitch) {
    ShellRig rig;
    rig.engine.onPush = nullptr;  // the press reaches no element
    EXPECT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    EXPECT_EQ(rig.engine.Only({"SetScene"}), std::vector<std::string>{"SetScene MAIN:"});
}

TEST(UniMatrix, TheAnimatorStartsOnTheAnimatorScenesPreviewPlace) {
    ShellRig rig;
    rig.engine.rects["AN_PREVIEWWINDOW"] = {12, 34, 320, 240};
    ASSERT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    EXPECT_EQ(std::vector<int32_t>(std::begin(rig.bridge.last3D), std::end(rig.bridge.last3D)),
              (std::vector<int32_t>{12, 34, 320, 240}));
}

// While the 3D view fills the screen each pass draws it and neither the
// arranger nor the archive view it covers; Escape on the receiver ends that.
TEST(UniMatrix, TheFullScreenViewIsDrawnAloneUntilTheReceiverEndsIt) {
    ShellRig rig;
    rig.Start();
    rig.Organizer().poolInUse = true;
    const auto passes = [&rig] {
        rig.bridge.calls.clear();
        for (int i = 0; i < 3; ++i) {
            rig.uni->ArrangerPass();
            rig.uni->PoolPass();
        }
        // Each command once, in the order first sent.
        std::vector<std::string> sent;
        for (const std::string& c : rig.bridge.Proxies())
            if (std::find(sent.begin(), sent.end(), c) == sent.end()) sent.push_back(c);
        return sent;
    };
    rig.uni->DispatchCommand("", "", "AN_FULLSCREEN", rig.engine.ElementIndex("AN_FULLSCREEN"), 0);
    ASSERT_TRUE(rig.shell.animatorFullScreen);
    EXPECT_EQ(passes(), std::vector<std::string>{"Update3D"});
    static_cast<kv_3DStudio*>(rig.scenes->Modules().studio3D)->GetReceiver().Form_KeyDown(Receiver::kEscape);
    EXPECT_FALSE(rig.shell.animatorFullScreen);
    const std::vector<std::string> after = passes();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Update3D"), 0) << "MAIN shows no 3D view";
    EXPECT_EQ(std::count(after.begin(), after.end(), "UpdateArranger"), 1) << "both views draw again";
    EXPECT_EQ(std::count(after.begin(), after.end(), "UpdateSampleWindow"), 1);
}

TEST(UniMatrix, FailedStartUpBlocks) {
    const struct {
        const char* what;
        int32_t skinInit;
        bool otherProduct;
        int32_t audio;
        bool noScenes;
        std::vector<std::string> failed;
        int status;
        int32_t animator = 0;
    } cases[] = {
        {"all well", 0, false, 0, false, {}, 0},
        {"no sound", 0, false, 7, false, {"audio side"}, 0},
        {"no sound, foreign skin", 0, true, 7, false, {"scene modules", "audio side"}, 0},
        {"three blocks", 0, true, 7, true, {"scene modules", "audio side", "scene loading"}, 1},
        // A skin that does not start ends the program at once, seen.
        {"no skin", -1, false, 0, false, {"skin engine"}, 1},
        {"no animator", 0, false, 0, false, {"3D animator"}, 0, -1},
        {"no animator, foreign skin", 0, true, 0, false, {"scene modules", "3D animator"}, 0, -1},
    };
    for (const auto& c : cases) {
        ShellRig rig;
        rig.engine.initResult = c.skinInit;
        if (c.otherProduct) rig.engine.appSpecials["PRODUKT"] = "Other";
        rig.bridge.initResult = c.audio;
        rig.bridge.do3DResult = c.animator;
        if (c.noScenes) rig.engine.scenes.clear();
        EXPECT_EQ(rig.uni->Main(), c.status) << c.what;
        EXPECT_EQ(rig.uni->FailedBlocks(), c.failed) << c.what;
        EXPECT_EQ(rig.fatal, c.status ? std::vector<std::string>{"Fatal Error: Main Installation error"}
                                      : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(rig.uni->AudioStarted(), c.audio == 0 && c.skinInit == 0) << c.what;
        // The intro goes before the program ends on its message, which it
        // would hide, and never when the skin did not start.
        EXPECT_EQ(rig.engine.introEnds.size(), c.skinInit == 0 ? 1u : 0u) << c.what;
        if (c.skinInit != 0) {
            EXPECT_TRUE(rig.bridge.calls.empty()) << c.what;
        }
    }
}

TEST(UniMatrix, EnterAndEscOnTheBox) {
    const struct {
        const char* what;
        int32_t answerTo;
        bool esc;  // false: Enter
        int32_t shift;
        bool escBox;
        uint32_t blockedUntil;
        const char* result;  // "Push DB_BUTTON1", "Push DB_BUTTON2", "close", "nothing"
        bool blocksEsc;      // escBlockedUntil moves to now + 2000
    } cases[] = {
        {"Enter, end question", 11, false, 0, false, 0, "Push DB_BUTTON1", false},
        {"Enter, sample name", 4, false, 0, false, 0, "Push DB_BUTTON1", false},
        {"Enter, information", -1, false, 0, false, 0, "close", false},
        {"Enter, unknown code", 12, false, 0, false, 0, "close", false},
        {"Enter with Shift", 11, false, 1, false, 0, "nothing", false},
        {"Enter on an Esc box", -1, false, 0, true, 0, "nothing", false},
        {"Esc, end question", 11, true, 0, false, 0, "close", false},
        {"Esc, discard mix", 20, true, 0, false, 0, "Push DB_BUTTON2", false},
        {"Esc, help", 9, true, 0, false, 0, "Push DB_BUTTON2", false},
        {"Esc, delete", 15, true, 0, false, 0, "Push DB_BUTTON2", false},
        {"Esc, mix killer", 21, true, 0, false, 0, "Push DB_BUTTON2", false},
        {"Esc, pool delete", 16, true, 0, false, 0, "close", false},
        {"Esc with Ctrl", 20, true, 2, false, 0, "nothing", false},
        {"Esc on an Esc box", -1, true, 0, true, 0, "close", true},
        {"Esc while blocked", 20, true, 0, false, 50001, "nothing", false},
        {"Esc when the block ended", 20, true, 0, false, 50000, "Push DB_BUTTON2", false},
    };
    for (const auto& c : cases) {
        ShellRig rig;
        rig.Start();
        rig.Box().answerTo = c.answerTo;
        if (c.escBox)
            rig.Box().ShowEscMessage("T", "Working");
        else
            rig.Box().ShowMessage("T", "Text", "Yes", "No");
        rig.shell.escBlockedUntil = c.blockedUntil;
        rig.engine.onPush = nullptr;  // record the press only
        rig.engine.calls.clear();
        rig.uni->HandleShortcutKey(c.esc ? 27 : 13, c.shift);
        const std::string result = c.result;
        if (result == "nothing") {
            EXPECT_TRUE(rig.engine.calls.empty()) << c.what;
            EXPECT_TRUE(rig.Box().messageInUse) << c.what;
        } else if (result == "close") {
            EXPECT_TRUE(Has(rig.engine.calls, "ResetModal")) << c.what;
            EXPECT_FALSE(rig.Box().messageInUse) << c.what;
            EXPECT_TRUE(rig.engine.Only({"Push"}).empty()) << c.what;
        } else {
            EXPECT_EQ(rig.engine.Only({"Push"}), std::vector<std::string>{result}) << c.what;
        }
        EXPECT_EQ(rig.shell.escBlockedUntil, c.blocksEsc ? 52000u : c.blockedUntil) << c.what;
        if (c.escBox && c.esc) {
            EXPECT_FALSE(rig.Box().escMessage) << c.what;
        }
    }
}

TEST(UniMatrix, KeysAreIgnoredWhileTheBoxIsShownButNotInUse) {
    ShellRig rig;
    rig.Start();
    rig.shell.messageShown = true;  // the video export overlay
    rig.uni->HandleShortcutKey(13, 0);
    rig.uni->HandleShortcutKey(27, 0);
    EXPECT_TRUE(rig.engine.calls.empty());
}

TEST(UniMatrix, EndProgramQuestionAndAnswers) {
    const struct {
        const char* what;
        bool canUndo;
        std::vector<const char*> presses;  // buttons pressed in turn
        bool quit;
    } cases[] = {
        {"Yes", false, {"DB_BUTTON1"}, true},
        {"No", false, {"DB_BUTTON2"}, false},
        {"Yes, changes, discard", true, {"DB_BUTTON1", "DB_BUTTON1"}, true},
        {"Yes, changes, keep", true, {"DB_BUTTON1", "DB_BUTTON2"}, false},
    };
    for (const auto& c : cases) {
        ShellRig rig;
        rig.engine.texts["M_ENDPROGRAM"] = "End?";
        rig.engine.texts["M_KILLMIX"] = "Discard?";
        rig.Start();
        rig.bridge.canUndo = c.canUndo;
        rig.engine.onPush("MA_CLOSE");
        EXPECT_EQ(rig.Box().answerTo, MessageBox::kEndProgram) << c.what;
        EXPECT_TRUE(Has(rig.engine.calls, "Text DB_LABEL2 'End?'")) << c.what;
        for (const char* b : c.presses) rig.engine.onPush(b);
        EXPECT_EQ(rig.shell.quit, c.quit) << c.what;
        if (c.canUndo) {
            EXPECT_TRUE(Has(rig.engine.calls, "Text DB_LABEL2 'Discard?'")) << c.what;
        }
        EXPECT_FALSE(rig.Box().messageInUse) << c.what;
        EXPECT_EQ(Has(rig.engine.calls, "UB UB_MausUhr") && c.quit, c.quit) << c.what;
    }
}

TEST(UniMatrix, WhatPlaysStopsBeforeTheEndQuestion) {
    struct Studio : RecordingStudio {
    } studio;
    struct Voice : VoiceGenerator {
    } voice;
    ShellRig rig;
    rig.Start();
    SceneModules& m = rig.scenes->ModuleSlots();
    m.recordingStudio = &studio;
    m.voiceGenerator = &voice;
    studio.rec = studio.grabPlay = studio.fillList = true;
    voice.isSpeaking = true;
    rig.engine.calls.clear();
    rig.engine.onPush("MA_CLOSE");
    const std::vector<std::string> stops = rig.engine.Only({"Push RS_", "Push VG_", "Text DB_LABEL2"});
    EXPECT_EQ(stops, (std::vector<std::string>{"Push RS_STOP", "Push RS_GRABBING_STOP", "Push VG_STOP",
                                               "Text DB_LABEL2 'M_ENDPROGRAM'"}));
    EXPECT_FALSE(studio.fillList);
}

// The start sets the mixer's controls to their first values, and the skin
// reports a commanded control as the user's click on it; the song shown until
// the first pass loads the last one has no changes all the same. A key read
// in that pass, before the load, drops it without asking, and so does one
// pressed while the program starts, read once it has started (the user had
// the question about a song just opened on a busy machine).
TEST(UniMatrix, TheSongShownAtTheStartHasNoChanges) {
    ShellRig rig;
    rig.engine.texts["M_KILLMIX"] = "Discard?";
    const auto report = [&rig](const std::string& name) {
        rig.uni->DispatchCommand("", "", name, rig.engine.ElementIndex(name), 500);
    };
    rig.engine.onState = report;
    rig.engine.onScroller = report;
    // Start-up's scene switch runs a pass of the window layer: a Ctrl+N the
    // user pressed while the program started is read there, and waits for
    // the first pass of the main loop.
    bool keyDuringStart = false;
    rig.engine.onPush = [&](const std::string& name) {
        rig.uni->DispatchCommand("", "", name, rig.engine.ElementIndex(name), 0);
        if (name != "MA_MAIN") return;
        keyDuringStart = true;
        rig.uni->HandleShortcutKey('N', 2);
    };
    rig.bridge.modified = false;
    ASSERT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    ASSERT_TRUE(keyDuringStart);
    EXPECT_FALSE(Has(rig.bridge.calls, "ClearAll")) << "the key was read during the start";
    rig.uni->Pass();
    EXPECT_TRUE(Has(rig.bridge.calls, "ClearAll")) << "the key was lost";
    EXPECT_FALSE(Has(rig.engine.calls, "Text DB_LABEL2 'Discard?'")) << "a key during the start";
    EXPECT_FALSE(rig.Box().messageInUse);
    rig.engine.calls.clear();
    EXPECT_FALSE(SongChanged(rig.shell));
    rig.uni->HandleShortcutKey('O', 2);
    EXPECT_FALSE(Has(rig.engine.calls, "Text DB_LABEL2 'Discard?'"));
}

// Every edit the mix stores makes the song changed until it is saved: the
// close, Ctrl+O and Ctrl+N ask before a changed song is dropped, and only
// then.
TEST(UniMatrix, EveryStoredEditAsksBeforeTheSongIsDroppedUntilSaved) {
    const char* edits[] = {"clip move", "fader", "mute", "master effect"};
    const char* ways[] = {"close", "Ctrl+O", "Ctrl+N"};
    for (const char* edit : edits)
        for (bool saved : {false, true})
            for (const char* way : ways) {
                const std::string what = std::string(edit) + (saved ? ", saved, " : ", not saved, ") + way;
                ShellRig rig;
                rig.engine.texts["M_KILLMIX"] = "Discard?";
                rig.Start();
                rig.bridge.modified = false;
                const std::string e = edit;
                if (e == "clip move") rig.bridge.modified = true;
                if (e == "fader")
                    rig.uni->DispatchCommand("", "", "MX_VOL_02", rig.engine.ElementIndex("MX_VOL_02"), 300);
                if (e == "mute") rig.engine.onPush("MX_MUTE02");
                if (e == "master effect") rig.engine.onPush("MX_REVERB_ON");
                EXPECT_TRUE(SongChanged(rig.shell)) << what;
                if (saved) {
                    // What a save leaves: the bridge's mark gone, the mixer's cleared.
                    rig.bridge.modified = false;
                    SongSaved(rig.shell);
                }
                rig.engine.calls.clear();
                const std::string w = way;
                if (w == "close") {
                    rig.engine.onPush("MA_CLOSE");
                    rig.engine.onPush("DB_BUTTON1");
                } else {
                    rig.uni->HandleShortcutKey(w == "Ctrl+O" ? 'O' : 'N', 2);
                }
                EXPECT_EQ(Has(rig.engine.calls, "Text DB_LABEL2 'Discard?'"), !saved) << what;
                if (w == "close") {
                    EXPECT_EQ(rig.shell.quit, saved) << what;
                }
            }
}

TEST(UniMatrix, CreditsCloseByTheButtonEscOrTheMouseLeaving) {
    const char* ways[] = {"button", "Esc", "mouse"};
    for (const char* way : ways) {
        ShellRig rig;
        rig.Start();
        rig.engine.onPush("MA_IMPRESSUM");
        ASSERT_TRUE(rig.shell.creditsShown) << way;
        EXPECT_EQ(rig.engine.Only({"SetScene"}).back(), "SetScene MAIN: IMPRESSUM") << way;
        rig.engine.calls.clear();
        const std::string w = way;
        if (w == "button") rig.engine.onPush("MA_IMPRESSUM");
        if (w == "Esc") rig.uni->HandleShortcutKey(27, 0);
        if (w == "mouse") rig.uni->DispatchCommand("UB_MausPosLockOff", "", "", 0, 0);
        EXPECT_FALSE(rig.shell.creditsShown) << way;
        EXPECT_EQ(rig.engine.Only({"SetScene"}), std::vector<std::string>{"SetScene MAIN:"}) << way;
    }
    // The lock's report after the credits closed changes no scene.
    ShellRig rig;
    rig.Start();
    rig.uni->DispatchCommand("UB_MausPosLockOff", "", "", 0, 0);
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"UB UB_MausPosLockOff"});
}

TEST(UniMatrix, TheProgressBoxRunsMainLoopPassesAndItsCancelButtonReachesIt) {
    ShellRig rig;
    rig.engine.scenes.push_back("PROGRESSBOX");
    rig.Start();
    ProgressForm& box = rig.scenes->Progress();
    box.pass = [&rig] { return rig.uni->Pass(); };
    box.Starten("MP3 Decode");
    int idles = 0;
    box.ShowModal([&] {
        if (++idles == 3)
            rig.uni->DispatchCommand("PB_CANCEL", "1", "PB_CANCEL", rig.engine.ElementIndex("PB_CANCEL"), 0);
        if (idles == 10) box.Beenden();  // a cancel that never arrives fails rather than hangs
    });
    EXPECT_EQ(idles, 3);
    EXPECT_EQ(rig.engine.mainLoops, 3);
    EXPECT_TRUE(box.CancelClick);
    EXPECT_FALSE(box.IsShown());
}

TEST(UniMatrix, MainLoopEndsOnTheQuitFlagAndAsksWhenTheWindowSystemCloses) {
    ShellRig rig;
    rig.Start();
    int passes = 0;
    std::vector<uint32_t> sleeps;
    rig.uni->pump = [&] { return ++passes != 3; };  // the third pump is a close request
    rig.uni->sleep = [&](uint32_t ms) {
        sleeps.push_back(ms);
        if (sleeps.size() == 5) rig.shell.quit = true;
    };
    rig.uni->RunMainLoop();
    EXPECT_EQ(sleeps, std::vector<uint32_t>(5, 10));
    EXPECT_EQ(rig.engine.mainLoops, 5);
    EXPECT_EQ(rig.Box().answerTo, MessageBox::kEndProgram);
    EXPECT_TRUE(rig.Box().messageInUse);
    rig.engine.calls.clear();
    EXPECT_EQ(rig.uni->Shutdown(), 0);
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"WritePersistence"});
    EXPECT_EQ(rig.bridge.calls.back(), "CleanUp");
}

// Between passes: the short sleep while anything runs or input came
// shortly before; otherwise a wait that input ends, until the engine's next
// due time and at most the idle wait.
TEST(UniMatrix, TheLoopWaitsForInputOnlyOnceNothingRuns) {
    struct Case {
        const char* what;
        uint32_t due;
        bool inputEachPass, windKey;
        std::string rest;  // the rests after the passes that follow input
    };
    const Case cases[] = {
        {"idle", SkinEngine::kNothingDue, false, false, "wait 50"},
        {"a quick tip due in 30 ms", 30, false, false, "wait 30"},
        {"a fade running", 0, false, false, "sleep 10"},
        {"input on every pass", SkinEngine::kNothingDue, true, false, "sleep 10"},
        {"a wind key held", SkinEngine::kNothingDue, false, true, "sleep 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellRig rig;
        rig.Start();
        rig.engine.msUntilDue = c.due;
        rig.shell.windFlag = c.windKey;
        uint64_t input = 0;
        rig.uni->pump = [&] {
            if (c.inputEachPass) ++input;
            return true;
        };
        rig.uni->inputCount = [&] { return input; };
        // Each rest stands for the views' whole settling time, so what is
        // left after the settle passes is the engine's and the input's.
        uint32_t clock = 1000;
        rig.shell.now = [&] { return clock; };
        std::vector<std::string> rests;
        auto rest = [&](const std::string& r) {
            clock += UniMatrix::kSampleWindowSettleMs;
            rests.push_back(r);
            if (rests.size() == UniMatrix::kSettlePasses + 3) rig.shell.quit = true;
        };
        rig.uni->sleep = [&](uint32_t ms) { rest("sleep " + std::to_string(ms)); };
        rig.uni->waitForInput = [&](uint32_t ms) { rest("wait " + std::to_string(ms)); };
        ++input;  // the pass after start-up sees input
        rig.uni->RunMainLoop();
        ASSERT_EQ(rests.size(), UniMatrix::kSettlePasses + 3);
        for (size_t k = 0; k < UniMatrix::kSettlePasses; ++k) EXPECT_EQ(rests[k], "sleep 10") << k;
        for (size_t k = UniMatrix::kSettlePasses; k < rests.size(); ++k) EXPECT_EQ(rests[k], c.rest) << k;
    }
}

TEST(UniMatrix, CommandsGoByTheFirstThreeLetters) {
    ShellRig rig;
    rig.Start();
    rig.Box().answerTo = -1;
    rig.Box().ShowMessage("T", "x", "OK");
    ASSERT_TRUE(rig.Box().messageInUse);
    rig.uni->DispatchCommand("Click", "", "db_button1", rig.engine.ElementIndex("DB_BUTTON1"), 0);
    EXPECT_FALSE(rig.Box().messageInUse);
    rig.engine.calls.clear();
    rig.uni->DispatchCommand("UB_SetFocus", "", "XX_ANY", 0, 0);
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"UB UB_SetFocus"});
    rig.engine.calls.clear();
    rig.uni->DispatchCommand("Click", "", "MA_MIN", rig.engine.ElementIndex("MA_MIN"), 0);
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"Minimize"});
}

TEST(UniMatrix, ArrowKeyRepeatsOnTheClock) {
    ShellRig rig;
    rig.engine.texts["T_TAKTTEXT"] = "Bar";
    rig.Start();
    rig.uni->Pass();  // the main loop's first pass: play mark on bar 1
    rig.bridge.transport.clear();
    const uint32_t t0 = rig.clock;
    rig.engine.keys[UniMatrix::kKeyRight] = true;
    // (time after the press, bar after the pass)
    const std::pair<uint32_t, int32_t> steps[] = {{0, 2},    {100, 2},  {899, 2}, {900, 3},
                                                  {1024, 3}, {1025, 4}, {1150, 5}};
    for (const auto& [after, bar] : steps) {
        rig.clock = t0 + after;
        rig.uni->Pass();
        EXPECT_EQ(rig.shell.currentBar, bar) << after;
    }
    EXPECT_EQ(rig.bridge.transport, (std::vector<std::string>{"Seek 1", "Seek 2", "Seek 3", "Seek 4"}));
    EXPECT_EQ(rig.engine.states["MA_WIND"], "active");
    EXPECT_EQ(rig.shell.displayTexts[1].bar, "Bar 5");
    EXPECT_TRUE(Has(rig.engine.calls, "Text MA_DISPLAY_TAKT 'Bar 3'"));
    EXPECT_EQ(rig.shell.rulers.sharedRuler->PlayPos(), 5);
    // Released: the button goes back, the repeat ends.
    rig.engine.keys[UniMatrix::kKeyRight] = false;
    rig.clock += 125;
    rig.uni->Pass();
    EXPECT_EQ(rig.engine.states["MA_WIND"], "passive");
    EXPECT_FALSE(rig.shell.arrowForward);
    EXPECT_EQ(rig.shell.currentBar, 5);
    // A press too short to be seen down still counts once (the key latch).
    rig.uni->HandleShortcutKey(UniMatrix::kKeyLeft, 0);
    rig.uni->Pass();
    EXPECT_EQ(rig.shell.currentBar, 4);
    rig.uni->Pass();
    EXPECT_FALSE(rig.shell.arrowBack);
    EXPECT_EQ(rig.shell.currentBar, 4);
}

TEST(UniMatrix, WindAndRewindButtonSteps) {
    ShellRig rig;
    rig.Start();
    rig.shell.currentBar = 1;
    rig.shell.windFlag = true;
    rig.shell.nextStepTime = rig.clock;
    const uint32_t t0 = rig.clock;
    const std::pair<uint32_t, int32_t> wind[] = {{0, 2},    {899, 2},  {900, 3},  {1600, 4},
                                                 {2300, 5}, {3000, 6}, {3699, 6}, {3700, 11}};
    for (const auto& [after, bar] : wind) {
        rig.clock = t0 + after;
        rig.uni->WindStep();
        EXPECT_EQ(rig.shell.currentBar, bar) << after;
    }
    // Near the end the 5-bar phase goes to 1000 at once.
    rig.shell.currentBar = 996;
    rig.uni->WindStep();
    EXPECT_EQ(rig.shell.currentBar, 1000);
    // The view keeps followBars before the bar, never below 0.
    rig.shell.followBars = 11;
    EXPECT_EQ(rig.shell.scrollPosition, 989);
    // Rewinding at bar 4 after five steps: bar 1 at once, the repeat ends.
    rig.shell.currentBar = 4;
    rig.shell.stepCount = 5;
    rig.shell.rewindFlag = true;
    rig.uni->RewindStep();
    EXPECT_EQ(rig.shell.currentBar, 1);
    EXPECT_FALSE(rig.shell.rewindFlag);
    EXPECT_EQ(rig.shell.scrollPosition, 0);
    // The mouse-up ends the wind repeat and resumes playback stopped by it.
    rig.shell.windFlag = true;
    rig.shell.wasPlaying = true;
    rig.uni->HandleMouseUp();
    EXPECT_EQ(rig.engine.states["MA_PLAY"], "active");
    EXPECT_FALSE(rig.shell.windFlag);
    EXPECT_EQ(rig.shell.stepCount, 0);
}

TEST(UniMatrix, SongTimeAndPageScrolling) {
    const struct {
        double bars, tempo;
        int64_t ms;
    } times[] = {{3.0, 140, 3429}, {3.0, 280, 1714}, {1.0, 140, 0}, {0.5, 140, 0}, {2.0, 70, 3429}};
    for (const auto& t : times) EXPECT_EQ(UniMatrix::SongMilliseconds(t.bars, t.tempo, 140), t.ms) << t.bars;
    EXPECT_EQ(UniMatrix::TimeToString2(0), "0:00");
    EXPECT_EQ(UniMatrix::TimeToString2(61999), "1:01");

    ShellRig rig;
    rig.Start();
    rig.uni->ShowTimeDisplay(-1, 30.0);
    EXPECT_EQ(rig.engine.Take(), "Text MA_DISPLAY_TIME '0:49'\nRefresh MA_DISPLAY_TIME\n");
    rig.uni->ShowTimeDisplay(-1, 30.0);  // unchanged: nothing drawn
    EXPECT_EQ(rig.engine.Take(), "");
    // The recording studio's display shows other things: remembered, not drawn.
    rig.Organizer().actualScene = "RECORDINGSTUDIO";
    rig.uni->ShowTimeDisplay(-1, 3.0);
    EXPECT_EQ(rig.shell.displayTexts[1].time, "0:03");
    EXPECT_EQ(rig.engine.Take(), "");

    rig.shell.pageBars = 18;
    rig.shell.scrollPosition = 990;
    rig.uni->HandleShortcutKey(UniMatrix::kKeyPageDown, 0);
    EXPECT_EQ(rig.shell.scrollPosition, 980);
    rig.shell.scrollPosition = 5;
    rig.uni->HandleShortcutKey(UniMatrix::kKeyPageUp, 0);
    EXPECT_EQ(rig.shell.scrollPosition, 0);
}

TEST(UniMatrix, AClickOnTheRulerMovesThePlayMark) {
    ShellRig rig;
    rig.engine.appSpecials["TAKTPLAY"] = "&H00FF00";
    rig.engine.rects["MA_TAKT_01"] = {100, 40, 10, 12};
    rig.Start();
    rig.uni->Pass();
    rig.engine.calls.clear();
    // A press below the ruler's row is not on it.
    rig.uni->HandleMouseDown(145, 60, "MAIN");
    rig.uni->HandleMouseUp(145, 60, "MAIN");
    EXPECT_EQ(rig.shell.rulers.sharedRuler->PlayPos(), 1);
    rig.uni->HandleMouseDown(145, 45, "MAIN");
    rig.uni->HandleMouseUp(145, 45, "MAIN");
    EXPECT_EQ(rig.shell.rulers.sharedRuler->PlayPos(), 5);
    EXPECT_TRUE(Has(rig.engine.calls, "Text MA_TAKT_05 '5' &H00FF00"));
    // The scene change hands the ruler on; a scene without one keeps it.
    rig.Organizer().JustDoIt("MIXER");
    EXPECT_EQ(rig.shell.rulers.sharedRuler, &rig.shell.rulers.mixerRuler);
    EXPECT_EQ(rig.shell.rulers.mixerRuler.PlayPos(), 5);
    rig.Organizer().JustDoIt("SAMPLEPOOL");
    EXPECT_EQ(rig.shell.rulers.sharedRuler, &rig.shell.rulers.mixerRuler);
}

}  // namespace
}  // namespace kv::shell::test

namespace kv::shell::test {
namespace {

// A commanded state change reports the element's command, as a click does.
void ReportStateChanges(ShellRig& rig) {
    rig.engine.onState = [&rig](const std::string& name) {
        rig.uni->DispatchCommand("", "", name, rig.engine.ElementIndex(name), 0);
    };
}

// The arranger's keys: Space plays and stops through the buttons, Ctrl with
// O, S, E, I, N sends the context-menu keys; all of it off while a file
// dialog or the message box is open.
TEST(UniMatrixArranger, ShortcutKeysAreOffWhileADialogIsOpen) {
    ShellRig rig;
    rig.Start();
    ReportStateChanges(rig);
    kv_Arranger& arranger = rig.scenes->GetArranger();
    rig.uni->HandleShortcutKey(UniMatrix::kKeySpace, 0);
    EXPECT_TRUE(arranger.isPlaying);
    rig.uni->HandleShortcutKey(UniMatrix::kKeySpace, 0);
    EXPECT_FALSE(arranger.isPlaying);

    struct Case {
        int32_t key;
        const char* dialog;
    };
    const Case cases[] = {{'O', "MA_UNIDLG_LOADMIX"},
                          {'s', "MA_UNIDLG_SAVEMIX"},
                          {'E', "MA_UNIDLG_WAVEXPORT"},
                          {'I', "MA_UNIDLG_SAMPLEIMPORT"}};
    for (const Case& c : cases) {
        rig.engine.calls.clear();
        rig.shell.modalDialogOpen = true;
        rig.uni->HandleShortcutKey(c.key, 2);
        rig.uni->HandleShortcutKey(UniMatrix::kKeySpace, 0);
        EXPECT_TRUE(rig.engine.Only({"UB UB_ShowDialog"}).empty()) << c.dialog;
        EXPECT_FALSE(arranger.isPlaying);
        rig.shell.modalDialogOpen = false;
        rig.uni->HandleShortcutKey(c.key, 2);
        EXPECT_EQ(rig.engine.Only({"UB UB_ShowDialog"}),
                  std::vector<std::string>{"UB UB_ShowDialog " + std::to_string(rig.engine.ElementIndex(c.dialog))})
            << c.dialog;
        EXPECT_EQ(rig.shell.openDialogElement, rig.engine.ElementIndex(c.dialog));
        rig.shell.openDialogElement = 0;
    }
    // Ctrl+N on an unchanged song starts a new one at once.
    rig.bridge.calls.clear();
    rig.uni->HandleShortcutKey('N', 2);
    EXPECT_TRUE(Has(rig.bridge.calls, "ClearAll"));
}

// Ctrl+Z and Ctrl+Y undo and redo the song's last edit: a playing song stops
// through its buttons first; with a dialog or the box open, or without Ctrl,
// the keys do nothing.
// The scenes that cover the arranger draw it only while a window says it
// moves: a fly-in or glide begun before the scene changed comes to its end
// instead of keeping the loop from resting for ever; at rest it is left alone.
TEST(UniMatrixArranger, OutOfSightItIsDrawnOnOnlyWhileAWindowMoves) {
    for (const char* scene : {"FXBOX", "CHORDGENERATOR", "RECORDINGSTUDIO", "VOICEGENERATOR"})
        for (const bool moving : {false, true}) {
            ShellRig rig;
            rig.Start();
            rig.Organizer().actualScene = scene;
            rig.uni->windowsAnimating = [moving] { return moving; };
            rig.bridge.calls.clear();
            rig.uni->ArrangerPass();
            const std::vector<std::string> sent = rig.bridge.Proxies();
            EXPECT_EQ(std::count(sent.begin(), sent.end(), "UpdateArranger"), moving ? 1 : 0)
                << scene << (moving ? ", a window moving" : ", all at rest");
        }
}

TEST(UniMatrixArranger, CtrlZAndCtrlYUndoAndRedo) {
    const struct {
        const char* what;
        int32_t key, shift;
        bool playing, dialogOpen;
        std::vector<std::string> transport;
    } cases[] = {
        {"Ctrl+Z", 'Z', 2, false, false, {"Undo"}},
        {"Ctrl+z", 'z', 2, false, false, {"Undo"}},
        {"Ctrl+Y", 'Y', 2, false, false, {"Redo"}},
        {"Ctrl+Z while playing", 'Z', 2, true, false, {"Undo"}},
        {"Z alone", 'Z', 0, false, false, {}},
        {"Shift+Z", 'Z', 1, false, false, {}},
        {"Ctrl+Z under a dialog", 'Z', 2, false, true, {}},
    };
    for (const auto& c : cases) {
        ShellRig rig;
        rig.Start();
        ReportStateChanges(rig);
        kv_Arranger& arranger = rig.scenes->GetArranger();
        rig.bridge.mixLength = 8;
        if (c.playing) rig.uni->HandleShortcutKey(UniMatrix::kKeySpace, 0);
        ASSERT_EQ(arranger.isPlaying, c.playing) << c.what;
        rig.shell.modalDialogOpen = c.dialogOpen;
        rig.bridge.transport.clear();
        rig.uni->HandleShortcutKey(c.key, c.shift);
        std::vector<std::string> undo;
        for (const std::string& t : rig.bridge.transport)
            if (t == "Undo" || t == "Redo") undo.push_back(t);
        EXPECT_EQ(undo, c.transport) << c.what;
        EXPECT_FALSE(arranger.isPlaying && !c.transport.empty()) << c.what << ": the song plays on";
    }
}

TEST(UniMatrixArranger, StartUpMakesTheFoldersAndThePopupNumbers) {
    kv::test::TempFolder data("arranger-shell");
    ShellRig rig;
    rig.shell.UserDataFolder = data.Path().string();
    rig.engine.appSpecials["HELPFILE"] = "Help/Vimba50.html";
    rig.engine.specials["MA_CONTEXT/1CONTEXTMENU"] = "MA_ARRANGER_CM";
    rig.engine.specials["MA_CONTEXT/2CONTEXTMENU"] = "ma_mixer_cm";
    rig.engine.specials["MA_CONTEXT/4CONTEXTMENU"] = "MA_HYPERGENERATOR_CM";
    rig.Start();
    EXPECT_EQ(rig.shell.contextMenuNumbers,
              (std::map<std::string, int32_t>{{"MA_ARRANGER_CM", 1}, {"ma_mixer_cm", 2}}));
    EXPECT_EQ(rig.shell.helpFile, "Help/Vimba50.html");
    EXPECT_EQ(rig.shell.songName, "Start");
    for (const char* folder : {"Mix", "MIXWAVES", "WEBWAVES"})
        EXPECT_TRUE(std::filesystem::is_directory(data.Path() / folder)) << folder;
    EXPECT_EQ(rig.shell.mixFolder, data.Path().string() + "/Mix/");
    EXPECT_EQ(rig.shell.exportFolder, data.Path().string() + "/MIXWAVES/");
}

// Winding stops the song; the mouse-up ends the wind and the song plays on.
TEST(UniMatrixArranger, WindEndsOnMouseUpAndPlaybackResumes) {
    ShellRig rig;
    rig.Start();
    ReportStateChanges(rig);
    kv_Arranger& arranger = rig.scenes->GetArranger();
    rig.engine.states["MA_PLAY"] = "active";
    rig.uni->DispatchCommand("", "", "MA_PLAY", rig.engine.ElementIndex("MA_PLAY"), 0);
    ASSERT_TRUE(arranger.isPlaying);
    rig.uni->DispatchCommand("", "", "MA_WIND", rig.engine.ElementIndex("MA_WIND"), 0);
    EXPECT_FALSE(arranger.isPlaying);
    EXPECT_TRUE(rig.shell.windFlag);
    EXPECT_EQ(rig.shell.currentBar, 2);
    rig.uni->HandleMouseUp();
    EXPECT_FALSE(rig.shell.windFlag);
    EXPECT_TRUE(arranger.isPlaying);
}

// While the song plays every pass shows the master levels; stopped, none.
TEST(UniMatrixArranger, MetersFollowTheSongWhileItPlays) {
    ShellRig rig;
    rig.Start();
    ReportStateChanges(rig);
    rig.bridge.levelLeft = 50;
    rig.bridge.levelRight = 25;
    rig.bridge.mixLength = 8;  // a song that does not end at once
    rig.uni->Pass();
    EXPECT_TRUE(rig.engine.Only({"Scroller MA_VOLUME_PEGEL"}).empty());
    rig.uni->HandleShortcutKey(UniMatrix::kKeySpace, 0);
    rig.engine.calls.clear();
    rig.uni->Pass();
    EXPECT_EQ(rig.engine.Only({"Scroller MA_VOLUME_PEGEL"}),
              (std::vector<std::string>{"Scroller MA_VOLUME_PEGEL01 500", "Scroller MA_VOLUME_PEGEL02 250"}));
}

// The bar box follows the playing song from bar to bar, as the ruler does.
TEST(UniMatrixArranger, TheBarBoxFollowsThePlayingSong) {
    ShellRig rig;
    rig.engine.texts["T_TAKTTEXT"] = "Bar";
    rig.Start();
    ReportStateChanges(rig);
    rig.bridge.mixLength = 8;
    rig.uni->HandleShortcutKey(UniMatrix::kKeySpace, 0);
    for (const auto& [beats, shown] : {std::pair{0.0, "Bar 1"}, std::pair{9.5, "Bar 3"}, std::pair{12.0, "Bar 4"}}) {
        rig.bridge.playPos = beats;
        rig.engine.calls.clear();
        rig.uni->Pass();
        if (beats > 0) {
            std::string seen;
            for (const std::string& c : rig.engine.calls)
                if (c.find("TAKT") != std::string::npos) seen += " [" + c + "]";
            EXPECT_TRUE(Has(rig.engine.calls, std::string("Text MA_DISPLAY_TAKT '") + shown + "'"))
                << "at beat " << beats << ":" << seen;
        }
        EXPECT_EQ(rig.shell.currentBar, int32_t(beats / 4) + 1);
    }
}

// A clip clicked in the arranger: the clip level slider shows that clip's
// level; without a click (or when the bridge fails) it stays as it was.
TEST(UniMatrixArranger, TheClipLevelSliderShowsTheClickedClip) {
    const struct {
        bool clicked;
        double level;
        const char* shown;
    } cases[] = {{true, 0.5, "Scroller MA_SAMPLEVOLUME_SCROLL 500"},
                 {true, 1.0, "Scroller MA_SAMPLEVOLUME_SCROLL 1000"},
                 {true, 0.0, "Scroller MA_SAMPLEVOLUME_SCROLL 0"},
                 {true, -1.0, nullptr},
                 {false, 0.7, nullptr}};
    for (const auto& c : cases) {
        ShellRig rig;
        rig.Start();
        rig.bridge.clickedClipVolume = c.level;
        rig.scenes->Pool().clipClickedFlag = c.clicked ? 1 : 0;
        rig.uni->Pass();
        const std::vector<std::string> shown = rig.engine.Only({"Scroller MA_SAMPLEVOLUME_SCROLL"});
        EXPECT_EQ(shown, c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{}) << c.level;
        EXPECT_EQ(rig.scenes->Pool().clipClickedFlag, 0) << "the flag is taken once";
    }
}

// While a file dialog is open a press on the ruler starts nothing.
TEST(UniMatrixArranger, TheRulerTakesNoPressWhileADialogIsOpen) {
    ShellRig rig;
    rig.engine.rects["MA_TAKT_01"] = {100, 40, 10, 12};
    rig.Start();
    rig.uni->Pass();
    rig.shell.dialogOpen = true;
    rig.uni->HandleMouseDown(145, 45, "MAIN");
    rig.uni->HandleMouseUp(145, 45, "MAIN");
    EXPECT_EQ(rig.shell.rulers.sharedRuler->PlayPos(), 1);
}

}  // namespace
}  // namespace kv::shell::test
