#pragma once
// The exported functions of the Soundgate library, through which the main
// program reaches the audio side. Every export catches every failure inside:
// an int result is 0 for success and -1 for a bad argument or a failure, a
// double result is -1.0 for a failure, unless stated otherwise below. A double
// argument that is not finite (NaN, an infinity) is a bad argument.
// Object handles (clips, tracks) are the document's opaque handles.
// All calls come on the caller's user-interface thread.

#include <cstdint>

#define SOUNDGATE_EXPORT extern "C" __attribute__((visibility("default")))

// Size of every text buffer a caller hands in for a string result; results
// are truncated to fit, always with the terminating zero.
inline constexpr int kSoundgateTextSize = 1024;

// ---- life cycle and caller flags
// tempo in beats per second; x above 2000 means x - 2000. An empty modules
// folder means the folder "modules" beside this library.
SOUNDGATE_EXPORT int DoSoundgateInit(const char* modulesFolder, const char* arrangerConstantsFile, const char* mixPath,
                                     int x, int y, int width, int height, double tempo, int audioTracks,
                                     int createHyper, int createGroove, int createBass);
SOUNDGATE_EXPORT int DoSoundgateCleanUp();
SOUNDGATE_EXPORT int SetScrollFlags(std::int32_t* xFlag, std::int32_t* yFlag);
SOUNDGATE_EXPORT int GetNewScrollPos(float* x, float* y);
SOUNDGATE_EXPORT int SetPositionFlags(std::int32_t* barFlag, std::int32_t* trackFlag);
SOUNDGATE_EXPORT int GetNewPositions(std::int32_t* bar, std::int32_t* track);
SOUNDGATE_EXPORT int SetArrangerMouseFlags(std::int32_t* leftFlag, std::int32_t* rightFlag, std::int32_t* unused);
SOUNDGATE_EXPORT int SetArchiveMouseFlags(std::int32_t* leftFlag, std::int32_t* rightFlag, std::int32_t* previewFlag);
SOUNDGATE_EXPORT int SetDragAndDropFlags(std::int32_t* draggingFlag, std::int32_t* droppedFlag);
SOUNDGATE_EXPORT int SetContexMenuFlags(std::int32_t* clipClickedFlag, std::int32_t* archiveClickedFlag);
SOUNDGATE_EXPORT int SetSceneClipFlags(std::int32_t* hyperFlag, std::int32_t* bassFlag, std::int32_t* grooveFlag);

// ---- clips (each a single undo step)
// position in beats, -1 = the default position. ArrangerCreateNewClip answers
// -1 when the track refused the clip; a negative length is refused.
SOUNDGATE_EXPORT int ArrangerCreateNewClip(int track, float position, double length, const char* sampleName,
                                           const char* samplePath, int isWave, int colourIndex, int leftOffset,
                                           int leftLength, int rightOffset, int rightLength, int blockId);
SOUNDGATE_EXPORT int ArrangerCreateNewClipAt(int x, int y, double length, const char* sampleName,
                                             const char* samplePath, int isWave, int colourIndex, int leftOffset,
                                             int leftLength, int rightOffset, int rightLength, int blockId);
SOUNDGATE_EXPORT int ArrangerRemoveClip(void* clip, int track);
SOUNDGATE_EXPORT int ArrangerMoveClip(void* clip, void* sourceTrack, void* destinationTrack, int position);

// ---- mixer values of a track (audio tracks, then the generator tracks)
SOUNDGATE_EXPORT int SoloTrack(int track, int solo);
SOUNDGATE_EXPORT int MuteTrack(int track, int mute);
SOUNDGATE_EXPORT int SetTrackVol(int track, double volume);
SOUNDGATE_EXPORT int SetTrackPan(int track, double panorama);
SOUNDGATE_EXPORT int SetTrackChorus(int track, double send);
SOUNDGATE_EXPORT int SetTrackReverb(int track, double send);
SOUNDGATE_EXPORT int SetTrackEcho(int track, double send);
SOUNDGATE_EXPORT double GetTrackVol(int track);
SOUNDGATE_EXPORT double GetTrackPan(int track);
SOUNDGATE_EXPORT double GetTrackChorus(int track);
SOUNDGATE_EXPORT double GetTrackReverb(int track);
SOUNDGATE_EXPORT double GetTrackEcho(int track);

