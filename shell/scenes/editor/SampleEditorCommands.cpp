// The sample editor's set-up and the routing of its commands: the page,
// editing, transport and display rows, the context menu and the keys.
#include <cstdio>
#include <optional>

#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/ToolBox.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/state/NumberText.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/WaveDisplay.h"
#include "shell/state/allSamples.h"

namespace kv::shell {

// Element finds only what FirstInit resolved from this table, so a name missing here reads as
// index 0 even when the skin has the element. The size is fixed at 120: taking out a name without
// lowering it leaves a null pointer at the end, which FirstInit would hand to ElementIndex.
const std::array<const char*, 120> kv_SampleEditor::kElementNames = {
    // page buttons
    "FX_FXEQ", "FX_FXPOWERSWEEP", "FX_FXECHO", "FX_FXVOCODER", "FX_FXTIME",
    // editing buttons
    "FX_CUT", "FX_COPY", "FX_PASTE", "FX_TRIM", "FX_CREATE", "FX_INSERT", "FX_NORMALIZE", "FX_FADEIN", "FX_FADEOUT",
    "FX_UNDO", "FX_REDO",
    // transport
    "FX_PLAY", "FX_STOP", "FX_LOOP", "FX_METRO", "FX_SAMPLE_VOLUME", "FX_LEVEL",
    // echo and reverb
    "FX_ECHO_EINS", "FX_ECHO_ZWEI", "FX_ECHO_DREI", "FX_ECHO_VIER", "FX_ECHO_FUENF", "FX_REVERB_EINS", "FX_REVERB_ZWEI",
    "FX_REVERB_DREI", "FX_REVERB_VIER", "FX_REVERB_FUENF", "FX_ECHO_ON", "FX_REVERB_ON", "FX_ECHO_TIME",
    "FX_ECHO_FEEDBACK", "FX_ECHO_VOLUME", "FX_REVERB_PREDELAY", "FX_REVERB_TIME", "FX_REVERB_VOLUME", "FX_ECHOGROUP",
    "FX_REVERBGROUP", "FX_ECHO_COMBOBOX", "FX_REVERB_COMBOBOX",
    // equaliser
    "FX_EQ_ON", "FX_EQ_01", "FX_EQ_02", "FX_EQ_03", "FX_EQ_04", "FX_EQ_05", "FX_EQ_06", "FX_EQ_07", "FX_EQ_08",
    "FX_EQ_09", "FX_EQ_10", "FX_EQ_11", "FX_EQ_12", "FX_EQ_13", "FX_EQ_14", "FX_EQ_15", "FX_EQ_16", "FX_EQ_17",
    "FX_EQ_18", "FX_EQ_19", "FX_EQ_20", "FX_EQ_21", "FX_INDIVIDUALFADERS", "FX_LINKEDFADERS", "FX_CLEAR",
    "FX_FADERGROUP", "FX_EQ_COMBOBOX",
    // power sweep
    "FX_POWERSWEEP_ON", "FX_OVERDRIVE_ON", "FX_CHORUS_ON", "FX_POWERSWEEP_CUTOFF", "FX_POWERSWEEP_RESONANCE",
    "FX_POWERSWEEP_SWEEPDIR", "FX_POWERSWEEP_TIME", "FX_OVERDRIVE_DRIVE", "FX_CHORUS_SPEED", "FX_CHORUS_DRIVE",
    "FX_POWERSWEEP_COMBOBOX", "FX_CHORUS_COMBOBOX", "FX_POWERSWEEP_DISPLAY",
    // vocoder
    "FX_VOCODER_ON", "FX_HARMONIZER_ON", "FX_HARMONIZER_PLUS12", "FX_HARMONIZER_PLUS7", "FX_HARMONIZER_PLUS5",
    "FX_HARMONIZER_MINUS5", "FX_HARMONIZER_MINUS12", "FX_VOCODER_CONTOUR", "FX_VOCODER_TONE", "FX_VOCODERWAVE",
    // time and tune
    "FX_TIME_ON", "FX_A", "FX_UP", "FX_DOWN", "FX_LEFT", "FX_RIGHT", "FX_TIMEANDTUNE", "FX_WS_ORG_TEXT",
    "FX_WS_NEW_TEXT", "FX_NEW_TUNE_TEXT",
    // wave display
    "FX_WAVEEDITOR", "FX_WAVE_SCROLL", "FX_ZOOM_SCROLL",
    // page lamps
    "FX_LED_ACTIVE01", "FX_LED_ACTIVE02", "FX_LED_ACTIVE03", "FX_LED_ACTIVE04", "FX_LED_ACTIVE05",
    // backgrounds, texts and groups
    "FX_BACKGROUND", "FX_BG_ECHO", "FX_BG_EQ", "FX_BG_POWERSWEEP", "FX_BG_TIME", "FX_BG_VOCODER", "FX_NAME_TEXT",
    "FX_SCENES_GROUP"};

namespace {

// The window layer's key codes of the editor's keys.
constexpr int32_t kSpace = 32;
// EditorShortcut compares the whole shift argument with this value, so a further bit beside it,
// such as 3 instead of 2, matches no shortcut.
constexpr int32_t kCtrl = 2;

// One editing button and how EditingCommand carries it out. A verb goes to UserFunction; of the
// named methods, FadeIn and FadeOut have calls of their own and the others go through Edit, so a
// new fade-like method needs its own branch there.
struct EditRow {
    const char* element;
    bool stopsFirst;   // stops playback and marks the play file out of date
    const char* call;  // the control's method or verb
    bool verb;         // a verb entry, not a named method
    bool scrollers;    // the scrollers follow the display afterwards
};
// Copy leaves the wave as it is, so it alone neither stops playback nor makes the play file out of
// date.
constexpr EditRow kEditRows[] = {
    {"FX_CUT", true, "Cut", false, true},
    {"FX_COPY", false, "Copy", false, false},
    {"FX_PASTE", true, "Paste", false, true},
    {"FX_TRIM", true, "Trim", false, false},
    {"FX_CREATE", true, "SetSilence", false, false},
    {"FX_INSERT", true, "InsertSilence", true, true},
    {"FX_NORMALIZE", true, "Normalize", false, false},
    {"FX_FADEIN", true, "FadeIn", false, false},
    {"FX_FADEOUT", true, "FadeOut", false, false},
    {"FX_UNDO", true, "Undo", false, true},
    {"FX_REDO", true, "Redo", false, true},
};

// Ties a page button to the value that actualSubScene takes when it is pressed.
struct PageRow {
    const char* element;
    const char* page;
};
// PageCommand also walks this table to release the other buttons, so a page button left out would
// stay lit beside the new one.
constexpr PageRow kPageRows[] = {{"FX_FXEQ", "EQ"},
                                 {"FX_FXPOWERSWEEP", "POWERSWEEP"},
                                 {"FX_FXECHO", "ECHO"},
                                 {"FX_FXVOCODER", "VOCODER"},
                                 {"FX_FXTIME", "TIME"}};

// Elements whose commands are answered with 1 though nothing is done. TakeCommand looks here last,
// so an entry has no effect for an element that an earlier handler takes.
constexpr const char* kQuietElements[] = {"FX_BACKGROUND",      "FX_BG_ECHO",      "FX_BG_EQ",
                                          "FX_BG_POWERSWEEP",   "FX_BG_TIME",      "FX_BG_VOCODER",
                                          "FX_WS_ORG_TEXT",     "FX_WS_NEW_TEXT",  "FX_NEW_TUNE_TEXT",
                                          "FX_NAME_TEXT",       "FX_SCENES_GROUP", "FX_ECHOGROUP",
                                          "FX_REVERBGROUP",     "FX_FADERGROUP",   "FX_ECHO_COMBOBOX",
                                          "FX_REVERB_COMBOBOX", "FX_EQ_COMBOBOX",  "FX_POWERSWEEP_COMBOBOX",
                                          "FX_CHORUS_COMBOBOX", "FX_VOCODERWAVE",  "FX_LED_ACTIVE01",
                                          "FX_LED_ACTIVE02",    "FX_LED_ACTIVE03", "FX_LED_ACTIVE04",
                                          "FX_LED_ACTIVE05"};

}  // namespace

kv_SampleEditor::kv_SampleEditor(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules)
    : shell_(shell), organizer_(organizer), modules_(modules) {
    // The start value has to be one of the page names in kPageRows. The skin is not asked for
    // anything yet; that waits for FirstInit and SecondInit.
    actualSubScene = "EQ";
}

// Gives 0 for a name that is not in the table and for every name before FirstInit has run. The
// callers treat 0 as an element the skin lacks.
int32_t kv_SampleEditor::Element(std::string_view name) const {
    const auto it = elements_.find(name);
    return it == elements_.end() ? 0 : it->second;
}

void kv_SampleEditor::FirstInit() {
    // The scene was made for its own skin: with another skin it resolves
    // nothing and answers no command.
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    for (const char* name : kElementNames) elements_[name] = e.ElementIndex(name);
    // Says that the lookup was made, not that each element was found: single entries may still be
    // 0.
    resolved_ = true;
    // Copies of resolved indices in members of their own, so that code such as StopFirst and
    // EditorShortcut needs no lookup by name. They are filled from elements_, so the loop above
    // has to come first, and they hold 0 where the skin lacks the element.
    const std::pair<int32_t*, const char*> published[] = {
        {&EQ_COMBOBOX_I, "FX_EQ_COMBOBOX"},
        {&ECHO_COMBOBOX_I, "FX_ECHO_COMBOBOX"},
        {&REVERB_COMBOBOX_I, "FX_REVERB_COMBOBOX"},
        {&POWERSWEEP_COMBOBOX_I, "FX_POWERSWEEP_COMBOBOX"},
        {&CHORUS_COMBOBOX_I, "FX_CHORUS_COMBOBOX"},
        {&LED_ACTIVE01_I, "FX_LED_ACTIVE01"},
        {&LED_ACTIVE02_I, "FX_LED_ACTIVE02"},
        {&LED_ACTIVE03_I, "FX_LED_ACTIVE03"},
        {&LED_ACTIVE04_I, "FX_LED_ACTIVE04"},
        {&LED_ACTIVE05_I, "FX_LED_ACTIVE05"},
        {&WS_ORG_TEXT_I, "FX_WS_ORG_TEXT"},
        {&WS_NEW_TEXT_I, "FX_WS_NEW_TEXT"},
        {&NEW_TUNE_TEXT_I, "FX_NEW_TUNE_TEXT"},
        {&ZOOM_SCROLL_I, "FX_ZOOM_SCROLL"},
        {&CUT_I, "FX_CUT"},
        {&COPY_I, "FX_COPY"},
        {&PASTE_I, "FX_PASTE"},
        {&UNDO_I, "FX_UNDO"},
        {&REDO_I, "FX_REDO"},
        {&PLAY_I, "FX_PLAY"},
        {&STOP_I, "FX_STOP"},
        {&EQ_ON_I, "FX_EQ_ON"},
        {&METRO_I, "FX_METRO"},
        {&LEVEL_I, "FX_LEVEL"},
        {&VOCODERWAVE_I, "FX_VOCODERWAVE"},
    };
    for (const auto& [member, name] : published) *member = Element(name);
}

void kv_SampleEditor::SecondInit() {
    // Without FirstInit's lookup there is nothing to set up, and a second call must not put the
    // scrollers, tempos and texts back to their start values.
    if (!resolved_ || setUpDone_) return;
    SkinEngine& e = *shell_.engine;
    // Stays true until the end of the set-up, so it also covers the TakeDropEvent call that brings
    // back the last sample.
    settingUp_ = true;
    // The play file and the empty display live in the user's cache folder.
    const std::string cache = shell_.downloadFolder.empty() ? shell_.programFolder : shell_.downloadFolder + "/";
    nullSamplePath = cache + "null";
    // The program folder is joined without a separator, here and as the cache folder's fallback,
    // so it has to end in one. The download folder gets its slash above.
    const std::string pictures = shell_.programFolder + e.GetGrafikStr();
    std::string pictureFolder = pictures;
    for (char& c : pictureFolder)
        if (c == '\\') c = '/';

    // The control can be null, so each use of it is guarded and the rest of the set-up runs
    // without a display.
    sampleEditorWave_ = e.WaveEditorControl(Element("FX_WAVEEDITOR"));
    if (WaveDisplay* w = sampleEditorWave_) {
        w->UserFunctionS("SetBackGroundPicture", pictureFolder + "kuvo92.bmp");
        w->UserFunctionSSS("SetForeGroundPicture", pictureFolder + "kuvo93.bmp", "DrawStretched", "");
        w->UserFunctionL("SetMemoryMappedMode", 1);
        w->UserFunctionL("SetUseMouseRghtOnOff", 0);
        w->UserFunctionL("SetUseMouseLeftOnOff", 1);
        w->UserFunctionF("SetVerticalTouchBorderSize", 0.0f);
        w->UserFunctionSSS("SetTempWavsPathAndName", cache, "WEtemp", ".tmp");
    }
    // The carrier's wave is only looked at: unlike the editor's display it takes neither mouse
    // button and draws no cursor.
    vocoderCarrierWave_ = e.WaveEditorControl(Element("FX_VOCODERWAVE"));
    if (WaveDisplay* w = vocoderCarrierWave_) {
        w->UserFunctionS("SetBackGroundPicture", pictureFolder + "kuvo94.bmp");
        w->UserFunctionSSS("SetForeGroundPicture", pictureFolder + "kuvo95.bmp", "DrawStretched", "");
        w->UserFunctionL("SetMemoryMappedMode", 1);
        w->UserFunctionL("SetUseMouseRghtOnOff", 0);
        w->UserFunctionL("SetUseMouseLeftOnOff", 0);
        w->UserFunctionL("RenderCursor", 0);
        w->LoadMix(nullSamplePath);
        w->UserFunction("CloseAndEmptyButHoldGrafix");
    }
    // Scroller and member are set as a pair: 500 on the scale of 0 to 1000 is the 0.5 in
    // editorScroll, and the zoom scroller at 0 goes with editorZoom 1.0. Changing one alone would
    // leave the skin and the editor's own value apart.
    e.SetScrollerValueSilent(Element("FX_WAVE_SCROLL"), 500, true);
    editorScroll = 0.5;
    e.SetScrollerValueSilent(Element("FX_ZOOM_SCROLL"), 0, true);
    editorZoom = 1.0;
    if (WaveDisplay* w = Wave()) w->LoadMix(nullSamplePath);
    // Until a sample comes the shared display says so, rather than going
    // blank when the editor comes to the front.
    shell_.displayTexts[2].name = e.Text("T_FX_NO_SAMPLE");
    shell_.displayTexts[2].time = TimeToString(0);
    streamStart = -1;
    if (WaveDisplay* w = Wave()) shell_.bridge->EditorSet(EditorWhole::SampleRate, w->UserFunction("GetFrequency"));
    UpDateScrollerFromEditor();
    // Starts as current, so Play does not save the empty display first. An edit clears the flag,
    // and the next Play then writes the file.
    playFileCurrent = true;
    playFilePath = cache + "SampleEdit.wav";
    // Faders count from 1, in the names and in eqFaders_, so slot 0 is not filled here. The number
    // is padded to two digits: n = 7 looks up FX_EQ_07.
    for (int32_t n = 1; n <= kFaders; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "FX_EQ_%02d", static_cast<int>(n));
        EqFader& f = eqFaders_[static_cast<size_t>(n)];
        f.element = Element(name);
        // A fader the skin lacks stands at 500, the middle of its range.
        f.value = f.element != 0 ? e.GetScrollerValue(f.element) : 500;
        // The band comes from the element's own BAND entry in the skin. Text that is no number
        // gives band 0, and a fraction is cut off, so 12.7 would become 12.
        const std::optional<double> band = ReadNumber(e.ElementSpecial(f.element, "BAND"));
        f.band = band ? static_cast<int32_t>(*band) : 0;
    }
    SetPresetComboBoxes();
    // These members and the three texts set below show the same start values, 140, 140 and 0, and
    // have to be changed together.
    ttBaseTempo = 140;
    ttNewTempo = 140;
    ttTuneSteps = 0;
    e.TimeAndTune_SetValues(Element("FX_TIMEANDTUNE"), 500.0, 0.0, 1);
    e.TextEditSetTextSilent(WS_NEW_TEXT_I, "140");
    e.TextEditSetTextSilent(NEW_TUNE_TEXT_I, "0");
    e.TextEditSetTextSilent(WS_ORG_TEXT_I, "140");
    ResetPowerSweepDisplay();
    // Brings back the sample named in the stored settings by the same way as a drop. It runs after
    // the defaults above, so they cannot overwrite what the drop sets.
    if (const std::string name = e.GetPersistantValue("fxSamName", 2); !name.empty()) {
        if (allSamples* samples = modules_.samplePool ? modules_.samplePool->Samples() : nullptr) {
            const int32_t slot = samples->Find(name);
            // The slot has to be above 0, inside the table and in use (recordNo not 0). A stored
            // name whose sample is gone therefore leaves the editor empty.
            if (slot > 0 && static_cast<size_t>(slot) < samples->RecordTable.size() &&
                samples->RecordTable[static_cast<size_t>(slot)].recordNo != 0)
                TakeDropEvent(0, 0, name, slot);
        }
    }
    SetPresetStrings();
    SetUserStringsGlobal();
    SetFXPresetsGlobal();
    if (std::string leds = e.GetPersistantValue("ledCollFX", 2); !leds.empty()) {
        // The shell's list format: a two-digit count, "$%$", each key and "$%$".
        size_t at = leds.find("$%$");
        // With 02$%$ECHO$%$EQ$%$ the marks stand at 2, 9 and 14: the first round cuts ECHO from 5
        // to 8, the second EQ from 12 to 13, and the third finds no further mark and ends. The
        // count in front is not used, and text after the last mark is dropped.
        while (at != std::string::npos) {
            const size_t next = leds.find("$%$", at + 3);
            if (next == std::string::npos) break;
            const std::string key = leds.substr(at + 3, next - at - 3);
            // Keys already in the shell's list stay, and a stored key is added only if none there
            // has the same name, so repeats and empty keys drop out.
            bool known = false;
            for (const std::string& k : shell_.fxLeds) known = known || SameName(k, key);
            if (!known && !key.empty()) shell_.fxLeds.push_back(key);
            // The mark that closes one key also opens the next, so the search goes on from it and
            // not from behind it.
            at = next;
        }
    }
    settingUp_ = false;
    // Set only at the very end, so a SecondInit call made from within the set-up would not be
    // turned away by this flag.
    setUpDone_ = true;
}

