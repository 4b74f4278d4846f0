// The recording studio over the recording skin engine, a scripted tools
// library and a keeper that notes where a saved take goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/NullSoundDevice.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/recording/kv_RecordingStudio.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The tools library as a script: StopRecord leaves a take of 0.1 s.
class ScriptedTools : public RecordingTools {
public:
    // Each overridden method that logs adds its line here in call order, so a test can compare the
    // whole sequence. InputPeek and InputError leave no line, so level polling does not disturb
    // those comparisons.
    Lines calls;
    int32_t startResult = 0;
    // With the meter at 0 to 1000, this peak is half of 32768 and shows as 500.
    int32_t peak = 16384;
    std::string recordPath;

    int32_t StartInput() override {
        calls.push_back("StartInput");
        return startResult;
    }
    std::string InputError() override { return "no recording device"; }
    int32_t InputPeek() override { return peak; }
    // Logs only the limit, because the path lies in a temporary folder and differs from run to
    // run. The path is kept for StopRecord, which writes the take there.
    int32_t StartRecord(const std::string& path, int32_t limit) override {
        calls.push_back("StartRecord " + std::to_string(limit));
        recordPath = path;
        return 0;
    }
    int32_t UpdateRecordTime(float s) override {
        // The cast cuts towards zero, so any time under one second logs as 0, and the -1 sent
        // after a recording stops stays visible as "Update -1".
        calls.push_back("Update " + std::to_string(int(s)));
        return 0;
    }
    int32_t StopRecord() override {
        calls.push_back("StopRecord");
        // The file appears only here, so a test that needs a take on disk must stop the recording
        // first. It is 4410 mono samples of one constant value.
        kv::test::WriteWav(recordPath, std::vector<std::int16_t>(4410, 2000), 1);
        return 0;
    }
    int32_t StopInput() override {
        calls.push_back("StopInput");
        return 0;
    }
    int32_t MixerInput(int32_t level, int32_t flags) override {
        calls.push_back("MixerInput " + std::to_string(level) + " " + std::to_string(flags));
        // Flags 0 reads the level and gets 32768, which the studio reports as 500 of 1000. Other
        // flags set a level, and 0 is the plain success result.
        return flags == 0 ? 32768 : 0;
    }
    int32_t SelectInput(int32_t source) override {
        calls.push_back("SelectInput " + std::to_string(source));
        return 0;
    }
};

class NotingKeeper : public TakeKeeper {
public:
    Lines calls;
    int32_t InsertSample(const std::string& path) override {
        calls.push_back("Insert " + fs::path(path).filename().string());
        // A fixed record number that comes back in PlaceClip: a log line "Clip 7 ..." proves that
        // the studio passed on what InsertSample returned.
        return 7;
    }
    void PlaceClip(int32_t record, int32_t track, float beats) override {
        // The three numbers are record, track counted from 0 (-1 for off) and position in beats,
        // cut to a whole number.
        calls.push_back("Clip " + std::to_string(record) + " " + std::to_string(track) + " " +
                        std::to_string(int(beats)));
    }
    void ShowWave(const std::string& path) override {
        // An empty path logs as "-", which is how the tests see the wave view being cleared.
        calls.push_back("Wave " + (path.empty() ? std::string("-") : fs::path(path).filename().string()));
    }
};

// Wires a studio to recorders in place of the engine, the tools library and the keeper. Member
// order matters: the studio is declared after what it is given, so it is destroyed first, while
// the objects it refers to still exist.
struct StudioRig {
    kv::test::TempFolder dir{"kv-studio"};
    RecordingEngine engine;
    RecordingBridge bridge;
    ShellState shell;
    ScriptedTools tools;
    NotingKeeper keeper;
    kv::sound::NullSoundDevice device;
    SceneModules modules;
    // Null while the studio is being built, since the organizer is made after it. The constructor
    // fills it in before the studio's two init steps run.
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> message;
    std::unique_ptr<kv_RecordingStudio> studio;
    // Milliseconds as the shell sees them. Nothing advances this by itself, so a test moves time
    // by assigning to it.
    uint32_t clock = 1000;

