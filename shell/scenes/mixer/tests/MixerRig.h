/*
 * Turns clicks and drags on mixer elements into lines of text a test can compare. An action enters
 * at the engine double, which stores the new value and calls the shell; the shell's dispatcher
 * passes it to the mixer, and what the mixer sends out lands in the bridge double as a line such
 * as "Vol 1 0.3". Both doubles keep their lines in call order, so the wording of a line is
 * something tests depend on. Values the shell reads back come from maps that a test may fill
 * beforehand. The rig connects the callbacks before it loads the scene and empties both logs last,
 * so a test starts with a loaded mixer and no recorded calls.
 */
#pragma once
// The mixer over the recording engine and bridge, with the real scene
// objects and shell procedures around it. The engine here behaves as the
// real one must: a push, a loud state or scroller change and a combo box
// selection deliver the element's command (or the combo box event) to the
// shell before they return.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/CaseFolding.h"
#include "shell/core/SceneStubs.h"
#include "shell/core/UniMatrix.h"
#include "shell/scenes/mixer/kv_Mixer.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {

// Each change is stored before the shell is called, so a handler that reads the element back sees
// the new value. States, scrollers and lists are keyed by element name, which lets a test fill
// them without knowing an index.
class LoudEngine : public RecordingEngine {
public:
    // The shell's dispatcher: element name, index, scroller value.
    std::function<void(const std::string&, int32_t, int32_t)> command;
    // May stay empty, like command: the selection is then logged and goes no further.
    std::function<void(int32_t box, int32_t listIndex)> comboEvent;
    std::map<std::string, int32_t> scrollers;  // element name to value (500 when unset)
    std::map<std::string, std::vector<std::string>> lists;
    std::map<std::string, std::string> store;  // "set/KEY" to value
    bool leftDown = false;

    // An element without a state counts as not active, so its first push makes it active. Index 0
    // is logged but changes nothing and sends no command.
    void PushButton(int32_t e) override {
        Log("Push " + NameOf(e));
        if (e == 0) return;
        std::string& s = states[NameOf(e)];
        s = SameName(s, "active") ? "passive" : "active";
        if (command) command(NameOf(e), e, 0);
    }
    void SetButtonState(int32_t e, const std::string& s, bool paint) override {
        Log("State " + NameOf(e) + " " + s);
        if (e == 0) return;
        // Must be worked out before the write below, or every call would look unchanged. A handler
        // that sets the state already held, with paint false, causes no further command, so such a
        // nested call ends there. With paint true the command goes out even for an equal state.
        const bool changed = !SameName(GetButtonState(e), s);
        states[NameOf(e)] = s;
        if ((changed || paint) && command) command(NameOf(e), e, 0);
    }
    int32_t GetScrollerValue(int32_t e) override {
        const auto it = scrollers.find(NameOf(e));
        return it == scrollers.end() ? 500 : it->second;
    }
    // Stores the value without a command; the log word "Scroller" keeps it apart from "Loud",
    // which marks the form that does send one.
    void SetScrollerValueSilent(int32_t e, int32_t v, bool) override {
        Log("Scroller " + NameOf(e) + " " + std::to_string(v));
        if (e != 0) scrollers[NameOf(e)] = v;
    }
    void SetScrollerValue(int32_t e, double v) override {
        // The fraction is cut off toward zero, so 499.9 is logged, stored and sent as 499.
        const int32_t whole = static_cast<int32_t>(v);
        Log("Loud " + NameOf(e) + " " + std::to_string(whole));
        if (e == 0) return;
        scrollers[NameOf(e)] = whole;
        if (command) command(NameOf(e), e, whole);
    }
    void ComboBox2_AddElement(int32_t e, const std::string& text) override { lists[NameOf(e)].push_back(text); }
    // No index is remembered here, so selecting the same entry twice raises the event twice.
    void ComboBox2_SetSelectedIndex(int32_t e, int32_t i) override {
        Log("Select " + NameOf(e) + " " + std::to_string(i));
        if (comboEvent) comboEvent(e, i);
    }
    void ComboBox2_SetSelectedIndexSilent(int32_t e, int32_t i) override {
        Log("SelectSilent " + NameOf(e) + " " + std::to_string(i));
    }
    void ComboBox2_SetText(int32_t e, const std::string& t, const std::string&) override {
        Log("ComboText " + NameOf(e) + " '" + t + "'");
    }
    // An index outside the list, such as -1 for no selection, reads as empty text, and so does a
    // box that was never filled.
    std::string ComboBox2_GetItemText(int32_t e, int32_t i) override {
        const auto& l = lists[NameOf(e)];
        return i >= 0 && static_cast<size_t>(i) < l.size() ? l[static_cast<size_t>(i)] : "";
    }
    void AnimationSetPhase(int32_t e, int32_t p) override { Log("Phase " + NameOf(e) + " " + std::to_string(p)); }
    bool LeftButtonDown() override { return leftDown; }
    // Set 2 with "FXEchoUser01" gives "2/FXECHOUSER01", so the case of a key does not matter. A
    // test that fills store directly has to build its keys here, or the lookup misses them. The
    // getter takes the key first and the setter takes the set first.
    static std::string Key(int32_t set, const std::string& key) {
        return ascii::UpperCase(std::to_string(set) + "/" + key);
    }
    std::string GetPersistantValue(const std::string& key, int32_t set) override {
        const auto it = store.find(Key(set, key));
        return it == store.end() ? "" : it->second;
    }
    void SetPersistantValue(int32_t set, const std::string& key, const std::string& value) override {
        store[Key(set, key)] = value;
    }
    // Texts missing from the skin read empty, as the real text table's do.
    std::string Text(const std::string& key) override {
        const auto it = texts.find(key);
        return it == texts.end() ? "" : it->second;
    }
};