// ---- clicked clip, selection and clipboard (through the editing controller)
// The clip clicked last in the arranger: its level becomes volume (0..1)
// squared, kept in the song; nothing while no clip is clicked. The getter
// answers the square root of the level, 0.0 without a clicked clip.
SOUNDGATE_EXPORT int SetClickedClipVolume(double volume);
SOUNDGATE_EXPORT double GetClickedClipVolume();
SOUNDGATE_EXPORT int CopyClips();
SOUNDGATE_EXPORT int CutClips();
SOUNDGATE_EXPORT int PasteClips(double position);
SOUNDGATE_EXPORT int DeleteClips();

// ---- sample references in all audio clips
SOUNDGATE_EXPORT int ReplacePath(const char* oldPath, const char* newPath);
SOUNDGATE_EXPORT int ReplaceText(const char* oldName, const char* newName);
SOUNDGATE_EXPORT int ReplacePathForText(const char* sampleName, const char* newPath);
SOUNDGATE_EXPORT int DeleteSound(const char* sampleName);
// out: kSoundgateTextSize bytes. 0 with a path; the empty text and -1 at the end of a pass.
SOUNDGATE_EXPORT int GetImportSample(char* out);
// A null or empty folder is refused (-1) and the block keeps its folder; an
// existing file given instead registers the folder holding it.
SOUNDGATE_EXPORT int SetPathForBlockType(const char* folder, int blockId);

// ---- generator defaults (1 Hyper, 2 Bass, 3 Groove)
SOUNDGATE_EXPORT int SetMatrixDefaultColor(int generator, int colourIndex);
SOUNDGATE_EXPORT int SetMatrixDefaultSound(int generator, const char* sampleName, const char* path, int isWave,
                                           int leftOffset, int leftLength, int rightOffset, int rightLength,
                                           double length, int blockId);

// ---- generators (Hyper and Bass: 25 key rows, Groove: 16 pad rows; 16 steps)
// Rows count from 0 at the top, columns (steps) from 0 at the left. A row or
// column outside the grid answers -1 and changes nothing. Every grid edit is
// one undo step; the first edit of a bar without a clip makes a one-bar clip
// there, named "000", "001", ... "999", "000".
// GetMatrixState writes rows x columns words: 1 a stroke starts here, 8 it is
// accented, 0x10 / 0x20 it slides up / down, 4 it lasts more than one step;
// the cells it covers further on read 5, its last cell 1. Asking for more rows
// or columns than the grid has answers -1 and writes nothing.
// The current clip (made when the bar has none) takes the sample: a file
// (isFile 1) or a sample of a block (its channels' offsets and lengths).
SOUNDGATE_EXPORT int HyperSetSound(const char* sampleName, const char* path, int isFile, int leftOffset, int leftLength,
                                   int rightOffset, int rightLength, int blockId);
SOUNDGATE_EXPORT int BassSetSound(const char* sampleName, const char* path, int isFile, int leftOffset, int leftLength,
                                  int rightOffset, int rightLength, int blockId);
SOUNDGATE_EXPORT int HyperKeyToggle(int row, int column, int on);
SOUNDGATE_EXPORT int HyperKeyConnect(int row, int column, int connect);
SOUNDGATE_EXPORT int HyperKeyAccentToggle(int row, int column);
// 0 and the accent (truncated), 1 and 0 when the stroke has none.
SOUNDGATE_EXPORT int HyperGetKeyAccent(int row, int column, std::int32_t* accent);
SOUNDGATE_EXPORT int HyperClearMatrix();
SOUNDGATE_EXPORT int HyperGetMatrixState(std::int32_t* destination, int rows, int columns);
SOUNDGATE_EXPORT int HyperPlay(int on);
SOUNDGATE_EXPORT int HyperStop();
SOUNDGATE_EXPORT int HyperPreview();
SOUNDGATE_EXPORT int HyperExportClip(const char* path);
// Sounds one key (row) of the current clip's sample at once, outside the
// song and outside undo; -1 for a key outside the grid or no current clip.
SOUNDGATE_EXPORT int HyperPlayKey(int key);
SOUNDGATE_EXPORT int HyperCreateNewClip(float position, const char* sampleName, const char* samplePath, int isFile,
                                        int colourIndex, int leftOffset, int leftLength, int rightOffset,
                                        int rightLength);
