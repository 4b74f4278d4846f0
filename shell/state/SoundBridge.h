#pragma once
// The calls of the audio side the shell and the scene organizer make; the
// bridge client kv_Soundgate answers them through its R_ wrappers, a test
// records them. Every member has its "not answered" default (nothing done, 0,
// false or empty; a start that failed), so a stand-in writes only what it
// answers.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kv::shell {

// The sample editor player's switches (on 1, off 0), its parameters (values
// 0..1 unless stated) and its whole-number settings, each one export of the
// bridge under the name EditorExportName gives.
enum class EditorSwitch {
    Play,
    Loop,
    Metronome,
    TuneA,
    Equaliser,
    PowerSweep,
    Overdrive,
    Chorus,
    Echo,
    Reverb,
    Vocoder,
    Harmonizer,
    TimeTune
};
enum class EditorParameter {
    Volume,
    SweepCutOff,
    SweepResonance,
    SweepDirection,
    SweepTime,
    OverdriveDrive,
    ChorusSpeed,
    ChorusDrive,
    EchoTime,
    EchoFeedback,
    EchoVolume,
    ReverbPredelay,
    ReverbTime,
    ReverbVolume,
    VocoderContour,
    VocoderTone,
    TuneSemitones
};
enum class EditorWhole {
    SampleRate,
    EchoType,
    ReverbType,
    AddHarmonizerVoice,
    RemoveHarmonizerVoice,
    OriginalRate,
    NewRate
};

inline const char* EditorExportName(EditorSwitch s) {
    static constexpr const char* kNames[] = {
        "EditPlay",  "EditLoop", "EditMetronomUse", "EditUseTuneA", "EQUse",         "PowerSweepUse", "OverdriveUse",
        "ChorusUse", "EchoUse",  "ReverbUse",       "VocoderUse",   "UseHarmonizer", "TimeTuneUse"};
    return kNames[static_cast<int>(s)];
}
inline const char* EditorExportName(EditorParameter p) {
    static constexpr const char* kNames[] = {"EditSetVoulme",          "PowerSweepSetCutOff", "PowerSweepSetResonance",
                                             "PowerSweepSetDirection", "PowerSweepSetTime",   "OverdriveSetDrive",
                                             "ChorusSetSpeed",         "ChorusSetDrive",      "EchoSetTime",
                                             "EchoSetFeedback",        "EchoSetVolume",       "ReverbSetPredelay",
                                             "ReverbSetTime",          "ReverbSetVolume",     "VocoderSetContour",
                                             "VocoderSetTone",         "TimeTuneSetTune"};
    return kNames[static_cast<int>(p)];
}
inline const char* EditorExportName(EditorWhole w) {
    static constexpr const char* kNames[] = {"SetEditorSampleRate", "EchoSetType",           "ReverbSetType",
                                             "AddHarmonizerVoice",  "RemoveHarmonizerVoice", "TimeTuneSetOriginalRate",
                                             "TimeTuneSetNewRate"};
    return kNames[static_cast<int>(w)];
}

struct SoundgateStart {
    std::string modulesFolder;
    std::string arrangerConstants;
    std::string mixPath;
    int32_t x = 0, y = 0, width = 0, height = 0;
    double tempo = 140.0 / 60.0;  // beats per second
    int32_t audioTracks = 48;
    bool createHyper = true, createGroove = true, createBass = true;
};

class SoundBridge {
public:
    virtual ~SoundBridge() = default;
    // The bridge's own result: 0 started, anything else failed.
    virtual int32_t DoSoundgateInit(const SoundgateStart& /*start*/) { return -1; }
    virtual int32_t DoSoundgateCleanUp() { return 0; }
    virtual int32_t SendProxyCommand(const std::string& /*command*/, double /*value*/) { return 0; }
    // Whether the song has changes that can be undone.
    virtual bool MainCanUndo() { return false; }
    // Whether the song was edited since it was last saved, loaded or cleared
    // (undo and redo count as edits).
    virtual bool MainIsModified() { return MainCanUndo(); }
    virtual int32_t MainPlay(int32_t /*play*/) { return 0; }
    virtual int32_t SetDisplayYPos(int32_t /*position*/, int32_t /*maximum*/) { return 0; }
    virtual int32_t SetArrangerParent(uint64_t /*parent*/, int32_t /*child*/) { return 0; }
    virtual int32_t MoveArranger(int32_t /*left*/, int32_t /*top*/, int32_t /*width*/, int32_t /*height*/) { return 0; }

