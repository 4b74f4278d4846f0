#pragma once
// The arranger scene module: the MAIN scene's global controls (scene
// buttons, transport, master volume and tempo, song-view scrolling, meters),
// its context menu with the song-level commands and the help box, and the
// skinned file dialogs that load, save, import and export. It draws nothing
// itself; the skin engine, the audio side and the other scene modules are
// reached through the shell's interfaces, so a test can record every call.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/state/LateLibrary.h"
#include "shell/state/ShellState.h"
#include "shell/state/allSamples.h"

namespace kv::shell {

class SceneOrganizer;
class MessageBox;

// What the arranger uses of components outside the shell. Every member has a
// stand-in, so the scene works while a component is missing.
struct ArrangerTools {
    // The sample database: inserts a wave file as a user sample and answers
    // its record index (0: not inserted). refresh re-sorts and redraws the pool.
    std::function<int32_t(const std::string& path, bool refresh, const std::string& displayName)> insertSample;
    // Decodes an MP3 file into a 16-bit wave file at target, showing progress;
    // the target is checked afterwards like any imported wave.
    std::function<void(const std::string& source, const std::string& target)> decodeMp3 = [](const std::string&,
                                                                                             const std::string&) {};
    // A new preview player (the stand-in is silent).
    std::function<std::unique_ptr<PreviewPlayer>()> newPreview = [] { return std::make_unique<PreviewPlayer>(); };
    // The system mixer's wave-output volume (0..65535 each, flags 3 write):
    // 0, or 1 when no mixer can be opened.
    std::function<int32_t(int32_t& left, int32_t& right, int32_t flags)> mixerVol = [](int32_t&, int32_t&, int32_t) {
        return 1;
    };
    // Free megabytes of the drive of a folder.
    std::function<int32_t(const std::string& folder)> diskFreeMB = [](const std::string&) { return 0; };
    // The arranger's own mouse pointer processing of pending window events.
    std::function<void()> doEvents = [] {};
};

// The tools library's exports bound by name (AMixerVol, AGetDiskFreeSpace);
// while the library or an export is missing the stand-ins answer.
void BindToolLibrary(ArrangerTools& tools, LateLibrary& toolLibrary);

class kv_Arranger final : public Arranger {
public:
    explicit kv_Arranger(ShellState& shell);
    ~kv_Arranger() override;
    // The organizer, the message box and the other modules, once they exist.
    void Attach(const SceneModules& modules, SceneOrganizer* organizer);
    ArrangerTools tools;

    // ---- elements: index 0 while the skin lacks one
    int32_t MAIN_I = 0, MIXER_I = 0, EFFECTBAY_I = 0, RECORDINGSTUDIO_I = 0, ANIMATOR_I = 0, VOICEGENERATOR_I = 0,
            HYPERGENERATOR_I = 0, BASSGENERATOR_I = 0, GROOVEGENERATOR_I = 0, CHORDGENERATOR_I = 0, SAMPLEPOOL_I = 0,
            IMPRESSUM_I = 0;
    int32_t START_I = 0, REWIND_I = 0, PLAY_I = 0, STOP_I = 0, LOOP_I = 0, WIND_I = 0, END_I = 0;
    int32_t HELP_I = 0, CONTEXT_I = 0;
    int32_t VOLUME_PEGEL01_I = 0, VOLUME_PEGEL02_I = 0, VOLUME_SCROLL_I = 0, PITCH_SCROLL_I = 0, SCROLL_HOR_I = 0,
            SCROLL_HOR_S_I = 0, SCROLL_VERT_I = 0, SCROLL_VERT_S_I = 0, SAMPLEVOLUME_SCROLL_I = 0;
    int32_t TAKT_01_I = 0, TAKT_03_I = 0, TAKT_08_I = 0, TAKT_14_I = 0, TAKT_20_I = 0;
    int32_t TEXT_TRACK_I[17] = {};
    int32_t PITCH_TEXT_I = 0, VOLUME_TEXT_I = 0, DISPLAY_NAME_I = 0, DISPLAY_TIME_I = 0, DISPLAY_TAKT_I = 0,
            INSTRUMENTS_NAME_I = 0, WORKINGAREA_NAME_I = 0;
    int32_t UNIDLG_LOADMIX_I = 0, UNIDLG_SAVEMIX_I = 0, UNIDLG_SAMPLEIMPORT_FX_I = 0, UNIDLG_WAVEXPORT_I = 0,
            UNIDLG_AVIEXPORT_I = 0, UNIDLG_LOADTEXT_I = 0, UNIDLG_SAVETEXT_I = 0;
    int32_t TRACKWINDOW_I = 0;

    // ---- state other modules read
    int32_t lastSceneButton = 0;
    float meterLevel = 0;
    int32_t meterTicks = 0;
    std::unique_ptr<PreviewPlayer> mp3_Player, wav_Player;

    // ---- scene module
    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& commandName, const std::string& commandValue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;
    void TuPlay() override;
    void TuStop() override;
    void ScrollTracksSilent(const std::string& scene, int32_t value, bool noGL, bool upDate, bool paint) override;
    void ShowPegel(bool reset) override;
    void SimulierePegel();