SOUNDGATE_EXPORT int BassKeyToggle(int row, int column, int on);
SOUNDGATE_EXPORT int BassKeyConnect(int row, int column, int connect);
SOUNDGATE_EXPORT int BassKeyAccentToggle(int row, int column);
SOUNDGATE_EXPORT int BassGetKeyAccent(int row, int column, std::int32_t* accent);
// 0 and the slide (1 up, -1 down, 0 none), 1 when the stroke has none.
SOUNDGATE_EXPORT int BassGetKeySlide(int row, int column, std::int32_t* slide);
SOUNDGATE_EXPORT int BassKeySlideUpToggle(int row, int column);
SOUNDGATE_EXPORT int BassKeySlideDownToggle(int row, int column);
SOUNDGATE_EXPORT int BassClearMatrix();
SOUNDGATE_EXPORT int BassGetMatrixState(std::int32_t* destination, int rows, int columns);
// Shows the clip starting at that beat (none: an empty grid).
SOUNDGATE_EXPORT int BassSetCurrentSample(int position);
SOUNDGATE_EXPORT int BassPlay(int on);
SOUNDGATE_EXPORT int BassPreview();
SOUNDGATE_EXPORT int BassExportClip(const char* path);
// As HyperPlayKey; the song stops first.
SOUNDGATE_EXPORT int BassPlayKey(int key);
SOUNDGATE_EXPORT int BassCreateNewClip(float position, const char* sampleName, const char* samplePath, int isFile,
                                       int colourIndex, int leftOffset, int leftLength, int rightOffset,
                                       int rightLength);
// A negative column means the step of the bar the song is playing.
SOUNDGATE_EXPORT int GroovePadInMatrixToggle(int row, int column, int on);
SOUNDGATE_EXPORT int GrooveClearMatrix();
SOUNDGATE_EXPORT int GrooveGetMatrixState(std::int32_t* destination, int rows, int columns);
SOUNDGATE_EXPORT int GroovePlay(int on);
SOUNDGATE_EXPORT int GrooveStop();
SOUNDGATE_EXPORT int GroovePreview();
SOUNDGATE_EXPORT int GrooveExportClip(const char* path);
SOUNDGATE_EXPORT int GrooveCreateNewClip(float position, int colourIndex);
// Pads 0-15. Their settings are kept by the song (not undo steps) and given
// again to a new sound of the pad. A getter answers -1 (-1.0) for no pad.
// A WAV file (isFile 1) or an archive sample (length in beats) for the pad;
// the same sound again keeps the pad's sound and its settings. Always 0.
SOUNDGATE_EXPORT int GrooveSetPadSound(int pad, const char* sampleName, const char* path, int isFile, int length,
                                       int leftOffset, int leftLength, int rightOffset, int rightLength, int blockId);
SOUNDGATE_EXPORT int GroovePadFx(int pad, int on);
SOUNDGATE_EXPORT int GrooveGetPadFX(int pad);
SOUNDGATE_EXPORT int GrooveSetPadVolume(int pad, double volume);
SOUNDGATE_EXPORT double GrooveGetPadVolume(int pad);
// x from -1 (an octave down) to 1 (an octave up); the getter answers the factor.
SOUNDGATE_EXPORT int GrooveSetPadPitch(int pad, double x);
SOUNDGATE_EXPORT double GrooveGetPadPitch(int pad);
// x from 0 (left) to 1 (right); the getter answers -1 (left) to 1 (right).
SOUNDGATE_EXPORT int GrooveSetPadPanorama(int pad, double x);
SOUNDGATE_EXPORT double GrooveGetPadPanorama(int pad);
SOUNDGATE_EXPORT int GroovePadReverse(int pad, int on);
SOUNDGATE_EXPORT int GrooveGetPadReverse(int pad);
// While recording, a played pad is also set in the grid at the step the song is at.
SOUNDGATE_EXPORT int RecordPads(int on);
SOUNDGATE_EXPORT int GroovePlayPad(int pad);

// ---- chord generator: a pattern of strokes on 25 keys (0 one octave up, 12
// the sound's own pitch, 24 one octave down; 25 is taken too) over 64
// sixteenth steps, played through the bridge's own output, never the song.
// Every export answers -1 when the chord generator could not be made.
// The sound: a WAV file (fromFile 1), or a sample of a block file (its
// channels' offsets and sizes) decoded at once, lengthInBars bars long. -1
// when no sound could be made from it (there is then none).
SOUNDGATE_EXPORT int ChordSetSound(const char* source, int fromFile, int leftOffset, int leftSize, int rightOffset,
                                   int rightSize, int lengthInBars);
