/*
 * Gives the shell's tests a complete scene side that runs without a real skin or audio engine.
 * SceneRig wires the two recorders, a ShellState, the logged modules, Impressum, SceneOrganizer
 * and MessageBox together. A test sets the public maps and flags, acts through the organizer, then
 * compares text. Recorded lines land in three separate lists: the engine's calls, the bridge's
 * calls, and one log shared by the modules and the shell callbacks. Order is kept within a list
 * but not between lists, and tests compare lines literally, so changing the wording of a line here
 * changes what tests must expect.
 */
#pragma once
// A skin engine and an audio side that record every call as a line of text,
// and scene modules that record their answers, for the shell's table tests.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneModules.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/ShellState.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell::test {

// The scenes of the default order; index = position + 1.
inline const std::vector<std::string> kSceneNames = {
    "MAIN",           "MIXER",     "MIXERBOOSTER",    "MIXEREFFECTS",   "FXBOX",       "EQ",
    "ECHO",           "ANIMATOR",  "BASSGENERATOR",   "CHORDGENERATOR", "DRUMMATRIX",  "DRUMPADS",
    "HYPERGENERATOR", "IMPRESSUM", "RECORDINGSTUDIO", "SAMPLEPOOL",     "VIDEOEXPORT", "VIDEOEXPORTADVANCED",
    "VOICEGENERATOR", "DIALOGBOX"};

// Calls that change something on the screen are logged, while plain queries such as ElementIndex,
// GetButtonState, Text or ElementRect answer without a line. An empty list therefore means that
// nothing was changed, not that the engine was never asked.
class RecordingEngine : public SkinEngine {
public:
    std::vector<std::string> calls;
    // Each engine has its own copy, so a test can shorten or reorder the list without touching
    // other rigs. SceneCount and sceneOf read it afresh on each call.
    std::vector<std::string> scenes = kSceneNames;
    // Tests preset it and both button setters write to it, so GetButtonState sees the shell's own
    // changes as well.
    std::map<std::string, std::string> states;       // element name to button state
    std::map<std::string, std::string> specials;     // "ELEMENT/KEY" to value
    std::map<std::string, std::string> appSpecials;  // application specials
    std::map<std::string, std::string> texts;        // skin texts
    std::map<std::string, std::string> editTexts;    // text fields
    // ElementIndex returns 0 for a name listed here, even if it gave out an index for it earlier,
    // because this list is checked first.
    std::vector<std::string> missing;                // element names the skin lacks
    int32_t initResult = 0;
    int32_t cursorX = 300, cursorY = 200;
    std::map<int32_t, bool> keys;

    // Empties the list as it reads it, so the next check sees only later calls. Each line ends
    // with a line break, so an expected text needs one at its end too.
    std::string take() {
        std::string all;
        for (const auto& c : calls) all += c + "\n";
        calls.clear();
        return all;
    }
    // Lines that begin with one of the prefixes.
    std::vector<std::string> only(std::initializer_list<const char*> prefixes) const {
        // Keeps the order of the calls and leaves the list as it is. A line that matches two of
        // the prefixes is added twice, so pass prefixes that do not overlap.
        std::vector<std::string> out;
        for (const auto& c : calls)
            for (const char* p : prefixes)
                if (c.rfind(p, 0) == 0) out.push_back(c);
        return out;
    }
    // Scene indices count from 1, so 1 is the first name and 20 the last of the default list. An
    // index outside the list comes out as text, such as "#0" or "#21", which makes it show up in a
    // comparison instead of reading past the vector.
    std::string sceneOf(int32_t i) const {
        return i >= 1 && static_cast<size_t>(i) <= scenes.size() ? scenes[static_cast<size_t>(i - 1)]
                                                                 : "#" + std::to_string(i);
    }
    // "-" stands for index 0, the answer for an element the skin lacks, and "?" for an index that
    // ElementIndex never gave out.
    std::string nameOf(int32_t element) const {
        if (element == 0) return "-";
        const auto it = byIndex_.find(element);
        return it == byIndex_.end() ? "?" : it->second;
    }
    void log(std::string line) { calls.push_back(std::move(line)); }