    StudioRig() {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = "Vimba5";
        shell.quickTips = false;
        shell.UserDataFolder = dir.Path().string() + "/data";
        // Reads the member at each call rather than copying it, so a later change to the clock
        // reaches the studio.
        shell.now = [this] { return clock; };
        // The shell counts bars from 1 and the studio from 0: bar 5 gives StartBar() 4, and a
        // saved take lands on beat 4 * 4 = 16.
        shell.currentBar = 5;
        engine.texts["T_OFF"] = "OFF";
        studio = std::make_unique<kv_RecordingStudio>(shell, organizerRef, modules, tools, keeper,
                                                      dir.File("RecordTemp.wav"), &device);
        // The studio has to be in the modules before these are handed to the organizer and the
        // message box below.
        modules.recordingStudio = studio.get();
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        message = std::make_unique<MessageBox>(shell, modules, *organizer);
        modules.message = message.get();
        organizer->SetMessageBox(message.get());
        organizer->GetScenes();
        // The studio answers its shortcuts only while this scene is the current one, so the rig
        // starts in it.
        organizer->actualScene = "RECORDINGSTUDIO";
        organizerRef = organizer.get();
        message->FirstInit();
        message->SecondInit();
        // A push reaches the studio as the skin would send it.
        engine.onPush = [this](const std::string& name) {
            // Only names that begin with RS_ belong to the studio; other pushes stay in the
            // engine's log. Without this hook the RS_STOP that the studio pushes at the end of a
            // take would not come back to it as a command.
            if (name.rfind("RS_", 0) == 0) Command(name);
        };
        studio->FirstInit();
        studio->SecondInit();
        // Drops what the setup logged, so that the tests compare only the calls they cause
        // themselves.
        engine.calls.clear();
        tools.calls.clear();
        keeper.calls.clear();
    }
    // Sends a command with both the element's name and its index, looked up in the engine. The
    // result is 1 for an element the studio knows and 0 otherwise.
    int32_t Command(const std::string& name, int32_t scroll = 0) {
        return studio->TakeCommand("", "", name, engine.ElementIndex(name), scroll);
    }
    int32_t Press(const std::string& name) {
        // The button's state changes before the command goes out, because the studio reads from
        // that state whether the button was switched on.
        engine.states[name] = "active";
        return Command(name);
    }
    std::string Track() { return engine.editTexts["RS_RECORDTRACK"]; }
    // A take recorded and stopped.
    void Record() {
        // A failed ASSERT leaves only this helper, not the test that called it, which then runs on
        // without a take.
        ASSERT_EQ(Press("RS_RECORD"), 1);
        ASSERT_TRUE(studio->rec);
        ASSERT_EQ(Command("RS_STOP"), 1);
        ASSERT_TRUE(fs::exists(studio->RecordTemp()));
    }
    // An empty name gives the RECSAV folder itself, with a closing slash.
    std::string Saved(const std::string& name) { return shell.UserDataFolder + "/RECSAV/" + name; }
};

TEST(RecordingStudio, TheRecordTrackStepsBetweenOneAndFortyEightAndOff) {
    struct Case {
        const char* shown;
        const char* step;  // "up", "down" or "typed"
        const char* after;
    };
    // Off sits between 48 and 1, so the steps form a ring: 48 up gives OFF, and OFF up gives 1.
    // Text that is no number counts as off, hence "x" down gives 48. Typed values outside 1 to 48
    // become OFF, and leading zeros go, so "007" shows as 7.
    const Case cases[] = {
        {"1", "up", "2"},      {"47", "up", "48"},     {"48", "up", "OFF"},   {"OFF", "up", "1"},
        {"2", "down", "1"},    {"1", "down", "OFF"},   {"OFF", "down", "48"}, {"x", "down", "48"},
        {"12", "typed", "12"}, {"49", "typed", "OFF"}, {"x", "typed", "OFF"}, {"0", "typed", "OFF"},
        {"", "typed", "OFF"},  {"007", "typed", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " " + c.step);
        // A new rig for each row, so no step or repeat time carries over from the row before.
        StudioRig rig;
        EXPECT_EQ(rig.Track(), "1");
        rig.engine.editTexts["RS_RECORDTRACK"] = c.shown;
        if (std::string(c.step) == "typed") {
            // Typing is reported through the field's element index, after which the studio reads
            // the text back from the engine.
            rig.studio->TakeValues(rig.studio->RECORDTRACK_I);
        } else {
            // Marks the press as a first one, which steps at once instead of waiting for the
            // repeat delay.
            rig.studio->repeat = false;
            rig.Command(std::string(c.step) == "up" ? "RS_UP" : "RS_DOWN");
        }
        EXPECT_EQ(rig.Track(), c.after);
    }
}