    // ---- transport and song position (rulers, repeats, time display)
    // The song loop on or off, from start to end (beats).
    virtual int32_t ToggleMainLoop(int32_t /*use*/, int32_t /*start*/, int32_t /*end*/) { return 0; }
    // The song position to that bar (counted from 0).
    virtual int32_t AudioSeekToBar(double /*bar*/) { return 0; }
    // The arranger view to that bar (counted from 0).
    virtual int32_t SeekToBar(double /*bar*/) { return 0; }
    // The play position in beats; false when it could not be read.
    virtual bool GetPlayPos(double& /*beats*/) { return false; }
    // The song's length in bars.
    virtual double MixLength() { return 0; }
    // The song's undo list emptied.
    virtual int32_t ClearUndoStack() { return 0; }
    // ---- drops and generator matrices
    // The three flags the bridge sets when the hyper, bass or groove pattern changed.
    virtual int32_t SetSceneClipFlags(int32_t* /*hyper*/, int32_t* /*bass*/, int32_t* /*groove*/) { return 0; }
    // A generator's sound by its sample name ("HYPER", "BASS", "CHORD").
    virtual int32_t GeneratorSetSound(const std::string& /*generator*/, const std::string& /*name*/) { return 0; }
    // The sample database record of the sound the hyper ("HYPER") or bass
    // ("BASS") generator was given at that bar; 0 for none.
    virtual int32_t GeneratorSoundAtBar(const std::string& /*generator*/, int32_t /*bar*/) { return 0; }
    // A generator's cells (rows x columns, row by row); false when not read.
    virtual bool GetMatrixState(const std::string& /*generator*/, int32_t* /*cells*/, int32_t /*rows*/,
                                int32_t /*columns*/) {
        return false;
    }
    // A wave file as a clip at a point of the arranger window.
    virtual int32_t CreateClipAt(int32_t /*x*/, int32_t /*y*/, int32_t /*length*/, const std::string& /*name*/,
                                 const std::string& /*path*/, int32_t /*colour*/) {
        return 0;
    }
    // The background picture of the arranger (0) or the archive view (1).
    virtual int32_t SetBackground(const std::string& /*path*/, int32_t /*view*/, double /*xRepeat*/,
                                  double /*yRepeat*/) {
        return 0;
    }

