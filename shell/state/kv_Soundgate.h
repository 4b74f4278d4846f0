#pragma once
// The shell's one client of the audio side: a method R_<export> for the
// bridge library's exports, each bound by name on its first call (see
// LateLibrary) and guarded by audioPI. A wrapper whose export cannot be bound,
// or that is called before the start-up wrapper ran, does nothing: it answers
// 0 (0.0), writes no output and leaves the caller's texts as they were.
// Text answers come through a buffer of kSoundgateTextSize bytes, cut at the
// first zero byte; texts are passed as bytes, unconverted.
// Everything runs on the user-interface thread.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/state/LateLibrary.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

class kv_Soundgate : public SoundBridge {
public:
    // The bridge library at that absolute path (normally in the program folder).
    explicit kv_Soundgate(std::string libraryPath);
    // A table of exports in place of the library (tests).
    explicit kv_Soundgate(LateLibrary::Lookup table);

    // True once the start-up wrapper has run, whatever it answered.
    bool audioPI = false;

    LateLibrary& Library() { return library_; }
    // Why the bridge did not start or a lookup failed (empty when none did).
    const std::string& Error() const { return error_; }

    // The result of the start-up when the library or its init cannot be bound.
    static constexpr int32_t kNotBound = -1000;

    // ---- life cycle
    // Starts the audio side and sets audioPI; answers the bridge's own result
    // (kNotBound when it could not be called), so a failed start is seen.
    int32_t R_DoSoundgateInit(const SoundgateStart& start);
    int32_t R_DoSoundgateCleanUp();
    // Usable before the start-up.
    int32_t R_SetPathForBlockType(const std::string& path, int32_t blockIndex);
    // 1 with an undo step, 0 without, -1 on failure.
    int32_t R_MainCanUndo();
    // 1 with edits since the last save, load or clear, 0 without, -1 on failure.
    int32_t R_MainIsModified();

    // ---- wrappers that convert their values
    int32_t R_SendProxyCommand(const std::string& command, int32_t value);
    int32_t R_ToggleMainLoop(int32_t use, int32_t startLoop, int32_t endLoop);
    // The block index is not used: a clip always goes as -1.
    int32_t R_ArrangerCreateNewClip(int32_t track, float pos, int32_t length, const std::string& sampleName,
                                    const std::string& filepath, int32_t isWave, int32_t color, int32_t zrkOffsetLeft,
                                    int32_t zrkLengthLeft, int32_t zrkOffsetRight, int32_t zrkLengthRight,
                                    int32_t blockIndex);
    int32_t R_ArrangerCreateNewClipAt(int32_t x, int32_t y, int32_t length, const std::string& sampleName,
                                      const std::string& filepath, int32_t isWave, int32_t color, int32_t zrkOffsetLeft,
                                      int32_t zrkLengthLeft, int32_t zrkOffsetRight, int32_t zrkLengthRight,
                                      int32_t blockIndex);
    // The arranger shows the bar rounded to a whole one (halves to even).
    int32_t R_SeekToBar(double bar);
    int32_t R_AudioSeekToBar(double bar);
    // The vertical scroll position as the fraction pos / max.
    int32_t R_SetDisplayYPos(double pos, double max);
    int32_t R_GrooveRecordPads(int32_t on);
    int32_t R_SetArrangerParent(uint64_t parent, int32_t isChild);
    // Empty: neither reaches the bridge.
    int32_t R_SetArchiveParent(uint64_t, int32_t) { return 0; }
    int32_t R_SetMainMixPos(double, int32_t) { return 0; }
    // The bridge offers no such export.
    int32_t R_Stop3DPreview() { return 0; }