// No sound and no strokes.
SOUNDGATE_EXPORT int ChordCreateNewClip();
// A stroke from step position for length steps; -1 for a key above 25, a
// position above 64 or anything negative.
SOUNDGATE_EXPORT int ChordCreateStroke(int key, int position, int length);
// 1 staccato, 2 reverse, 3 soft attack, 4 vibrato: the one selected before is
// switched off; the same one again or 0 leaves none. -1 for another number.
SOUNDGATE_EXPORT int ChordSetEffect(int effect);
// Non-zero: the loop covers the strokes in whole bars and, with a sound, the
// preview starts from beat 0 unless it plays. 0 stops it.
SOUNDGATE_EXPORT int ChordPlay(int play);
SOUNDGATE_EXPORT int ChordLoop(int on);
// Four bars from beat 0 into a WAV file (44100 Hz, 16-bit stereo); the
// preview stops. -1 for no path or a failed write.
SOUNDGATE_EXPORT int ChordSave(const char* path);
// The preview's position in beats (kept after it stops).
SOUNDGATE_EXPORT double GetChordPlayPos();
// Always an empty grid: the caller keeps the pattern's picture.
SOUNDGATE_EXPORT int ChordGetMatrixState(std::int32_t* destination, int rows, int columns);

// ---- master effects (values 0..1 unless stated)
SOUNDGATE_EXPORT int SetMasterVolume(double volume);
SOUNDGATE_EXPORT int SetStereoWide(double intensity);
SOUNDGATE_EXPORT int UseStereoWide(int on);
SOUNDGATE_EXPORT int UseComperssor(int on);
SOUNDGATE_EXPORT int SetCompressorDrive(double drive);
SOUNDGATE_EXPORT int SetCompressorGain(double gain);
SOUNDGATE_EXPORT int MChorusUse(int on);
SOUNDGATE_EXPORT int MChorusUsage();
SOUNDGATE_EXPORT int MChorusSetSpeed(double speed);
SOUNDGATE_EXPORT double MChorusGetSpeed();
SOUNDGATE_EXPORT int MChorusSetVolume(double volume);
SOUNDGATE_EXPORT int MChorusSetDrive(double drive);
SOUNDGATE_EXPORT double MChorusGetVolume();
SOUNDGATE_EXPORT int MEchoUse(int on);
SOUNDGATE_EXPORT int MSetEchoType(int type);
SOUNDGATE_EXPORT int MEchoUsage();
SOUNDGATE_EXPORT int MEchoSetTime(double time);
SOUNDGATE_EXPORT double MEchoGetTime();
SOUNDGATE_EXPORT int MEchoSetFeedback(double feedback);
SOUNDGATE_EXPORT double MEchoGetFeedback();
SOUNDGATE_EXPORT int MEchoSetVolume(double volume);
SOUNDGATE_EXPORT double MEchoGetVolume(std::int32_t unused1, std::int32_t unused2);
SOUNDGATE_EXPORT int MReverbUse(int on);
SOUNDGATE_EXPORT int MSetReverbType(int type);
SOUNDGATE_EXPORT int MReverbUsage();
SOUNDGATE_EXPORT int MReverbSetTime(double time);
SOUNDGATE_EXPORT double MReverbGetTime();
SOUNDGATE_EXPORT int MReverbSetPredelay(double predelay);
SOUNDGATE_EXPORT double MReverbGetPredelay();
SOUNDGATE_EXPORT int MReverbSetVolume(double volume);
SOUNDGATE_EXPORT double MReverbGetVolume();
SOUNDGATE_EXPORT int MEQUse(int on);
SOUNDGATE_EXPORT int MEQSetFader(int band, double value);
// The master level per channel, 0..100.
SOUNDGATE_EXPORT int GetMasterVolume(double* left, double* right);