// ---- commands

void kv_SampleEditor::Focus() { shell_.engine->UniversalBefehl("UB_SetFocus"); }

// The state is read from the skin and not from the command, so a handler acts on what the button
// shows at that moment.
bool kv_SampleEditor::Active(int32_t element) {
    // A button whose state cannot be read counts as pressed.
    const std::string state = shell_.engine->GetButtonState(element);
    return state.empty() || SameName(state, "active");
}

void kv_SampleEditor::StopFirst() {
    // Through the button, as a click; a skin without it still stops.
    if (playEditor) shell_.engine->PushButton(STOP_I);
    // If the push came back as an FX_STOP command, StopPlayback has already cleared playEditor and
    // this test fails. The direct call runs only when the push brought no such command.
    if (playEditor) StopPlayback();
}

// The one place that ends playback in full: button, flag, sound side and display. When nothing
// plays it does nothing, so it may be called twice.
void kv_SampleEditor::StopPlayback() {
    if (!playEditor) return;
    // Set silently because a reported change would come back as an FX_PLAY command, and
    // TransportCommand would stop everything a second time.
    shell_.engine->SetButtonStateSilent(PLAY_I, "passive", true);
    playEditor = false;
    shell_.bridge->EditorSet(EditorSwitch::Play, 0);
    if (WaveDisplay* w = Wave()) w->UserFunction("Stop");
}