    // ---- plain wrappers: the export's arguments, answering 0 (getters the
    // export's own answer)
    int32_t R_SetScrollFlags(int32_t* xFlag, int32_t* yFlag);
    int32_t R_GetNewScrollPos(float* x, float* y);
    int32_t R_SetPositionFlags(int32_t* barFlag, int32_t* trackFlag);
    int32_t R_GetNewPositions(int32_t* bar, int32_t* track);
    int32_t R_SetArrangerMouseFlags(int32_t* leftFlag, int32_t* rightFlag, int32_t* unused);
    int32_t R_SetArchiveMouseFlags(int32_t* leftFlag, int32_t* rightFlag, int32_t* previewFlag);
    int32_t R_SetDragAndDropFlags(int32_t* draggingFlag, int32_t* droppedFlag);
    int32_t R_SetContexMenuFlags(int32_t* clipClickedFlag, int32_t* archiveClickedFlag);
    int32_t R_SetSceneClipFlags(int32_t* hyperFlag, int32_t* bassFlag, int32_t* grooveFlag);
    int32_t R_SoloTrack(int32_t track, int32_t solo);
    int32_t R_MuteTrack(int32_t track, int32_t mute);
    int32_t R_SetTrackVol(int32_t track, double volume);
    int32_t R_SetTrackPan(int32_t track, double panorama);
    int32_t R_SetTrackChorus(int32_t track, double send);
    int32_t R_SetTrackReverb(int32_t track, double send);
    int32_t R_SetTrackEcho(int32_t track, double send);
    double R_GetTrackVol(int32_t track);
    double R_GetTrackPan(int32_t track);
    double R_GetTrackChorus(int32_t track);
    double R_GetTrackReverb(int32_t track);
    double R_GetTrackEcho(int32_t track);
    int32_t R_SetClickedClipVolume(double volume);
    double R_GetClickedClipVolume();
    int32_t R_CopyClips();
    int32_t R_CutClips();
    int32_t R_PasteClips(double position);
    int32_t R_DeleteClips();
    int32_t R_ReplacePath(const std::string& oldPath, const std::string& newPath);
    int32_t R_ReplaceText(const std::string& oldName, const std::string& newName);
    int32_t R_ReplacePathForText(const std::string& sampleName, const std::string& newPath);
    int32_t R_DeleteSound(const std::string& sampleName);
    int32_t R_GetImportSample(std::string& out);
    int32_t R_SetMatrixDefaultColor(int32_t generator, int32_t colourIndex);
    int32_t R_HyperKeyToggle(int32_t row, int32_t column, int32_t on);
    int32_t R_HyperKeyConnect(int32_t row, int32_t column, int32_t connect);
    int32_t R_HyperKeyAccentToggle(int32_t row, int32_t column);
    int32_t R_HyperGetKeyAccent(int32_t row, int32_t column, int32_t* accent);
    int32_t R_HyperClearMatrix();
    int32_t R_HyperGetMatrixState(int32_t* destination, int32_t rows, int32_t columns);
    int32_t R_HyperPlay(int32_t on);
    int32_t R_HyperStop();
    int32_t R_HyperPreview();
    int32_t R_HyperExportClip(const std::string& path);
    int32_t R_HyperPlayKey(int32_t key);
    int32_t R_HyperCreateNewClip(float position, const std::string& sampleName, const std::string& samplePath,
                                 int32_t isFile, int32_t colourIndex, int32_t leftOffset, int32_t leftLength,
                                 int32_t rightOffset, int32_t rightLength);
    int32_t R_BassKeyToggle(int32_t row, int32_t column, int32_t on);
    int32_t R_BassKeyConnect(int32_t row, int32_t column, int32_t connect);
    int32_t R_BassKeyAccentToggle(int32_t row, int32_t column);
    int32_t R_BassGetKeyAccent(int32_t row, int32_t column, int32_t* accent);
    int32_t R_BassGetKeySlide(int32_t row, int32_t column, int32_t* slide);
    int32_t R_BassKeySlideUpToggle(int32_t row, int32_t column);
    int32_t R_BassKeySlideDownToggle(int32_t row, int32_t column);
    int32_t R_BassClearMatrix();
    int32_t R_BassGetMatrixState(int32_t* destination, int32_t rows, int32_t columns);
    int32_t R_BassSetCurrentSample(int32_t position);
    int32_t R_BassPlay(int32_t on);
    int32_t R_BassPreview();
    int32_t R_BassExportClip(const std::string& path);
    int32_t R_BassPlayKey(int32_t key);
    int32_t R_BassCreateNewClip(float position, const std::string& sampleName, const std::string& samplePath,
                                int32_t isFile, int32_t colourIndex, int32_t leftOffset, int32_t leftLength,
                                int32_t rightOffset, int32_t rightLength);
    int32_t R_GroovePadInMatrixToggle(int32_t row, int32_t column, int32_t on);
    int32_t R_GrooveClearMatrix();
    int32_t R_GrooveGetMatrixState(int32_t* destination, int32_t rows, int32_t columns);
    int32_t R_GroovePlay(int32_t on);
    int32_t R_GrooveStop();
    int32_t R_GroovePreview();
    int32_t R_GrooveExportClip(const std::string& path);
    int32_t R_GrooveCreateNewClip(float position, int32_t colourIndex);
    int32_t R_GroovePadFx(int32_t pad, int32_t on);
    int32_t R_GrooveGetPadFX(int32_t pad);
    int32_t R_GrooveSetPadVolume(int32_t pad, double volume);
    double R_GrooveGetPadVolume(int32_t pad);
    int32_t R_GrooveSetPadPitch(int32_t pad, double x);
    double R_GrooveGetPadPitch(int32_t pad);
    int32_t R_GrooveSetPadPanorama(int32_t pad, double x);
    double R_GrooveGetPadPanorama(int32_t pad);
    int32_t R_GroovePadReverse(int32_t pad, int32_t on);
    int32_t R_GrooveGetPadReverse(int32_t pad);
    int32_t R_GroovePlayPad(int32_t pad);
    int32_t R_ChordCreateNewClip();
    int32_t R_ChordCreateStroke(int32_t key, int32_t position, int32_t length);
    int32_t R_ChordSetEffect(int32_t effect);
    int32_t R_ChordPlay(int32_t play);
    int32_t R_ChordLoop(int32_t on);
    int32_t R_ChordSave(const std::string& path);
    double R_GetChordPlayPos();
    int32_t R_ChordGetMatrixState(int32_t* destination, int32_t rows, int32_t columns);
    int32_t R_SetMasterVolume(double volume);
    int32_t R_SetStereoWide(double intensity);
    int32_t R_UseStereoWide(int32_t on);
    int32_t R_UseComperssor(int32_t on);
    int32_t R_SetCompressorDrive(double drive);
    int32_t R_SetCompressorGain(double gain);
    int32_t R_MChorusUse(int32_t on);
    int32_t R_MChorusUsage();
    int32_t R_MChorusSetSpeed(double speed);
    double R_MChorusGetSpeed();
    int32_t R_MChorusSetVolume(double volume);
    int32_t R_MChorusSetDrive(double drive);
    double R_MChorusGetVolume();
    int32_t R_MEchoUse(int32_t on);
    int32_t R_MSetEchoType(int32_t type);
    int32_t R_MEchoUsage();
    int32_t R_MEchoSetTime(double time);
    double R_MEchoGetTime();
    int32_t R_MEchoSetFeedback(double feedback);
    double R_MEchoGetFeedback();
    int32_t R_MEchoSetVolume(double volume);
    double R_MEchoGetVolume(std::int32_t unused1, std::int32_t unused2);
    int32_t R_MReverbUse(int32_t on);
    int32_t R_MSetReverbType(int32_t type);
    int32_t R_MReverbUsage();
    int32_t R_MReverbSetTime(double time);
    double R_MReverbGetTime();
    int32_t R_MReverbSetPredelay(double predelay);
    double R_MReverbGetPredelay();
    int32_t R_MReverbSetVolume(double volume);
    double R_MReverbGetVolume();
    int32_t R_MEQUse(int32_t on);
    int32_t R_MEQSetFader(int32_t band, double value);
    int32_t R_GetMasterVolume(double* left, double* right);
    int32_t R_MainPlay(int32_t play);
    int32_t R_SetMasterPitch(double factor);
    int32_t R_GetPlayPos(double* position);
    int32_t R_GetOfflinePlayPos(double* position);
    double R_GetMixLength();
    int32_t R_AudioUseMetronome(int32_t on);
    int32_t R_SetMetronomeWave(const std::string& path);
    // The bridge's answer: 0 loaded, -1 refused (the bridge then holds a new,
    // empty song).
    int32_t R_LoadMix(const std::string& path);
    int32_t R_SaveMix(const std::string& path, int32_t flag);
    int32_t R_ClearAll();
    int32_t R_ClearAudio();
    int32_t R_MoveArranger(int32_t x, int32_t y, int32_t width, int32_t height);
    int32_t R_UpdateDisplayWindows();
    int32_t R_SetBackground(const std::string& path, int32_t archive, double xRepeats, double yRepeats);
    int32_t R_SeekToTrack(int32_t track);
    int32_t R_SetDisplayXPos(double position);
    int32_t R_GetExplorerFile(std::string& out);
    int32_t R_MainBeginUndo();
    int32_t R_MainUndo();
    int32_t R_MainRedo();
    int32_t R_ClearUndoStack();