// ---- transport (positions in beats, 4 to the bar; a negative position, loop
// point or tempo factor is refused)
SOUNDGATE_EXPORT int MainPlay(int play);
// The loop runs from start to the end of the bar that begins at end.
SOUNDGATE_EXPORT int AudioMainLoop(int use, double start, double end);
// 1.0 is 140 beats per minute.
SOUNDGATE_EXPORT int SetMasterPitch(double factor);
// Seeks to the start of that (whole) bar; the generators show its clips.
SOUNDGATE_EXPORT int AudioSeekToBar(double bar);
// The engine's play position; the generators follow to the bar it lies in.
SOUNDGATE_EXPORT int GetPlayPos(double* position);
// The engine's position while it renders an export.
SOUNDGATE_EXPORT int GetOfflinePlayPos(double* position);
// The song's length in bars.
SOUNDGATE_EXPORT double GetMixLength();
SOUNDGATE_EXPORT int AudioUseMetronome(int on);
SOUNDGATE_EXPORT int SetMetronomeWave(const char* path);

// ---- the song
// Empties the song and loads the mix: -1 when the file could not be read,
// leaving a new song (48 audio tracks and the generators) and no undo steps.
SOUNDGATE_EXPORT int LoadMix(const char* path);
// Writes the groove's pads into the song, then the song to the file; -1 when
// the file could not be written.
SOUNDGATE_EXPORT int SaveMix(const char* path, int flag);
// Reads the song's description and drops it; the four words are not
// touched. 0, -1 before the start-up.
SOUNDGATE_EXPORT int GetMixInfo(int, int, int, int);
// A new song: 48 audio tracks and the generators, no undo steps.
SOUNDGATE_EXPORT int ClearAll();
// Stops the song and takes every clip off the audio tracks, keeping the
// tracks and their mixer values; the generators' current patterns are
// emptied. No undo steps remain (the taken clips are gone for good).
SOUNDGATE_EXPORT int ClearAudio();

// ---- windows and text commands
// The arranger window's place and size; 0 also without one.
SOUNDGATE_EXPORT int MoveArranger(int x, int y, int width, int height);
// Draws the next frame of every module window (arranger, archive view, 3D
// view); as UpdateArrangerWindow.
SOUNDGATE_EXPORT int UpdateDisplayWindows();
// The background picture of the arranger (archive 0) or the archive view,
// repeated so often across and down; -1 when that window's module does not exist.
SOUNDGATE_EXPORT int SetBackground(const char* path, int archive, double xRepeats, double yRepeats);
// The arranger shows that track.
SOUNDGATE_EXPORT int SeekToTrack(int track);
// The arranger scrolls across: -15 is the song's start, 1015 its end.
SOUNDGATE_EXPORT int SetDisplayXPos(double position);
// The arranger scrolls down to that position.
SOUNDGATE_EXPORT int SetDisplayYPos(double position);
// out: kSoundgateTextSize bytes. The file last dropped on the arranger from
// the file explorer (the empty text when none).
SOUNDGATE_EXPORT int GetExplorerFile(char* out);
// The arranger shows that bar (a negative one is refused); 0 also without
// an arranger.
SOUNDGATE_EXPORT int SeekToBar(double bar);
// As SeekToBar with a song position in beats.
SOUNDGATE_EXPORT int SetMainMixPos(double position);
// Draws the arranger's next frame; 0 (1 while an archive drag is under way).
SOUNDGATE_EXPORT int UpdateArrangerWindow();
// Draws the archive view's next frame; as UpdateArrangerWindow.
SOUNDGATE_EXPORT int UpdateSampleWindow();
// Commands, in any case: "SoftScrollOn"/"SoftScrollOff" (value 0 the arranger,
// else the archive view), "UpdateArranger", "UpdateSampleWindow", "SelectAll"
// (value 1 all clips, 0 none); "Update3D" (as Update3DWindow; -1 until the 3D view
// exists); other texts do nothing and answer 0.
SOUNDGATE_EXPORT int SendProxyCommand(const char* command, double value);

// ---- arranger and archive view windows
// The parent of a module window is a window of the caller's window layer:
// the handle is the address of the layer's WindowRef of that window (null:
// none). As child 0 (or without a parent) the window is a top-level one.
SOUNDGATE_EXPORT int SetArrangerParent(void* parentWindow, int asChild);
SOUNDGATE_EXPORT int SetArchiveParent(void* parentWindow, int asChild);

// ---- the 3D animator
// Starts the animator: the module from the modules folder, its pictures
// <modules folder>/<folder>/<resource> (both plain names), its window as a
// child of parentWindow, and objectTracks object tracks and one background
// track at the end of the song's track numbering. 0, also when it runs
// already; -1 when it cannot start (no module, no pictures).
SOUNDGATE_EXPORT int Do3DInit(const char* folder, const char* resource, int x, int y, int width, int height,
                              void* parentWindow, int objectTracks);