// Sends a command through the handlers in a fixed order, and the first one that knows the element
// ends the search. The result is 1 for a known element and 0 otherwise; a context menu entry is
// carried out but still returns 0.
int32_t kv_SampleEditor::TakeCommand(const std::string& befehl, const std::string& befehlvalue,
                                     const std::string& elementName, int32_t elementIndex, int32_t scrollValue) {
    if (befehl == "KontextMenu") {
        OrganizeContextMenu(befehlvalue);
        return 0;
    }
    // The scroller's 0 to 1000 becomes a fraction, so 750 gives 0.75. For WE_ScrollPosChanged the
    // fraction is 0, while scrollValue is passed on unchanged beside it.
    const double value = befehlvalue != "WE_ScrollPosChanged" ? scrollValue / 1000.0 : 0.0;
    if (befehlvalue == "WE_Scrolled" || befehlvalue == "WE_DataChanged") UpDateScrollerFromEditor();
    // The display edits on its own keys too when it has the keyboard: an
    // edit it reports stops playback and makes the play file out of date,
    // as the editing buttons do.
    if (befehlvalue == "WE_DataChanged" && resolved_ && elementIndex != 0 && IsOn(elementIndex, "FX_WAVEEDITOR")) {
        StopFirst();
        playFileCurrent = false;
    }
    // An element the skin lacks has index 0: nothing is ever dispatched on it,
    // so a missing button cannot be pressed by another element's command.
    if (!resolved_ || elementIndex == 0) return 0;
    if (PageCommand(elementIndex) || EditingCommand(elementIndex)) return 1;
    // Play, stop and loop are settled here, before the type buttons are looked at; the other
    // transport elements come after them.
    if (IsOn(elementIndex, "FX_PLAY") || IsOn(elementIndex, "FX_STOP") || IsOn(elementIndex, "FX_LOOP"))
        return TransportCommand(elementIndex, value, scrollValue) ? 1 : 0;
    if (TypeCommand(elementIndex)) return 1;
    if (TransportCommand(elementIndex, value, scrollValue)) return 1;
    if (EffectCommand(elementIndex, elementName, value, scrollValue)) return 1;
    return QuietElement(elementIndex) ? 1 : 0;
}