    // ---- sample pool and archive view
    // Where the packed samples of block type 1 or 2 are read from.
    virtual int32_t SetPathForBlockType(const std::string& /*path*/, int32_t /*blockIndex*/) { return 0; }
    // The 3D animator in a scene window (handle of the shell's window layer)
    // at that place; 0 when it started.
    virtual int32_t Do3DInit(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/, uint64_t /*parent*/) {
        return 0;
    }
    // The 3D window's parent (as a child when asChild is non-zero, else a
    // top-level window) and its place. kAnimatorScene stands for the
    // animator scene's window and kKeptPlace for a value of the preview
    // place, both as the start-up of the 3D view kept them.
    static constexpr uint64_t kAnimatorScene = ~uint64_t{0};
    static constexpr int32_t kKeptPlace = -1;
    virtual int32_t Set3DParent(uint64_t /*parent*/, int32_t /*asChild*/) { return 0; }
    virtual int32_t Move3DWindow(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/) { return 0; }
    // The 3D window fills the screen; when it comes back, the receiver (a
    // window handle of the shell's layer) gets the key 0x41.
    virtual int32_t AnimatorFullScreen(int32_t /*width*/, int32_t /*height*/, uint64_t /*receiver*/) { return 0; }
    // The scene light's ambient and diffuse colours, 0..255 each.
    virtual int32_t SetAmbientColors(int32_t /*red*/, int32_t /*green*/, int32_t /*blue*/) { return 0; }
    virtual int32_t SetDiffuseColors(int32_t /*red*/, int32_t /*green*/, int32_t /*blue*/) { return 0; }
    // Stops the song and empties the animator's tracks.
    virtual int32_t Clear3D() { return 0; }
    // The archive view in a scene window (handle of the shell's window layer).
    virtual int32_t CreateArchiveView(const std::string& /*constantsFile*/, int32_t /*x*/, int32_t /*y*/,
                                      int32_t /*width*/, int32_t /*height*/, uint64_t /*parent*/) {
        return 0;
    }
    virtual int32_t SetArchiveMouseFlags(int32_t* /*left*/, int32_t* /*right*/, int32_t* /*preview*/) { return 0; }
    virtual int32_t SetContexMenuFlags(int32_t* /*clipClicked*/, int32_t* /*archiveClicked*/) { return 0; }
    virtual int32_t ClearArchive() { return 0; }
    virtual int32_t CreateArchiveTrack() { return 0; }
    // A clip of the newest archive track (the bridge export's arguments).
    virtual int32_t CreateArchiveClip(int32_t /*isWave*/, int32_t /*isMiniMix*/, const std::string& /*name*/,
                                      const std::string& /*file*/, float /*position*/, double /*lengthBeats*/,
                                      int32_t /*lengthInView*/, int32_t /*colour*/, int32_t /*offsetLeft*/,
                                      int32_t /*lengthLeft*/, int32_t /*offsetRight*/, int32_t /*lengthRight*/,
                                      int32_t /*blockId*/) {
        return 0;
    }
    virtual int32_t ArchiveSeekToTrak(int32_t /*track*/) { return 0; }
    virtual int32_t UpdateDisplayWindows() { return 0; }
    // The archive clip clicked last ("" after a click on no clip).
    virtual std::string GetArchiveSampleName() { return {}; }
    // One selected archive wave per call; "" after the last.
    virtual std::string GetArchiveSelectedWave() { return {}; }
    // The song's clips of that sample take the new name, or go.
    virtual int32_t ReplaceText(const std::string& /*oldName*/, const std::string& /*newName*/) { return 0; }
    virtual int32_t DeleteSound(const std::string& /*name*/) { return 0; }
    // ---- mixer: tracks from 0, values 0..1, switches 0 or 1
    virtual void MuteTrack(int32_t /*track*/, int32_t /*mute*/) {}
    virtual void SetTrackVol(int32_t /*track*/, double /*volume*/) {}
    virtual void SetTrackPan(int32_t /*track*/, double /*pan*/) {}
    virtual void SetTrackEcho(int32_t /*track*/, double /*send*/) {}
    virtual void SetTrackChorus(int32_t /*track*/, double /*send*/) {}
    virtual void SetTrackReverb(int32_t /*track*/, double /*send*/) {}
    virtual void MEQUse(int32_t /*on*/) {}
    virtual void MEQSetFader(int32_t /*band*/, double /*value*/) {}
    virtual void MEchoUse(int32_t /*on*/) {}
    virtual void MChorusUse(int32_t /*on*/) {}
    virtual void MReverbUse(int32_t /*on*/) {}
    virtual void UseComperssor(int32_t /*on*/) {}
    virtual void UseStereoWide(int32_t /*on*/) {}
    virtual void MSetEchoType(int32_t /*type*/) {}
    virtual void MSetReverbType(int32_t /*type*/) {}
    virtual void MEchoSetTime(double /*value*/) {}
    virtual void MEchoSetFeedback(double /*value*/) {}
    virtual void MEchoSetVolume(double /*value*/) {}
    virtual void MReverbSetPredelay(double /*value*/) {}
    virtual void MReverbSetTime(double /*value*/) {}
    virtual void MReverbSetVolume(double /*value*/) {}
    virtual void MChorusSetSpeed(double /*value*/) {}
    virtual void MChorusSetDrive(double /*value*/) {}
    virtual void SetCompressorDrive(double /*value*/) {}
    virtual void SetCompressorGain(double /*value*/) {}
    virtual void SetStereoWide(double /*value*/) {}
    // True once when the arranger view's first visible track changed since
    // the last call, with that track (from 0).
    virtual bool NewFirstTrack(int32_t& /*track*/) { return false; }
    // ---- arranger scene
    // Renders the whole song into a wave file; 0 when the call was made.
    virtual int32_t ExportAudioMix(const std::string& /*path*/) { return -1; }
    // Renders the whole song and compresses it with the audio compressor of
    // that friendly name into path; 0 when written.
    virtual int32_t CompressedAudioExport(const std::string& /*path*/, const std::string& /*codec*/) { return -1; }
    // ---- video export
    // Told after each frame of a video export and each step of its
    // interleaving: done of total; true ends the export after that step.
    using ExportProgress = std::function<bool(int32_t done, int32_t total)>;
    virtual int32_t SetExportProgress(ExportProgress /*progress*/) { return 0; }
    // The animation from start to end (beats; negative: the song's own ends)
    // rendered offscreen into the AVI file path through the video compressor
    // of that friendly name (empty: none): 0 written, 3 no such compressor,
    // anything else failed. The target is replaced only by a complete file.
    virtual int32_t DoLive3DExport(const std::string& /*path*/, double /*start*/, double /*end*/, int32_t /*width*/,
                                   int32_t /*height*/, int32_t /*fps*/, const std::string& /*codec*/) {
        return -1;
    }
    // The song's sound joined with the picture of the video file into path:
    // 0 written, anything else failed.
    virtual int32_t ExportInterleaved(const std::string& /*path*/, const std::string& /*video*/) { return -1; }
    // The tempo factor (1.0 the base tempo).
    virtual int32_t SetMasterPitch(double /*factor*/) { return 0; }
    // The master levels in percent (0..100).
    virtual int32_t GetMasterVolume(double& left, double& right) {
        left = right = 0;
        return 0;
    }
    virtual int32_t SetClickedClipVolume(double /*volume*/) { return 0; }
    // The clicked clip's level as the slider shows it (0..1), 0 without one,
    // -1 on failure.
    virtual double GetClickedClipVolume() { return 0.0; }
    // Stops, seeks to 0 and empties the song.
    virtual int32_t ClearAll() { return 0; }
    // ---- drags out of the archive view
    // 1 once the archive view reported the release of a drag (until DoDrag).
    virtual int32_t DidArchiveDrop() { return 0; }
    // The pointer's screen position at the release.
    virtual int32_t GetDropPos(int32_t& x, int32_t& y) {
        x = y = 0;
        return 0;
    }
    // The pointer's offset inside the drag picture, the picture's size and
    // the dragged sample's name.
    virtual int32_t GetDragInfo(int32_t& x, int32_t& y, int32_t& width, int32_t& height, std::string& name) {
        x = y = width = height = 0;
        name.clear();
        return 0;
    }
    // Places the dragged clip with the picture's top left corner at (x, y)
    // of the arranger window; clears the drop.
    virtual int32_t DoDrag(int32_t /*x*/, int32_t /*y*/) { return 0; }