// Each setter becomes one line: a word, the track or band where there is one, and the value.
// Tracks count from 0 here while the element names count from 1, so MX_VOL_02 shows up as "Vol 1".
class MixerBridge : public RecordingBridge {
public:
    std::vector<int32_t> firstTracks;  // reported one a call

    void Add(const std::string& s) { calls.push_back(s); }
    static std::string N(double v) { return FormatMixerNumber(v); }
    void MuteTrack(int32_t t, int32_t m) override { Add("Mute " + std::to_string(t) + " " + std::to_string(m)); }
    void SetTrackVol(int32_t t, double v) override { Add("Vol " + std::to_string(t) + " " + N(v)); }
    void SetTrackPan(int32_t t, double v) override { Add("Pan " + std::to_string(t) + " " + N(v)); }
    void SetTrackEcho(int32_t t, double v) override { Add("Echo " + std::to_string(t) + " " + N(v)); }
    void SetTrackChorus(int32_t t, double v) override { Add("Chorus " + std::to_string(t) + " " + N(v)); }
    void SetTrackReverb(int32_t t, double v) override { Add("Reverb " + std::to_string(t) + " " + N(v)); }
    void MEQUse(int32_t on) override { Add("EQUse " + std::to_string(on)); }
    void MEQSetFader(int32_t b, double v) override { Add("EQ " + std::to_string(b) + " " + N(v)); }
    void MEchoUse(int32_t on) override { Add("EchoUse " + std::to_string(on)); }
    void MChorusUse(int32_t on) override { Add("ChorusUse " + std::to_string(on)); }
    void MReverbUse(int32_t on) override { Add("ReverbUse " + std::to_string(on)); }
    void UseComperssor(int32_t on) override { Add("CompUse " + std::to_string(on)); }
    void UseStereoWide(int32_t on) override { Add("WideUse " + std::to_string(on)); }
    void MSetEchoType(int32_t t) override { Add("EchoType " + std::to_string(t)); }
    void MSetReverbType(int32_t t) override { Add("ReverbType " + std::to_string(t)); }
    void MEchoSetTime(double v) override { Add("EchoTime " + N(v)); }
    void MEchoSetFeedback(double v) override { Add("EchoFeedback " + N(v)); }
    void MEchoSetVolume(double v) override { Add("EchoVolume " + N(v)); }
    void MReverbSetPredelay(double v) override { Add("ReverbPredelay " + N(v)); }
    void MReverbSetTime(double v) override { Add("ReverbTime " + N(v)); }
    void MReverbSetVolume(double v) override { Add("ReverbVolume " + N(v)); }
    void MChorusSetSpeed(double v) override { Add("ChorusSpeed " + N(v)); }
    void MChorusSetDrive(double v) override { Add("ChorusDrive " + N(v)); }
    void SetCompressorDrive(double v) override { Add("CompDrive " + N(v)); }
    void SetCompressorGain(double v) override { Add("CompGain " + N(v)); }
    void SetStereoWide(double v) override { Add("Wide " + N(v)); }
    // The levels the song plays (track from 0; unset: cannot be read).
    std::map<int32_t, double> playedVol, playedPan;
    // The count test comes first because operator[] would insert a level of 0 for a missing track,
    // and that would then read as a played level.
    double GetTrackVol(int32_t t) override { return playedVol.count(t) ? playedVol[t] : -1; }
    double GetTrackPan(int32_t t) override { return playedPan.count(t) ? playedPan[t] : -1; }
    // Takes one entry off the front for each call. With {7} the first call gives 7 and returns
    // true; the second returns false and leaves track as it was.
    bool NewFirstTrack(int32_t& track) override {
        if (firstTracks.empty()) return false;
        track = firstTracks.front();
        firstTracks.erase(firstTracks.begin());
        return true;
    }
    // The calls that begin with one of the words.
    std::vector<std::string> Only(std::initializer_list<const char*> words) const {
        // The space added to each word makes it match whole: "Echo" does not pick up "EchoUse 1",
        // and "Vol 1" does not pick up "Vol 10 0.5". The lines keep their call order.
        std::vector<std::string> out;
        for (const auto& c : calls)
            for (const char* w : words)
                if (c.rfind(std::string(w) + " ", 0) == 0) out.push_back(c);
        return out;
    }
};

