// The hyper and bass generators over the recording skin engine and bridge.
#include "shell/scenes/generators/KeyGenerators.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

// Writes each mute request as a line of text into a log it does not own, so the log must outlive
// the mixer. In KeyRig, log is declared before mixer for that reason.
class MixerLog : public Mixer {
public:
    explicit MixerLog(Lines& log) : log_(log) {}
    void Mute4MatrixPlay(int32_t track) override { log_.push_back("Mute4MatrixPlay " + std::to_string(track)); }

private:
    Lines& log_;
};

class PersistEngine : public RecordingEngine {
public:
    std::map<std::string, std::string> globals;  // set 2
    // Answers only for set 2. Another set or an unknown key gives an empty string, so a test that
    // leaves globals empty starts its scene with nothing stored.
    std::string GetPersistantValue(const std::string& key, int32_t set) override {
        const auto it = globals.find(key);
        return set == 2 && it != globals.end() ? it->second : std::string();
    }
};

// A generator scene with all it works on, wired to recorders. The scene is the last member, so it
// is destroyed first, while the shell, modules, organizer and message box that it was built with
// still exist.
template <class Scene>
struct KeyRig {
    PersistEngine engine;
    RecordingBridge bridge;
    ShellState shell;
    Lines log;
    MixerLog mixer{log};
    Arranger arranger;
    SceneModules modules;
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> message;
    std::unique_ptr<Scene> scene;

    // The order of the steps matters: the scene is built while organizerRef is null and modules is
    // empty. The organizer and the message box then need each other, so the box is made second and
    // handed back to the organizer. FirstInit runs only when everything is joined up.
    KeyRig(const KeySceneKind& kind, const char* product = "VIMBA5") {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = product;
        shell.quickTips = false;
        shell.resetKeyStates = [] {};
        shell.refreshMatrix = [] {};
        scene = std::make_unique<Scene>(shell, organizerRef, modules, kind);
        modules.mixer = &mixer;
        modules.arranger = &arranger;
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        message = std::make_unique<MessageBox>(shell, modules, *organizer);
        modules.message = message.get();
        organizer->SetMessageBox(message.get());
        organizer->GetScenes();
        organizerRef = organizer.get();
        message->FirstInit();
        scene->FirstInit();
        // A push made by code under test comes back to the scene as a command. The hook is set
        // after both FirstInit calls, and the recorded calls are cleared last, so a test sees only
        // what it causes itself.
        engine.onPush = [this](const std::string& name) { Command(name); };
        engine.calls.clear();
    }
    // The two empty strings are the menu command and its value, so the scene takes this as a plain
    // element event. The result is the scene's own answer: 1 when it claims the element, 0 when
    // not.
    int32_t Command(const std::string& name, int32_t scroll = 0) {
        return scene->TakeCommand("", "", name, engine.ElementIndex(name), scroll);
    }
    // The state goes in before the command, so a handler that asks the engine for the button's
    // state finds the new one.
    int32_t Click(const std::string& name, const char* state) {
        engine.states[name] = state;
        return Command(name);
    }
    // Takes the recorded bridge calls and leaves the list empty, so a later call returns only what
    // came after this one.
    Lines Bridge() { return std::exchange(bridge.calls, {}); }
};