    // ---- generator sounds
    // The chord generator without sound and strokes (before a new sound).
    virtual int32_t ChordCreateNewClip() { return 0; }
    // A stroke of the chord player: key 0..24, place and length in sixteenth
    // steps from the pattern's start.
    virtual int32_t ChordCreateStroke(int32_t /*key*/, int32_t /*position*/, int32_t /*length*/) { return 0; }
    // Effect 1..4 (0: none; the one before is switched off).
    virtual int32_t ChordSetEffect(int32_t /*effect*/) { return 0; }
    virtual int32_t ChordLoop(int32_t /*on*/) { return 0; }
    // A generator's pattern played looped (1) or stopped (0): "HYPER",
    // "BASS", "GROOVE", "CHORD".
    virtual int32_t GeneratorPlay(const std::string& /*generator*/, int32_t /*on*/) { return 0; }
    // ---- generator patterns
    // A groove cell: pad row 0..15, step 0..15 (-1: the step the song is
    // at), set non-zero or cleared.
    virtual int32_t GroovePadInMatrixToggle(int32_t /*row*/, int32_t /*column*/, int32_t /*on*/) { return 0; }
    // The engine's preview position in beats; false when it could not be read.
    virtual bool GetOfflinePlayPos(double& /*beats*/) { return false; }
    // A generator's pattern rendered into a wave file ("HYPER", "BASS",
    // "GROOVE": the clip of the current bar; "CHORD": four bars of the chord
    // player): the bridge's result, 0 when it wrote the file, negative when
    // it failed or could not be called.
    virtual int32_t GeneratorExportClip(const std::string& /*generator*/, const std::string& /*path*/) { return -1; }
    // The generator's current clip played once ("HYPER", "BASS", "GROOVE"),
    // or emptied.
    virtual int32_t GeneratorPreview(const std::string& /*generator*/) { return 0; }
    virtual int32_t GeneratorClear(const std::string& /*generator*/) { return 0; }
    // ---- the hyper ("HYPER") and bass ("BASS") patterns: key 0..24, step 0..15
    // A note of one step set (non-zero) or cleared.
    virtual int32_t KeyToggle(const std::string& /*generator*/, int32_t /*key*/, int32_t /*step*/, int32_t /*on*/) {
        return 0;
    }
    // The note over the step tied to the next step (non-zero) or cut after it.
    virtual int32_t KeyConnect(const std::string& /*generator*/, int32_t /*key*/, int32_t /*step*/, int32_t /*on*/) {
        return 0;
    }
    virtual int32_t KeyAccentToggle(const std::string& /*generator*/, int32_t /*key*/, int32_t /*step*/) { return 0; }
    // The bass note's slide up or down switched.
    virtual int32_t BassSlideToggle(bool /*up*/, int32_t /*key*/, int32_t /*step*/) { return 0; }
    // One note of the generator's sound.
    virtual int32_t PlayKey(const std::string& /*generator*/, int32_t /*key*/) { return 0; }
    // The one metronome of the program on or off.
    virtual int32_t UseMetronome(int32_t /*on*/) { return 0; }
    // ---- the groove's pads (0..15)
    // While recording, a struck pad is also set at the step the song is at.
    virtual int32_t GrooveRecordPads(int32_t /*on*/) { return 0; }
    virtual int32_t GroovePlayPad(int32_t /*pad*/) { return 0; }
    // The pad's sound by its sample name.
    virtual int32_t GrooveSetPadSound(int32_t /*pad*/, const std::string& /*name*/) { return 0; }
    virtual int32_t GroovePadFx(int32_t /*pad*/, int32_t /*on*/) { return 0; }
    virtual int32_t GroovePadReverse(int32_t /*pad*/, int32_t /*on*/) { return 0; }
    // Volume and panorama 0..1; pitch -1 (an octave down) .. 1 (one up).
    virtual int32_t GrooveSetPadVolume(int32_t /*pad*/, double /*volume*/) { return 0; }
    virtual int32_t GrooveSetPadPitch(int32_t /*pad*/, double /*x*/) { return 0; }
    virtual int32_t GrooveSetPadPanorama(int32_t /*pad*/, double /*x*/) { return 0; }
    // ---- the drag icon of archive drags
    // 1 while the archive view drags a clip (from the press to the release).
    virtual int32_t IsArchiveDragging() { return 0; }
    // Where the archive view writes the dragged clip's picture.
    virtual int32_t SetRawClipName(const std::string& /*path*/) { return 0; }
    // ---- undo and redo from the keyboard
    // One step of the song's undo list back or forward; playback stops.
    virtual int32_t MainUndo() { return 0; }
    virtual int32_t MainRedo() { return 0; }
    // ---- mixer: a track's level as the song plays it, on the scale its
    // setter takes (volume and pan 0..1); negative when it cannot be read.
    virtual double GetTrackVol(int32_t /*track*/) { return -1; }
    virtual double GetTrackPan(int32_t /*track*/) { return -1; }
    // ---- files dropped on the arranger window
    // The flag the bridge raises (1) for each file dropped on the arranger.
    virtual int32_t SetExplorerDropFlag(int32_t* /*flag*/) { return 0; }
    // The oldest file dropped on the arranger and not taken yet, and where, in
    // pixels of the arranger window: 1 when one was taken, else 0.
    virtual int32_t TakeExplorerDrop(std::string& file, int32_t& x, int32_t& y) {
        file.clear();
        x = y = 0;
        return 0;
    }

