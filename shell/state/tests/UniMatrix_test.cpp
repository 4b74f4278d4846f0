/*
 * Runs UniMatrix over recording doubles of the skin engine and the audio bridge, from start-up
 * through key, button and loop handling to shutdown. ShellRig joins the doubles, a settable clock
 * and the scene objects through ShellState, and feeds button presses back into DispatchCommand.
 * The tests past start-up call start(), which runs Main and empties the call logs, then act and
 * compare the logged lines or the state of the message box. The start-up tests call Main
 * themselves, because they change the doubles first or need its calls.
 */
#include "shell/state/UniMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Recorders.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"

namespace kv::shell::test {
namespace {

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The shell over the recorders, with the stand-in modules of the program.
struct ShellRig {
    RecordingEngine engine;
    RecordingBridge bridge;
    ShellState shell;
    std::unique_ptr<SceneObjects> scenes;
    std::unique_ptr<UniMatrix> uni;
    // Time stands still unless a test moves it, so a time limit can be set exactly on now or one
    // past it.
    uint32_t clock = 50000;
    std::vector<std::string> fatal;

    ShellRig() {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.now = [this] { return clock; };
        // The start-up accepts this product name; another one makes the scene modules block fail.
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
    MessageBox& box() { return scenes->message(); }
    SceneOrganizer& organizer() { return scenes->organizer(); }
    void start() {
        ASSERT_EQ(uni->Main(), UniMatrix::kStatusOk);
        engine.calls.clear();
        bridge.calls.clear();
    }
};

TEST(UniMatrix, StartUpInitialisesTheSkinLoadsScenesAndShowsMain) {
    ShellRig rig;
    rig.shell.programFolder = "/p/";
    EXPECT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    EXPECT_TRUE(rig.uni->failedBlocks().empty());
    ASSERT_GE(rig.engine.calls.size(), 2u);
    // The flags must reach the engine before Init, so both calls are checked by position and not
    // merely for presence.
    EXPECT_EQ(rig.engine.calls[0], "SetFlags UseContextList");
    EXPECT_EQ(rig.engine.calls[1], "Init Kuvo_AM.ini Vimba50 OnBlack");
    EXPECT_EQ(rig.bridge.calls.front(), "Init");
    for (int32_t i = 1; i <= rig.organizer().SceneCount(); ++i) EXPECT_TRUE(rig.organizer().IsLoaded(i)) << i;
    EXPECT_TRUE(has(rig.engine.calls, "Push MA_MAIN"));
    EXPECT_EQ(rig.organizer().actualScene, "MAIN");
    EXPECT_EQ(rig.engine.only({"SetScene"}).back(), "SetScene MAIN:");
    EXPECT_TRUE(rig.fatal.empty());
}

// The arranger's look file follows the level the skin was read at.
TEST(UniMatrix, TheArrangerConstantsFileIsTheSkinLevels) {
    // The letter that ends the folder name picks the file, whatever its case: GRAFIKG gives the g
    // file. The letter b and an empty folder give an empty file name, and the start still
    // succeeds.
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
    }
}

TEST(UniMatrix, TheFirstScreenShowsAlsoWhenTheMainButtonDoesNotSwitch) {
    ShellRig rig;
    rig.engine.onPush = nullptr;  // the press reaches no element
    EXPECT_EQ(rig.uni->Main(), UniMatrix::kStatusOk);
    // Exactly one scene call: Main puts the first screen up itself when the press brings no
    // switch.
    EXPECT_EQ(rig.engine.only({"SetScene"}), std::vector<std::string>{"SetScene MAIN:"});
}

TEST(UniMatrix, FailedStartUpBlocks) {
    // One or two failed blocks leave the status at 0; three give 1 and the fatal message. The skin
    // engine is the exception: its failure alone gives 1, and the start stops there, so the list
    // holds just that one and the bridge is not called.
    const struct {
        const char* what;
        int32_t skinInit;
        bool otherProduct;
        int32_t audio;
        bool noScenes;
        std::vector<std::string> failed;
        int status;
    } cases[] = {
        {"all well", 0, false, 0, false, {}, 0},
        {"no sound", 0, false, 7, false, {"audio side"}, 0},
        {"no sound, foreign skin", 0, true, 7, false, {"scene modules", "audio side"}, 0},
        {"three blocks", 0, true, 7, true, {"scene modules", "audio side", "scene loading"}, 1},
        // A skin that does not start ends the program at once, seen.
        {"no skin", -1, false, 0, false, {"skin engine"}, 1},
    };
    for (const auto& c : cases) {
        ShellRig rig;
        rig.engine.initResult = c.skinInit;
        if (c.otherProduct) rig.engine.appSpecials["PRODUKT"] = "Other";
        rig.bridge.initResult = c.audio;
        if (c.noScenes) rig.engine.scenes.clear();
        EXPECT_EQ(rig.uni->Main(), c.status) << c.what;
        EXPECT_EQ(rig.uni->failedBlocks(), c.failed) << c.what;
        EXPECT_EQ(rig.fatal, c.status ? std::vector<std::string>{"Fatal Error: Main Installation error"}
                                      : std::vector<std::string>{})
            << c.what;
        // With a failed skin the audio result 0 would look like success, so the skin result is
        // part of the condition.
        EXPECT_EQ(rig.uni->audioStarted(), c.audio == 0 && c.skinInit == 0) << c.what;
        if (c.skinInit != 0) {
            EXPECT_TRUE(rig.bridge.calls.empty()) << c.what;
        }
    }
}

TEST(UniMatrix, EnterAndEscOnTheBox) {
    const struct {
        const char* what;
        // Decides what the keys do: Enter presses the first button for 11 and 4 and closes the box
        // for -1 and 12; Esc presses the second button for 20, 9, 15 and 21, but closes the box
        // for 11 and 16.
        int32_t answerTo;
        bool esc;  // false: Enter
        int32_t shift;
        bool escBox;
        // The clock stands at 50000. A block until 50001 still holds Esc back, one until 50000 has
        // ended, so the limit itself is already free.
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
        rig.start();
        rig.box().answerTo = c.answerTo;
        if (c.escBox)
            rig.box().ShowEscMessage("T", "Working");
        else
            rig.box().ShowMessage("T", "Text", "Yes", "No");
        rig.shell.escBlockedUntil = c.blockedUntil;
        // With the callback in place the press would run the button's command and could change the
        // box; without it the press is just logged, so the choice of button can be checked alone.
        rig.engine.onPush = nullptr;  // record the press only
        rig.engine.calls.clear();
        rig.uni->HandleShortcutKey(c.esc ? 27 : 13, c.shift);
        const std::string result = c.result;
        if (result == "nothing") {
            EXPECT_TRUE(rig.engine.calls.empty()) << c.what;
            EXPECT_TRUE(rig.box().messageInUse) << c.what;
        } else if (result == "close") {
            EXPECT_TRUE(has(rig.engine.calls, "ResetModal")) << c.what;
            EXPECT_FALSE(rig.box().messageInUse) << c.what;
            EXPECT_TRUE(rig.engine.only({"Push"}).empty()) << c.what;
        } else {
            EXPECT_EQ(rig.engine.only({"Push"}), std::vector<std::string>{result}) << c.what;
        }
        // Esc on an Esc box moves the block to 50000 + 2000 = 52000; in the other cases the value
        // set above must stay.
        EXPECT_EQ(rig.shell.escBlockedUntil, c.blocksEsc ? 52000u : c.blockedUntil) << c.what;
        if (c.escBox && c.esc) {
            EXPECT_FALSE(rig.box().escMessage) << c.what;
        }
    }
}

TEST(UniMatrix, KeysAreIgnoredWhileTheBoxIsShownButNotInUse) {
    ShellRig rig;
    rig.start();
    // This flag is set without messageInUse, so there is no question to answer, and both keys must
    // be swallowed.
    rig.shell.messageShown = true;  // the video export overlay
    rig.uni->HandleShortcutKey(13, 0);
    rig.uni->HandleShortcutKey(27, 0);
    EXPECT_TRUE(rig.engine.calls.empty());
}

TEST(UniMatrix, EndProgramQuestionAndAnswers) {
    const struct {
        const char* what;
        bool canUndo;
        // With changes that can be undone the first Yes does not end the program but raises a
        // second question, which takes a press of its own: the first button discards the mix and
        // quits, the second keeps it and stays.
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
        rig.start();
        rig.bridge.canUndo = c.canUndo;
        rig.engine.onPush("MA_CLOSE");
        EXPECT_EQ(rig.box().answerTo, MessageBox::kEndProgram) << c.what;
        EXPECT_TRUE(has(rig.engine.calls, "Text DB_LABEL2 'End?'")) << c.what;
        for (const char* b : c.presses) rig.engine.onPush(b);
        EXPECT_EQ(rig.shell.quit, c.quit) << c.what;
        if (c.canUndo) {
            EXPECT_TRUE(has(rig.engine.calls, "Text DB_LABEL2 'Discard?'")) << c.what;
        }
        EXPECT_FALSE(rig.box().messageInUse) << c.what;
        // The call is required where the program ends. With quit false both sides are false,
        // whatever the log holds.
        EXPECT_EQ(has(rig.engine.calls, "UB UB_MausUhr") && c.quit, c.quit) << c.what;
    }
}

TEST(UniMatrix, CreditsCloseByTheButtonEscOrTheMouseLeaving) {
    // The button that opens the credits also closes them, Esc does it by key, and the third way is
    // the lock's report that the pointer has left.
    const char* ways[] = {"button", "Esc", "mouse"};
    for (const char* way : ways) {
        ShellRig rig;
        rig.start();
        rig.engine.onPush("MA_IMPRESSUM");
        ASSERT_TRUE(rig.shell.creditsShown) << way;
        EXPECT_EQ(rig.engine.only({"SetScene"}).back(), "SetScene MAIN: IMPRESSUM") << way;
        rig.engine.calls.clear();
        const std::string w = way;
        if (w == "button") rig.engine.onPush("MA_IMPRESSUM");
        if (w == "Esc") rig.uni->HandleShortcutKey(27, 0);
        if (w == "mouse") rig.uni->DispatchCommand("UB_MausPosLockOff", "", "", 0, 0);
        EXPECT_FALSE(rig.shell.creditsShown) << way;
        // The log was cleared after the opening, so this demands a single scene call, back to MAIN
        // without the IMPRESSUM part.
        EXPECT_EQ(rig.engine.only({"SetScene"}), std::vector<std::string>{"SetScene MAIN:"}) << way;
    }
    // The lock's report after the credits closed changes no scene.
    ShellRig rig;
    rig.start();
    rig.uni->DispatchCommand("UB_MausPosLockOff", "", "", 0, 0);
    // The command still goes on to the engine, and that is the sole call.
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"UB UB_MausPosLockOff"});
}