// A grid cell's change becomes one call: key and step from 0, the set and
// tie bits of the cell; the bass alone marks slides.
TEST(KeyGenerators, EachKindOfCellChangeMakesItsCall) {
    // x is the step (1..16) and y the key (1..25). In status, bit 1 is the set bit and bit 4 the
    // tie bit: 13 = 8+4+1 toggles with 1, and 5 = 4+1 connects with 4. Cell (4, 2) becomes key 1,
    // step 3. The last three rows lie outside the grid (x 17, y 26, x 0) and must make no call.
    const struct {
        int32_t x, y, status, kind;
        Lines hyper, bass;
    } cases[] = {
        {3, 1, 1, 0, {"KeyToggle HYPER 0 2 1"}, {"KeyToggle BASS 0 2 1"}},
        {3, 1, 0, 0, {"KeyToggle HYPER 0 2 0"}, {"KeyToggle BASS 0 2 0"}},
        {16, 25, 13, 0, {"KeyToggle HYPER 24 15 1"}, {"KeyToggle BASS 24 15 1"}},
        {4, 2, 5, 1, {"KeyConnect HYPER 1 3 4"}, {"KeyConnect BASS 1 3 4"}},
        {4, 2, 1, 1, {"KeyConnect HYPER 1 3 0"}, {"KeyConnect BASS 1 3 0"}},
        {4, 2, 9, 2, {"KeyAccent HYPER 1 3"}, {"KeyAccent BASS 1 3"}},
        {4, 2, 17, 3, {}, {"SlideUp 1 3"}},
        {4, 2, 17, 4, {}, {"SlideUp 1 3"}},
        {4, 2, 33, 8, {}, {"SlideDown 1 3"}},
        {4, 2, 1, 5, {}, {}},
        {4, 2, 1, 9, {}, {}},
        {17, 2, 1, 0, {}, {}},
        {4, 26, 1, 0, {}, {}},
        {0, 2, 1, 0, {}, {}},
    };
    for (const auto& c : cases) {
        KeyRig<kv_HyperGenerator> hyper(kHyperScene);
        KeyRig<kv_BassGenerator> bass(kBassScene);
        // The event answers 0 in every row, whether or not a call was made, so the result alone
        // does not show that a cell was refused.
        EXPECT_EQ(hyper.scene->MatrixEvent("HG_MATRIX", 1, c.x, c.y, c.status, c.kind), 0);
        EXPECT_EQ(bass.scene->MatrixEvent("BG_MATRIX", 1, c.x, c.y, c.status, c.kind), 0);
        EXPECT_EQ(hyper.Bridge(), c.hyper) << c.x << "," << c.y << " kind " << c.kind;
        EXPECT_EQ(bass.Bridge(), c.bass) << c.x << "," << c.y << " kind " << c.kind;
    }
}

// PLAY previews the bar once (or loops it), its preview track alone; the
// second press stops it without a stop request; LOOP off and STOP end it
// with one.
TEST(KeyGenerators, PlayLoopStopAndTheOtherButtons) {
    // The hyper generator's preview track is 49. Muting is asked for only when previewTrack holds
    // another number, so 0 and 50 log a line and 49 does not. The flag stop becomes true only for
    // LOOP off and for STOP during play; STOP when idle sends nothing.
    const struct {
        const char* what;
        bool loopy, playing;
        int32_t previewTrack;
        const char* element;
        const char* state;
        Lines bridge, log;
        bool play, stop;
    } cases[] = {
        {"preview", false, false, 0, "PLAY", "active", {"Preview HYPER"}, {"Mute4MatrixPlay 49"}, true, false},
        {"preview, track alone", false, false, 49, "PLAY", "active", {"Preview HYPER"}, {}, true, false},
        {"loop", true, false, 50, "PLAY", "active", {"Play HYPER 1"}, {"Mute4MatrixPlay 49"}, true, false},
        {"second press", false, true, 49, "PLAY", "passive", {"Play HYPER 0"}, {}, false, false},
        {"loop off", true, true, 49, "LOOP", "passive", {"Play HYPER 0"}, {}, false, true},
        {"stop", false, true, 49, "STOP", "", {"Play HYPER 0"}, {}, false, true},
        {"stop idle", false, false, 49, "STOP", "", {}, {}, false, false},
        {"metronome", false, false, 49, "METRO", "active", {"Metronome 1"}, {}, false, false},
        {"key 1", false, true, 49, "KEY_01", "", {"PlayKey HYPER 0"}, {}, true, false},
        {"key 25", false, false, 49, "KEY_25", "", {"PlayKey HYPER 24"}, {}, false, false},
        {"clear", false, false, 49, "CLEAR", "", {"Clear HYPER"}, {}, false, false},
        {"a step label", false, false, 49, "07_16TH", "", {}, {}, false, false},
    };
    for (const auto& c : cases) {
        KeyRig<kv_HyperGenerator> r(kHyperScene);
        r.shell.previewTrack = c.previewTrack;
        r.scene->isLoopy = c.loopy;
        r.scene->matrixPlay = c.playing;
        r.bridge.offlinePos = 12;
        const std::string element = std::string("HG_") + c.element;
        // Rows with an empty state send the bare command and leave the engine's state for the
        // button alone. Even the step label, which has no effect, is claimed with 1.
        EXPECT_EQ(*c.state ? r.Click(element, c.state) : r.Command(element), 1) << c.what;
        EXPECT_EQ(r.Bridge(), c.bridge) << c.what;
        EXPECT_EQ(r.log, c.log) << c.what;
        EXPECT_EQ(r.scene->matrixPlay, c.play) << c.what;
        EXPECT_EQ(r.scene->matrixStop, c.stop) << c.what;
    }
    KeyRig<kv_BassGenerator> bass(kBassScene);
    bass.Click("BG_PLAY", "active");
    EXPECT_EQ(bass.Bridge(), Lines{"Preview BASS"});
    EXPECT_EQ(bass.log, Lines{"Mute4MatrixPlay 50"});
    EXPECT_EQ(bass.Command("BG_BASSTRACK"), 0) << "the track's place is not claimed";
    bass.Command("BG_SCROLL_HOR", 12);
    EXPECT_EQ(bass.shell.scrollPosition, 12);
    EXPECT_TRUE(bass.arranger.ichScrolleHorizontal);
}