    // ---- the shell's view of the audio side
    int32_t DoSoundgateInit(const SoundgateStart& start) override { return R_DoSoundgateInit(start); }
    int32_t DoSoundgateCleanUp() override { return R_DoSoundgateCleanUp(); }
    int32_t SendProxyCommand(const std::string& command, double value) override;
    bool MainCanUndo() override { return R_MainCanUndo() == 1; }
    bool MainIsModified() override { return R_MainIsModified() == 1; }
    int32_t MainPlay(int32_t play) override { return R_MainPlay(play); }
    int32_t SetDisplayYPos(int32_t position, int32_t maximum) override { return R_SetDisplayYPos(position, maximum); }
    int32_t SetArrangerParent(uint64_t parent, int32_t child) override { return R_SetArrangerParent(parent, child); }
    int32_t MoveArranger(int32_t left, int32_t top, int32_t width, int32_t height) override {
        return R_MoveArranger(left, top, width, height);
    }
    int32_t ToggleMainLoop(int32_t use, int32_t start, int32_t end) override {
        return R_ToggleMainLoop(use, start, end);
    }
    int32_t AudioSeekToBar(double bar) override { return R_AudioSeekToBar(bar); }
    int32_t SeekToBar(double bar) override { return R_SeekToBar(bar); }
    bool GetPlayPos(double& beats) override;
    double MixLength() override { return R_GetMixLength(); }
    int32_t ClearUndoStack() override { return R_ClearUndoStack(); }
    int32_t SetSceneClipFlags(int32_t* hyper, int32_t* bass, int32_t* groove) override {
        return R_SetSceneClipFlags(hyper, bass, groove);
    }
    bool GetMatrixState(const std::string& generator, int32_t* cells, int32_t rows, int32_t columns) override;
    // The groove cell goes through the guard like every other call: without
    // a started bridge there is nothing to call.
    int32_t GroovePadInMatrixToggle(int32_t row, int32_t column, int32_t on) override {
        return R_GroovePadInMatrixToggle(row, column, on);
    }
    bool GetOfflinePlayPos(double& beats) override;
    int32_t GeneratorExportClip(const std::string& generator, const std::string& path) override;
    int32_t GeneratorPreview(const std::string& generator) override;
    int32_t KeyToggle(const std::string& generator, int32_t key, int32_t step, int32_t on) override {
        return generator == "BASS" ? R_BassKeyToggle(key, step, on) : R_HyperKeyToggle(key, step, on);
    }
    int32_t KeyConnect(const std::string& generator, int32_t key, int32_t step, int32_t on) override {
        return generator == "BASS" ? R_BassKeyConnect(key, step, on) : R_HyperKeyConnect(key, step, on);
    }
    int32_t KeyAccentToggle(const std::string& generator, int32_t key, int32_t step) override {
        return generator == "BASS" ? R_BassKeyAccentToggle(key, step) : R_HyperKeyAccentToggle(key, step);
    }
    int32_t BassSlideToggle(bool up, int32_t key, int32_t step) override {
        return up ? R_BassKeySlideUpToggle(key, step) : R_BassKeySlideDownToggle(key, step);
    }
    int32_t PlayKey(const std::string& generator, int32_t key) override {
        return generator == "BASS" ? R_BassPlayKey(key) : R_HyperPlayKey(key);
    }
    int32_t GeneratorClear(const std::string& generator) override;
    int32_t UseMetronome(int32_t on) override { return R_AudioUseMetronome(on); }
    int32_t GrooveRecordPads(int32_t on) override { return R_GrooveRecordPads(on); }
    int32_t GroovePlayPad(int32_t pad) override { return R_GroovePlayPad(pad); }
    int32_t GrooveSetPadSound(int32_t pad, const std::string& name) override { return R_GrooveSetPadSound(pad, name); }
    int32_t GroovePadFx(int32_t pad, int32_t on) override { return R_GroovePadFx(pad, on); }
    int32_t GroovePadReverse(int32_t pad, int32_t on) override { return R_GroovePadReverse(pad, on); }
    int32_t GrooveSetPadVolume(int32_t pad, double volume) override { return R_GrooveSetPadVolume(pad, volume); }
    int32_t GrooveSetPadPitch(int32_t pad, double x) override { return R_GrooveSetPadPitch(pad, x); }
    int32_t GrooveSetPadPanorama(int32_t pad, double x) override { return R_GrooveSetPadPanorama(pad, x); }
    int32_t CreateClipAt(int32_t x, int32_t y, int32_t length, const std::string& name, const std::string& path,
                         int32_t colour) override {
        return R_ArrangerCreateNewClipAt(x, y, length, name, path, 1, colour, 0, 0, 0, 0, -1);
    }
    int32_t SetBackground(const std::string& path, int32_t view, double xRepeat, double yRepeat) override {
        return R_SetBackground(path, view, xRepeat, yRepeat);
    }

