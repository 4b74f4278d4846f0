/*
 * Wires a real sample editor, scene organizer and message box to fakes that write down calls as
 * text lines. A test sends a command with EditorRig's Command, Click or Slide, the editor calls
 * the fakes, and the test compares the lines in the engine's calls, the bridge's calls and
 * waveLog. Both wave displays share waveLog and differ by the prefixes W and C. EditorEngine
 * closes the loop: its reporting setters run the editor's command handler before they return, so
 * one command can set off others. The rig has to finish its wiring before the editor's FirstInit.
 */
#pragma once
// The sample editor over recorders: a skin engine whose loud setters report
// the element's command at once (as the real engine does), a wave display
// that answers its queries from fields, an audio side with an edit buffer,
// and a pool with a sample database.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/WavFile.h"
#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/WaveDisplay.h"
#include "shell/state/allSamples.h"
#include "testing/TempFolder.h"
#include "testing/shell/PortRecorders.h"

namespace kv::shell::test {

using Lines = std::vector<std::string>;

// Whether the log holds the line.
inline bool Has(const Lines& lines, const std::string& line) {
    // Compares whole lines: a line with one more argument is not a match, and order and repeats go
    // unnoticed.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// %g keeps six significant digits and drops trailing zeros, so 1.0 logs as "1" and 1000 / 24 as
// "41.6667". Expected lines must be written the same way.
inline std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Answers its queries from fields; logs everything else.
class FakeWave : public WaveDisplay {
public:
    // Keeps a reference to the log, so the log must outlive the display.
    explicit FakeWave(Lines& log, std::string name) : log_(log), name_(std::move(name)) {}
    int32_t selectionStart = 0, selectionEnd = 0, length = 44100, frequency = 44100, changed = 0;
    // Per mille. A zoom of 1000 is the whole view, where the editor's zoom scroller stands at 0; a
    // zoom of 250 puts that scroller at 750.
    int32_t scroll1000 = 0, zoom1000 = 1000;
    int32_t loadResult = 1;
    std::vector<std::string> files;  // what LoadMix was given

    // The queries return before Log, so they leave no line and a test can compare the whole log
    // with the actions alone.
    int32_t UserFunction(std::string_view verb) override {
        if (verb == "GetSelectionStart") return selectionStart;
        if (verb == "GetSelectionEnd") return selectionEnd;
        if (verb == "GetLengthSamples") return length;
        if (verb == "GetFrequency") return frequency;
        if (verb == "GetScroll1000") return scroll1000;
        if (verb == "GetZoom1000") return zoom1000;
        if (verb == "DataChangedSinceLastPlayback") return changed;
        // Falls through to Log, so a stop both clears the change mark and shows up as a line.
        if (verb == "Stop") changed = 0;
        Log(std::string(verb));
        return 0;
    }
    int32_t UserFunctionL(std::string_view verb, int32_t v) override {
        Log(std::string(verb) + " " + std::to_string(v));
        return 0;
    }
    // Goes through Num, so a float 0.6f logs as "0.6" and not with its rounding error.
    int32_t UserFunctionF(std::string_view verb, float v) override {
        Log(std::string(verb) + " " + Num(v));
        return 0;
    }
    int32_t UserFunctionS(std::string_view verb, std::string_view t) override {
        Log(std::string(verb) + " " + std::string(t));
        return 0;
    }
    // The bars keep empty arguments visible: an empty third one leaves a bar at the end of the
    // line.
    int32_t UserFunctionSSS(std::string_view verb, std::string_view a, std::string_view b,
                            std::string_view c) override {
        Log(std::string(verb) + " " + std::string(a) + "|" + std::string(b) + "|" + std::string(c));
        return 0;
    }
    int32_t Edit(std::string_view method) override {
        Log(std::string(method));
        // Copy leaves the data as it was; other methods mark it changed until the next Stop.
        if (method != "Copy") changed = 1;
        return 1;
    }
    int32_t FadeIn(int32_t type) override {
        Log("FadeIn " + std::to_string(type));
        changed = 1;
        return 1;
    }
    int32_t FadeOut(int32_t type) override {
        Log("FadeOut " + std::to_string(type));
        changed = 1;
        return 1;
    }
    // The path is logged and kept even when loadResult is set to a failure.
    int32_t LoadMix(std::string_view path) override {
        Log("LoadMix " + std::string(path));
        files.emplace_back(path);
        return loadResult;
    }
    // Writes no file; the suffix " header" is how a test tells the two forms apart.
    int32_t Save(std::string_view path, bool header) override {
        Log("Save " + std::string(path) + (header ? " header" : ""));
        return 1;
    }
    // The span holds two values a frame, so 200 values log as "Stream 100". The fill counts up and
    // starts again at 0 after 999, which gives the caller known data.
    int32_t Stream(std::span<int16_t> frames) override {
        Log("Stream " + std::to_string(frames.size() / 2));
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<int16_t>(i % 1000);
        return 1;
    }

private:
    void Log(const std::string& line) { log_.push_back(name_ + "." + line); }
    Lines& log_;
    std::string name_;
};

// Keeps state by element name instead of number, so tests can read and set it without knowing the
// skin's indices.
class EditorEngine : public RecordingEngine {
public:
    std::map<std::string, int32_t> scrollers;
    std::map<std::string, std::string> persisted;  // set 2
    std::map<std::string, std::vector<std::string>> comboItems;
    // Borrowed, not owned. While these are null, WaveEditorControl answers null for both displays.
    FakeWave* wave = nullptr;
    FakeWave* carrier = nullptr;
    // Where a reported command goes.
    std::function<void(const std::string& element, int32_t scroll)> command;

    int32_t GetScrollerValue(int32_t e) override {
        // Looks up with find, so reading an unset scroller gives 0 without adding an entry.
        const auto it = scrollers.find(NameOf(e));
        return it == scrollers.end() ? 0 : it->second;
    }
    // Stores the value without Report, so the editor can move a scroller without receiving a
    // command for it.
    void SetScrollerValueSilent(int32_t e, int32_t v, bool) override {
        Log("Scroller " + NameOf(e) + " " + std::to_string(v));
        scrollers[NameOf(e)] = v;
    }
    void SetScrollerValue(int32_t e, double v) override {
        Log("ScrollerCmd " + NameOf(e) + " " + Num(v));
        // Stored before Report, which reads the scroller back for the command. The fraction is cut
        // off: 250.9 is kept as 250, though the log shows 250.9.
        scrollers[NameOf(e)] = static_cast<int32_t>(v);
        Report(e);
    }
    // A push flips a two-state button, as a click does, and reports it.
    void PushButton(int32_t e) override {
        Log("Push " + NameOf(e));
        // A button without a state starts as an empty string, which is not "active", so its first
        // push makes it active. The flip comes before Report so that the handler sees the new
        // state.
        std::string& s = states[NameOf(e)];
        s = s == "active" ? "passive" : "active";
        Report(e);
    }
    // Reports even when the state does not change, so a handler that sets its own button this way
    // is entered again.
    void SetButtonState(int32_t e, const std::string& s, bool) override {
        Log("State " + NameOf(e) + " " + s);
        states[NameOf(e)] = s;
        Report(e);
    }
    WaveDisplay* WaveEditorControl(int32_t e) override {
        if (NameOf(e) == "FX_WAVEEDITOR") return wave;
        if (NameOf(e) == "FX_VOCODERWAVE") return carrier;
        return nullptr;
    }
    void TimeAndTune_SetValues(int32_t e, double x, double y, int32_t knob) override {
        Log("TT " + NameOf(e) + " " + Num(x) + " " + Num(y) + " " + std::to_string(knob));
    }
    void AnimationSetPhase(int32_t e, int32_t phase) override {
        Log("Phase " + NameOf(e) + " " + std::to_string(phase));
    }
    std::string GetPersistantValue(const std::string& key, int32_t set) override {
        if (set != 2) return {};
        // The first key in map order that SameName accepts wins, while the setter stores under the
        // exact key it is given.
        for (const auto& [k, v] : persisted)
            if (SameName(k, key)) return v;
        return {};
    }
    void SetPersistantValue(int32_t set, const std::string& key, const std::string& value) override {
        if (set == 2) persisted[key] = value;
        // Each write is recorded, whatever its set, but only those to set 2 can be read back.
        written.push_back(key + "=" + value);
    }
    std::vector<std::string> written;
    void ComboBox2_AddElement(int32_t e, const std::string& text) override { comboItems[NameOf(e)].push_back(text); }
    // Logged under another word than the silent setter, so a test can prove which one was used; it
    // sends no command.
    void ComboBox2_SetSelectedIndex(int32_t e, int32_t i) override {
        Log("ComboLoud " + NameOf(e) + " " + std::to_string(i));
    }
    void ComboBox2_SetSelectedIndexSilent(int32_t e, int32_t i) override {
        Log("ComboSilent " + NameOf(e) + " " + std::to_string(i));
    }
    void ComboBox2_SetText(int32_t e, const std::string& t, const std::string&) override {
        Log("ComboText " + NameOf(e) + " '" + t + "'");
    }
    std::string ComboBox2_GetItemText(int32_t e, int32_t i) override {
        const auto& items = comboItems[NameOf(e)];
        // A negative index, such as -1 for no selection, or one past the end gives an empty
        // string.
        return i >= 0 && static_cast<size_t>(i) < items.size() ? items[static_cast<size_t>(i)] : std::string();
    }

private:
    void Report(int32_t e) {
        // Drops reports until the rig has set command, and those of element 0, the index of an
        // element the skin lacks.
        if (command && e != 0) command(NameOf(e), GetScrollerValue(e));
    }
};

// Most calls are only logged and answered with 0. The edit buffer is real, so a saved file holds
// what was put into it.
class EditorBridge : public RecordingBridge {
public:
    std::vector<int16_t> buffer;
    bool refuseBuffer = false;
    // A buffer of another length than asked for.
    int32_t bufferSlack = 0;
    std::deque<int32_t> positions;  // what GetNoStreamedSamples answers, then -1
    int32_t saveResult = 0;
    double sweepValue = 0.25;

    // The switch's type picks the overload, and the logged name comes from EditorExportName.
    int32_t EditorSet(EditorSwitch w, int32_t on) override { return Log(EditorExportName(w), Num(on)); }
    int32_t EditorSet(EditorParameter w, double v) override { return Log(EditorExportName(w), Num(v)); }
    int32_t EditorSet(EditorWhole w, int32_t v) override { return Log(EditorExportName(w), Num(v)); }
    std::span<int16_t> AlocateEditSample(int32_t frames) override {
        calls.push_back("AlocateEditSample " + std::to_string(frames));
        if (refuseBuffer) return {};
        // Two values a frame, zeroed: 100 frames with a slack of 5 give 210 values. A negative
        // slack must not exceed the frames, since the sum is cast to an unsigned size. A new call
        // can invalidate the span handed out before.
        buffer.assign(static_cast<size_t>(frames + bufferSlack) * 2, 0);
        return buffer;
    }
    int32_t EditorDataChanged() override { return Log("EditorDataChanged", ""); }
    int32_t GetNoStreamedSamples() override {
        if (positions.empty()) return -1;
        const int32_t p = positions.front();
        positions.pop_front();
        return p;
    }
    // Writes the buffer as the working format, as the audio side does.
    int32_t EditSaveSample(const std::string& path) override {
        calls.push_back("EditSaveSample");
        // Returns before any file is opened, so a failing save leaves the disk untouched.
        if (saveResult != 0) return saveResult;
        std::vector<uint8_t> bytes;
        // Two bytes a value: 100 stereo frames are 200 values and 400 bytes, which makes the RIFF
        // size 436, the whole file less its first 8 bytes.
        const uint32_t data = static_cast<uint32_t>(buffer.size() * 2);
        const auto u32 = [&](uint32_t v) {
            // Low byte first, as WAV wants, whatever the byte order of the machine.
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        const auto u16 = [&](uint16_t v) {
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        };
        for (char c : std::string("RIFF")) bytes.push_back(static_cast<uint8_t>(c));
        u32(36 + data);
        for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<uint8_t>(c));
        // Format block of 16 bytes: PCM, 2 channels, 44100 frames a second, 44100 * 4 = 176400
        // bytes a second, 4 bytes a frame, 16 bits a value. The comma operator keeps the fields in
        // this order.
        u32(16), u16(1), u16(2), u32(44100), u32(176400), u16(4), u16(16);
        for (char c : std::string("data")) bytes.push_back(static_cast<uint8_t>(c));
        u32(data);
        for (int16_t s : buffer) u16(static_cast<uint16_t>(s));
        // Binary mode matters on Windows, where text mode would expand each byte 10 into two. A
        // missing folder ends in -1.
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return -1;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return 0;
    }
    int32_t EQSetFader(int32_t fader, double v) override {
        return Log("EQSetFader", std::to_string(fader) + " " + Num(v));
    }
    int32_t EQReset() override { return Log("EQReset", ""); }
    int32_t VocoderSetSound(const std::string& path) override { return Log("VocoderSetSound", path); }
    // Ignores its arguments, so every point of a sweep curve gets the same height.
    double GetSweepSliderValue(double, int32_t) override { return sweepValue; }

private:
    int32_t Log(const char* name, const std::string& v) {
        // Calls without a value get no trailing space, so "EQReset" matches as it stands.
        calls.push_back(v.empty() ? std::string(name) : std::string(name) + " " + v);
        return 0;
    }
};

class PoolWithDatabase : public SamplePool {
public:
    PoolWithDatabase(SkinEngine& e, SoundBridge& b) : samples(e, b) {}
    // Points into the pool itself, so it is valid only as long as the pool lives.
    allSamples* Samples() override { return &samples; }
    allSamples samples;
};

// A 16-bit wave of the frames and channels (a ramp), for the database.
inline void WriteWave(const std::string& path, uint32_t frames, uint16_t channels = 2) {
    // A throwaway bridge does the writing, so the rig's own call log and buffer stay untouched.
    EditorBridge writer;
    writer.buffer.assign(static_cast<size_t>(frames) * channels, 1000);
    writer.EditSaveSample(path);
    if (channels == 2) return;
    // Mono: the header says so.
    FILE* f = std::fopen(path.c_str(), "r+b");
    const uint8_t mono[] = {1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0};
    // The channel count starts at byte 22 of the header: 4 + 4 + 8 + 4 + 2 bytes come before it.
    // The twelve bytes end before the bits per sample, which stay as written, as does the data
    // size.
    std::fseek(f, 22, SEEK_SET);
    std::fwrite(mono, 1, sizeof mono, f);
    std::fclose(f);
}

// Members are destroyed in reverse order, so the editor goes first and the engine, bridge, shell
// and logs it uses go later. The callbacks capture this, so a rig must stay where it was built.
struct EditorRig {
    kv::test::TempFolder dir{"kv-editor"};
    EditorEngine engine;
    EditorBridge bridge;
    ShellState shell;
    Lines waveLog;
    FakeWave wave{waveLog, "W"};
    FakeWave carrier{waveLog, "C"};
    SceneModules modules;
    // Still null when the editor is constructed and filled in once the organizer exists, so the
    // editor's constructor must not use it.
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> message;
    std::unique_ptr<PoolWithDatabase> pool;
    std::unique_ptr<kv_SampleEditor> editor;
    int32_t random = 0;
    // Stands still unless a test adds to it, which makes timed behaviour exact.
    uint32_t clock = 1000;

    // With setUp false the test runs SecondInit itself, after changing fields such as wave.length
    // or to look at the set-up's own lines.
    explicit EditorRig(bool setUp = true) {
        // The editor's page scenes beside the recorder's.
        for (const char* page : {"POWERSWEEP", "VOCODER", "TIME"}) engine.scenes.push_back(page);
        engine.wave = &wave;
        engine.carrier = &carrier;
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = "Vimba5";
        shell.quickTips = false;
        // Ends in a slash, unlike the download and data folders; expected paths are put together
        // accordingly.
        shell.programFolder = dir.Path().string() + "/program/";
        shell.downloadFolder = dir.Path().string() + "/cache";
        shell.UserDataFolder = dir.Path().string() + "/data";
        shell.resetKeyStates = [] {};
        shell.refreshMatrix = [] {};
        shell.random = [this](int32_t) { return random; };
        shell.now = [this] { return clock; };
        std::filesystem::create_directories(shell.downloadFolder);
        pool = std::make_unique<PoolWithDatabase>(engine, bridge);
        pool->samples.folders.cacheFolder = shell.downloadFolder;
        pool->samples.folders.dataFolder = shell.UserDataFolder;
        pool->samples.ReadDatabaseText("\"T\"\r\n[SAMPLES]\r\n");
        editor = std::make_unique<kv_SampleEditor>(shell, organizerRef, modules);
        modules.sampleEditor = editor.get();
        modules.samplePool = pool.get();
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        message = std::make_unique<MessageBox>(shell, modules, *organizer);
        // Set only now because the message box needs the organizer, and the organizer is built
        // from modules first.
        modules.message = message.get();
        organizer->SetMessageBox(message.get());
        organizer->GetScenes();
        // The editor takes its keyboard shortcuts in this scene and refuses them in MAIN.
        organizer->actualScene = "FXBOX";
        organizerRef = organizer.get();
        message->FirstInit();
        message->SecondInit();
        shell.insertSample = [this](const std::string& path) {
            const int32_t slot = pool->samples.InsertSample(path, false);
            return ShellState::InsertedSample{slot, {}, path, 0, 0};
        };
        // Needs the editor to exist, as Command uses it at once. Reports raised before this line
        // are dropped.
        engine.command = [this](const std::string& name, int32_t scroll) { Command(name, scroll); };
        editor->FirstInit();
        if (setUp) editor->SecondInit();
        // Drops the lines of the set-up; the state it left in the editor and the fakes stays.
        Clear();
    }
    int32_t Command(const std::string& name, int32_t scroll = 0, const std::string& value = "") {
        // The value carries a display's report, such as WE_Scrolled, and the result is the
        // editor's own answer.
        return editor->TakeCommand("", value, name, engine.ElementIndex(name), scroll);
    }
    // A two-state button clicked into the state.
    int32_t Click(const std::string& name, const char* state = "active") {
        // Written straight into the map, since SetButtonState would report and run the command a
        // second time.
        engine.states[name] = state;
        return Command(name);
    }
    int32_t Slide(const std::string& name, int32_t value) {
        engine.scrollers[name] = value;
        return Command(name, value);
    }
    // Empties the logs only: button states, scrollers, queued positions and the wave's files stay.
    void Clear() {
        engine.calls.clear();
        bridge.calls.clear();
        waveLog.clear();
        engine.written.clear();
    }
    // Hands the lines over and leaves the log empty, so a second call returns only what came
    // since. Keep the result to check it twice.
    Lines Bridge() { return std::exchange(bridge.calls, {}); }
    Lines Wave() { return std::exchange(waveLog, {}); }
    Lines Engine(std::initializer_list<const char*> prefixes) {
        Lines out = engine.Only(prefixes);
        // Lines that match no prefix are dropped too; use engine.Only to look without emptying.
        engine.calls.clear();
        return out;
    }
    // A user sample of its own wave file in the database; its slot.
    int32_t UserSample(const std::string& name, uint32_t frames) {
        // The name becomes the file name, so using one twice overwrites the first sample's file.
        const std::string path = dir.Path().string() + "/" + name + ".wav";
        WriteWave(path, frames);
        return pool->samples.InsertSample(path, false);
    }
};

}  // namespace kv::shell::test