bool kv_SampleEditor::PageCommand(int32_t index) {
    for (const PageRow& row : kPageRows) {
        if (!IsOn(index, row.element)) continue;
        // Only what is shown changes: effects and playback go on. The page
        // buttons show the page, whatever the skin groups them in.
        actualSubScene = row.page;
        // The pressed button is left as the skin set it, and buttons the skin lacks are skipped.
        // For FX_FXECHO the page is ECHO and the other four go passive.
        for (const PageRow& other : kPageRows)
            if (const int32_t b = Element(other.element); b != 0 && b != index)
                shell_.engine->SetButtonStateSilent(b, "passive", true);
        // The page is stored before the scene switch, so whatever the switch runs already finds
        // the new one.
        if (organizer_) organizer_->SzenenUmschalten("FXBOX");
        return true;
    }
    return false;
}

// Runs the table row of the pressed button. Without a display the edit itself is skipped, but the
// command still counts as handled.
bool kv_SampleEditor::EditingCommand(int32_t index) {
    for (const EditRow& row : kEditRows) {
        if (!IsOn(index, row.element)) continue;
        if (row.stopsFirst) {
            // Playback ends before the wave changes, and the cleared flag makes the next Play
            // write the changed wave to the play file.
            StopFirst();
            playFileCurrent = false;
        }
        if (WaveDisplay* w = Wave()) {
            const std::string_view call = row.call;
            if (row.verb)
                w->UserFunction(call);
            else if (call == "FadeIn")
                w->FadeIn(0);
            else if (call == "FadeOut")
                w->FadeOut(0);
            else
                w->Edit(call);
        }
        // Has to follow the edit, since the scrollers are set from the display as it stands after
        // it.
        if (row.scrollers) UpDateScrollerFromEditor();
        Focus();
        return true;
    }
    return false;
}