    // ---- mixer (kv_SoundgateMixer.cpp)
    void MuteTrack(int32_t track, int32_t mute) override { R_MuteTrack(track, mute); }
    void SetTrackVol(int32_t track, double volume) override { R_SetTrackVol(track, volume); }
    void SetTrackPan(int32_t track, double pan) override { R_SetTrackPan(track, pan); }
    void SetTrackEcho(int32_t track, double send) override { R_SetTrackEcho(track, send); }
    void SetTrackChorus(int32_t track, double send) override { R_SetTrackChorus(track, send); }
    void SetTrackReverb(int32_t track, double send) override { R_SetTrackReverb(track, send); }
    void MEQUse(int32_t on) override { R_MEQUse(on); }
    void MEQSetFader(int32_t band, double value) override { R_MEQSetFader(band, value); }
    void MEchoUse(int32_t on) override { R_MEchoUse(on); }
    void MChorusUse(int32_t on) override { R_MChorusUse(on); }
    void MReverbUse(int32_t on) override { R_MReverbUse(on); }
    void UseComperssor(int32_t on) override { R_UseComperssor(on); }
    void UseStereoWide(int32_t on) override { R_UseStereoWide(on); }
    void MSetEchoType(int32_t type) override { R_MSetEchoType(type); }
    void MSetReverbType(int32_t type) override { R_MSetReverbType(type); }
    void MEchoSetTime(double v) override { R_MEchoSetTime(v); }
    void MEchoSetFeedback(double v) override { R_MEchoSetFeedback(v); }
    void MEchoSetVolume(double v) override { R_MEchoSetVolume(v); }
    void MReverbSetPredelay(double v) override { R_MReverbSetPredelay(v); }
    void MReverbSetTime(double v) override { R_MReverbSetTime(v); }
    void MReverbSetVolume(double v) override { R_MReverbSetVolume(v); }
    void MChorusSetSpeed(double v) override { R_MChorusSetSpeed(v); }
    void MChorusSetDrive(double v) override { R_MChorusSetDrive(v); }
    void SetCompressorDrive(double v) override { R_SetCompressorDrive(v); }
    void SetCompressorGain(double v) override { R_SetCompressorGain(v); }
    void SetStereoWide(double v) override { R_SetStereoWide(v); }
    bool NewFirstTrack(int32_t& track) override;
    // ---- mixer: a track's level as the song plays it (kv_SoundgateMixer.cpp)
    double GetTrackVol(int32_t track) override;
    double GetTrackPan(int32_t track) override;

