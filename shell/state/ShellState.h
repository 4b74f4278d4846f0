#pragma once
// The program-wide state of the shell: the variables every scene module and
// the organizer read and write, and the shell procedures they call back into.
// One object lives for the whole run; everything runs on the user-interface
// thread.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/CaseFolding.h"
#include "shell/state/ChordArrays.h"
#include "shell/state/RulerGlue.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/kv_Mix.h"

namespace kv::shell {

class SoundBridge;

// The product value the scene modules were made for; with any other skin
// they resolve no elements.
inline constexpr const char* kProductValue = "Vimba5";

struct DisplayText {
    std::string time, name, bar;
};

struct ShellState {
    SkinEngine* engine = nullptr;
    SoundBridge* bridge = nullptr;

    // ---- start-up values
    std::string programFolder;  // with a trailing "/"
    std::string productValue;
    // Every scene loads at start-up on this system.
    std::string platformName = "WINNT";
    int32_t screenWidth = 0, screenHeight = 0;
    std::string barWord;
    Rect4 trackWindowRect, animatorTrackRect;

    // ---- song view
    int32_t currentBar = 1;
    int32_t followBars = 11, pageBars = 18;
    std::array<DisplayText, 7> displayTexts{};

    // ---- flags
    bool messageShown = false;
    // A mouse button is down (set on a press anywhere, cleared on release).
    bool mouseDown = false;
    bool creditsShown = false;
    bool softScrollDone = false;
    bool animatorFullScreen = false;
    bool quit = false;
    // The keyboard ignores Esc while the clock is below this (milliseconds).
    uint32_t escBlockedUntil = 0;

    // The millisecond clock (wraps like a 32-bit tick count).
    std::function<uint32_t()> now = [] { return uint32_t{0}; };

    // ---- shell procedures the scenes call
    std::function<void()> resetKeyStates;
    std::function<void()> refreshMatrix;
    std::function<void(int32_t answer)> endProgramAnswer;
    std::function<void(int32_t answer)> killMixOnQuitAnswer;
    std::function<void()> askEndProgram;

    bool IsProduct() const;

    // ---- song state: rulers, transport repeats, time display
    RulerGlue rulers;
    // Bar offset of the song view (first visible bar - 1).
    int32_t scrollPosition = 0;
    // Beats per minute now and the skin's base ("BPMBASE").
    double tempo = 140, baseTempo = 140;
    bool windFlag = false, rewindFlag = false, arrowForward = false, arrowBack = false;
    bool wasPlaying = false;
    // One step count and next step time serve all four repeats.
    int32_t stepCount = 0;
    uint32_t nextStepTime = 0;
    // Keys pressed since their last query (the key latch).
    std::set<int32_t> keysPressed;

    // ---- mix state, presets and start settings
    // The user's data folder ($XDG_DATA_HOME/Vimba50), without a trailing "/".
    std::string UserDataFolder;
    std::string currentMixPath;
    int32_t updateCount = 0;
    bool quickTips = true;
    std::array<std::string, 8> fxPresets{}, mxPresets{};
    // The lit effect pages of the mixer and the FX box, and the soloed
    // tracks ("01", ...), each in the order they came.
    std::vector<std::string> mixerLeds, fxLeds, soloList;
    // The mix container; a set request loads the requested mix (the current
    // one when none is named) on the next pass.
    kv_Mix* mix = nullptr;
    bool mixLoadRequest = false;
    std::string requestedMixPath;
    // What the last save or load answered, for the file dialog.
    MixStatus lastMixStatus = MixStatus::Ok;
    // The mix holds edits the song itself does not mark (the mixer's strips
    // and master section) made since it was last saved, loaded or cleared.
    bool mixEdited = false;