// The program's scene objects and shell procedures over the recorders, with
// the mixer loaded and shown.
struct MixerRig {
    // The order of these members matters: shell points at engine and bridge, and scenes and uni
    // are built on shell, so they are declared after it and destroyed before it. The callbacks
    // capture this, so a rig must stay where it was built.
    LoudEngine engine;
    MixerBridge bridge;
    ShellState shell;
    std::unique_ptr<SceneObjects> scenes;
    std::unique_ptr<UniMatrix> uni;
    kv_Mixer* mixer = nullptr;

    explicit MixerRig(bool shown = true, const std::vector<std::string>& lookFirst = {}) {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = "Vimba5";
        // Distinct colours let a test tell from a track's name what it shows: with track 3 soloed,
        // name 1 is written in RED and name 3 in BLUE.
        shell.rulers.sharedRuler->passiveColor = "WHITE";
        shell.rulers.sharedRuler->playColor = "RED";
        shell.rulers.sharedRuler->loopColor = "BLUE";
        // Names looked up first get the low indices (a skin's own order).
        for (const auto& n : lookFirst) engine.ElementIndex(n);
        scenes = std::make_unique<SceneObjects>(shell);
        uni = std::make_unique<UniMatrix>(shell, *scenes);
        mixer = static_cast<kv_Mixer*>(scenes->Modules().mixer);
        // Connected once uni exists, since the callback uses it, and before the scene loads, so
        // that loud changes made while loading reach the shell as well.
        engine.command = [this](const std::string& name, int32_t index, int32_t value) {
            uni->DispatchCommand("", "", name, index, value);
        };
        engine.comboEvent = [this](int32_t box, int32_t i) { uni->ComboBoxEvent(box, i); };
        SceneOrganizer& o = scenes->Organizer();
        o.GetScenes();
        mixer->FirstInit();
        o.SzeneLaden(o.GetSceneIndex("MIXER"), true);
        // The scene is loaded in both cases. With shown false the mixer is not marked as the scene
        // in use, which is how the tests check that hidden strips are not repainted.
        if (shown) {
            o.actualScene = "MIXER";
            o.mixerInUse = true;
        }
        Clear();
    }
    int32_t Index(const std::string& name) { return engine.ElementIndex(name); }
    void Push(const std::string& name) { engine.PushButton(Index(name)); }
    // Takes the loud path, so the command has run when this returns: Drag("MX_VOL_01", 500) leaves
    // "Vol 0 0.5" in the bridge's log.
    void Drag(const std::string& name, int32_t value) { engine.SetScrollerValue(Index(name), value); }
    std::string State(const std::string& name) { return engine.GetButtonState(Index(name)); }
    // Empties the logs alone; button states, scrollers, stored values and the solo list carry on.
    void Clear() {
        engine.calls.clear();
        bridge.calls.clear();
    }
};

}  // namespace kv::shell::test