    // ---- the sample editor's player (kv_SoundgateEditor.cpp): every call
    // under the guard; the buffer's address is kept as the span it is.
    int32_t EditorSet(EditorSwitch which, int32_t on) override;
    int32_t EditorSet(EditorParameter which, double value) override;
    int32_t EditorSet(EditorWhole which, int32_t value) override;
    std::span<int16_t> AlocateEditSample(int32_t frames) override;
    int32_t EditorDataChanged() override;
    int32_t GetNoStreamedSamples() override;
    int32_t EditSaveSample(const std::string& path) override;
    int32_t EQSetFader(int32_t fader, double value) override;
    int32_t EQReset() override;
    int32_t VocoderSetSound(const std::string& path) override;
    double GetSweepSliderValue(double position, int32_t points) override;
    // The edit buffer the bridge handed out last (empty: none).
    std::span<int16_t> editorSample;

private:
    // The flags the bridge raises when the view's first bar or track changed.
    int32_t barFlag_ = 0, trackFlag_ = 0;
    bool positionFlagsSet_ = false;

    template <class Fn>
    Fn Bound(const char* name) {
        return library_.Bind<Fn>(name);
    }
    // Calls the export under the guard and answers 0.
    template <class Fn, class... Args>
    int32_t Plain(const char* name, Args... args) {
        if (!audioPI) return 0;
        if (Fn fn = Bound<Fn>(name)) fn(args...);
        return 0;
    }
    // Calls the export under the guard and answers its result.
    template <class Fn, class Result, class... Args>
    Result Pass(const char* name, Result fallback, Args... args) {
        if (!audioPI) return fallback;
        if (Fn fn = Bound<Fn>(name)) return static_cast<Result>(fn(args...));
        return fallback;
    }
    // An export that writes a text answer: the caller's text is replaced only
    // when the export was called.
    template <class Fn>
    int32_t Text(const char* name, std::string& text);