    // ---- drops and generator matrices
    // The hyper, bass and groove flags the bridge sets when a pattern changed.
    std::array<int32_t, 3> sceneClipFlags{};
    // Where dropped links are downloaded (the user's cache folder).
    std::string downloadFolder;
    // The sample database until it lands: a dropped wave becomes a user
    // sample (record index, display name, length in beats, colour); index 0
    // when it cannot be inserted.
    struct InsertedSample {
        int32_t index = 0;
        std::string displayName, path;
        double lengthBeats = 0;
        int32_t colour = 0;
    };
    std::function<InsertedSample(const std::string& path)> insertSample;
    // The user sample already listed with that file (one saved over), its
    // length read again and the pool refreshed; index 0 when none lists it.
    std::function<InsertedSample(const std::string& path)> relistSample;

    // The debug log ("spy" switch): one line each, without its line break.
    std::function<void(const std::string& line)> spyLog;

    // ---- MP3 decoding of dropped files
    // Decodes the MP3 file into the WAV file under the progress box; true only
    // when the decode completed (a cancelled or failed one leaves no file).
    std::function<bool(const std::string& mp3, const std::string& wav)> decodeMp3;

    // ---- mixer: preview solo, effect presets, lamps
    // The generator preview track (49 to 51) that sounds alone; 0 none.
    int32_t previewTrack = 0;
    // Effect presets 1..50 (echo 1-15, reverb 16-30, power sweep 31-40,
    // chorus 41-50), shared by the mixer and the sample editor; 0 unused.
    std::array<std::string, 51> effectPresets{};
    // The lamp set of the mixer's effect pages (UniMatrix::SetMixerPageLeds).
    std::function<void(int32_t button, const std::string& key)> setMixerPageLeds;
    // A number from 0 to count - 1 (the lamps' flicker); tests fix it.
    std::function<int32_t(int32_t count)> random;
    // ---- arranger scene: file dialogs, folders, help, transport calls
    // A skinned file dialog is open; the element the opening steps showed; a
    // dialog has initialised (the keyboard shortcuts are off meanwhile).
    bool dialogOpen = false;
    int32_t openDialogElement = 0;
    bool modalDialogOpen = false;
    // Default folders of the mix dialogs, the wave export, decoded MP3
    // imports and the sample import (each with a trailing "/").
    std::string mixFolder, exportFolder, webWavesFolder, importFolder;
    // The video export's folder (with a trailing "/"): VIDEO in the data
    // folder, then the folder of the last target.
    std::string videoFolder;
    // The file name of the last saved mix or exported wave.
    std::string songName = "Start";
    // The help file (the skin's HELPFILE), relative to the program folder.
    std::string helpFile;
    // Popup number of each scene context-menu element of "MA_CONTEXT", by
    // element name as the skin writes it (compared without regard to case).
    std::map<std::string, int32_t> contextMenuNumbers;
    // The wave export dialog's free space and size estimate.
    int32_t freeDiskMB = 0, exportSizeKB = 0;
    // Shell procedures the arranger calls (set by the shell).
    std::function<void()> windStep, rewindStep, stopAllPreviews, collectSessionState;
    std::function<void(double bar, bool upDate)> audioSeekToBar;
    // ---- generator playback
    // The arranger's stop ends the pattern playback of the generator shown.
    std::function<void()> stopGeneratorPlayback;
    // ---- files dropped on the arranger window
    // The flag the bridge raises for each file dropped on the arranger.
    int32_t explorerDropFlag = 0;

    // ---- the generators
    // The chord pattern: the grid's cell events write into it, the chord
    // scene plays, saves and loads it, the grid is drawn from it.
    ChordArrays chordArrays;
    // Where the generators' samples are saved (with a trailing "/"; empty:
    // RECSAV in the user's data folder).
    std::string saveFolder;
    // The folder the saved samples go to: the one set, else RECSAV in the
    // user's data folder (empty when neither is known).
    std::string SaveFolder() const {
        if (!saveFolder.empty()) return saveFolder;
        return UserDataFolder.empty() ? std::string() : UserDataFolder + "/RECSAV/";
    }
};

// Name comparison without regard to case: the ASCII rule, since the names
// compared here are the program's own (elements, commands, settings).
inline bool SameName(std::string_view a, std::string_view b) { return ascii::EqualNoCase(a, b); }

inline bool ShellState::IsProduct() const { return SameName(productValue, kProductValue); }

}  // namespace kv::shell