    // ---- the sample editor's player (the bridge's answers; -1 refused or
    // not running)
    virtual int32_t EditorSet(EditorSwitch /*which*/, int32_t /*on*/) { return 0; }
    virtual int32_t EditorSet(EditorParameter /*which*/, double /*value*/) { return 0; }
    virtual int32_t EditorSet(EditorWhole /*which*/, int32_t /*value*/) { return 0; }
    // The edit buffer for that many 16-bit stereo frames (the same count
    // keeps it); empty when the bridge could not hand one out. It stays valid
    // until the next request or the bridge's end.
    virtual std::span<int16_t> AlocateEditSample(int32_t /*frames*/) { return {}; }
    // The buffer's content changed: the effects are rendered again.
    virtual int32_t EditorDataChanged() { return 0; }
    // Frames played since the start (wrapping while looping); -1 at the end.
    virtual int32_t GetNoStreamedSamples() { return -1; }
    // The buffer through the effects into a 16-bit stereo 44.1 kHz file: 0
    // written, -1 not (an earlier file stays as it was).
    virtual int32_t EditSaveSample(const std::string& /*path*/) { return -1; }
    // Faders 0..20, value 0..1 (0.5 level).
    virtual int32_t EQSetFader(int32_t /*fader*/, double /*value*/) { return 0; }
    virtual int32_t EQReset() { return 0; }
    // The vocoder's carrier file; empty lets go of it.
    virtual int32_t VocoderSetSound(const std::string& /*path*/) { return 0; }
    // The power sweep's curve at a position 0..1 (0 when not answered).
    virtual double GetSweepSliderValue(double /*position*/, int32_t /*points*/) { return 0; }
};

}  // namespace kv::shell