    LateLibrary library_;
    std::string error_;

public:
    // ---- the 3D animator (kv_Soundgate3D.cpp)
    // Where the animator's window lies in its scene window, kept from the
    // start-up for the rest of the run.
    int32_t x3D = 0, y3D = 0, w3D = 0, h3D = 0, f3D = 25;
    uint64_t parent3D = 0;
    // Keeps the place and starts the animator with its pictures and three
    // object tracks; answers the bridge's result (0 before the start-up,
    // kNotBound without the export), so a failed start is seen.
    int32_t R_Do3DInit(int32_t x, int32_t y, int32_t width, int32_t height, uint64_t parent);
    int32_t Do3DInit(int32_t x, int32_t y, int32_t width, int32_t height, uint64_t parent) override {
        return R_Do3DInit(x, y, width, height, parent);
    }
    // A parent of kAnimatorScene is replaced by parent3D, and written back.
    int32_t R_Set3DParent(uint64_t& parent, int32_t mode);
    // Each kKeptPlace is replaced by the kept value, and written back.
    int32_t R_Move3DWindow(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
    // The width and height are not used: the window covers the screen it is
    // on (the display mode stays as it is), 640 x 480 reach the bridge.
    int32_t R_AnimatorFullScreen(int32_t width, int32_t height, uint64_t receiver);
    int32_t Set3DParent(uint64_t parent, int32_t asChild) override { return R_Set3DParent(parent, asChild); }
    int32_t Move3DWindow(int32_t x, int32_t y, int32_t width, int32_t height) override {
        return R_Move3DWindow(x, y, width, height);
    }
    int32_t AnimatorFullScreen(int32_t width, int32_t height, uint64_t receiver) override {
        return R_AnimatorFullScreen(width, height, receiver);
    }
    int32_t R_SetAmbientColors(int32_t red, int32_t green, int32_t blue);
    int32_t R_SetDiffuseColors(int32_t red, int32_t green, int32_t blue);
    int32_t R_Clear3D();
    int32_t SetAmbientColors(int32_t red, int32_t green, int32_t blue) override {
        return R_SetAmbientColors(red, green, blue);
    }
    int32_t SetDiffuseColors(int32_t red, int32_t green, int32_t blue) override {
        return R_SetDiffuseColors(red, green, blue);
    }
    int32_t Clear3D() override { return R_Clear3D(); }

    // ---- sample pool and archive view (kv_SoundgatePool.cpp)
    int32_t R_CreateArchiveView(const std::string& constantsFile, int32_t x, int32_t y, int32_t width, int32_t height,
                                uint64_t parent);
    int32_t R_ClearArchive();
    int32_t R_CreateArchiveTrack();
    int32_t R_CreateArchiveClip(int32_t isWave, int32_t isMiniMix, const std::string& name, const std::string& file,
                                float position, double lengthBeats, int32_t lengthInView, int32_t colour,
                                int32_t offsetLeft, int32_t lengthLeft, int32_t offsetRight, int32_t lengthRight,
                                int32_t blockId);
    int32_t R_ArchiveSeekToTrak(int32_t track);
    int32_t R_GetArchiveSampleName(std::string& out);
    // -1 after the last selected wave (out then empty).
    int32_t R_GetArchiveSelectedWave(std::string& out);

    int32_t SetPathForBlockType(const std::string& path, int32_t blockIndex) override {
        return R_SetPathForBlockType(path, blockIndex);
    }
    int32_t CreateArchiveView(const std::string& constantsFile, int32_t x, int32_t y, int32_t width, int32_t height,
                              uint64_t parent) override {
        return R_CreateArchiveView(constantsFile, x, y, width, height, parent);
    }
    int32_t SetArchiveMouseFlags(int32_t* left, int32_t* right, int32_t* preview) override {
        return R_SetArchiveMouseFlags(left, right, preview);
    }
    int32_t SetContexMenuFlags(int32_t* clipClicked, int32_t* archiveClicked) override {
        return R_SetContexMenuFlags(clipClicked, archiveClicked);
    }
    int32_t ClearArchive() override { return R_ClearArchive(); }
    int32_t CreateArchiveTrack() override { return R_CreateArchiveTrack(); }
    int32_t CreateArchiveClip(int32_t isWave, int32_t isMiniMix, const std::string& name, const std::string& file,
                              float position, double lengthBeats, int32_t lengthInView, int32_t colour,
                              int32_t offsetLeft, int32_t lengthLeft, int32_t offsetRight, int32_t lengthRight,
                              int32_t blockId) override {
        return R_CreateArchiveClip(isWave, isMiniMix, name, file, position, lengthBeats, lengthInView, colour,
                                   offsetLeft, lengthLeft, offsetRight, lengthRight, blockId);
    }
    int32_t ArchiveSeekToTrak(int32_t track) override { return R_ArchiveSeekToTrak(track); }
    int32_t UpdateDisplayWindows() override { return R_UpdateDisplayWindows(); }
    std::string GetArchiveSampleName() override {
        std::string out;
        R_GetArchiveSampleName(out);
        return out;
    }
    std::string GetArchiveSelectedWave() override {
        std::string out;
        R_GetArchiveSelectedWave(out);
        return out;
    }
    int32_t ReplaceText(const std::string& oldName, const std::string& newName) override {
        return R_ReplaceText(oldName, newName);
    }
    int32_t DeleteSound(const std::string& name) override { return R_DeleteSound(name); }
    // ---- arranger scene (kv_SoundgateArranger.cpp)
    // Stops and renders the whole song into the wave file: the bridge's
    // result, -1 when it could not be called.
    int32_t R_ExportAudioMix(const std::string& path);
    int32_t ExportAudioMix(const std::string& path) override { return R_ExportAudioMix(path); }
    int32_t R_CompressedAudioExport(const std::string& path, const std::string& codec);
    int32_t CompressedAudioExport(const std::string& path, const std::string& codec) override {
        return R_CompressedAudioExport(path, codec);
    }
    // ---- video export (kv_SoundgateVideo.cpp)
    int32_t R_SetExportProgress(ExportProgress progress);
    int32_t R_DoLive3DExport(const std::string& path, double start, double end, int32_t width, int32_t height,
                             int32_t fps, const std::string& codec);
    int32_t R_ExportInterleaved(const std::string& path, const std::string& video);
    int32_t SetExportProgress(ExportProgress progress) override { return R_SetExportProgress(std::move(progress)); }
    int32_t DoLive3DExport(const std::string& path, double start, double end, int32_t width, int32_t height,
                           int32_t fps, const std::string& codec) override {
        return R_DoLive3DExport(path, start, end, width, height, fps, codec);
    }
    int32_t ExportInterleaved(const std::string& path, const std::string& video) override {
        return R_ExportInterleaved(path, video);
    }
    int32_t SetMasterPitch(double factor) override { return R_SetMasterPitch(factor); }
    int32_t GetMasterVolume(double& left, double& right) override;
    int32_t SetClickedClipVolume(double volume) override { return R_SetClickedClipVolume(volume); }
    double GetClickedClipVolume() override { return R_GetClickedClipVolume(); }
    int32_t ClearAll() override { return R_ClearAll(); }

    // ---- drags out of the archive view (kv_SoundgateArchiveDrag.cpp)
    int32_t DidArchiveDrop() override;
    int32_t GetDropPos(int32_t& x, int32_t& y) override;
    int32_t GetDragInfo(int32_t& x, int32_t& y, int32_t& width, int32_t& height, std::string& name) override;
    int32_t DoDrag(int32_t x, int32_t y) override;
    // ---- generator sounds by sample name (kv_SoundgateSounds.cpp)
    // A sample of the sample database as the set-sound calls hand it on.
    struct SoundRecord {
        std::string path;  // its own wave file; empty: packed in the block file
        int32_t blockOffset = 0, blockLength = 0;
        double lengthBeats = 0;
        bool stereoLeft = false;  // the next record holds the right channel
    };
    // The record index of a display name (0: none) and the record at an index
    // (an empty one for 0 or beyond the table). Without them every name is
    // the empty record.
    std::function<int32_t(const std::string& displayName)> findSample;
    std::function<SoundRecord(int32_t index)> sampleRecord;
    // Folder and file name of the packed samples' block file (known once the
    // sample database is read).
    std::function<std::string()> blockFileStem;
    // The bar under the song position (from 1) and set 2 of the persistence
    // master, where the last hyper and bass sounds are kept.
    std::function<int32_t()> currentBar;
    std::function<void(const std::string& key, const std::string& value)> setGlobalValue;
    // Per bar 0..1000: the record index of the hyper or bass sound chosen there.
    static constexpr size_t kSoundBars = 1001;
    std::array<int32_t, kSoundBars> hyperSoundByBar{}, bassSoundByBar{};
    // The right channel of the last packed stereo sample resolved (0 and 0
    // for a mono one).
    int32_t rightZrkOffset = 0, rightZrkLength = 0;
    // The last packed chord sound handed on.
    struct ChordSound {
        std::string file;
        int32_t leftOffset = 0, leftLength = 0, rightOffset = 0, rightLength = 0, lengthValue = 0;
    };
    ChordSound lastChordSound;

    // Each answers 0; the per-bar table and the persistence value are written
    // before the start-up too.
    int32_t R_GrooveSetPadSound(int32_t pad, const std::string& sample);
    int32_t R_HyperSetSound(const std::string& sample);
    int32_t R_BassSetSound(const std::string& sample);
    int32_t R_ChordSetSound(const std::string& sample);
    // matrix 1 hyper, 2 bass.
    int32_t R_SetMatrixDefaultSound(int32_t matrix, const std::string& sample);
    int32_t GeneratorSetSound(const std::string& generator, const std::string& name) override;
    int32_t GeneratorSoundAtBar(const std::string& generator, int32_t bar) override;
    int32_t ChordCreateNewClip() override { return R_ChordCreateNewClip(); }
    int32_t ChordCreateStroke(int32_t key, int32_t position, int32_t length) override {
        return R_ChordCreateStroke(key, position, length);
    }
    int32_t ChordSetEffect(int32_t effect) override { return R_ChordSetEffect(effect); }
    int32_t ChordLoop(int32_t on) override { return R_ChordLoop(on); }
    int32_t GeneratorPlay(const std::string& generator, int32_t on) override;
    // ---- mix load: where a missing wave is also looked for (usable before
    // the start-up)
    int32_t R_SetSampleFolders(const std::vector<std::string>& folders);

private:
    SoundRecord Record(int32_t index) const;
    std::string BlockStem() const;
    // Resolves a name to its record and sets the right channel from the next
    // record; answers the index.
    int32_t Resolve(const std::string& sample, SoundRecord& record);
    int32_t SetKeyMatrixSound(bool bass, const std::string& sample);

public:
    // ---- the drag icon of archive drags (kv_SoundgateArchiveDrag.cpp)
    int32_t IsArchiveDragging() override;
    int32_t SetRawClipName(const std::string& path) override;

    // ---- undo and redo from the keyboard
    int32_t MainUndo() override { return R_MainUndo(); }
    int32_t MainRedo() override { return R_MainRedo(); }

    // ---- files dropped on the arranger window (kv_SoundgateExplorerDrop.cpp)
    int32_t R_SetExplorerDropFlag(int32_t* flag);
    // 1 with the oldest drop waiting, 0 none (or not called).
    int32_t R_TakeExplorerDrop(std::string& file, int32_t& x, int32_t& y);
    int32_t SetExplorerDropFlag(int32_t* flag) override { return R_SetExplorerDropFlag(flag); }
    int32_t TakeExplorerDrop(std::string& file, int32_t& x, int32_t& y) override {
        return R_TakeExplorerDrop(file, x, y);
    }
};

}  // namespace kv::shell