// Stops the song and empties the animator's tracks (they stay); 0.
SOUNDGATE_EXPORT int Clear3D();
// The animator's window fills the screen; Escape or a click elsewhere brings
// it back, and receiverWindow (a window of the caller's layer) then gets one
// key event 0x41. 0.
SOUNDGATE_EXPORT int AnimatorFullScreen(int width, int height, void* receiverWindow);
// The caller's notice that full screen ended; 0.
SOUNDGATE_EXPORT int AnimatorExitedFullScreen();
// The scene light's ambient and diffuse colours, 0..255 each; 0 (also
// without the animator), -1 on a fault.
SOUNDGATE_EXPORT int SetAmbientColors(int red, int green, int blue);
SOUNDGATE_EXPORT int SetDiffuseColors(int red, int green, int blue);
// The animator window's parent and place; 0 also without one.
SOUNDGATE_EXPORT int Set3DParent(void* parentWindow, int asChild);
SOUNDGATE_EXPORT int Move3DWindow(int x, int y, int width, int height);
// Draws the animator's next frame; as UpdateArrangerWindow.
SOUNDGATE_EXPORT int Update3DWindow();
// The sample archive view: a second arranger module that never joins the
// song; its constants file lies in the constants folder of the init. 0 also
// when the view exists; -1 when the module cannot be made.
SOUNDGATE_EXPORT int CreateArchiveView(const char* constantsFile, int x, int y, int width, int height,
                                       void* parentWindow, int unused);
// A new archive track; the clips made from now on go into it.
SOUNDGATE_EXPORT int CreateArchiveTrack();
// A clip of the current archive track, at a place and of a length of the
// view's own (positionInView, lengthInView); lengthBeats is what it is long
// when dropped into the song. -1 without an archive track.
SOUNDGATE_EXPORT int CreateArchiveClip(int isWave, int isMiniMix, const char* name, const char* file,
                                       float positionInView, double lengthBeats, int lengthInView, int colour,
                                       int packedOffsetLeft, int packedLengthLeft, int packedOffsetRight,
                                       int packedLengthRight, int sampleBlockId);
SOUNDGATE_EXPORT int ArchiveSeekToTrak(int track);
// Every archive track and clip goes.
SOUNDGATE_EXPORT int ClearArchive();
// The file the archive view writes the drag picture to.
SOUNDGATE_EXPORT int SetRawClipName(const char* path);
// out: kSoundgateTextSize bytes. The name of the archive clip clicked last
// (the empty text after a click on no clip).
SOUNDGATE_EXPORT int GetArchiveSampleName(char* out);
// out: kSoundgateTextSize bytes. One call per selected archive clip of a wave
// file, in selection order; after the last the empty text and -1, and the
// next call starts again with the selection as it is then.
SOUNDGATE_EXPORT int GetArchiveSelectedWave(char* out);

// ---- undo
SOUNDGATE_EXPORT int MainBeginUndo();
SOUNDGATE_EXPORT int MainUndo();
SOUNDGATE_EXPORT int MainRedo();
SOUNDGATE_EXPORT int MainCanUndo();
// 1 while the song has edits (undone and redone ones too) made since it was
// last saved, loaded or cleared; 0 otherwise, -1 before the start.
SOUNDGATE_EXPORT int MainIsModified();
SOUNDGATE_EXPORT int ClearUndoStack();

// ---- drags from the archive view into the arranger
// 1 while a clip is dragged out of the archive view (from the press that
// wrote its drag picture to the release), else 0.
SOUNDGATE_EXPORT int IsArchiveDragging();
// 1 once the archive view reported the release of a drag, until DoDrag.
SOUNDGATE_EXPORT int DidArchiveDrop();
// The dragged clip's picture: the pointer's offset from its left and top
// edges, its size in pixels, and the clip's name (out: kSoundgateTextSize
// bytes); -1 for a null address.
SOUNDGATE_EXPORT int GetDragInfo(std::int32_t* x, std::int32_t* y, std::int32_t* width, std::int32_t* height,
                                 char* name);