TEST(RecordingStudio, AHeldStepRepeatsAfter800AndThenEvery400Ms) {
    StudioRig rig;
    // At 1800 exactly 800 ms have passed since the step at 1000, which is not yet enough; 1801
    // steps. From there the time runs from the last step: 2100 is 299 ms after it and does
    // nothing, 2202 is 401 ms after it and steps, and 2603 again.
    struct Tick {
        uint32_t at;
        const char* shown;
    };
    // One step at once, the next once 800 ms have passed, then every 400 ms.
    const Tick ticks[] = {{1000, "2"}, {1500, "2"}, {1800, "2"}, {1801, "3"},
                          {2100, "3"}, {2202, "4"}, {2603, "5"}, {2700, "5"}};
    for (const Tick& t : ticks) {
        rig.clock = t.at;
        rig.Command("RS_UP");
        EXPECT_EQ(rig.Track(), t.shown) << t.at;
    }
    // The shell clears the repeat on mouse-up: the next press steps at once.
    rig.studio->repeat = false;
    // The clock still stands at 2700, only 97 ms after the last step, so this one goes through
    // only because the repeat was cleared.
    rig.Command("RS_DOWN");
    EXPECT_EQ(rig.Track(), "4");
}

TEST(RecordingStudio, RecordStopAndPlayATakeToItsEnd) {
    StudioRig rig;
    rig.engine.states["RS_PLAYBACK"] = "active";
    rig.Command("RS_PLAYBACK");
    ASSERT_EQ(rig.Press("RS_RECORD"), 1);
    EXPECT_EQ(rig.studio->StartBar(), 4);
    // The name is proposed when recording starts; with an empty RECSAV folder it is number 001.
    // The take itself goes to the temporary file until it is saved.
    EXPECT_EQ(rig.studio->TargetPath(), rig.Saved("record_001.wav"));
    EXPECT_EQ(rig.shell.displayTexts[kv_RecordingStudio::kDisplay].name, "record_001.wav");
    // 2345 ms after the start the display reads "2.3 s", with one decimal.
    rig.clock += 2345;
    rig.studio->OnTimer();
    EXPECT_EQ(rig.shell.displayTexts[kv_RecordingStudio::kDisplay].time, "2.3 s");
    // The same timer call moves the level meter: 16384 of 32768 gives 500 of 1000.
    EXPECT_EQ(rig.engine.Only({"Scroller RS_VOLUME_PEGEL01"}), Lines{"Scroller RS_VOLUME_PEGEL01 500"});
    // The record button stays on until the stop button.
    rig.engine.states["RS_RECORD"] = "passive";
    rig.Command("RS_RECORD");
    EXPECT_TRUE(rig.studio->rec);
    EXPECT_EQ(rig.engine.states["RS_RECORD"], "active");
    // Play while recording ends the recording first.
    ASSERT_EQ(rig.Press("RS_PLAY"), 1);
    EXPECT_FALSE(rig.studio->rec);
    EXPECT_TRUE(rig.studio->playing);
    // The recording must be stopped before the input is closed. Playback adds no line, since it
    // runs on the sound device and not through the tools.
    EXPECT_EQ(rig.tools.calls,
              (Lines{"StartInput", "StartRecord 0", "Update 0", "StopRecord", "Update -1", "StopInput"}));
    // Starting clears the wave view, and stopping shows the finished temporary file.
    EXPECT_EQ(rig.keeper.calls, (Lines{"Wave -", "Wave RecordTemp.wav"}));
    // The take plays to its end, and the stop comes by itself once.
    rig.engine.calls.clear();
    // The player reads the device's position only in OnTimer, so each turn moves the device by one
    // block and then polls. The turns go on past the end of the 0.1 s take to show that the stop
    // is not pushed again.
    for (int i = 0; i < 8; ++i) {
        rig.device.Advance(kv::player::FilePlayer::kBlockFrames);
        rig.studio->OnTimer();
    }
    EXPECT_EQ(rig.engine.Only({"Push RS_STOP"}), Lines{"Push RS_STOP"});
    EXPECT_FALSE(rig.studio->playing);
    EXPECT_EQ(rig.engine.states["RS_PLAY"], "passive");
}