// The next start shows the metronome button as it was (the metronome itself
// off) and gives the generator its last sound again.
TEST(KeyGenerators, TheStartRestoresTheButtonLookAndTheSound) {
    KeyRig<kv_BassGenerator> r(kBassScene);
    r.engine.globals = {{"bgMetro", "active"}, {"bgSamName", "Deep bass"}};
    // The stored look is put on the button through the silent call, and the only bridge call
    // expected afterwards is the sound, so no metronome request goes out.
    r.scene->SecondInit();
    EXPECT_EQ(r.engine.Only({"Silent", "Text", "Refresh"}),
              (Lines{"Silent BG_METRO active", "Text MA_DISPLAY_NAME 'Deep bass'", "Refresh MA_DISPLAY_NAME"}));
    EXPECT_EQ(r.Bridge(), Lines{"Sound BASS Deep bass"});
    EXPECT_EQ(r.shell.displayTexts[6].name, "Deep bass");
    EXPECT_FALSE(r.scene->isClicky) << "the metronome itself stays off";

    // With nothing stored, neither the button nor the display text is touched.
    KeyRig<kv_HyperGenerator> empty(kHyperScene);
    empty.scene->SecondInit();
    EXPECT_TRUE(empty.engine.Only({"Silent", "Text"}).empty());
}

// The same four buttons answer 1 under the rig's default product. Here they answer 0, and no
// bridge call is made.
TEST(KeyGenerators, ASkinForAnotherProductLeavesTheSceneInert) {
    KeyRig<kv_HyperGenerator> r(kHyperScene, "Other");
    for (const char* name : {"HG_PLAY", "HG_STOP", "HG_KEY_01", "HG_CLEAR"}) EXPECT_EQ(r.Command(name), 0) << name;
    EXPECT_TRUE(r.Bridge().empty());
}

// "K_SAVE" stops the preview and the song, then asks for the name of the
// sample: numbered per kind, answered to the scene's code.
TEST(KeyGenerators, TheContextMenuSavesThePatternAsASample) {
    KeyRig<kv_HyperGenerator> r(kHyperScene);
    kv::test::TempFolder tmp("kv-hypersave");
    r.shell.saveFolder = tmp.Path().string() + "/";
    // Both flags are set so that both stops are needed. The push of HG_STOP returns to the scene
    // through onPush, like a press of the button.
    r.scene->matrixPlay = true;
    r.arranger.isPlaying = true;
    EXPECT_EQ(r.scene->TakeCommand("KontextMenu", "K_SAVE", "HG_CONTEXT", 77, 0), 0);
    const Lines pushes = r.engine.Only({"Push"});
    EXPECT_EQ(pushes, (Lines{"Push HG_STOP", "Push MA_STOP"}));
    EXPECT_EQ(r.bridge.calls.front(), "Proxy UpdateArranger");
    EXPECT_EQ(r.message->answerTo, 4);
    // The save folder is new and empty, so the first number, 001, is proposed.
    EXPECT_EQ(r.message->EditText(), "hyper_001.wav");
    // Stands in for the render with one stereo bar: 75600 frames, hence 75600 * 2 samples.
    r.bridge.exportClip = [](const std::string&, const std::string& path) {
        kv::test::WriteWav(path, std::vector<int16_t>(75600 * 2, 3), 2);
        return 0;
    };
    std::vector<std::string> listed;
    r.shell.insertSample = [&listed](const std::string& path) {
        listed.push_back(path);
        return ShellState::InsertedSample{9, "hyper_001", path, 4, 0};
    };
    // Answer 1 with the proposed name saves under the save folder, and the pool receives the full
    // path exactly once.
    r.scene->DLT001_SampleName_Answer(1, "hyper_001.wav");
    EXPECT_EQ(listed, Lines{tmp.Path().string() + "/hyper_001.wav"});
}

}  // namespace
}  // namespace kv::shell::test