// The pointer's screen position at the release.
SOUNDGATE_EXPORT int GetDropPos(std::int32_t* first, std::int32_t* second);
// Places the dragged clip in the song, as one undo step, where the drag
// picture's top left corner lies at (x, y) of the arranger window: on the
// track under (x, y + height / 2), at the song position there, replacing the
// clips that start near it. A mix file goes in as the one object it holds,
// with the archive clip's length, colour and name. 0 when placed or when no
// track lies there; 1 when the track refuses the clip (a generator track; an
// object the track does not take; a mix file that holds no object or cannot
// be read). A drag is placed once: later calls, and calls after a release
// that dragged nothing, place nothing and answer 0. Clears the dropped flag.
SOUNDGATE_EXPORT int DoDrag(int x, int y);
// ---- song export
// Stops playback and renders the whole song into a 44.1 kHz 16-bit stereo
// wave file at path; returns when the file is written. 0 when the render was
// made, -1 when the bridge is not running, the path is missing or the render
// failed.
SOUNDGATE_EXPORT int ExportAudioMix(const char* path);
// The song rendered and compressed by the audio compressor of that friendly
// name ("MPEG Layer-3", "Ogg Vorbis", "FLAC", "Opus"; empty or null: a plain
// wave file) into path, which is replaced only by a complete file. 0 when
// written, 1 when no such compressor can be used, -1 on any other failure.
SOUNDGATE_EXPORT int CompressedAudioExport(const char* path, const char* codec);
// The song rendered and joined with the picture of an existing video file
// into path (AVI, the video stream as it was, the sound as 16-bit PCM). 0
// when written, 1 when the video cannot be read or path not written to, -1
// on any other failure.
SOUNDGATE_EXPORT int ExportInterleaved(const char* path, const char* video);
// Told after each frame of a video export: frames done and in all; an answer
// other than 0 ends the export after that frame, with a playable file.
extern "C" {
using KvExportProgressProc = int (*)(int done, int total);
}
// The progress of the video exports from now on (null: none). 0.
SOUNDGATE_EXPORT int SetExportProgress(KvExportProgressProc progress);
// The animation from start to end (beats; a negative start is the song's
// start, a negative end its end) rendered offscreen at width x height, fps
// frames a second (a frame step of one frame of the song's time), through
// the video compressor of that friendly name (empty or null: none) into the
// AVI file path, which is replaced only by a complete file. 0 when written,
// 3 when no such compressor can be used, -1 on any other failure.
// The settings page of a compressor (category 0 audio, 1 video); the
// compressors have none, so nothing is shown. 0; -1 when the export graphs
// cannot be started.
SOUNDGATE_EXPORT int ShowFilterPropertyPage(void* parent, int category, const char* codec);
SOUNDGATE_EXPORT int DoLive3DExport(int width, int height, const char* path, double start, double end, int fps,
                                    const char* codec);
