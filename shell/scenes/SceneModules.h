#pragma once
// The scene modules: one class per module with the members the organizer, the
// message box and the shell use. Every member has a default that answers
// nothing (0, false, no effect); a module's own implementation overrides what
// it handles. Until a module is written its stub (the class itself) stands in.
#include <cstdint>
#include <string>
#include <utility>

namespace kv::shell {

class allSamples;

class SceneModule {
public:
    virtual ~SceneModule() = default;
    virtual void FirstInit() {}
    virtual void SecondInit() {}
    // 1 when the module claims the command, 0 not answered.
    virtual int32_t TakeCommand(const std::string& /*befehl*/, const std::string& /*befehlvalue*/,
                                const std::string& /*elementName*/, int32_t /*elementIndex*/, int32_t /*scrollValue*/) {
        return 0;
    }
    // Fills the context menu for an element: 1 when the module did, 0 not answered.
    virtual int32_t OrganizeContextMenu(const std::string& /*elementName*/, int32_t /*elementIndex*/) { return 0; }
    // A sample dropped from the archive view at a screen point (its record index).
    virtual void TakeDropEvent(int32_t /*x*/, int32_t /*y*/, const std::string& /*name*/, int32_t /*index*/) {}

protected:
    SceneModule() = default;
};

// A module that asks for a sample name in the message box (codes 1 to 8).
class SampleNamer : public SceneModule {
public:
    virtual void DLT001_SampleName_Answer(int32_t /*answer*/, const std::string& /*newFile*/) {}
};

class Arranger : public SceneModule {
public:
    bool isPlaying = false;
    bool isLooping = false;
    // The song position (beats) at which the song playback last started.
    double playStart = 0;
    // Set when the user moved a horizontal scroller or jumped to an end.
    bool ichScrolleHorizontal = false;
    double vertScrollVal = 0;
    bool ichScrolleVertical = false;
    // The view's first track moved: true (once) when the arranger's own
    // scroller moved it, so that the mixer does not follow it back.
    bool TakeOwnVerticalScroll() { return std::exchange(ichScrolleVertical, false); }
    // The mixer moved the view to its first strip.
    void FollowVerticalScroll(int32_t firstTrack) { vertScrollVal = firstTrack; }
    virtual void TuStop() {}
    virtual void ScrollTracksSilent(const std::string& /*scene*/, int32_t /*value*/, bool /*noGL*/, bool /*upDate*/,
                                    bool /*paint*/) {}
    virtual void HelpMe_Answer(int32_t /*answer*/, bool /*checked*/) {}
    virtual void MixKiller_Answer_LM(int32_t /*answer*/) {}
    virtual void MixKiller_Answer_RA(int32_t /*answer*/) {}
    // The answer to the question whether a save replaces the song of its name.
    virtual void SaveOverwrite_Answer(int32_t /*answer*/) {}
    // ---- arranger scene: transport and the song-level commands
    // The save dialog's box: the next save packs the imported samples.
    bool saveImports = false;
    virtual void TuPlay() {}
    // The master level meters from the audio side (reset: both to 0).
    virtual void ShowPegel(bool /*reset*/) {}
    using SceneModule::OrganizeContextMenu;
    // A key of the arranger's context menu ("K_LOAD_MIX", ...); the mixer's
    // menu hands on its load, save and export keys.
    virtual void OrganizeContextMenu(const std::string& /*key*/) {}
    // ---- the arranger's part of the shell's start-up and keys
    // The arranger's folders under the user's data folder (created), the
    // song name, the help file and the "MA_CONTEXT" popup numbers.
    virtual void StartArrangerScene() {}
    // Space and the Ctrl shortcuts; true when the key was taken.
    virtual bool HandleArrangerShortcut(int32_t /*keyCode*/, int32_t /*shift*/) { return false; }
};

class Mixer : public SceneModule {
public:
    std::string actualSubScene;
    int32_t mixerOffset = 0;
    virtual void ScrollTracks(int32_t /*offset*/, bool /*paint*/, bool /*onlyMute*/) {}
    // ---- mixer scene: what the shell, the song state and the other scenes use
    // A pan change waits to be sent (ScrollPan sends it).
    bool mixerPan = false;
    int32_t COMBOBOX_ECHO_I = 0, COMBOBOX_CHORUS_I = 0, COMBOBOX_REVERB_I = 0, COMBOBOX_EQ_I = 0;
    int32_t EFF_LED_ACTIVE01_I = 0, EFF_LED_ACTIVE02_I = 0, BO_LED_ACTIVE01_I = 0, BO_LED_ACTIVE02_I = 0;
    int32_t EQ_ON_I = 0;
    bool equalOn = false;
    // Selected entries of the EQ, chorus, echo and reverb preset lists.
    int32_t eqListIndex = 0, cListIndex = 0, eListIndex = 0, rListIndex = 0;
    virtual void OrganizeTracks(const std::string& /*elementName*/, int32_t /*offset*/, const std::string& /*status*/,
                                double /*value*/) {}
    virtual void ScrollPan() {}
    virtual void Mute4MatrixPlay(int32_t /*track*/) {}
    virtual void ResetMute4MainPlay(int32_t /*track*/) {}
    virtual std::string WriteString(int32_t /*element*/, int32_t /*listIndex*/) { return {}; }
    virtual void ReadString(int32_t /*element*/, int32_t /*listIndex*/) {}
    virtual std::string WriteEQString(int32_t /*listIndex*/) { return {}; }
    virtual void ReadEQString(int32_t /*listIndex*/) {}
    virtual void GetMixerTrack() {}
    virtual void SetMixerTrack() {}
    virtual void GetMixerFX() {}
    virtual void SetMixerFX() {}
    // ---- what the arranger scene calls
    using SceneModule::OrganizeContextMenu;
    // A key of the mixer's context menu ("K_RESET_MIXER", ...).
    virtual void OrganizeContextMenu(const std::string& /*key*/) {}
    // ---- the mixer's part of the shell's passes and events
    // Per pass: follows the view's first track, sends a waiting pan change
    // once the left button is up, flickers the lamps of running effects.
    virtual void MixerPass() {}
    virtual void MixerMouseUp() {}
    // A combo box picked an entry (list index -1: none).
    virtual void ComboBoxEvent(int32_t /*box*/, int32_t /*listIndex*/) {}
    // The effect presets: built-ins from the skin's texts, user entries from
    // the settings (set 2), written back at exit.
    virtual void LoadEffectPresets() {}
    virtual void SaveEffectPresets() {}
};

class SampleEditor : public SampleNamer {
public:
    std::string actualSubScene;
    bool playEditor = false;
    bool isClicky = false;
    // ---- song state: the editor's user texts and effect presets written
    // into the global settings (set 2) at exit
    virtual void GetUserStringsGlobal() {}
    virtual void GetFXPresetsGlobal() {}
    // ---- the shell's passes, events and keys while the editor is shown
    using SampleNamer::OrganizeContextMenu;
    // A key of the editor's context menu ("K_IMPORT_SAMPLE", "K_SAVE_SAMPLE").
    virtual void OrganizeContextMenu(const std::string& /*key*/) {}
    // Each pass of the main loop while the editor's scene shows: the play
    // line follows the audio side, the lamps of running effects flicker.
    virtual void EditorPass() {}
    // A combo box picked an entry.
    virtual void ComboBoxEvent(int32_t /*box*/, int32_t /*listIndex*/) {}
    // A two-axis slider moved its knob to (x, y).
    virtual void SliderChanged(int32_t /*element*/, double /*x*/, double /*y*/) {}
    // A text field lost the keyboard focus.
    virtual void LostFocus(int32_t /*element*/) {}
    // The editor's keys (Ctrl+A/C/V/X/Z/Y/I/S, space); true when taken.
    virtual bool EditorShortcut(int32_t /*keyCode*/, int32_t /*shift*/) { return false; }
};

class DrumPads : public SampleNamer {
public:
    std::string actualSubScene;
    // ---- what the arranger scene calls
    // The pads' sounds and settings sent to the audio side again.
    virtual void SetDrumPads() {}
    // ---- song state: the pad the pad editor shows (-1: none), and the 16
    // pads written into the mix's sets before a save
    int32_t editPad = 0;
    virtual void GetDrumPads() {}
    // ---- pad strikes: a pad (1..16) sounds and its button lights, or goes
    // dark again; each pass the pad keys are read.
    // A key of the groove generator's context menu ("K_SAVE": the pattern
    // saved as a sample).
    using SampleNamer::OrganizeContextMenu;
    virtual void OrganizeContextMenu(const std::string& /*key*/) {}
    virtual void MakeDrumActive(int32_t /*pad*/) {}
    virtual void MakeDrumPassive(int32_t /*pad*/) {}
    virtual void CheckDrums() {}
    // The pad name labels of the step grid measured (its scene loaded).
    virtual void InitLabels() {}
};

class DrumMatrix : public SceneModule {
public:
    bool matrixStop = false;
    bool isClicky = false;
    // ---- the song scroller the arranger scene moves
    int32_t SCROLL_HOR_I = 0;
    // ---- generator playback
    // The pattern plays looped (its play button lit).
    bool matrixPlay = false;
    // The play button loops the pattern through the song player instead of
    // previewing one bar; the preview's start (engine preview position, beats).
    bool isLoopy = false;
    double playStart = 0;
    // The pad whose name label was clicked last (1..16; 0 none yet).
    int32_t padActive = 0;
};

class HyperGenerator : public SampleNamer {
public:
    bool matrixStop = false;
    bool isClicky = false;
    // ---- the song scroller the arranger scene moves
    int32_t SCROLL_HOR_I = 0;
    // ---- generator playback
    // The pattern plays looped (its play button lit).
    bool matrixPlay = false;
    // The play button loops the pattern through the song player instead of
    // previewing one bar; the preview's start (engine preview position, beats).
    bool isLoopy = false;
    double playStart = 0;
    // A cell of the grid changed (column and row from 1, the cell after the
    // change, the kind of change; the shortcut that changed it, 0 the mouse).
    virtual int32_t MatrixEvent(const std::string& /*elementName*/, int32_t /*elementIndex*/, int32_t /*x*/,
                                int32_t /*y*/, int32_t /*status*/, int32_t /*shortcut*/) {
        return 0;
    }
    // A key of the scene's context menu ("K_SAVE": the pattern saved as a
    // sample).
    using SampleNamer::OrganizeContextMenu;
    virtual void OrganizeContextMenu(const std::string& /*key*/) {}
};

class BassGenerator : public SampleNamer {
public:
    bool matrixStop = false;
    bool isClicky = false;
    // ---- the song scroller the arranger scene moves
    int32_t SCROLL_HOR_I = 0;
    // ---- generator playback
    // The pattern plays looped (its play button lit).
    bool matrixPlay = false;
    // The play button loops the pattern through the song player instead of
    // previewing one bar; the preview's start (engine preview position, beats).
    bool isLoopy = false;
    double playStart = 0;
    // A cell of the grid changed (column and row from 1, the cell after the
    // change, the kind of change; the shortcut that changed it, 0 the mouse).
    virtual int32_t MatrixEvent(const std::string& /*elementName*/, int32_t /*elementIndex*/, int32_t /*x*/,
                                int32_t /*y*/, int32_t /*status*/, int32_t /*shortcut*/) {
        return 0;
    }
    // A key of the scene's context menu ("K_SAVE": the pattern saved as a
    // sample).
    using SampleNamer::OrganizeContextMenu;
    virtual void OrganizeContextMenu(const std::string& /*key*/) {}
};

class ChordGenerator : public SampleNamer {
public:
    bool matrixStop = false;
    std::string soundSample, patternSample;
    // ---- generator playback
    // The pattern plays looped (its play button lit).
    bool matrixPlay = false;
    // The clock (ms) at which the player started or last began its pattern
    // again; the pattern's length in beats (0 until one was loaded); looping.
    uint32_t playStart2 = 0;
    int32_t numOfBars = 0;
    bool loopy = false;
    // ---- song state: the bar of the pattern shown (1 to 4) and the last
    // effect, kept in the global settings
    int32_t actualBar = 1;
    std::string lastFX;
    // A pattern of the pool by its display name into the chord pattern;
    // false when none loaded.
    virtual bool ReadPatternSample(const std::string& /*name*/) { return false; }
    using SampleNamer::OrganizeContextMenu;
    virtual void OrganizeContextMenu(const std::string& /*key*/) {}
};

class RecordingStudio : public SampleNamer {
public:
    bool afterPlayBack = false;
    bool fillList = false;
    bool playing = false;
    bool rec = false;
    bool grabPlay = false;
    bool isClicky = false;
    virtual void DLS005_DeleteSample_Answer(int32_t /*answer*/) {}
    // The answer to the question whether a saved take replaces the file of its name.
    virtual void ReplaceTake_Answer(int32_t /*answer*/) {}
    // Each main-loop pass while a take is recorded or played.
    virtual void OnTimer() {}
    // The record track's text field lost the keyboard focus.
    virtual void TakeValues(int32_t /*element*/) {}
    // Space and Ctrl+S while the studio shows; true when the key was taken.
    virtual bool StudioShortcut(int32_t /*keyCode*/, int32_t /*shift*/) { return false; }
    // The mouse button went up: a held track step ends.
    bool repeat = false;
    // Each main-loop pass: the CD title list's refill and the playing track's position.
    virtual void CdPass() {}
    // The mouse button went up: a held wind ends and playback goes on.
    virtual void CdMouseUp() {}
};

class SamplePool : public SampleNamer {
public:
    bool firstPool = true;
    // The category the pool shows (22: chord patterns).
    int32_t actualGroupNum = 0;
    virtual void ChangePool(const std::string& /*scene*/, bool /*flag*/) {}
    virtual void SetPoolDefaults() {}
    virtual void DLS005_DeleteSample_Answer(int32_t /*answer*/) {}
    // The media player preview.
    virtual void PlayerStop() {}