    int32_t SetFlags(const std::string& f) override {
        log("SetFlags " + f);
        return 0;
    }
    std::string grafikStr = "grafiki\\";
    std::string GetGrafikStr() override { return grafikStr; }
    int32_t Init(const std::string& ini, const std::string& app, const std::string&, bool onBlack) override {
        log("Init " + ini + " " + app + (onBlack ? " OnBlack" : ""));
        return initResult;
    }
    // An unset key gives an empty string, unlike Text, which gives the key back.
    std::string ApplicationSpecial(const std::string& key) override {
        auto it = appSpecials.find(key);
        return it == appSpecials.end() ? "" : it->second;
    }
    // An unset text comes back as its own key, so a recorded line still shows which text was asked
    // for.
    std::string Text(const std::string& key) override {
        auto it = texts.find(key);
        return it == texts.end() ? key : it->second;
    }
    int32_t SceneCount() override { return static_cast<int32_t>(scenes.size()); }
    std::string SceneName(int32_t i) override { return sceneOf(i); }
    int32_t LoadSources(int32_t i) override {
        log("LoadSources " + sceneOf(i));
        return 0;
    }
    int32_t PaintScene(int32_t i) override {
        log("PaintScene " + sceneOf(i));
        return 0;
    }
    // Children that are 0 are gaps and leave no trace in the line. Slot 9 is marked with "9="
    // because the message box sits there. With the default list, parent 1 and children {2, 0, 4}
    // give "SetScene MAIN: MIXER MIXEREFFECTS", and a 20 in slot 9 adds " 9=DIALOGBOX".
    void SetScene(int32_t parent, const std::vector<int32_t>& children) override {
        std::string line = "SetScene " + sceneOf(parent) + ":";
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] != 0) line += " " + (i == 9 ? std::string("9=") : std::string()) + sceneOf(children[i]);
        log(line);
    }
    int32_t SceneSetModal(int32_t i) override {
        log("SetModal " + sceneOf(i));
        return 0;
    }
    int32_t SceneResetModal() override {
        log("ResetModal");
        return 0;
    }
    int32_t SceneResetPos(int32_t i) override {
        log("ResetPos " + sceneOf(i));
        return 0;
    }
    // The handle carries the scene index, so a recorded parent can be traced back to its scene:
    // MAIN is scene 1 and gives 1001, ANIMATOR is scene 8 and gives 1008.
    uint64_t SceneWindowHandle(int32_t i) override { return static_cast<uint64_t>(1000 + i); }
    // Indices are given out in the order of first request, starting at 1, which leaves 0 free for
    // a missing element. The same spelling gets the same index again; the map compares exactly, so
    // another spelling gets an index of its own. Both maps must be filled together, or nameOf
    // could not name the element.
    int32_t ElementIndex(const std::string& name) override {
        for (const auto& m : missing)
            if (sameName(m, name)) return 0;
        auto it = byName_.find(name);
        if (it != byName_.end()) return it->second;
        const int32_t i = static_cast<int32_t>(byName_.size()) + 1;
        byName_[name] = i;
        byIndex_[i] = name;
        return i;
    }
    // The push is logged before the hook runs, so lines caused by the hook follow the push that
    // set them off. Without a hook a push changes no state.
    void PushButton(int32_t e) override {
        log("Push " + nameOf(e));
        if (onPush) onPush(nameOf(e));
    }
    // Stores the state under the element's name, so a later GetButtonState returns it. The last
    // argument is not recorded.
    void SetButtonState(int32_t e, const std::string& s, bool) override {
        log("State " + nameOf(e) + " " + s);
        states[nameOf(e)] = s;
    }
    // Has the same effect on the stored state as SetButtonState. The different first word lets a
    // test tell a silent change from an ordinary one.
    void SetButtonStateSilent(int32_t e, const std::string& s, bool) override {
        log("Silent " + nameOf(e) + " " + s);
        states[nameOf(e)] = s;
    }
    // A button that was never set counts as passive, so tests preset only the ones that must be
    // active.
    std::string GetButtonState(int32_t e) override {
        auto it = states.find(nameOf(e));
        return it == states.end() ? "passive" : it->second;
    }
    void SetElementVisible(int32_t e, bool v) override { log("Visible " + nameOf(e) + (v ? " 1" : " 0")); }
    // The colour is written only when one is given, and the last argument is left out of the line.
    void SetText(int32_t e, const std::string& t, const std::string& colour, const std::string&) override {
        log("Text " + nameOf(e) + " '" + t + "'" + (colour.empty() ? "" : " " + colour));
    }
    void RefreshElement(int32_t e) override { log("Refresh " + nameOf(e)); }
    // An unknown field reads as empty text; the lookup also adds that empty entry to the map.
    std::string TextEditGetText(int32_t e) override { return editTexts[nameOf(e)]; }
    void TextEditSetTextSilent(int32_t e, const std::string& t) override {
        log("EditSilent " + nameOf(e) + " '" + t + "'");
        editTexts[nameOf(e)] = t;
    }
    std::string ElementSpecial(int32_t e, const std::string& key) override {
        auto it = specials.find(nameOf(e) + "/" + key);
        return it == specials.end() ? "" : it->second;
    }
    // The rectangle is derived from the index, so a recorded position tells which element it came
    // from: element 5 gives {5, 6, 7, 8}.
    Rect4 ElementRect(int32_t e) override {
        const int32_t i = e;
        return {i, i + 1, i + 2, i + 3};
    }
    int32_t GetScrollerValue(int32_t) override { return 7; }
    void SetScrollerValueSilent(int32_t e, int32_t v, bool) override {
        log("Scroller " + nameOf(e) + " " + std::to_string(v));
    }
    // The values follow the command, separated by blanks, as in "UB UB_LockMousePos 300 200 50
    // 50".
    int32_t UniversalBefehl(const std::string& command, const std::vector<int32_t>& values) override {
        std::string line = "UB " + command;
        for (int32_t v : values) line += " " + std::to_string(v);
        log(line);
        return 0;
    }
    // Counted instead of logged, so the number of loop passes cannot disturb a comparison of
    // lines.
    void MainLoop() override { ++mainLoops; }
    void CursorPos(int32_t& x, int32_t& y) override {
        x = cursorX;
        y = cursorY;
    }
    // A key that no test has set reads as not pressed.
    bool KeyDown(int32_t key) override { return keys[key]; }
    int32_t WritePersistence() override {
        log("WritePersistence");
        return 1;
    }
    void Minimize() override { log("Minimize"); }

    int mainLoops = 0;
    // Lets a test react to a pushed button; it receives the element's name.
    std::function<void(const std::string&)> onPush;

    // ---- universal file dialogs: each command logged as
    // "Dialog <element> <command> <value1> <value2>"; answers by
    // "<command> <value1>" (case as sent), "" when not set.
    std::map<std::string, std::string> dialogAnswers;
    std::string UNIDialogbefehl(int32_t e, const std::string& command, const std::string& v1,
                                const std::string& v2) override {
        log("Dialog " + nameOf(e) + " " + command + " " + v1 + " " + v2);
        const auto it = dialogAnswers.find(command + " " + v1);
        return it == dialogAnswers.end() ? "" : it->second;
    }

