#pragma once
// The shell's procedures: start-up in blocks, the main loop, the command
// dispatch of the skin's element commands, the keyboard and the end of the
// program. They work on the shell state, the scene objects and the two
// interfaces; the program supplies the window pump and the sleep.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/core/SceneStubs.h"
#include "shell/state/ShellState.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

class UniMatrix {
public:
    // Exit statuses of the program.
    static constexpr int kStatusOk = 0;
    static constexpr int kStatusInstallationError = 1;
    // Failed start-up blocks the program runs on with; one more is fatal.
    static constexpr int kBlocksTolerated = 2;

    UniMatrix(ShellState& shell, SceneObjects& scenes);

    // What the program gives the procedures.
    std::function<bool()> pump = [] { return true; };  // false: the window system asks to quit
    std::function<void(uint32_t ms)> sleep = [](uint32_t) {};
    std::function<void(const std::string& title, const std::string& text)> fatalMessage;
    // The sample database; false when it cannot be read (a stand-in so far).
    std::function<bool()> initSampleDatabase = [] { return true; };
    SoundgateStart soundgateStart;
    std::string skinIni = "Kuvo_AM.ini";
    std::string appName = "Vimba50";

    // Start-up. 0 when the program can run; kStatusInstallationError after
    // the fatal message (the skin did not start, or too many blocks failed).
    int Main();
    // The names of the start-up blocks that failed, in order.
    const std::vector<std::string>& FailedBlocks() const { return failed_; }
    bool AudioStarted() const { return audioStarted_; }

    // Runs passes until the quit flag is set or the window system quits.
    void RunMainLoop();
    // One pass without the sleep; false once the loop is to end.
    bool Pass();
    // Ends the run: the persistence sets written, the audio side cleaned up last.
    int Shutdown();

    // ---- what the host hands on
    void DispatchCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                         int32_t elementIndex, int32_t scrollValue);
    void HandleShortcutKey(int32_t keyCode, int32_t shift);
    void HandleMouseUp();

    // ---- end of the program
    void AskEndProgram();
    void EndProgramAnswer(int32_t answer);
    void KillMixOnQuitAnswer(int32_t answer);

    int32_t ElementIndex(const std::string& name);
    void ResetKeyStates();

    // ---- rulers, transport repeats and time display
    // Window-layer key codes of the keys the repeats watch.
    static constexpr int32_t kKeyLeft = 37, kKeyRight = 39, kKeyPad4 = 100, kKeyPad6 = 102;
    static constexpr int32_t kKeyPageUp = 33, kKeyPageDown = 34;
    // "->" or "<-" (or its pad twin) down now, or pressed since the last query.
    bool IsKeyPressed(const std::string& key);
    void RepeatWindKeys(int32_t windButton, int32_t rewindButton);
    void WindStep();
    void RewindStep();
    void FastForwardStep();
    void FastRewindStep();
    void ScrollArrangerLeft();
    void ScrollArrangerRight();
    // The song time at that position (bars from 1.0); negative: zero time.
    void ShowTimeDisplay(int32_t unused, double bars);
    // The bar box (MA_DISPLAY_TAKT) shows the current bar.
    void ShowBarDisplay();
    // The song to that bar (from 0): ruler, time and bar displays follow.
    void AudioSeekToBar(double bar, bool upDate);
    // A press and release in a scene (scene pixels): a press on the ruler
    // row starts a click or frame that the release applies.
    void HandleMouseDown(int32_t x, int32_t y, const std::string& scene);
    void HandleMouseUp(int32_t x, int32_t y, const std::string& scene);
    // "m:ss".
    static std::string TimeToString2(int64_t milliseconds);
    // The debug log's time stamp, "hh:mm:ss:mmm" of the time of day in UTC.
    static std::string SpyStamp();
    // The song time at a position in bars (1.0 the start) at a tempo.
    static int64_t SongMilliseconds(double bars, double tempo, double baseTempo);

    // ---- mix state, presets and start settings
    // "$%$" lists: a two-digit count, "$%$", then each entry and "$%$".
    static std::string JoinList(const std::vector<std::string>& entries);
    // Adds the list's entries (each once; a solo entry is two characters).
    static void SplitList(std::string& list, std::vector<std::string>& into, bool twoCharacterEntries);
    void SetMixerPageLeds(int32_t button, const std::string& key);
    void SetFxPageLeds(int32_t button, const std::string& key);
    // Sets 5 and 6 before a save; the song-state back after a load.
    void CollectMixState();
    void RestoreMixState();
    // Set 2 at exit and at start-up.
    void SavePresetsGlobal();
    void LoadStartSettings();
    void ShowSelectedPresets();
    // The load the main loop does when asked: the requested mix (else the
    // current one) read, its state restored, the undo list emptied, and it
    // becomes the current mix. A mix that does not load is reported and
    // never becomes the current one. Answers the read's status.
    MixStatus LoadRequestedMix();

    // ---- drops and generator matrices
    // True when a scene took the archive sample (else the shell drops it
    // into the arranger). x, y in screen pixels.
    bool DispatchDrop(int32_t x, int32_t y, std::string& name);
    bool IsInDropRect(int32_t x, int32_t y);
    // A dropped wave file or web link becomes a user sample and a clip
    // under the cursor; anything else is ignored. Links are downloaded into
    // the download folder unless a test puts its own downloader here (it
    // answers the local file, "" when it failed).
    void ImportDroppedFile(std::string& path);
    std::function<std::string(const std::string& url)> download;
    // Mode 16: cells holds rows x 16 steps, row by row. Mode 64 (the chord
    // pattern): cells holds kChordBars bars one after the other, each rows x
    // 16 steps row by row; the bar the chord generator shows is drawn.
    void ShowMatrixState(int32_t element, const std::vector<int32_t>& cells, int32_t rows, int32_t mode);
    void RefreshPendingMatrix();
    void RefreshMatrix();
    // The screen rectangle of the sample pool scene, the effect bay button
    // and the scene centre, measured at start-up.
    Rect4 poolSceneRect, effectBayRect;
    int32_t centerX = 0, centerY = 0;
    // The grab offset of the drag icon.
    int32_t xSample = 0, ySample = 0;
    // A drop reported by the archive view: a scene takes the sample, else it
    // lands in the arranger where the drag picture was let go.
    void ArchiveDropPass();