    // ---- sample pool scene
    using SampleNamer::OrganizeContextMenu;
    // A context-menu entry by its key ("M_SORTING_NO", "M_DELETE_SAMPLE", ...).
    virtual void OrganizeContextMenu(const std::string& /*key*/) {}
    // The archive view one line up or down; 0.
    virtual int32_t LineUpPool() { return 0; }
    virtual int32_t LineDownPool() { return 0; }
    // The sample database; null while there is none.
    virtual allSamples* Samples() { return nullptr; }
};

class VoiceGenerator : public SampleNamer {
public:
    bool gabEsMichSchon = false;
    bool isSpeaking = false;
    // ---- the speech text the arranger's dialogs load and save
    std::string textPath;
    virtual void LoadSpeachFromFile(const std::string& /*path*/, bool /*show*/) {}
    // False when the text could not be written.
    virtual bool SaveSpeachToFile(const std::string& /*path*/) { return false; }
    // ---- song state: the voice settings written into set 2 at exit
    virtual void GetVGPresetsGlobal() {}
    // The answer to the question whether a new voice sample replaces the file of its name.
    virtual void ReplaceVoice_Answer(int32_t /*answer*/) {}
    // Ctrl+S while the scene shows; true when the key was taken.
    virtual bool VoiceShortcut(int32_t /*keyCode*/, int32_t /*shift*/) { return false; }
    // Each main-loop pass: the end of the speech output is handed on.
    virtual void SpeechPass() {}
};

class VideoExport : public SceneModule {
public:
    bool gabEsMichSchon = false;
    // ---- the video path the arranger's dialog chooses
    std::string finalPath;
    virtual void CheckFinalPath() {}
    // A text field of the scenes lost the focus.
    virtual void TakeValues(int32_t /*element*/) {}
};

class Studio3D : public SceneModule {
public:
    // ---- the song scroller the arranger scene moves
    int32_t SCROLL_HOR_I = 0;
    // ---- song state: the animator's colours into the mix's sets and back
    virtual void GetAnimPresets() {}
    virtual void SetAnimPresets() {}
};

class CdPlayer : public SceneModule {
public:
    virtual void EjectCDb4Play_Answer(int32_t /*answer*/) {}
};

class Impressum;
class MessageBox;

// The one object of each module, owned elsewhere; the organizer and the box
// reach the modules through it.
struct SceneModules {
    Arranger* arranger = nullptr;
    Mixer* mixer = nullptr;
    SampleEditor* sampleEditor = nullptr;
    DrumPads* drumPads = nullptr;
    DrumMatrix* drumMatrix = nullptr;
    HyperGenerator* hyperGenerator = nullptr;
    BassGenerator* bassGenerator = nullptr;
    ChordGenerator* chordGenerator = nullptr;
    RecordingStudio* recordingStudio = nullptr;
    SamplePool* samplePool = nullptr;
    VoiceGenerator* voiceGenerator = nullptr;
    VideoExport* videoExport = nullptr;
    Studio3D* studio3D = nullptr;
    CdPlayer* cdPlayer = nullptr;
    Impressum* impressum = nullptr;
    MessageBox* message = nullptr;
    // The progress box of long operations ("PB_" commands).
    SceneModule* progress = nullptr;
};

}  // namespace kv::shell