// ---- mix load: the user's own sample folders
// Where a loaded mix's missing wave is also looked for by its file name,
// after the user's MIXWAVES and WEBWAVES: folders separated by line breaks;
// null or empty: none. Always 0.
SOUNDGATE_EXPORT int SetSampleFolders(const char* folders);
// ---- files dropped on the arranger window from outside
// The caller's flag (null: none), which the bridge sets to 1 each time a file
// is dropped on the arranger; the drops wait for TakeExplorerDrop. Drops
// waiting from before are forgotten. Always 0.
SOUNDGATE_EXPORT int SetExplorerDropFlag(std::int32_t* droppedFlag);
// The oldest drop waiting: the file (out: kSoundgateTextSize bytes) and where
// it was let go, in pixels of the arranger window; 1 when one was taken, 0
// when none waits, -1 for a null address.
SOUNDGATE_EXPORT int TakeExplorerDrop(char* file, std::int32_t* x, std::int32_t* y);
// ---- sample editor: the edit buffer and its player
// The editor plays a buffer of 16-bit stereo frames that the caller fills.
// Every export answers -1 while the bridge is not running.
// The buffer for frames frames (the same length keeps it); its address goes
// to *address, null when it cannot be had (-1 then).
SOUNDGATE_EXPORT int AlocateEditSample(int frames, std::int16_t** address);
// 0 stops; anything else plays the buffer from its start through the effects.
SOUNDGATE_EXPORT int EditPlay(int flag);
SOUNDGATE_EXPORT int EditStop();
SOUNDGATE_EXPORT int EditLoop(int flag);
// Frames of the buffer played; -1 at the end, or without a buffer.
SOUNDGATE_EXPORT int GetNoStreamedSamples();
SOUNDGATE_EXPORT int SetEditorSampleRate(int rate);
// Volume 0..1; the level is its square.
SOUNDGATE_EXPORT int EditSetVoulme(double volume);
SOUNDGATE_EXPORT int EditMetronomUse(int flag);
SOUNDGATE_EXPORT int SetTuneAFile(const char* path);
SOUNDGATE_EXPORT int EditUseTuneA(int flag);
// The buffer through voices and effects into a 16-bit stereo 44.1 kHz WAV
// file, the length of the buffer; -1 without a buffer or when the file cannot
// be written (a file already there stays as it was).
SOUNDGATE_EXPORT int EditSaveSample(const char* path);
SOUNDGATE_EXPORT int EditorDataChanged();
// ---- sample editor effects (values 0..1 unless stated)
SOUNDGATE_EXPORT int EQUse(int flag);
// Faders 0..20; others are ignored.
SOUNDGATE_EXPORT int EQSetFader(int fader, double value);
SOUNDGATE_EXPORT int EQReset();
SOUNDGATE_EXPORT int PowerSweepUse(int flag);
SOUNDGATE_EXPORT int PowerSweepSetCutOff(double cutoff);
SOUNDGATE_EXPORT int PowerSweepSetResonance(double resonance);
SOUNDGATE_EXPORT int PowerSweepSetDirection(double direction);
// Half-life in bars; below 0.01 counts as 0.01.
SOUNDGATE_EXPORT int PowerSweepSetTime(double time);
// The sweep's curve at position 0..1 for the scene to draw, following the
// play line while the editor plays; -1.0 on failure.
SOUNDGATE_EXPORT double GetSweepSliderValue(double position, int points);
SOUNDGATE_EXPORT int OverdriveUse(int flag);
SOUNDGATE_EXPORT int OverdriveSetDrive(double drive);
SOUNDGATE_EXPORT int ChorusUse(int flag);
SOUNDGATE_EXPORT int ChorusSetSpeed(double speed);
SOUNDGATE_EXPORT int ChorusSetDrive(double drive);
SOUNDGATE_EXPORT int EchoUse(int flag);
// Types 0..4; -1 for any other.
SOUNDGATE_EXPORT int EchoSetType(int type);
// 0 to 2 beats in quarter beats.
SOUNDGATE_EXPORT int EchoSetTime(double time);
SOUNDGATE_EXPORT int EchoSetFeedback(double feedback);
SOUNDGATE_EXPORT int EchoSetVolume(double volume);
SOUNDGATE_EXPORT int ReverbUse(int flag);
SOUNDGATE_EXPORT int ReverbSetTime(double time);
// Types 0..4; -1 for any other.
SOUNDGATE_EXPORT int ReverbSetType(int type);
SOUNDGATE_EXPORT int ReverbSetPredelay(double predelay);
SOUNDGATE_EXPORT int ReverbSetVolume(double volume);
// ---- sample editor vocoder and harmonizer
SOUNDGATE_EXPORT int VocoderUse(int flag);
// The carrier sound; null or empty switches the vocoder off.
SOUNDGATE_EXPORT int VocoderSetSound(const char* path);
SOUNDGATE_EXPORT int VocoderSetContour(double contour);
SOUNDGATE_EXPORT int VocoderSetTone(double tone);
// Intervals -12, -5, 5, 7 and 12; others do nothing.
SOUNDGATE_EXPORT int AddHarmonizerVoice(int semitones);
SOUNDGATE_EXPORT int RemoveHarmonizerVoice(int semitones);
SOUNDGATE_EXPORT int UseHarmonizer(int flag);
// ---- sample editor time and tune: tempi in BPM, 1..999 (-1 otherwise)
SOUNDGATE_EXPORT int TimeTuneSetOriginalRate(int bpm);
SOUNDGATE_EXPORT int TimeTuneSetNewRate(int bpm);
SOUNDGATE_EXPORT int TimeTuneGetCurrentRate();
SOUNDGATE_EXPORT int TimeTuneGetOriginalRate();
SOUNDGATE_EXPORT int TimeTuneSetTune(double semitones);
SOUNDGATE_EXPORT int TimeTuneUse(int flag);