private:
    void RefreshGeneratorMatrix(bool pendingOnly);
    // The name of the hyper or bass sound chosen at the current bar, in the
    // display and its display text.
    void ShowSoundAtBar(const char* generator, size_t displayText);
    void SeekAndFollow();
    void StartMainLoop();
    bool DueNow() const;
    void TransportPass();
    struct RulerPress {
        bool active = false;
        int32_t x = 0, y = 0, scrollPos = 0;
        std::string scene;
    } rulerPress_;

    void Fail(const std::string& block) { failed_.push_back(block); }

public:
    // ---- the scenes' parts, each handed to its scene (UniMatrixScenes.cpp)
    // The mixer's pass, mouse release, combo box event and effect presets.
    void MixerPass();
    void MixerMouseUp();
    void ComboBoxEvent(int32_t box, int32_t listIndex);
    // ---- the sample editor: its pass, its two-axis slider, its typed fields
    // and its keys
    void EditorPass();
    // The recording studio collects its input and follows its player while a take runs.
    void RecordingPass();
    // The voice generator hears of the end of its speech output.
    void VoicePass();
    void SliderChanged(int32_t element, double x, double y);
    void LostFocus(int32_t element);
    bool EditorKey(int32_t keyCode, int32_t shift);
    // The editor plays, or lamps of its running effects flicker.
    bool EditorBusy() const;
    void LoadEffectPresets();
    void SaveEffectPresets();

private:
    void Fatal();
    bool StartModules();
    bool LoadScenes();
    void SetQuit();

    ShellState& shell_;
    SceneObjects& scenes_;
    std::vector<std::string> failed_;
    // Start-up runs passes of the window layer (scene switches pause for
    // their animation), so a key can arrive before MAIN is ready: it waits,
    // in order with its release, for the first pass.
    bool startingUp_ = false;
    struct KeyDuringStart {
        bool down = true;
        int32_t keyCode = 0, shift = 0;
    };
    std::vector<KeyDuringStart> keysDuringStart_;
    bool audioStarted_ = false;
    bool playing_ = false;

public:
    // ---- sample pool (UniMatrixScenes.cpp)
    // Reads the sample database (the shipped one, then the user's saved list).
    bool ReadSampleDatabase();
    // The pool's start-up; the pool scene's place on the screen for drops.
    void StartPool(const std::string& arrangerConstants);
    // The 3D animator in the animator scene's preview place; false when it
    // did not start.
    bool Start3D();
    // The pool's pass; the archive view drawn when due.
    void PoolPass();
    bool PoolKey(int32_t keyCode);
    static constexpr int32_t kKeyUp = kv_SamplePool::kKeyUp, kKeyDown = kv_SamplePool::kKeyDown,
                             kKeyDelete = kv_SamplePool::kKeyDelete;
    // ---- arranger scene (UniMatrixScenes.cpp)
    static constexpr int32_t kKeySpace = kv_Arranger::kKeySpace;
    void StartArrangerScene();
    bool HandleArrangerShortcut(int32_t keyCode, int32_t shift);
    // While the song plays: the meters follow it and the loop paces at 40 ms.
    void ArrangerPass();
    // ---- drops from outside and modal boxes (UniMatrixDrops.cpp)
    // While a modal box holds the main loop: the arranger (and the 3D view,
    // and the pool's sample window while it is in use) drawn again.
    void KeepEngineViewsDrawn();
    // ---- generator playback (UniMatrixDrops.cpp)
    // The generator of the current scene stops playing its pattern (the
    // chord generator whatever the scene, when it plays).
    void StopGeneratorPlayback();
    // ---- the drag icon of archive drags (UniMatrixDragIcon.cpp)
    // Tells the archive view where to write the dragged clip's picture (the
    // user's cache folder unless set before).
    void StartDragIcon();
    std::string dragPicturePath;
    // Per pass: while the archive view drags a clip, its picture follows the
    // pointer, held where it was grabbed; it goes when the drag ends.
    void DragIconPass();