// Handles the transport and display elements and returns false for an element that is not its own,
// which lets TakeCommand go on to the effects.
bool kv_SampleEditor::TransportCommand(int32_t index, double value, int32_t scrollValue) {
    SkinEngine& e = *shell_.engine;
    SoundBridge& b = *shell_.bridge;
    if (IsOn(index, "FX_PLAY")) {
        if (Active(index)) {
            playEditor = true;
            // The wave is saved only if it changed since the last save: Play, stop, Play writes
            // the file at most once, while a Cut in between makes the second Play write it again.
            if (!playFileCurrent) {
                if (WaveDisplay* w = Wave()) w->Save(playFilePath, true);
                playFileCurrent = true;
            }
            e.UniversalBefehl("UB_MausUhr");
            StreamEditSample();
            b.EditorSet(EditorSwitch::Play, 1);
            e.UniversalBefehl("UB_MausZeiger");
        } else {
            // The button is already passive on this path, so unlike StopPlayback it is not set
            // again.
            playEditor = false;
            b.EditorSet(EditorSwitch::Play, 0);
            if (WaveDisplay* w = Wave()) w->UserFunction("Stop");
        }
        Focus();
        return true;
    }
    if (IsOn(index, "FX_STOP")) {
        StopPlayback();
        Focus();
        return true;
    }
    if (IsOn(index, "FX_LOOP")) {
        const int32_t on = Active(index) ? 1 : 0;
        // The sound side and the display each keep their own loop switch, so both are given the
        // same value.
        b.EditorSet(EditorSwitch::Loop, on);
        if (WaveDisplay* w = Wave()) w->UserFunctionL("SetLoopMode", on);
        return true;
    }
    if (IsOn(index, "FX_METRO")) {
        isClicky = Active(index);
        b.EditorSet(EditorSwitch::Metronome, isClicky ? 1 : 0);
        return true;
    }
    if (IsOn(index, "FX_SAMPLE_VOLUME")) {
        b.EditorSet(EditorParameter::Volume, value);
        return true;
    }
    // Nothing to do for the level; the true result keeps its commands away from EffectCommand.
    if (IsOn(index, "FX_LEVEL")) return true;
    // The display scrollers run 0..1000 like every scroller of the skin.
    if (IsOn(index, "FX_WAVE_SCROLL")) {
        // Worked out from scrollValue, not from value, which is 0 for WE_ScrollPosChanged and
        // would stand for the start of the wave. A scroller at 250 gives 0.25.
        UpDateEditorFromWaveScroller(scrollValue / 1000.0);
        return true;
    }
    if (IsOn(index, "FX_ZOOM_SCROLL")) {
        double zoom = scrollValue / 1000.0;
        UpDateEditorFromZoomScroller(zoom);
        return true;
    }
    if (IsOn(index, "FX_WAVEEDITOR")) {
        Focus();
        return true;
    }
    return false;
}