TEST(UniMatrix, MainLoopEndsOnTheQuitFlagAndAsksWhenTheWindowSystemCloses) {
    ShellRig rig;
    rig.start();
    int passes = 0;
    std::vector<uint32_t> sleeps;
    // False means a close request, not the end of the loop: the third pass raises the end
    // question, and two more passes follow.
    rig.uni->pump = [&] { return ++passes != 3; };  // the third pump is a close request
    rig.uni->sleep = [&](uint32_t ms) {
        sleeps.push_back(ms);
        // Ends the loop from inside the fifth pass, which gives five sleeps of 10 ms and five
        // engine passes.
        if (sleeps.size() == 5) rig.shell.quit = true;
    };
    rig.uni->RunMainLoop();
    EXPECT_EQ(sleeps, std::vector<uint32_t>(5, 10));
    EXPECT_EQ(rig.engine.mainLoops, 5);
    EXPECT_EQ(rig.box().answerTo, MessageBox::kEndProgram);
    EXPECT_TRUE(rig.box().messageInUse);
    rig.engine.calls.clear();
    EXPECT_EQ(rig.uni->Shutdown(), 0);
    // Shutdown makes one engine call and leaves CleanUp as the bridge's last.
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"WritePersistence"});
    EXPECT_EQ(rig.bridge.calls.back(), "CleanUp");
}

TEST(UniMatrix, CommandsGoByTheFirstThreeLetters) {
    ShellRig rig;
    rig.start();
    rig.box().answerTo = -1;
    rig.box().ShowMessage("T", "x", "OK");
    ASSERT_TRUE(rig.box().messageInUse);
    // An element name in small letters must reach the same button as in capitals; with answerTo -1
    // the press just closes the box.
    rig.uni->DispatchCommand("Click", "", "db_button1", rig.engine.ElementIndex("DB_BUTTON1"), 0);
    EXPECT_FALSE(rig.box().messageInUse);
    rig.engine.calls.clear();
    // Here the command's own prefix decides and the element name XX_ANY plays no part; for a Click
    // the element's prefix does.
    rig.uni->DispatchCommand("UB_SetFocus", "", "XX_ANY", 0, 0);
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"UB UB_SetFocus"});
    rig.engine.calls.clear();
    rig.uni->DispatchCommand("Click", "", "MA_MIN", rig.engine.ElementIndex("MA_MIN"), 0);
    EXPECT_EQ(rig.engine.calls, std::vector<std::string>{"Minimize"});
}

}  // namespace
}  // namespace kv::shell::test