private:
    // These two maps mirror each other: each name added by ElementIndex has exactly one index, and
    // that index leads back to the name.
    std::map<std::string, int32_t> byName_;
    std::map<int32_t, std::string> byIndex_;
};

// Writes one line for each command to the audio side. MainCanUndo is a query and leaves no line,
// and the return values are fixed except for DoSoundgateInit, which gives initResult so that a
// test can choose the outcome.
class RecordingBridge : public SoundBridge {
public:
    std::vector<std::string> calls;
    int32_t initResult = 0;
    bool canUndo = false;
    // Gives the proxy commands alone, in call order. The 6 is the length of "Proxy " with its
    // blank, so "Proxy SoftScrollOn" becomes "SoftScrollOn".
    std::vector<std::string> proxies() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind("Proxy ", 0) == 0) out.push_back(c.substr(6));
        return out;
    }
    // Keeps the whole argument of the latest start, since the "Init" line carries none of its
    // fields.
    SoundgateStart lastStart;
    int32_t DoSoundgateInit(const SoundgateStart& start) override {
        lastStart = start;
        calls.push_back("Init");
        return initResult;
    }
    int32_t DoSoundgateCleanUp() override {
        calls.push_back("CleanUp");
        return 0;
    }
    int32_t SendProxyCommand(const std::string& c, double) override {
        calls.push_back("Proxy " + c);
        return 0;
    }
    bool MainCanUndo() override { return canUndo; }
    int32_t MainPlay(int32_t p) override {
        calls.push_back("MainPlay " + std::to_string(p));
        return 0;
    }
    int32_t SetDisplayYPos(int32_t p, int32_t m) override {
        calls.push_back("YPos " + std::to_string(p) + "/" + std::to_string(m));
        return 0;
    }
    // Only the parent is written; the second argument leaves no trace.
    int32_t SetArrangerParent(uint64_t parent, int32_t) override {
        calls.push_back("Parent " + std::to_string(parent));
        return 0;
    }
    int32_t MoveArranger(int32_t l, int32_t t, int32_t w, int32_t h) override {
        calls.push_back("Move " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(w) + " " +
                        std::to_string(h));
        return 0;
    }
};