bool kv_SampleEditor::QuietElement(int32_t index) const {
    for (const char* name : kQuietElements)
        if (IsOn(index, name)) return true;
    return false;
}

// ---- context menu and keys

void kv_SampleEditor::OrganizeContextMenu(const std::string& key) {
    SkinEngine& e = *shell_.engine;
    // Comes before the key is looked at, so playback ends for any menu entry, also one that is not
    // known here.
    StopFirst();
    e.UniversalBefehl("UB_MausUhr");
    if (key == "K_IMPORT_SAMPLE") {
        // The arranger's import dialog for the editor; its end is the arranger's.
        if (const int32_t dialog = e.ElementIndex("MA_UNIDLG_SAMPLEIMPORT_FX"); dialog != 0) {
            // The folder is set before the dialog is shown, so that it applies to this opening. A
            // skin without the dialog opens nothing, and dialogOpen stays as it was.
            e.UNIDialogbefehl(dialog, "SETDEFDIRECTORY", shell_.importFolder);
            // Set before the dialog comes up: EditorShortcut refuses keys while it is true.
            shell_.dialogOpen = true;
            e.UniversalBefehl("UB_ShowDialog", {dialog});
            shell_.openDialogElement = dialog;
        }
    } else if (key == "K_SAVE_SAMPLE") {
        AskSampleName();
    }
    // Reached on each path, also when no dialog opened or the key was unknown.
    GiveSurfaceBack(e, shell_.quickTips, false);
}