    // ---- context menu, answers, help box
    using Arranger::OrganizeContextMenu;
    void OrganizeContextMenu(const std::string& value) override;
    void MixKiller_Answer_LM(int32_t answer) override;
    void MixKiller_Answer_RA(int32_t answer) override;
    void SaveOverwrite_Answer(int32_t answer) override;
    void HelpMe_Answer(int32_t answer, bool checked) override;

    // ---- the shell's start-up and keys (ArrangerShell.cpp)
    // Space starts and stops the song; Ctrl with a letter sends a key of the
    // context menu, Ctrl+Z and Ctrl+Y undo and redo.
    static constexpr int32_t kKeySpace = 0x20;
    void StartArrangerScene() override;
    // Off while a file dialog or the message box is open.
    bool HandleArrangerShortcut(int32_t keyCode, int32_t shift) override;

    // ---- file dialogs
    int32_t OrganizeFiledialog(const std::string& befehlsName, const std::string& befehlsValue,
                               const std::string& elementName, int32_t elementIndex);
    // The opening steps: the dialog element shown on a folder; with a file name, that name stands in its
    // name field (an empty one clears a name given before).
    void OpenDialog(int32_t dialog, const std::string& folder, const std::optional<std::string>& fileName = {});
    // The two placeholders of the wave export dialog's texts expanded.
    std::string FillDiskInfo(const std::string& text) const;

    // The (element name, member) table, in the order FirstInit resolves it.
    struct ElementName {
        const char* name;
        int32_t kv_Arranger::*member;  // null for an entry of an array below
        int32_t trackName;             // 1..17: TEXT_TRACK_I
        int32_t privateBar;            // 1..15: a private bar-ruler cell
    };
    static const std::vector<ElementName>& ElementNames();
    // The index of a table entry (0 while unresolved).
    int32_t& Member(const ElementName& entry);

private:
    // ---- 15.101 helpers
    void ScrollSongView(double bar, std::string& scene, bool noGL, bool upDate);
    void SongStart();
    void SongEnd();
    void PlayButton();
    void Wind(bool forward);
    void MasterVolume(int32_t value);
    void MasterTempo(int32_t value);
    void VerticalScroll(int32_t value);
    void PopupContext();
    void PopupWww();
    void ForwardSceneMenu(int32_t elementIndex, const std::string& commandName, const std::string& commandValue,
                          const std::string& elementName, int32_t scrollValue);
    bool Active(int32_t element);
    void LoopRangeToEngine();

    // ---- 15.102 helpers
    void ShowHelpBox();
    void AskDiscard(int32_t code);
    void RestoreSurface();

    // ---- 15.103 / 15.104 helpers
    std::string DialogCommand(int32_t dialog, const std::string& command, const std::string& value1 = {},
                              const std::string& value2 = {});
    void ClosingSteps();
    void DialogInitialized(int32_t dialog);
    void DialogChanged(int32_t dialog, const std::string& befehlsName, const std::string& value);
    void DialogOk(int32_t dialog);
    void LoadMixOk();
    void SaveMixOk();
    // Writes the song under the path; a failure is told.
    void SaveMix(const std::string& path, const std::string& author, const std::string& title);
    // A one-button box with the text of a key (and a name after it).
    void Tell(const std::string& textKey, const std::string& name);
    void ImportOk(bool toEditor);
    void ExportOk();
    void StopPreviews();
    void Preview(const std::string& file);
    void LoadPreviewWindow();
    // The file ready for import (MP3 decoded, other WAV encodings and rates
    // converted first); empty when refused, with the reason in why.
    std::string PrepareImport(const std::string& file, std::string& why);
    void FillExportEstimate();
    void SpeechTextSave(const std::string& path);

    ShellState& shell_;
    SceneModules m_;
    SceneOrganizer* organizer_ = nullptr;

    // The save dialog's folder as the user left it, and a save waiting for the
    // answer whether it replaces the song of its name.
    std::string saveFolder_;
    struct PendingSave {
        std::string path, author, title;
    } pendingSave_;

    int32_t VOLUME_I = 0, PITCH_I = 0, WWW_I = 0, MIN_I = 0, CLOSE_I = 0;
    int32_t TAKT_PRIVATE_I[15] = {};
    int32_t BACKGROUND_I = 0;
    int32_t WWW_KONTEXTMENU_1_I = 0, WWW_KONTEXTMENU_2_I = 0;
    int32_t UNIDLG_SAMPLEIMPORT_I = 0, UNIDLG_BMPLOAD_I = 0;
    int32_t SCENES_GROUP_I = 0;
    int32_t ARRANGER_CM_I = 0, MIXER_CM_I = 0, SAMPLEEDITOR_CM_I = 0, RECORDINGSTUDIO_CM_I = 0, DREIDSTUDIO_CM_I = 0,
            VOICEGENERATOR_CM_I = 0, GROOVEGENERATOR_CM_I = 0, HYPERGENERATOR_CM_I = 0, BASSGENERATOR_CM_I = 0,
            CHORDGENERATOR_CM_I = 0;

    std::string importFile_;
    bool autoPlay_ = false;
    bool previewPlayersLoaded_ = false;
    std::mt19937 random_;
};

}  // namespace kv::shell
