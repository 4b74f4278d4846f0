#pragma once
// The sample editor scene (FXBOX and its five effect pages): one sample in
// the wave display, the editing and transport buttons, the effect pages that
// drive the audio side's editor player, the presets and the effect state
// kept between runs, playback through the audio side's edit buffer, loading
// from and saving into the sample database, and time and tune.
//
// Each concern is a file of its own: SampleEditorCommands.cpp (set-up and
// command routing), SampleEditorEffects.cpp (effect controls),
// SampleEditorEqualiser.cpp, SampleEditorPresets.cpp, SampleEditorState.cpp
// (the effect state between runs), SampleEditorPlayback.cpp,
// SampleEditorSamples.cpp (loading and saving) and SampleEditorTimeTune.cpp.
// Everything runs on the user-interface thread.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "shell/scenes/SceneModules.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;
class WaveDisplay;

class kv_SampleEditor final : public SampleEditor {
public:
    static constexpr int32_t kFaders = 21;
    static constexpr int32_t kEqPresets = 8;
    static constexpr int32_t kSweepKnobs = 23;
    // The 120 element names the scene resolves.
    static const std::array<const char*, 120> kElementNames;

    kv_SampleEditor(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules);

    // ---- set-up and command routing
    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    using SampleEditor::OrganizeContextMenu;
    void OrganizeContextMenu(const std::string& key) override;
    bool EditorShortcut(int32_t keyCode, int32_t shift) override;
    // Whether the set-up ran to its end: only then is there a state to keep.
    bool SetUpDone() const { return setUpDone_; }

    // ---- equaliser
    struct EqFader {
        int32_t element = 0;
        double value = 500;
        int32_t band = 0;
    };
    void OrganizeEQ(const std::string& elementName, int32_t elementIndex, const std::string& text);
    void SetEQFader(int32_t fader, double value);
    std::string WriteEQString(int32_t listIndex);
    void ReadEQString(int32_t listIndex);
    void ClearEQ(int32_t listIndex);
    // The default "$%$" list of an EQ preset (empty for an index outside 0..7).
    static std::string DefaultEQString(int32_t listIndex);
    const EqFader& Fader(int32_t n) const { return eqFaders_[static_cast<size_t>(n)]; }
    bool FadersLinked() const { return faderLink_; }

    // ---- presets
    void SetPresetComboBoxes();
    void SetPresetStrings();
    void SetUserStringsGlobal();
    void GetUserStringsGlobal() override;
    std::string WriteString(int32_t comboElement, int32_t entry);
    void ReadString(int32_t comboElement, int32_t entry);
    void ComboBoxEvent(int32_t box, int32_t listIndex) override;

    // ---- the effect state between runs
    void GetFXPresetsGlobal() override;
    void SetFXPresetsGlobal();

    // ---- playback and the display
    // Streams the selection (or the whole sample) into the audio side's
    // buffer; false when there was no buffer to stream into.
    bool StreamEditSample();
    void EditorPass() override;
    // The play line follows the audio side (while playing).
    void FollowPlayback();
    // Lights the lamps of pages with running effects (every 125 ms).
    void FlickerLeds();
    void UpDateScrollerFromEditor();
    void UpDateEditorFromZoomScroller(double& value);
    void UpDateEditorFromWaveScroller(double value);
    void ResetPowerSweepDisplay();
    void SetPowerSweepDisplay();
    // Knob i's x on the sweep display (the step in single precision).
    static double SweepKnobX(int32_t knob);

    // ---- loading and saving
    void TakeDropEvent(int32_t x, int32_t y, const std::string& name, int32_t slot) override;
    void AskSampleName();
    void DLT001_SampleName_Answer(int32_t answer, const std::string& newName) override;

    // ---- time and tune
    void OrganizeTT(double time, double tune);
    void TakeValues(int32_t elementIndex);
    void SliderChanged(int32_t element, double x, double y) override;
    void LostFocus(int32_t element) override;
    // ratio(t) and its inverse; the inverse fails (false) below 0.4375.
    static double TempoRatio(double time);
    static bool TimeOfRatio(double ratio, double& time);