TEST(RecordingStudio, WithoutAnInputTheUserIsToldAndTheStudioStaysIdle) {
    StudioRig rig;
    rig.tools.startResult = -1;
    // The command still counts as handled when the input does not start. The studio itself sets
    // the button back to passive, since the press had already made it active.
    EXPECT_EQ(rig.Press("RS_RECORD"), 1);
    EXPECT_FALSE(rig.studio->rec);
    EXPECT_EQ(rig.engine.states["RS_RECORD"], "passive");
    EXPECT_EQ(rig.studio->LastNotice(), "M_NO_INPUT");
    // A failed start ends the sequence: no recording is begun, and an input that did not open is
    // not closed.
    EXPECT_EQ(rig.tools.calls, Lines{"StartInput"});
    // Nothing to save or play either.
    rig.studio->OrganizeContextMenu("K_SAVE_REC");
    EXPECT_EQ(rig.studio->LastNotice(), "M_NO_RECORDING");
    EXPECT_EQ(rig.Press("RS_PLAY"), 1);
    EXPECT_FALSE(rig.studio->playing);
}

TEST(RecordingStudio, SaveAnswersPutTheTakeInPlace) {
    struct Case {
        const char* name;
        const char* typed;
        const char* track;  // the record track shown
        const char* file;   // in RECSAV; "" none
        Lines keeper;
        const char* notice;
    };
    // An empty answer takes the proposed name, a name without an extension gets ".wav", and an
    // extension in capitals is kept as typed. The track shown is passed on counted from 0: 2
    // becomes 1, 48 becomes 47 and OFF becomes -1. In the last row the escape ends before the "k",
    // which is no hex digit.
    const std::vector<Case> cases = {
        {"the proposed name",
         "record_001.wav",
         "2",
         "record_001.wav",
         {"Insert record_001.wav", "Clip 7 1 16", "Wave -"},
         ""},
        {"a name of its own", "take1", "2", "take1.wav", {"Insert take1.wav", "Clip 7 1 16", "Wave -"}, ""},
        {"with its extension", "Take2.WAV", "48", "Take2.WAV", {"Insert Take2.WAV", "Clip 7 47 16", "Wave -"}, ""},
        {"track off", "", "OFF", "record_001.wav", {"Insert record_001.wav", "Clip 7 -1 16", "Wave -"}, ""},
        {"a backslash", "a\\b", "2", "", {}, "M_SAMPLE_NAME_INVALID"},
        {"a folder", "../escape", "2", "", {}, "M_SAMPLE_NAME_INVALID"},
        {"a slash", "sub/take", "2", "", {}, "M_SAMPLE_NAME_INVALID"},
        {"a control character", "ta\x01ke", "2", "", {}, "M_SAMPLE_NAME_INVALID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudioRig rig;
        rig.engine.editTexts["RS_RECORDTRACK"] = c.track;
        // Changing the engine's text alone is not enough; the studio takes the track over in this
        // call.
        rig.studio->TakeValues(rig.studio->RECORDTRACK_I);
        rig.Record();
        // Recording has already logged its own wave calls, which are not part of the save.
        rig.keeper.calls.clear();
        rig.studio->OrganizeContextMenu("K_SAVE_REC");
        // Code 5 is the one the message box routes to the studio's sample name answer. The test
        // then calls that answer directly instead of pressing a button.
        EXPECT_EQ(rig.message->answerTo, 5);
        rig.studio->DLT001_SampleName_Answer(1, c.typed);
        EXPECT_EQ(rig.keeper.calls, c.keeper);
        EXPECT_EQ(rig.studio->LastNotice(), c.notice);
        // An empty file name marks a row whose answer is refused.
        if (*c.file) {
            EXPECT_TRUE(fs::exists(rig.Saved(c.file)));
            // After a save the temporary file is gone and the shown name is cleared, so the same
            // take cannot be saved a second time.
            EXPECT_FALSE(fs::exists(rig.studio->RecordTemp()));
            EXPECT_EQ(rig.shell.displayTexts[kv_RecordingStudio::kDisplay].name, "");
        } else {
            // A refused name keeps the take for another try.
            EXPECT_TRUE(fs::exists(rig.studio->RecordTemp()));
        }
    }
}

TEST(RecordingStudio, AFileOfThatNameIsReplacedOnlyWhenTheUserSaysSo) {
    StudioRig rig;
    rig.Record();
    rig.keeper.calls.clear();
    fs::create_directories(rig.Saved(""));
    // Ten samples against the take's 4410: the file size alone tells which of the two is in place.
    kv::test::WriteWav(rig.Saved("take1.wav"), std::vector<std::int16_t>(10, 1), 1);
    const auto before = fs::file_size(rig.Saved("take1.wav"));
    rig.studio->OrganizeContextMenu("K_SAVE_REC");
    rig.studio->DLT001_SampleName_Answer(1, "take1");
    // A name already in use leads to a second question, and until it is answered the old file
    // stays as it was.
    EXPECT_EQ(rig.message->answerTo, MessageBox::kReplaceTake);
    EXPECT_EQ(fs::file_size(rig.Saved("take1.wav")), before);
    // No: the name box again, the take kept.
    rig.studio->ReplaceTake_Answer(2);
    EXPECT_EQ(rig.message->answerTo, 5);
    EXPECT_TRUE(fs::exists(rig.studio->RecordTemp()));
    rig.studio->DLT001_SampleName_Answer(1, "take1");
    rig.studio->ReplaceTake_Answer(1);
    EXPECT_GT(fs::file_size(rig.Saved("take1.wav")), before);
    EXPECT_FALSE(fs::exists(rig.studio->RecordTemp()));
    // The first keeper call since the log was cleared, so neither the first attempt nor the
    // refusal inserted anything.
    EXPECT_EQ(rig.keeper.calls.front(), "Insert take1.wav");
}

TEST(RecordingStudio, DeleteAnswers) {
    StudioRig rig;
    rig.Record();
    rig.engine.calls.clear();
    rig.studio->OrganizeContextMenu("K_DELETE_REC");
    EXPECT_EQ(rig.message->answerTo, 15);
    // The menu gives the surface back once it has asked.
    EXPECT_EQ(rig.engine.Only({"UB UB_UnLockSurface"}), Lines{"UB UB_UnLockSurface"});
    // No: the name box, so the take can be saved instead.
    rig.studio->DLS005_DeleteSample_Answer(2);
    EXPECT_EQ(rig.message->answerTo, 5);
    EXPECT_TRUE(fs::exists(rig.studio->RecordTemp()));
    rig.keeper.calls.clear();
    rig.studio->DLS005_DeleteSample_Answer(1);
    EXPECT_FALSE(fs::exists(rig.studio->RecordTemp()));
    // Deleting also clears the wave view, which would otherwise go on showing a file that is gone.
    EXPECT_EQ(rig.keeper.calls, Lines{"Wave -"});
}

TEST(RecordingStudio, SpaceStartsATakeAndCtrlSAsksForItsName) {
    StudioRig rig;
    // Passes each state change the engine reports back to the studio as a command, so that a key
    // which switches the record button takes the same path as a click.
    rig.engine.onState = [&rig](const std::string& name) { rig.Command(name); };
    EXPECT_TRUE(rig.studio->StudioShortcut(32, 0));
    EXPECT_TRUE(rig.studio->rec);
    // During a take space leaves the record button on.
    EXPECT_TRUE(rig.studio->StudioShortcut(32, 0));
    EXPECT_TRUE(rig.studio->rec);
    EXPECT_EQ(rig.engine.states["RS_RECORD"], "active");
    rig.Command("RS_STOP");
    EXPECT_TRUE(rig.studio->StudioShortcut('S', 2));
    EXPECT_EQ(rig.message->answerTo, 5);
    // False means the key was not used.
    EXPECT_FALSE(rig.studio->StudioShortcut('X', 2));
    // In another scene the keys are not the studio's.
    rig.organizer->actualScene = "MAIN";
    EXPECT_FALSE(rig.studio->StudioShortcut(32, 0));
}

TEST(RecordingStudio, TheInputLevelFollowsTheScroller) {
    StudioRig rig;
    // The starting 500 comes from the scripted mixer's 32768. Asking for the levels reads a kept
    // value: the call list below has no "MixerInput 0 0".
    EXPECT_EQ(rig.studio->InputLevels()[0], 500);
    rig.Command("RS_VOLUME", 1000);
    rig.Command("RS_VOLUME", 250);
    // The scroller's 0 to 1000 is scaled to the mixer's range, so 1000 becomes 65534 and 250
    // becomes 16384. Flags 1 sets the level.
    EXPECT_EQ(rig.tools.calls, (Lines{"MixerInput 65534 1", "MixerInput 16384 1"}));
    EXPECT_EQ(rig.studio->InputLevels()[0], 250);
    rig.engine.states["RS_METRO"] = "active";
    rig.Command("RS_METRO");
    EXPECT_TRUE(rig.studio->isClicky);
    // Elements that only show something still answer 1, while an unknown name gives 0.
    for (const char* place :
         {"RS_VOLUME_PEGEL01", "RS_BACKGROUND", "RS_RECORDTRACK", "RS_PLAYTIME", "RS_WAVEGRAPH", "RS_RECORDINGGROUP"})
        EXPECT_EQ(rig.Command(place), 1) << place;
    EXPECT_EQ(rig.Command("RS_NOTHING"), 0);
}

}  // namespace
}  // namespace kv::shell::test