private:
    enum class DragIcon { None, Shown, NoPicture } dragIcon_ = DragIcon::None;
    int32_t dragGrabX_ = 0, dragGrabY_ = 0;

public:
    // ---- files dropped on the arranger window, the chord pattern (UniMatrixDrops.cpp)
    // The bars of a chord pattern.
    static constexpr int32_t kChordBars = 4;
    // Per pass: the files the bridge reports dropped on the arranger are
    // imported as clips where they were let go.
    void ExplorerDropPass();
    static constexpr int kMostDropsPerPass = 256;

private:
    // Imports a dropped file or link; the clip goes to (x, y) of the arranger
    // window, or under the pointer when no point is given.
    void ImportDropped(std::string& path, const int32_t* windowX, const int32_t* windowY);

    // ---- idle passes (UniMatrixIdle.cpp)
public:
    // What the program gives: a wait that the window system ends early on
    // input (without one the loop sleeps its 10 ms), and the number of input
    // events delivered so far.
    std::function<void(uint32_t ms)> waitForInput;
    std::function<uint64_t()> inputCount = [] { return uint64_t{0}; };
    // Whether a shown window moves by itself (the arranger or the archive
    // view flying in): the views are drawn on every pass until it ends.
    std::function<bool()> windowsAnimating = [] { return false; };
    // Between two passes: 40 ms while the song plays, 10 ms while anything
    // runs or input came shortly before, else a wait for input until the
    // engine has something due (at most the engine's idle wait).
    void Rest();
    // The archive view draws only when asked: when it comes into sight and on
    // the passes shortly after input (a scroll, a new list, a resize, a drag),
    // not on every idle pass.
    bool SampleWindowUpdateDue();
    // Passes after the last input that still count as busy: what the input
    // started (a command from a released button, a refilled list) is drawn.
    static constexpr uint32_t kSettlePasses = 25;
    static constexpr uint32_t kIdleWaitMs = 50;
    // How long the views keep drawing after they came into sight or took
    // input: their clips and views settle over several frames. Past the
    // settle passes the arranger draws at the frame pace, the pace of the
    // song's frames while it plays.
    static constexpr uint32_t kSampleWindowSettleMs = 3000;
    static constexpr uint32_t kFramePaceMs = 40;

private:
    // Counts the pass's input; called once a pass by Pass().
    void NoteInput();
    uint64_t inputSeen_ = 0;
    uint32_t quietPasses_ = 0;
    bool poolWasSeen_ = false;
    uint32_t sampleWindowStirred_ = 0;
    bool SampleWindowSettling() const;
    // Whether a view draws on this pass: at once when now, at the frame pace
    // while settling; a frame drawn notes its time in drawnAt.
    bool Drawn(uint32_t& drawnAt, bool now, bool settling) const;

public:
    // ---- the arranger's drawing (UniMatrixIdle.cpp)
    // The arranger view draws only when asked: on every pass while the song
    // plays (its play line), and like the archive view when it comes into
    // sight and for a while after input (its scrolls glide, new songs fly in).
    bool ArrangerUpdateDue();
    // The scenes that show the arranger view.
    bool ArrangerInSight() const;

private:
    bool arrangerWasSeen_ = false;
    uint32_t arrangerStirred_ = 0;
    uint32_t arrangerDrawn_ = 0;
    bool ArrangerSettling() const;

public:
    // ---- the generators (UniMatrixGenerators.cpp)
    // A cell of a generator's grid changed (column and row from 1, the cell
    // after the change, the shortcut that changed it, 0 the mouse): the
    // hyper and bass scenes take theirs, groove cells go to the audio side,
    // chord cells into the chord pattern. 0.
    int32_t MatrixEvent(const std::string& elementName, int32_t elementIndex, int32_t x, int32_t y, int32_t status,
                        int32_t shortcut);
    // Per pass: the pad keys read, the running columns of the generator
    // shown follow its playback, the scenes' stop requests carried out.
    void GeneratorPass();
    // Every hyper, bass and chord preview that plays stops, wherever the user is.
    void StopAllPreviews();
    // Ctrl+S in a generator scene saves its pattern; the pad keys strike the
    // pads in every scene while no box is shown. True when the key was taken.
    bool GeneratorKey(int32_t keyCode, int32_t shift);
    void HandleKeyUp(int32_t keyCode, int32_t shift);
    // The window layer's modifier bits of a key event.
    static constexpr int32_t kShiftBit = 1, kCtrlBit = 2, kAltBit = 4;
    // One bar of the chord player in milliseconds.
    double ChordBarMs() const;

private:
    void WriteChordCell(int32_t x, int32_t y, int32_t status);
    void GeneratorCursors();
    void ChordCursor();
    void StopRequests();
    // Where the chord cursor was on the last pass (bars since the start it
    // counted from), so that each bar button is pushed once.
    struct ChordCursorState {
        bool running = false;
        uint32_t start = 0;
        double elapsed = 0;
    } chordCursor_;
};

}  // namespace kv::shell
