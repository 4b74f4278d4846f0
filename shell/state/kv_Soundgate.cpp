/*
 * Carries the shell's calls over to the audio bridge, whose exports are looked up by name when
 * needed instead of being linked. R_DoSoundgateInit comes first: it raises audioPI, the shared
 * switch that the direct callers here test before they look anything up. Most methods are one-line
 * forwards through Plain, or through Pass where a value for the answer is given ahead of the
 * export's own arguments. Strings cross as C pointers borrowed for the call, and the few methods
 * with logic convert units, choose an export by generator name or reduce the bridge's answer to a
 * bool. An export's type comes from the bridge's header, so a changed declaration shows up here
 * when compiling.
 */
#include "shell/state/kv_Soundgate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bridge/Soundgate.h"

// Exports the shell binds that the bridge's header does not declare (yet):
// their calling form as the client passes them.

namespace kv::shell {

// The path is taken by value and moved on, so a temporary costs no second copy. No export is
// called here; that begins with R_DoSoundgateInit or R_SetPathForBlockType.
kv_Soundgate::kv_Soundgate(std::string libraryPath) : library_(std::move(libraryPath)) {}

// Builds library_ from a ready lookup instead of a path. The wrappers have no branch for this
// case, so exports supplied this way run through the same code as those of a real library.
kv_Soundgate::kv_Soundgate(LateLibrary::Lookup table) : library_(std::move(table)) {}

// Calls an export that reads and rewrites one text buffer. The text goes in as the caller left it
// and comes back as the bridge left it. The result is 0 on every path, so a caller learns nothing
// from it and has to look at the text, which stays untouched when the audio side was not started
// or the export is not bound.
template <class Fn>
int32_t kv_Soundgate::Text(const char* name, std::string& text) {
    // Tested ahead of the lookup, so a call before the start does not touch the library.
    if (!audioPI) return 0;
    Fn fn = Bound<Fn>(name);
    if (!fn) return 0;
    // The zero fill supplies the terminator for the incoming text: "AB" in an 8-byte buffer leaves
    // bytes 2 to 7 at zero.
    std::vector<char> buffer(static_cast<size_t>(kSoundgateTextSize), '\0');
    // Copies at most one byte less than the buffer holds, so a 10-character text in an 8-byte
    // buffer arrives as its first 7 characters. kSoundgateTextSize must be at least 1, because
    // size() - 1 is unsigned and would wrap at zero.
    std::copy_n(text.begin(), std::min(text.size(), buffer.size() - 1), buffer.begin());
    fn(buffer.data());
    // An export that fills the buffer to its last byte leaves no terminator, and the assign below
    // would then read past the end. Setting the last byte again bounds that read at the price of
    // one character.
    buffer.back() = '\0';
    // Takes the characters up to the first zero. If the export wrote nothing, this gives back the
    // incoming text as it was cut to the buffer.
    text.assign(buffer.data());
    return 0;
}

// ---- life cycle

int32_t kv_Soundgate::R_DoSoundgateInit(const SoundgateStart& s) {
    // Set whatever the start answers: the wrappers are then free to call, and
    // the bridge's exports refuse what a failed start cannot do.
    audioPI = true;
    // The type is taken from the header's declaration, while the string is what the library is
    // searched for. This is the first point where a missing library or export is noticed and
    // reported to the caller.
    const auto init = Bound<decltype(&::DoSoundgateInit)>("DoSoundgateInit");
    if (!init) {
        // Keeps the library's own explanation, since kNotBound alone does not say what could not
        // be found.
        error_ = library_.Error();
        return kNotBound;
    }
    // The arguments are positional and several neighbours share a type, so a swapped pair would
    // still compile. The bools become 1 or 0 for the C interface, and the three text pointers
    // belong to s, which outlives the call.
    const int32_t r =
        init(s.modulesFolder.c_str(), s.arrangerConstants.c_str(), s.mixPath.c_str(), s.x, s.y, s.width, s.height,
             s.tempo, s.audioTracks, s.createHyper ? 1 : 0, s.createGroove ? 1 : 0, s.createBass ? 1 : 0);
    // Zero means started and also clears the message of an earlier failed attempt. Any other code
    // is kept in the text: -3 gives "the audio side did not start (-3)".
    error_ = r == 0 ? std::string() : "the audio side did not start (" + std::to_string(r) + ")";
    return r;
}

// As in the other forwards, the export's name stands twice: in the decltype, which the compiler
// checks, and in the string, which it does not. Change both together, or the call goes through the
// wrong type or finds nothing.
int32_t kv_Soundgate::R_DoSoundgateCleanUp() { return Plain<decltype(&::DoSoundgateCleanUp)>("DoSoundgateCleanUp"); }

// Makes no audioPI test of its own, unlike Text or GetPlayPos, so a path can be handed over ahead
// of R_DoSoundgateInit. The bridge's answer is dropped and the result is 0 even when the export is
// not bound.
int32_t kv_Soundgate::R_SetPathForBlockType(const std::string& path, int32_t blockIndex) {
    if (const auto fn = Bound<decltype(&::SetPathForBlockType)>("SetPathForBlockType")) fn(path.c_str(), blockIndex);
    return 0;
}

// Goes through Pass because the answer is the purpose of the call. The 0 belongs to Pass and is
// not an argument of the export.
int32_t kv_Soundgate::R_MainCanUndo() { return Pass<decltype(&::MainCanUndo)>("MainCanUndo", 0); }
int32_t kv_Soundgate::R_MainIsModified() { return Pass<decltype(&::MainIsModified)>("MainIsModified", 0); }

// ---- wrappers that convert their values

int32_t kv_Soundgate::R_SendProxyCommand(const std::string& command, int32_t value) {
    // The bridge takes a double. Each int32_t has an exact double, so the widening loses nothing.
    return Plain<decltype(&::SendProxyCommand)>("SendProxyCommand", command.c_str(), static_cast<double>(value));
}

// Reaches the same export as R_SendProxyCommand, but keeps fractions in the value and goes through
// Pass, so this is the form for commands whose answer matters.
int32_t kv_Soundgate::SendProxyCommand(const std::string& command, double value) {
    return Pass<decltype(&::SendProxyCommand)>("SendProxyCommand", 0, command.c_str(), value);
}

// The export is called AudioMainLoop, not ToggleMainLoop. The loop bounds are whole numbers in the
// shell and are widened to the doubles the bridge takes.
int32_t kv_Soundgate::R_ToggleMainLoop(int32_t use, int32_t startLoop, int32_t endLoop) {
    return Plain<decltype(&::AudioMainLoop)>("AudioMainLoop", use, static_cast<double>(startLoop),
                                             static_cast<double>(endLoop));
}

// The last parameter has no name because its value is ignored: whatever the caller passes, the
// bridge receives -1 in that place. The parameter remains part of the signature, so callers must
// still supply it.
int32_t kv_Soundgate::R_ArrangerCreateNewClip(int32_t track, float pos, int32_t length, const std::string& sampleName,
                                              const std::string& filepath, int32_t isWave, int32_t color,
                                              int32_t zrkOffsetLeft, int32_t zrkLengthLeft, int32_t zrkOffsetRight,
                                              int32_t zrkLengthRight, int32_t) {
    // The four zrk values go in the order left offset, left length, right offset, right length.
    // All are int32_t, so the compiler would not notice a swap.
    return Plain<decltype(&::ArrangerCreateNewClip)>("ArrangerCreateNewClip", track, pos, static_cast<double>(length),
                                                     sampleName.c_str(), filepath.c_str(), isWave, color, zrkOffsetLeft,
                                                     zrkLengthLeft, zrkOffsetRight, zrkLengthRight, -1);
}

// Places the clip by an integer x and y where R_ArrangerCreateNewClip takes a track and a float
// position. The remaining arguments match, including the ignored last one that is sent as -1.
int32_t kv_Soundgate::R_ArrangerCreateNewClipAt(int32_t x, int32_t y, int32_t length, const std::string& sampleName,
                                                const std::string& filepath, int32_t isWave, int32_t color,
                                                int32_t zrkOffsetLeft, int32_t zrkLengthLeft, int32_t zrkOffsetRight,
                                                int32_t zrkLengthRight, int32_t) {
    return Plain<decltype(&::ArrangerCreateNewClipAt)>(
        "ArrangerCreateNewClipAt", x, y, static_cast<double>(length), sampleName.c_str(), filepath.c_str(), isWave,
        color, zrkOffsetLeft, zrkLengthLeft, zrkOffsetRight, zrkLengthRight, -1);
}

// Moves to a whole bar: 2.4 and 2.5 both become 2, while 3.5 becomes 4. The rounded value stays a
// double, as the export expects.
int32_t kv_Soundgate::R_SeekToBar(double bar) {
    // std::nearbyint rounds in the default mode: halves to the even neighbour.
    return Plain<decltype(&::SeekToBar)>("SeekToBar", std::nearbyint(bar));
}

// Unlike R_SeekToBar this does not round, so 2.5 reaches the bridge as 2.5.
int32_t kv_Soundgate::R_AudioSeekToBar(double bar) { return Plain<decltype(&::AudioSeekToBar)>("AudioSeekToBar", bar); }

int32_t kv_Soundgate::R_SetDisplayYPos(double pos, double max) {
    // No maximum, no fraction: nothing reaches the bridge.
    if (!(max != 0)) return 0;
    // The bridge gets a fraction instead of a position: 30 of 120 is sent as 0.25. The quotient is
    // not clamped, so the caller has to keep pos between 0 and max for it to stay between 0 and 1.
    return Plain<decltype(&::SetDisplayYPos)>("SetDisplayYPos", pos / max);
}

// The export carries no generator prefix: it is looked up as RecordPads.
int32_t kv_Soundgate::R_GrooveRecordPads(int32_t on) { return Plain<decltype(&::RecordPads)>("RecordPads", on); }

int32_t kv_Soundgate::R_SetArrangerParent(uint64_t parent, int32_t isChild) {
    // The shell carries window handles as numbers; the bridge takes the
    // layer's window reference they name.
    return Plain<decltype(&::SetArrangerParent)>("SetArrangerParent", reinterpret_cast<void*>(parent), isChild);
}

// True when the audio side was started, the export is bound and it answered 0. If either of the
// first two fails, beats is left as it was, so read it only after true.
bool kv_Soundgate::GetPlayPos(double& beats) {
    if (!audioPI) return false;
    const auto fn = Bound<decltype(&::GetPlayPos)>("GetPlayPos");
    // The null test has to stand first, as it keeps an unbound export from being called.
    return fn && fn(&beats) == 0;
}

// Follows the same steps and the same meaning of true as GetPlayPos, for the offline position.
bool kv_Soundgate::GetOfflinePlayPos(double& beats) {
    if (!audioPI) return false;
    const auto fn = Bound<decltype(&::GetOfflinePlayPos)>("GetOfflinePlayPos");
    return fn && fn(&beats) == 0;
}

// The names are compared exactly, so "Hyper" matches nothing. An unknown name gives -1, the same
// value the four methods called here hand to Pass, so both cases look alike to the caller. CHORD
// is served by R_ChordSave, as its export is named differently from the others.
int32_t kv_Soundgate::GeneratorExportClip(const std::string& generator, const std::string& path) {
    if (generator == "HYPER") return R_HyperExportClip(path);
    if (generator == "BASS") return R_BassExportClip(path);
    if (generator == "GROOVE") return R_GrooveExportClip(path);
    if (generator == "CHORD") return R_ChordSave(path);
    return -1;
}

// Covers the three matrix generators. For another name, CHORD included, nothing is called and the
// answer is 0.
int32_t kv_Soundgate::GeneratorPreview(const std::string& generator) {
    if (generator == "HYPER") return R_HyperPreview();
    if (generator == "BASS") return R_BassPreview();
    if (generator == "GROOVE") return R_GroovePreview();
    return 0;
}

// Uses the same three names as GeneratorPreview, and again answers 0 without a call for another
// name.
int32_t kv_Soundgate::GeneratorClear(const std::string& generator) {
    if (generator == "HYPER") return R_HyperClearMatrix();
    if (generator == "BASS") return R_BassClearMatrix();
    if (generator == "GROOVE") return R_GrooveClearMatrix();
    return 0;
}

// Reads the cells of the named generator into the caller's array and reports whether that worked.
// The type of HyperGetMatrixState is used for all three exports, so they must keep the same
// signature: a change to the Bass or Groove one would not be noticed here by the compiler.
bool kv_Soundgate::GetMatrixState(const std::string& generator, int32_t* cells, int32_t rows, int32_t columns) {
    if (!audioPI) return false;
    using MatrixFn = decltype(&::HyperGetMatrixState);
    const char* name = generator == "HYPER"    ? "HyperGetMatrixState"
                       : generator == "BASS"   ? "BassGetMatrixState"
                       : generator == "GROOVE" ? "GrooveGetMatrixState"
                                               : nullptr;
    // An unknown generator leaves name null, and the lookup is then skipped and ends in false like
    // an unbound export.
    const auto fn = name ? Bound<MatrixFn>(name) : nullptr;
    return fn && fn(cells, rows, columns) == 0;
}

// ---- plain wrappers

int32_t kv_Soundgate::R_SetScrollFlags(int32_t* xFlag, int32_t* yFlag) {
    // The addresses themselves go to the bridge and nothing is copied here. The variables must
    // therefore live as long as the bridge may still use them; the same holds for the other flag
    // setters below.
    return Plain<decltype(&::SetScrollFlags)>("SetScrollFlags", xFlag, yFlag);
}

int32_t kv_Soundgate::R_GetNewScrollPos(float* x, float* y) {
    // These two results are floats, while most positions in this class are doubles; the pointer
    // types must match exactly.
    return Plain<decltype(&::GetNewScrollPos)>("GetNewScrollPos", x, y);
}

int32_t kv_Soundgate::R_SetPositionFlags(int32_t* barFlag, int32_t* trackFlag) {
    return Plain<decltype(&::SetPositionFlags)>("SetPositionFlags", barFlag, trackFlag);
}

int32_t kv_Soundgate::R_GetNewPositions(int32_t* bar, int32_t* track) {
    return Plain<decltype(&::GetNewPositions)>("GetNewPositions", bar, track);
}

int32_t kv_Soundgate::R_SetArrangerMouseFlags(int32_t* leftFlag, int32_t* rightFlag, int32_t* unused) {
    // The third pointer is handed on although it is called unused, because the export takes three
    // arguments.
    return Plain<decltype(&::SetArrangerMouseFlags)>("SetArrangerMouseFlags", leftFlag, rightFlag, unused);
}

int32_t kv_Soundgate::R_SetArchiveMouseFlags(int32_t* leftFlag, int32_t* rightFlag, int32_t* previewFlag) {
    return Plain<decltype(&::SetArchiveMouseFlags)>("SetArchiveMouseFlags", leftFlag, rightFlag, previewFlag);
}

int32_t kv_Soundgate::R_SetDragAndDropFlags(int32_t* draggingFlag, int32_t* droppedFlag) {
    return Plain<decltype(&::SetDragAndDropFlags)>("SetDragAndDropFlags", draggingFlag, droppedFlag);
}

int32_t kv_Soundgate::R_SetContexMenuFlags(int32_t* clipClickedFlag, int32_t* archiveClickedFlag) {
    // The spelling "Contex" is part of the export's name. Correcting it in the string alone would
    // make the lookup fail.
    return Plain<decltype(&::SetContexMenuFlags)>("SetContexMenuFlags", clipClickedFlag, archiveClickedFlag);
}

int32_t kv_Soundgate::R_SetSceneClipFlags(int32_t* hyperFlag, int32_t* bassFlag, int32_t* grooveFlag) {
    return Plain<decltype(&::SetSceneClipFlags)>("SetSceneClipFlags", hyperFlag, bassFlag, grooveFlag);
}

int32_t kv_Soundgate::R_SoloTrack(int32_t track, int32_t solo) {
    return Plain<decltype(&::SoloTrack)>("SoloTrack", track, solo);
}

int32_t kv_Soundgate::R_MuteTrack(int32_t track, int32_t mute) {
    return Plain<decltype(&::MuteTrack)>("MuteTrack", track, mute);
}

int32_t kv_Soundgate::R_SetTrackVol(int32_t track, double volume) {
    // The value goes through without scaling or a range check, as in the other track setters, so
    // the caller must already use the bridge's scale.
    return Plain<decltype(&::SetTrackVol)>("SetTrackVol", track, volume);
}

int32_t kv_Soundgate::R_SetTrackPan(int32_t track, double panorama) {
    return Plain<decltype(&::SetTrackPan)>("SetTrackPan", track, panorama);
}

int32_t kv_Soundgate::R_SetTrackChorus(int32_t track, double send) {
    return Plain<decltype(&::SetTrackChorus)>("SetTrackChorus", track, send);
}

int32_t kv_Soundgate::R_SetTrackReverb(int32_t track, double send) {
    return Plain<decltype(&::SetTrackReverb)>("SetTrackReverb", track, send);
}

int32_t kv_Soundgate::R_SetTrackEcho(int32_t track, double send) {
    return Plain<decltype(&::SetTrackEcho)>("SetTrackEcho", track, send);
}

// The 0.0 is for Pass and the export itself receives the track. The other track getters follow the
// same pattern.
double kv_Soundgate::R_GetTrackVol(int32_t track) { return Pass<decltype(&::GetTrackVol)>("GetTrackVol", 0.0, track); }

double kv_Soundgate::R_GetTrackPan(int32_t track) { return Pass<decltype(&::GetTrackPan)>("GetTrackPan", 0.0, track); }

double kv_Soundgate::R_GetTrackChorus(int32_t track) {
    return Pass<decltype(&::GetTrackChorus)>("GetTrackChorus", 0.0, track);
}

double kv_Soundgate::R_GetTrackReverb(int32_t track) {
    return Pass<decltype(&::GetTrackReverb)>("GetTrackReverb", 0.0, track);
}

double kv_Soundgate::R_GetTrackEcho(int32_t track) {
    return Pass<decltype(&::GetTrackEcho)>("GetTrackEcho", 0.0, track);
}

int32_t kv_Soundgate::R_SetClickedClipVolume(double volume) {
    return Plain<decltype(&::SetClickedClipVolume)>("SetClickedClipVolume", volume);
}

double kv_Soundgate::R_GetClickedClipVolume() {
    // No clip is named: which one counts as clicked is known to the bridge, not to this class.
    return Pass<decltype(&::GetClickedClipVolume)>("GetClickedClipVolume", 0.0);
}

int32_t kv_Soundgate::R_CopyClips() { return Plain<decltype(&::CopyClips)>("CopyClips"); }

int32_t kv_Soundgate::R_CutClips() { return Plain<decltype(&::CutClips)>("CutClips"); }

int32_t kv_Soundgate::R_PasteClips(double position) { return Plain<decltype(&::PasteClips)>("PasteClips", position); }

int32_t kv_Soundgate::R_DeleteClips() { return Plain<decltype(&::DeleteClips)>("DeleteClips"); }

int32_t kv_Soundgate::R_ReplacePath(const std::string& oldPath, const std::string& newPath) {
    return Plain<decltype(&::ReplacePath)>("ReplacePath", oldPath.c_str(), newPath.c_str());
}

int32_t kv_Soundgate::R_ReplaceText(const std::string& oldName, const std::string& newName) {
    return Plain<decltype(&::ReplaceText)>("ReplaceText", oldName.c_str(), newName.c_str());
}

int32_t kv_Soundgate::R_ReplacePathForText(const std::string& sampleName, const std::string& newPath) {
    // The clip is identified by its sample name, while R_ReplacePath goes by the old path. Both
    // arguments are strings, so mind the order.
    return Plain<decltype(&::ReplacePathForText)>("ReplacePathForText", sampleName.c_str(), newPath.c_str());
}

int32_t kv_Soundgate::R_DeleteSound(const std::string& sampleName) {
    return Plain<decltype(&::DeleteSound)>("DeleteSound", sampleName.c_str());
}

// The string is input as well as output: Text copies its present content into the buffer before
// the call. A caller stepping through the samples should therefore be deliberate about what it
// leaves in it between calls.
int32_t kv_Soundgate::R_GetImportSample(std::string& out) {
    return Text<decltype(&::GetImportSample)>("GetImportSample", out);
}

int32_t kv_Soundgate::R_SetMatrixDefaultColor(int32_t generator, int32_t colourIndex) {
    return Plain<decltype(&::SetMatrixDefaultColor)>("SetMatrixDefaultColor", generator, colourIndex);
}

int32_t kv_Soundgate::R_HyperKeyToggle(int32_t row, int32_t column, int32_t on) {
    return Plain<decltype(&::HyperKeyToggle)>("HyperKeyToggle", row, column, on);
}

int32_t kv_Soundgate::R_HyperKeyConnect(int32_t row, int32_t column, int32_t connect) {
    return Plain<decltype(&::HyperKeyConnect)>("HyperKeyConnect", row, column, connect);
}

int32_t kv_Soundgate::R_HyperKeyAccentToggle(int32_t row, int32_t column) {
    return Plain<decltype(&::HyperKeyAccentToggle)>("HyperKeyAccentToggle", row, column);
}

int32_t kv_Soundgate::R_HyperGetKeyAccent(int32_t row, int32_t column, int32_t* accent) {
    // There are two results: the accent through the pointer and the bridge's own answer through
    // Pass.
    return Pass<decltype(&::HyperGetKeyAccent)>("HyperGetKeyAccent", 0, row, column, accent);
}

int32_t kv_Soundgate::R_HyperClearMatrix() { return Plain<decltype(&::HyperClearMatrix)>("HyperClearMatrix"); }

// Hands back a number where GetMatrixState gives a bool. The 0 passed here is also the code
// GetMatrixState reads as success, so use that method when you must know that the cells were
// filled.
int32_t kv_Soundgate::R_HyperGetMatrixState(int32_t* destination, int32_t rows, int32_t columns) {
    return Pass<decltype(&::HyperGetMatrixState)>("HyperGetMatrixState", 0, destination, rows, columns);
}

int32_t kv_Soundgate::R_HyperPlay(int32_t on) { return Plain<decltype(&::HyperPlay)>("HyperPlay", on); }

int32_t kv_Soundgate::R_HyperStop() { return Plain<decltype(&::HyperStop)>("HyperStop"); }

int32_t kv_Soundgate::R_HyperPreview() { return Plain<decltype(&::HyperPreview)>("HyperPreview"); }

int32_t kv_Soundgate::R_HyperExportClip(const std::string& path) {
    // Here -1 is given to Pass instead of 0, in line with what GeneratorExportClip answers for an
    // unknown generator.
    return Pass<decltype(&::HyperExportClip)>("HyperExportClip", -1, path.c_str());
}

int32_t kv_Soundgate::R_HyperPlayKey(int32_t key) { return Plain<decltype(&::HyperPlayKey)>("HyperPlayKey", key); }

int32_t kv_Soundgate::R_HyperCreateNewClip(float position, const std::string& sampleName, const std::string& samplePath,
                                           int32_t isFile, int32_t colourIndex, int32_t leftOffset, int32_t leftLength,
                                           int32_t rightOffset, int32_t rightLength) {
    // Takes no track, and unlike R_ArrangerCreateNewClip sends no closing -1: the list ends with
    // the right length.
    return Plain<decltype(&::HyperCreateNewClip)>("HyperCreateNewClip", position, sampleName.c_str(),
                                                  samplePath.c_str(), isFile, colourIndex, leftOffset, leftLength,
                                                  rightOffset, rightLength);
}

int32_t kv_Soundgate::R_BassKeyToggle(int32_t row, int32_t column, int32_t on) {
    return Plain<decltype(&::BassKeyToggle)>("BassKeyToggle", row, column, on);
}

int32_t kv_Soundgate::R_BassKeyConnect(int32_t row, int32_t column, int32_t connect) {
    return Plain<decltype(&::BassKeyConnect)>("BassKeyConnect", row, column, connect);
}

int32_t kv_Soundgate::R_BassKeyAccentToggle(int32_t row, int32_t column) {
    return Plain<decltype(&::BassKeyAccentToggle)>("BassKeyAccentToggle", row, column);
}

int32_t kv_Soundgate::R_BassGetKeyAccent(int32_t row, int32_t column, int32_t* accent) {
    return Pass<decltype(&::BassGetKeyAccent)>("BassGetKeyAccent", 0, row, column, accent);
}

int32_t kv_Soundgate::R_BassGetKeySlide(int32_t row, int32_t column, int32_t* slide) {
    return Pass<decltype(&::BassGetKeySlide)>("BassGetKeySlide", 0, row, column, slide);
}

int32_t kv_Soundgate::R_BassKeySlideUpToggle(int32_t row, int32_t column) {
    // Slide up and slide down are separate exports, while R_BassGetKeySlide reads the slide back
    // through a single integer.
    return Plain<decltype(&::BassKeySlideUpToggle)>("BassKeySlideUpToggle", row, column);
}

int32_t kv_Soundgate::R_BassKeySlideDownToggle(int32_t row, int32_t column) {
    return Plain<decltype(&::BassKeySlideDownToggle)>("BassKeySlideDownToggle", row, column);
}

int32_t kv_Soundgate::R_BassClearMatrix() { return Plain<decltype(&::BassClearMatrix)>("BassClearMatrix"); }

int32_t kv_Soundgate::R_BassGetMatrixState(int32_t* destination, int32_t rows, int32_t columns) {
    return Pass<decltype(&::BassGetMatrixState)>("BassGetMatrixState", 0, destination, rows, columns);
}

int32_t kv_Soundgate::R_BassSetCurrentSample(int32_t position) {
    return Plain<decltype(&::BassSetCurrentSample)>("BassSetCurrentSample", position);
}

int32_t kv_Soundgate::R_BassPlay(int32_t on) { return Plain<decltype(&::BassPlay)>("BassPlay", on); }

int32_t kv_Soundgate::R_BassPreview() { return Plain<decltype(&::BassPreview)>("BassPreview"); }

int32_t kv_Soundgate::R_BassExportClip(const std::string& path) {
    return Pass<decltype(&::BassExportClip)>("BassExportClip", -1, path.c_str());
}

int32_t kv_Soundgate::R_BassPlayKey(int32_t key) { return Plain<decltype(&::BassPlayKey)>("BassPlayKey", key); }

int32_t kv_Soundgate::R_BassCreateNewClip(float position, const std::string& sampleName, const std::string& samplePath,
                                          int32_t isFile, int32_t colourIndex, int32_t leftOffset, int32_t leftLength,
                                          int32_t rightOffset, int32_t rightLength) {
    return Plain<decltype(&::BassCreateNewClip)>("BassCreateNewClip", position, sampleName.c_str(), samplePath.c_str(),
                                                 isFile, colourIndex, leftOffset, leftLength, rightOffset, rightLength);
}

int32_t kv_Soundgate::R_GroovePadInMatrixToggle(int32_t row, int32_t column, int32_t on) {
    return Plain<decltype(&::GroovePadInMatrixToggle)>("GroovePadInMatrixToggle", row, column, on);
}

int32_t kv_Soundgate::R_GrooveClearMatrix() { return Plain<decltype(&::GrooveClearMatrix)>("GrooveClearMatrix"); }

int32_t kv_Soundgate::R_GrooveGetMatrixState(int32_t* destination, int32_t rows, int32_t columns) {
    return Pass<decltype(&::GrooveGetMatrixState)>("GrooveGetMatrixState", 0, destination, rows, columns);
}

int32_t kv_Soundgate::R_GroovePlay(int32_t on) { return Plain<decltype(&::GroovePlay)>("GroovePlay", on); }

int32_t kv_Soundgate::R_GrooveStop() { return Plain<decltype(&::GrooveStop)>("GrooveStop"); }

int32_t kv_Soundgate::R_GroovePreview() { return Plain<decltype(&::GroovePreview)>("GroovePreview"); }

int32_t kv_Soundgate::R_GrooveExportClip(const std::string& path) {
    return Pass<decltype(&::GrooveExportClip)>("GrooveExportClip", -1, path.c_str());
}

int32_t kv_Soundgate::R_GrooveCreateNewClip(float position, int32_t colourIndex) {
    // Needs no sample name, path or waveform offsets, unlike the Hyper and Bass versions.
    return Plain<decltype(&::GrooveCreateNewClip)>("GrooveCreateNewClip", position, colourIndex);
}

int32_t kv_Soundgate::R_GroovePadFx(int32_t pad, int32_t on) {
    // The export ends in "Fx", while the getter R_GrooveGetPadFX ends in "FX". Symbol lookup
    // distinguishes case, so keep each spelling.
    return Plain<decltype(&::GroovePadFx)>("GroovePadFx", pad, on);
}

int32_t kv_Soundgate::R_GrooveGetPadFX(int32_t pad) {
    return Pass<decltype(&::GrooveGetPadFX)>("GrooveGetPadFX", 0, pad);
}

int32_t kv_Soundgate::R_GrooveSetPadVolume(int32_t pad, double volume) {
    return Plain<decltype(&::GrooveSetPadVolume)>("GrooveSetPadVolume", pad, volume);
}

double kv_Soundgate::R_GrooveGetPadVolume(int32_t pad) {
    return Pass<decltype(&::GrooveGetPadVolume)>("GrooveGetPadVolume", 0.0, pad);
}

int32_t kv_Soundgate::R_GrooveSetPadPitch(int32_t pad, double x) {
    return Plain<decltype(&::GrooveSetPadPitch)>("GrooveSetPadPitch", pad, x);
}

double kv_Soundgate::R_GrooveGetPadPitch(int32_t pad) {
    return Pass<decltype(&::GrooveGetPadPitch)>("GrooveGetPadPitch", 0.0, pad);
}

int32_t kv_Soundgate::R_GrooveSetPadPanorama(int32_t pad, double x) {
    return Plain<decltype(&::GrooveSetPadPanorama)>("GrooveSetPadPanorama", pad, x);
}

double kv_Soundgate::R_GrooveGetPadPanorama(int32_t pad) {
    return Pass<decltype(&::GrooveGetPadPanorama)>("GrooveGetPadPanorama", 0.0, pad);
}

int32_t kv_Soundgate::R_GroovePadReverse(int32_t pad, int32_t on) {
    return Plain<decltype(&::GroovePadReverse)>("GroovePadReverse", pad, on);
}

int32_t kv_Soundgate::R_GrooveGetPadReverse(int32_t pad) {
    return Pass<decltype(&::GrooveGetPadReverse)>("GrooveGetPadReverse", 0, pad);
}

int32_t kv_Soundgate::R_GroovePlayPad(int32_t pad) { return Plain<decltype(&::GroovePlayPad)>("GroovePlayPad", pad); }

int32_t kv_Soundgate::R_ChordCreateNewClip() { return Plain<decltype(&::ChordCreateNewClip)>("ChordCreateNewClip"); }

int32_t kv_Soundgate::R_ChordCreateStroke(int32_t key, int32_t position, int32_t length) {
    return Plain<decltype(&::ChordCreateStroke)>("ChordCreateStroke", key, position, length);
}

int32_t kv_Soundgate::R_ChordSetEffect(int32_t effect) {
    return Plain<decltype(&::ChordSetEffect)>("ChordSetEffect", effect);
}

int32_t kv_Soundgate::R_ChordPlay(int32_t play) { return Plain<decltype(&::ChordPlay)>("ChordPlay", play); }

int32_t kv_Soundgate::R_ChordLoop(int32_t on) { return Plain<decltype(&::ChordLoop)>("ChordLoop", on); }

// This is also the CHORD branch of GeneratorExportClip, which is why it gives Pass the same -1 as
// the other clip exports.
int32_t kv_Soundgate::R_ChordSave(const std::string& path) {
    return Pass<decltype(&::ChordSave)>("ChordSave", -1, path.c_str());
}

double kv_Soundgate::R_GetChordPlayPos() { return Pass<decltype(&::GetChordPlayPos)>("GetChordPlayPos", 0.0); }

// GetMatrixState does not know CHORD, so the chord cells are read through this method.
int32_t kv_Soundgate::R_ChordGetMatrixState(int32_t* destination, int32_t rows, int32_t columns) {
    return Pass<decltype(&::ChordGetMatrixState)>("ChordGetMatrixState", 0, destination, rows, columns);
}

int32_t kv_Soundgate::R_SetMasterVolume(double volume) {
    return Plain<decltype(&::SetMasterVolume)>("SetMasterVolume", volume);
}

int32_t kv_Soundgate::R_SetStereoWide(double intensity) {
    return Plain<decltype(&::SetStereoWide)>("SetStereoWide", intensity);
}

int32_t kv_Soundgate::R_UseStereoWide(int32_t on) { return Plain<decltype(&::UseStereoWide)>("UseStereoWide", on); }

// "Comperssor" is how the export is spelled, and the lookup depends on it; the drive and gain
// exports below use the usual spelling.
int32_t kv_Soundgate::R_UseComperssor(int32_t on) { return Plain<decltype(&::UseComperssor)>("UseComperssor", on); }

int32_t kv_Soundgate::R_SetCompressorDrive(double drive) {
    return Plain<decltype(&::SetCompressorDrive)>("SetCompressorDrive", drive);
}

int32_t kv_Soundgate::R_SetCompressorGain(double gain) {
    return Plain<decltype(&::SetCompressorGain)>("SetCompressorGain", gain);
}

int32_t kv_Soundgate::R_MChorusUse(int32_t on) { return Plain<decltype(&::MChorusUse)>("MChorusUse", on); }

// Usage reads the state that Use sets; the names differ by a few letters, and echo and reverb have
// the same pair.
int32_t kv_Soundgate::R_MChorusUsage() { return Pass<decltype(&::MChorusUsage)>("MChorusUsage", 0); }

int32_t kv_Soundgate::R_MChorusSetSpeed(double speed) {
    return Plain<decltype(&::MChorusSetSpeed)>("MChorusSetSpeed", speed);
}

double kv_Soundgate::R_MChorusGetSpeed() { return Pass<decltype(&::MChorusGetSpeed)>("MChorusGetSpeed", 0.0); }

int32_t kv_Soundgate::R_MChorusSetVolume(double volume) {
    return Plain<decltype(&::MChorusSetVolume)>("MChorusSetVolume", volume);
}

int32_t kv_Soundgate::R_MChorusSetDrive(double drive) {
    return Plain<decltype(&::MChorusSetDrive)>("MChorusSetDrive", drive);
}

double kv_Soundgate::R_MChorusGetVolume() { return Pass<decltype(&::MChorusGetVolume)>("MChorusGetVolume", 0.0); }

int32_t kv_Soundgate::R_MEchoUse(int32_t on) { return Plain<decltype(&::MEchoUse)>("MEchoUse", on); }

int32_t kv_Soundgate::R_MSetEchoType(int32_t type) { return Plain<decltype(&::MSetEchoType)>("MSetEchoType", type); }

int32_t kv_Soundgate::R_MEchoUsage() { return Pass<decltype(&::MEchoUsage)>("MEchoUsage", 0); }

int32_t kv_Soundgate::R_MEchoSetTime(double time) { return Plain<decltype(&::MEchoSetTime)>("MEchoSetTime", time); }

double kv_Soundgate::R_MEchoGetTime() { return Pass<decltype(&::MEchoGetTime)>("MEchoGetTime", 0.0); }

int32_t kv_Soundgate::R_MEchoSetFeedback(double feedback) {
    return Plain<decltype(&::MEchoSetFeedback)>("MEchoSetFeedback", feedback);
}

double kv_Soundgate::R_MEchoGetFeedback() { return Pass<decltype(&::MEchoGetFeedback)>("MEchoGetFeedback", 0.0); }

int32_t kv_Soundgate::R_MEchoSetVolume(double volume) {
    return Plain<decltype(&::MEchoSetVolume)>("MEchoSetVolume", volume);
}

double kv_Soundgate::R_MEchoGetVolume(std::int32_t unused1, std::int32_t unused2) {
    // Both arguments are passed on because the export's signature has them. The chorus and reverb
    // volume getters take none.
    return Pass<decltype(&::MEchoGetVolume)>("MEchoGetVolume", 0.0, unused1, unused2);
}

int32_t kv_Soundgate::R_MReverbUse(int32_t on) { return Plain<decltype(&::MReverbUse)>("MReverbUse", on); }

int32_t kv_Soundgate::R_MSetReverbType(int32_t type) {
    return Plain<decltype(&::MSetReverbType)>("MSetReverbType", type);
}

int32_t kv_Soundgate::R_MReverbUsage() { return Pass<decltype(&::MReverbUsage)>("MReverbUsage", 0); }

int32_t kv_Soundgate::R_MReverbSetTime(double time) {
    return Plain<decltype(&::MReverbSetTime)>("MReverbSetTime", time);
}

double kv_Soundgate::R_MReverbGetTime() { return Pass<decltype(&::MReverbGetTime)>("MReverbGetTime", 0.0); }

int32_t kv_Soundgate::R_MReverbSetPredelay(double predelay) {
    return Plain<decltype(&::MReverbSetPredelay)>("MReverbSetPredelay", predelay);
}

double kv_Soundgate::R_MReverbGetPredelay() { return Pass<decltype(&::MReverbGetPredelay)>("MReverbGetPredelay", 0.0); }

int32_t kv_Soundgate::R_MReverbSetVolume(double volume) {
    return Plain<decltype(&::MReverbSetVolume)>("MReverbSetVolume", volume);
}

double kv_Soundgate::R_MReverbGetVolume() { return Pass<decltype(&::MReverbGetVolume)>("MReverbGetVolume", 0.0); }

int32_t kv_Soundgate::R_MEQUse(int32_t on) { return Plain<decltype(&::MEQUse)>("MEQUse", on); }

int32_t kv_Soundgate::R_MEQSetFader(int32_t band, double value) {
    return Plain<decltype(&::MEQSetFader)>("MEQSetFader", band, value);
}

// The two levels come back through the pointers, so this getter uses Plain like a setter. The
// caller owns both doubles.
int32_t kv_Soundgate::R_GetMasterVolume(double* left, double* right) {
    return Plain<decltype(&::GetMasterVolume)>("GetMasterVolume", left, right);
}

int32_t kv_Soundgate::R_MainPlay(int32_t play) { return Plain<decltype(&::MainPlay)>("MainPlay", play); }

int32_t kv_Soundgate::R_SetMasterPitch(double factor) {
    return Plain<decltype(&::SetMasterPitch)>("SetMasterPitch", factor);
}

// Hands the pointer on through Plain. GetPlayPos reaches the same export but says by its bool
// whether the position was really obtained.
int32_t kv_Soundgate::R_GetPlayPos(double* position) { return Plain<decltype(&::GetPlayPos)>("GetPlayPos", position); }

int32_t kv_Soundgate::R_GetOfflinePlayPos(double* position) {
    return Plain<decltype(&::GetOfflinePlayPos)>("GetOfflinePlayPos", position);
}

double kv_Soundgate::R_GetMixLength() { return Pass<decltype(&::GetMixLength)>("GetMixLength", 0.0); }

int32_t kv_Soundgate::R_AudioUseMetronome(int32_t on) {
    return Plain<decltype(&::AudioUseMetronome)>("AudioUseMetronome", on);
}

int32_t kv_Soundgate::R_SetMetronomeWave(const std::string& path) {
    return Plain<decltype(&::SetMetronomeWave)>("SetMetronomeWave", path.c_str());
}

// The answer matters here, hence Pass. Read as a bool, 0 is false, which is how
// MixServices::loadMix reports a refused song.
int32_t kv_Soundgate::R_LoadMix(const std::string& path) {
    return Pass<decltype(&::LoadMix)>("LoadMix", 0, path.c_str());
}

// The flag is forwarded unchanged. The matching MixServices::saveMix returns nothing, so a caller
// of that kind has to judge success by the engine data left at the path.
int32_t kv_Soundgate::R_SaveMix(const std::string& path, int32_t flag) {
    return Plain<decltype(&::SaveMix)>("SaveMix", path.c_str(), flag);
}

int32_t kv_Soundgate::R_ClearAll() { return Plain<decltype(&::ClearAll)>("ClearAll"); }

int32_t kv_Soundgate::R_ClearAudio() { return Plain<decltype(&::ClearAudio)>("ClearAudio"); }

int32_t kv_Soundgate::R_MoveArranger(int32_t x, int32_t y, int32_t width, int32_t height) {
    return Plain<decltype(&::MoveArranger)>("MoveArranger", x, y, width, height);
}

int32_t kv_Soundgate::R_UpdateDisplayWindows() {
    return Plain<decltype(&::UpdateDisplayWindows)>("UpdateDisplayWindows");
}

int32_t kv_Soundgate::R_SetBackground(const std::string& path, int32_t archive, double xRepeats, double yRepeats) {
    // The path is followed by an integer and two doubles. The repeat counts may be fractional and
    // are not checked here.
    return Plain<decltype(&::SetBackground)>("SetBackground", path.c_str(), archive, xRepeats, yRepeats);
}

int32_t kv_Soundgate::R_SeekToTrack(int32_t track) { return Plain<decltype(&::SeekToTrack)>("SeekToTrack", track); }

int32_t kv_Soundgate::R_SetDisplayXPos(double position) {
    // The horizontal position is sent as given, while R_SetDisplayYPos first divides by a maximum.
    return Plain<decltype(&::SetDisplayXPos)>("SetDisplayXPos", position);
}

int32_t kv_Soundgate::R_GetExplorerFile(std::string& out) {
    // Works through Text as well, so the previous content of out is sent to the bridge and then
    // replaced by what the buffer holds.
    return Text<decltype(&::GetExplorerFile)>("GetExplorerFile", out);
}

int32_t kv_Soundgate::R_MainBeginUndo() { return Plain<decltype(&::MainBeginUndo)>("MainBeginUndo"); }

// Does not ask first whether there is something to undo; R_MainCanUndo is the separate question
// for that.
int32_t kv_Soundgate::R_MainUndo() { return Plain<decltype(&::MainUndo)>("MainUndo"); }

int32_t kv_Soundgate::R_MainRedo() { return Plain<decltype(&::MainRedo)>("MainRedo"); }

int32_t kv_Soundgate::R_ClearUndoStack() { return Plain<decltype(&::ClearUndoStack)>("ClearUndoStack"); }
}  // namespace kv::shell