// A module that writes what it is asked into a shared log.
template <class Base>
class Logged : public Base {
public:
    // The log is held by reference, so the vector must be created before the module and outlive
    // it.
    Logged(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void SecondInit() override { log_.push_back(name_ + ".SecondInit"); }

protected:
    std::vector<std::string>& log_;
    std::string name_;
};

// The lines here begin with a fixed "Arranger", while the inherited SecondInit writes the name
// given to the constructor. Both must agree if a test is to find them under one name.
class LoggedArranger : public Logged<Arranger> {
public:
    using Logged::Logged;
    void TuStop() override { log_.push_back("Arranger.TuStop"); }
    void HelpMe_Answer(int32_t a, bool checked) override {
        log_.push_back("Arranger.HelpMe " + std::to_string(a) + (checked ? " checked" : " unchecked"));
    }
    void MixKiller_Answer_LM(int32_t a) override { log_.push_back("Arranger.MixKillerLM " + std::to_string(a)); }
    void MixKiller_Answer_RA(int32_t a) override { log_.push_back("Arranger.MixKillerRA " + std::to_string(a)); }
};

template <class Base>
class LoggedNamer : public Logged<Base> {
public:
    using Logged<Base>::Logged;
    // The base depends on the template parameter, so its members are found only through this->.
    // The classes below have fixed bases and can use log_ directly.
    void DLT001_SampleName_Answer(int32_t a, const std::string& f) override {
        this->log_.push_back(this->name_ + ".SampleName " + std::to_string(a) + " '" + f + "'");
    }
};

class LoggedPool : public LoggedNamer<SamplePool> {
public:
    using LoggedNamer::LoggedNamer;
    // These lines begin with "Pool.", but the inherited SecondInit and SampleName lines begin with
    // the constructor's name, which is "SamplePool" in the rig.
    void ChangePool(const std::string& s, bool) override { log_.push_back("Pool.ChangePool " + s); }
    void PlayerStop() override { log_.push_back("Pool.PlayerStop"); }
    void SetPoolDefaults() override { log_.push_back("Pool.SetPoolDefaults"); }
    void DLS005_DeleteSample_Answer(int32_t a) override { log_.push_back("Pool.Delete " + std::to_string(a)); }
};

class LoggedRecording : public LoggedNamer<RecordingStudio> {
public:
    using LoggedNamer::LoggedNamer;
    // Begins with "Recording.", while the inherited lines use the constructor's name,
    // "RecordingStudio" in the rig.
    void DLS005_DeleteSample_Answer(int32_t a) override { log_.push_back("Recording.Delete " + std::to_string(a)); }
};

class LoggedMixer : public Logged<Mixer> {
public:
    using Logged::Logged;
    // Only the offset is recorded; the two flags are not.
    void ScrollTracks(int32_t o, bool, bool) override { log_.push_back("Mixer.ScrollTracks " + std::to_string(o)); }
};

class LoggedCd : public Logged<CdPlayer> {
public:
    using Logged::Logged;
    void EjectCDb4Play_Answer(int32_t a) override { log_.push_back("Cd.Eject " + std::to_string(a)); }
};

// The whole scene side over the recorders.
struct SceneRig {
    // The order of the members matters. The log must exist before the modules that refer to it,
    // and members are destroyed in reverse, so the message box, the organizer and the credits go
    // before the modules, the shell and the recorders they were built on.
    RecordingEngine engine;
    RecordingBridge bridge;
    ShellState shell;
    std::vector<std::string> log;
    // The time that shell.now reports. It stands still until a test changes it.
    uint32_t clock = 100000;