// Returns true if the key was used and false if it is left to the caller. Keys count only while
// the organizer's current scene is FXBOX.
bool kv_SampleEditor::EditorShortcut(int32_t keyCode, int32_t shift) {
    if (!resolved_ || !organizer_ || !SameName(organizer_->actualScene, "FXBOX")) return false;
    // While a dialog or a question is open its keys are its own.
    if (shell_.modalDialogOpen || shell_.dialogOpen || shell_.messageShown) return false;
    SkinEngine& e = *shell_.engine;
    // Letters match in either case: c is 99, and 99 - 97 + 65 gives 67, the C of the switch below.
    if (keyCode >= 'a' && keyCode <= 'z') keyCode = keyCode - 'a' + 'A';
    if (keyCode == kSpace && shift == 0) {
        // Space switches between playing and stopping through the buttons, so the work stays in
        // TransportCommand and the skin shows the right state.
        if (playEditor)
            e.PushButton(STOP_I);
        else
            e.SetButtonState(PLAY_I, "active", true);
        return true;
    }
    if (shift != kCtrl) return false;
    switch (keyCode) {
        case 'A':
            if (WaveDisplay* w = Wave()) w->UserFunction("SelectAll");
            {
                double zoom = -1;
                UpDateEditorFromZoomScroller(zoom);
            }
            return true;
        case 'C':
            // The editing keys push the buttons instead of calling the display, so each follows
            // its row in kEditRows, with the stop, the out-of-date mark and the scroller update
            // that belong to it.
            e.PushButton(COPY_I);
            return true;
        case 'V':
            e.PushButton(PASTE_I);
            return true;
        case 'X':
            e.PushButton(CUT_I);
            return true;
        case 'Z':
            e.PushButton(UNDO_I);
            return true;
        case 'Y':
            e.PushButton(REDO_I);
            return true;
        case 'I':
            // The same path as the menu entry, so this key and Ctrl+S also stop playback first.
            OrganizeContextMenu("K_IMPORT_SAMPLE");
            return true;
        case 'S':
            OrganizeContextMenu("K_SAVE_SAMPLE");
            return true;
        default:
            return false;
    }
}

}  // namespace kv::shell