    // ---- state other modules and the shell read
    bool equalOn = false;
    int32_t eqListIndex = 0, pListIndex = 0, cListIndex = 0, eListIndex = 0, rListIndex = 0;
    int32_t EQ_COMBOBOX_I = 0, ECHO_COMBOBOX_I = 0, REVERB_COMBOBOX_I = 0, POWERSWEEP_COMBOBOX_I = 0,
            CHORUS_COMBOBOX_I = 0;
    int32_t LED_ACTIVE01_I = 0, LED_ACTIVE02_I = 0, LED_ACTIVE03_I = 0, LED_ACTIVE04_I = 0, LED_ACTIVE05_I = 0;
    int32_t WS_ORG_TEXT_I = 0, WS_NEW_TEXT_I = 0, NEW_TUNE_TEXT_I = 0, ZOOM_SCROLL_I = 0, CUT_I = 0, COPY_I = 0,
            PASTE_I = 0, UNDO_I = 0, REDO_I = 0, PLAY_I = 0, STOP_I = 0, EQ_ON_I = 0, METRO_I = 0, LEVEL_I = 0,
            VOCODERWAVE_I = 0;

    // ---- the scene's own state (read by tests)
    bool playFileCurrent = true;
    std::string nullSamplePath, playFilePath;
    double editorZoom = 1.0, editorScroll = 0.5;
    int32_t streamStart = -1, streamLength = 0;
    int32_t echoType = 0, reverbType = 0;
    bool harmonizerOn = false;
    std::string vocoderSampleName;
    int32_t ttBaseTempo = 140, ttNewTempo = 140, ttTuneSteps = 0;
    double ttTune = 0, ttTime = 500;
    std::string savePath, saveFolder;
    // The follow-up's last position (kept between playbacks).
    int32_t lastPos = 0;

    // The element index of a resolved name (0 when the skin lacks it).
    int32_t Element(std::string_view name) const;

private:
    // ---- command rows (each answers whether it took the element)
    bool PageCommand(int32_t index);
    bool EditingCommand(int32_t index);
    bool TransportCommand(int32_t index, double value, int32_t scrollValue);
    bool EffectCommand(int32_t index, const std::string& elementName, double value, int32_t scrollValue);
    bool TypeCommand(int32_t index);
    bool QuietElement(int32_t index) const;
    void StopFirst();
    // The stop button's row: the play button passive, the player stopped.
    void StopPlayback();
    void Focus();
    bool Active(int32_t element);
    // The page lamp of an on-off button's key follows the button.
    void SetFxPageLeds(int32_t element, const std::string& key);
    void SetTimeAndTune();
    // A number from 0 to count - 1: the shell's generator, else one of the scene's.
    int32_t RandomBelow(int32_t count);
    // Tells the user (the message box text key, and a detail line).
    void Report(const char* key, const std::string& detail = {});
    void LoadMain(const std::string& file, const std::string& name);
    // The packed sample unpacked into that file of the cache folder ("" failed).
    std::string UnpackedFile(int32_t slot, const char* fileName);
    bool SaveEditedSample(const std::string& path);
    bool IsOn(int32_t index, const char* name) const { return index != 0 && index == Element(name); }
    WaveDisplay* Wave() const { return sampleEditorWave_; }

    ShellState& shell_;
    SceneOrganizer*& organizer_;
    const SceneModules& modules_;
    std::map<std::string, int32_t, std::less<>> elements_;
    std::array<EqFader, kFaders + 1> eqFaders_{};
    bool faderLink_ = false;
    bool resolved_ = false;
    bool setUpDone_ = false;
    // During the set-up the combo boxes are filled without their events.
    bool settingUp_ = false;
    WaveDisplay* sampleEditorWave_ = nullptr;
    WaveDisplay* vocoderCarrierWave_ = nullptr;
    bool sweepDrawnOnce_ = false;
    uint32_t nextSweepDraw_ = 0, nextLedPass_ = 0;
    bool ledPassOnce_ = false;
    std::string lastFailure_;

public:
    // The message box text key of the last failure the user was told ("" none).
    const std::string& LastFailure() const { return lastFailure_; }
};

}  // namespace kv::shell