    LoggedArranger arranger{log, "Arranger"};
    LoggedMixer mixer{log, "Mixer"};
    LoggedNamer<SampleEditor> sampleEditor{log, "SampleEditor"};
    LoggedNamer<DrumPads> drumPads{log, "DrumPads"};
    Logged<DrumMatrix> drumMatrix{log, "DrumMatrix"};
    LoggedNamer<HyperGenerator> hyper{log, "HyperGenerator"};
    LoggedNamer<BassGenerator> bass{log, "BassGenerator"};
    LoggedNamer<ChordGenerator> chord{log, "ChordGenerator"};
    LoggedRecording recording{log, "RecordingStudio"};
    LoggedPool pool{log, "SamplePool"};
    LoggedNamer<VoiceGenerator> voice{log, "VoiceGenerator"};
    Logged<VideoExport> video{log, "VideoExport"};
    Logged<Studio3D> studio3D{log, "Studio3D"};
    LoggedCd cd{log, "Cd"};
    // These three are built in the constructor's body, because the shell and the module table must
    // be filled first.
    std::unique_ptr<Impressum> impressum;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> message;

    SceneRig() {
        shell.engine = &engine;
        shell.bridge = &bridge;
        // Scene switches depend on this value: with another product SzenenUmschalten still stops
        // players but shows no scene.
        shell.productValue = "vimba5";
        // The callbacks capture this, and the modules refer to the rig's log, so a rig must stay
        // where it was built.
        shell.now = [this] { return clock; };
        shell.resetKeyStates = [this] { log.push_back("ResetKeyStates"); };
        shell.refreshMatrix = [this] { log.push_back("RefreshMatrix"); };
        shell.endProgramAnswer = [this](int32_t a) { log.push_back("Shell.EndProgram " + std::to_string(a)); };
        shell.killMixOnQuitAnswer = [this](int32_t a) { log.push_back("Shell.KillMix " + std::to_string(a)); };
        // The sub-scenes decide what appears beside or in place of a main scene: MIXER is shown
        // with MIXEREFFECTS, FXBOX with EQ, and the target GrooveGenerator leads to DRUMPADS.
        mixer.actualSubScene = "MIXEREFFECTS";
        sampleEditor.actualSubScene = "EQ";
        drumPads.actualSubScene = "DRUMPADS";
        impressum = std::make_unique<Impressum>(shell);
        // A table of plain pointers; the rig keeps ownership of the modules. The organizer and the
        // message box both receive it.
        SceneModules m;
        m.arranger = &arranger;
        m.mixer = &mixer;
        m.sampleEditor = &sampleEditor;
        m.drumPads = &drumPads;
        m.drumMatrix = &drumMatrix;
        m.hyperGenerator = &hyper;
        m.bassGenerator = &bass;
        m.chordGenerator = &chord;
        m.recordingStudio = &recording;
        m.samplePool = &pool;
        m.voiceGenerator = &voice;
        m.videoExport = &video;
        m.studio3D = &studio3D;
        m.cdPlayer = &cd;
        m.impressum = impressum.get();
        organizer = std::make_unique<SceneOrganizer>(shell, m);
        message = std::make_unique<MessageBox>(shell, m, *organizer);
        // The message box needs the organizer to be built and the organizer needs the box, so the
        // second link is set afterwards.
        organizer->SetMessageBox(message.get());
        // Reads the engine's scene names into the organizer, so that scenes can be found by name
        // from here on.
        organizer->GetScenes();
        organizer->actualScene = "MAIN";
        message->FirstInit();
        message->SecondInit();
        impressum->FirstInit();
    }
    int32_t scene(const std::string& name) const { return organizer->GetSceneIndex(name); }
    // Drops the recorded lines only. Button states, specials, module flags and the organizer's own
    // state stay as they are.
    void clear() {
        engine.calls.clear();
        bridge.calls.clear();
        log.clear();
    }
    // Marks every scene loaded, so switches record no loading.
    void loadAll() {
        // Even with false some modules run their SecondInit; MAIN, for instance, leaves two engine
        // lines and "Arranger.SecondInit". The lists must therefore be cleared after the loop.
        for (int32_t i = 1; i <= organizer->SceneCount(); ++i) organizer->SzeneLaden(i, false);
        clear();
    }
};

}  // namespace kv::shell::test
