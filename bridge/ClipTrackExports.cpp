// Clip, track and mixer exports: clips on audio tracks as undo steps, the
// tracks' mixer values, and the sample references of all audio clips.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/Bridge.h"
#include "bridge/EditController.h"
#include "bridge/ExportGuard.h"
#include "bridge/OldPaths.h"
#include "bridge/Soundgate.h"
#include "bridge/patterns/BlockFolders.h"
#include "common/ArrangerRecords.h"
#include "common/DocCommandInterpreter.h"

namespace {
// The exports take C strings that may be null; a null one becomes empty text here, since building
// a std::string from null is undefined.
std::string Text(const char* s) { return s != nullptr ? s : ""; }

// Runs the call on the track list; `refused` before init and after clean-up.
template <class Result, class Body>
Result OnList(Result refused, Body body, const char* where = __builtin_FUNCTION()) {
    return Guarded(
        refused,
        [&]() -> Result {
            // The list is fetched anew on each call and not kept, because it is null at times; the
            // body then never runs.
            TrackList* list = Tracks();
            return list != nullptr ? body(*list) : refused;
        },
        where);
}

// Track numbers count from 0, so a number equal to the track count is already out of range.
bool ValidTrack(int track) { return track >= 0 && track < Layout().trackCount; }

// Runs a mixer setter on the track object behind the number; -1 when there is none.
template <class Fn>
int OnTrack(int track, Fn fn, const char* where = __builtin_FUNCTION()) {
    return Guarded(
        -1,
        [&] {
            // The number is checked before the lookup, and the lookup may still give null; the
            // setter runs only when both checks pass.
            if (!ValidTrack(track)) return -1;
            TrackObject* t = TrackForNumber(track);
            if (t == nullptr) return -1;
            fn(*t);
            return 0;
        },
        where);
}

// The reading counterpart of OnTrack: it returns what fn reads, or -1.0 when the number is out of
// range or has no track object.
template <class Fn>
double ReadTrack(int track, Fn fn, const char* where = __builtin_FUNCTION()) {
    return Guarded(
        -1.0,
        [&] {
            if (!ValidTrack(track)) return -1.0;
            TrackObject* t = TrackForNumber(track);
            if (t == nullptr) return -1.0;
            return fn(*t);
        },
        where);
}
}  // namespace

// ---------------------------------------------------------------- clips

int ArrangerCreateNewClip(int track, float position, double length, const char* sampleName, const char* samplePath,
                          int isWave, int colourIndex, int leftOffset, int leftLength, int rightOffset, int rightLength,
                          int blockId) {
    // Checked ahead of the edit scope, so an infinite or NaN number never opens an undo step.
    if (!AllFinite(position, length)) return -1;
    return OnList(-1, [&](TrackList& list) {
        // The scope has to be alive while the list changes the document; it closes when the lambda
        // returns.
        DocEditScope edit(true);
        return list.CreateClip(track, static_cast<double>(position), length, Text(sampleName), Text(samplePath), isWave,
                               colourIndex, leftOffset, leftLength, rightOffset, rightLength, blockId);
    });
}

// Creates a clip under a window point. The result is 0 both for a clip that was made and for a
// point with no audio track under it; -1 means that the arranger, the track's model or the new
// clip was missing.
int ArrangerCreateNewClipAt(int x, int y, double length, const char* sampleName, const char* samplePath, int isWave,
                            int colourIndex, int leftOffset, int leftLength, int rightOffset, int rightLength,
                            int blockId) {
    // Only the length needs the check: x and y are integers, and the position comes from the
    // arranger.
    if (!AllFinite(length)) return -1;
    return OnList(-1, [&](TrackList& list) {
        IModule* arranger = Arranger();
        if (arranger == nullptr) return -1;
        DocEditScope edit(true);
        ArrangerDropRequest request;
        request.x = x;
        request.y = y;
        // The arranger gets the address of the local request and writes its answer there, so track
        // and position are valid to read only after this call.
        arranger->SetParam(KvId::ArrangerDropRequest, UniPointer(&request));
        if (request.track == nullptr) return 0;
        KVGUID type{};
        CurrentDoc().GetObjGUID(request.track, type);
        // Other track types can lie under the point too; they are left alone, and the call still
        // returns 0.
        if (!(type == KvId::AudioTrack)) return 0;
        // The request carries a document handle; the clip is created through the list's model of
        // that track.
        TrackObject* t = list.FindTrack(request.track);
        if (t == nullptr) return -1;
        return t->CreateClip(request.position, length, 0.0, Text(sampleName), Text(samplePath), isWave != 0,
                             colourIndex, leftOffset, leftLength, rightOffset, rightLength, blockId) != nullptr
                   ? 0
                   : -1;
    });
}

int ArrangerRemoveClip(void* clip, int track) {
    return OnList(-1, [&](TrackList& list) {
        // The limit is the audio track count, not the total that ValidTrack uses, and it is tested
        // before an undo step opens.
        if (track < 0 || track >= Layout().audioTrackCount) return -1;
        DocEditScope edit(true);
        return list.RemoveClip(clip, track);
    });
}

// The tracks are handles here, not numbers as in ArrangerRemoveClip, and the integer position
// allows whole steps only.
int ArrangerMoveClip(void* clip, void* sourceTrack, void* destinationTrack, int position) {
    return OnList(-1, [&](TrackList& list) {
        DocEditScope edit(true);
        return list.MoveClip(clip, sourceTrack, destinationTrack, static_cast<double>(position));
    });
}

// ---------------------------------------------------------------- mixer values

int SoloTrack(int track, int) {
    return Guarded(-1, [&] { return ValidTrack(track) ? 0 : -1; });
}

int MuteTrack(int track, int mute) {
    return OnTrack(track, [&](TrackObject& t) { t.SetMute(mute); });
}

int SetTrackVol(int track, double volume) {
    // A negative volume is refused because its square root below would be NaN.
    if (!AllFinite(volume) || volume < 0.0) return -1;
    return OnTrack(track, [&](TrackObject& t) {
        // Generator tracks keep the square root of the fader value.
        const double root = std::sqrt(volume);
        // A volume of 0.25 has the root 0.5: a generator track is given 0.5, while for other
        // tracks squaring brings back 0.25.
        t.SetVolume(IsGeneratorTrack(track) ? root : root * root);
    });
}

int SetTrackPan(int track, double panorama) {
    if (!AllFinite(panorama)) return -1;
    // Maps 0..1 onto -1..1: 0 becomes -1, 0.5 becomes 0 and 0.75 becomes 0.5. Values outside 0..1
    // are not clamped here.
    return OnTrack(track, [&](TrackObject& t) { t.SetPanorama(panorama * 2.0 - 1.0); });
}

int SetTrackChorus(int track, double send) {
    // The three send setters refuse only numbers that are not finite; the range is not checked
    // here.
    if (!AllFinite(send)) return -1;
    return OnTrack(track, [&](TrackObject& t) { t.SetChorus(send); });
}

int SetTrackReverb(int track, double send) {
    if (!AllFinite(send)) return -1;
    return OnTrack(track, [&](TrackObject& t) { t.SetReverb(send); });
}

int SetTrackEcho(int track, double send) {
    if (!AllFinite(send)) return -1;
    return OnTrack(track, [&](TrackObject& t) { t.SetEcho(send); });
}

double GetTrackVol(int track) {
    return ReadTrack(track, [&](TrackObject& t) {
        const double v = t.GetVolume();
        return IsGeneratorTrack(track) ? std::sqrt(v) : v;
    });
}

double GetTrackPan(int track) {
    return ReadTrack(track, [](TrackObject& t) { return t.GetPanorama(); });
}
double GetTrackChorus(int track) {
    return ReadTrack(track, [](TrackObject& t) { return t.GetChorus(); });
}
double GetTrackReverb(int track) {
    return ReadTrack(track, [](TrackObject& t) { return t.GetReverb(); });
}
double GetTrackEcho(int track) {
    return ReadTrack(track, [](TrackObject& t) { return t.GetEcho(); });
}

// ---------------------------------------------------------------- clicked clip and clipboard
// The selection and the clipboard are the editing controller's; the arranger
// reports the selection to it.

// The slider's value is the square root of the clip's level: the level is
// the value squared, so the slider's travel sounds even.
int SetClickedClipVolume(double volume) {
    // std::clamp would let a NaN through, as its comparisons are all false, so this test has to
    // come first.
    if (!AllFinite(volume)) return -1;
    return Guarded(-1, [&] {
        // A slider value of 0.5 stores the level 0.25; 1.5 is first cut to 1 and stores 1.
        const double v = std::clamp(volume, 0.0, 1.0);
        SetClickedClipLevel(v * v);
        return 0;
    });
}

double GetClickedClipVolume() {
    return Guarded(-1.0, [] {
        // There is no level when no clip was clicked or its track no longer holds it, and the
        // slider then reads 0. A level of 0.25 reads as 0.5, and a negative one is raised to 0
        // before the root.
        const std::optional<double> level = ClickedClipLevel();
        return level ? std::sqrt(std::max(*level, 0.0)) : 0.0;
    });
}

namespace {
// The commands return nothing, so 0 means that the command was handed over, not that a clip
// changed: pasting an empty clipboard also gives 0.
template <class Operation>
int ClipboardOperation(Operation operation) {
    return Guarded(-1, [&] {
        if (!Initialised()) return -1;
        operation(Interpreter());
        return 0;
    });
}
}  // namespace

int CopyClips() {
    // The controller acts on the arranger's selection only for this sender; with another one the
    // command does nothing.
    return ClipboardOperation([](CDocCommandInterpreter& c) { c.CopySelection(KvId::SentByArranger); });
}

int CutClips() {
    return ClipboardOperation([](CDocCommandInterpreter& c) { c.CutSelection(KvId::SentByArranger); });
}

// The position is where the earliest copied clip goes; the others keep their distance, and each
// start is cut down to a quarter beat. With 4 as the earliest start, clips from 4 and 6.5 pasted
// at 10.3 come to 10.3 and 12.8, and land at 10.25 and 12.75.
int PasteClips(double position) {
    if (!AllFinite(position) || position < 0.0) return -1;
    return ClipboardOperation([&](CDocCommandInterpreter& c) { c.PasteClipboard(KvId::SentByArranger, position); });
}

// Unlike CutClips, this leaves the clipboard as it was.
int DeleteClips() {
    return ClipboardOperation([](CDocCommandInterpreter& c) { c.DeleteSelection(KvId::SentByArranger); });
}

// ---------------------------------------------------------------- sample references

int ReplacePath(const char* oldPath, const char* newPath) {
    // A result of 0 tells that the list was there, not that any path matched.
    return OnList(-1, [&](TrackList& list) {
        list.ReplacePath(Text(oldPath), Text(newPath));
        return 0;
    });
}

int ReplaceText(const char* oldName, const char* newName) {
    return OnList(-1, [&](TrackList& list) {
        list.ReplaceText(Text(oldName), Text(newName));
        return 0;
    });
}

int ReplacePathForText(const char* sampleName, const char* newPath) {
    return OnList(-1, [&](TrackList& list) {
        list.SetPathForText(Text(sampleName), Text(newPath));
        return 0;
    });
}

int DeleteSound(const char* sampleName) {
    return OnList(-1, [&](TrackList& list) { return list.DeleteSound(Text(sampleName)); });
}

int GetImportSample(char* out) {
    // Emptied before anything can fail, so the caller finds a terminated string even when the
    // result is -1.
    if (out != nullptr) *out = '\0';
    return OnList(-1, [&](TrackList& list) {
        // The list is asked even when out is null; the result then only tells whether there was a
        // sample.
        const std::string path = list.NextImportSample();
        if (path.empty()) return -1;
        if (out != nullptr) {
            // The buffer must hold kSoundgateTextSize bytes. A longer path is cut to one byte
            // less, which leaves room for the terminator.
            const std::size_t n = std::min(path.size(), static_cast<std::size_t>(kSoundgateTextSize - 1));
            std::memcpy(out, path.data(), n);
            // memcpy copies only the characters, so the end has to be written by hand.
            out[n] = '\0';
        }
        return 0;
    });
}

int SetSampleFolders(const char* folders) {
    kv::bridge::SetUserSampleFolders(folders != nullptr ? folders : "");
    return 0;
}

int SetPathForBlockType(const char* folder, int blockId) {
    return Guarded(-1, [&] {
        // The program hands the archive's block file itself (its clips name
        // that file): the folder holding it is the block's folder, else the
        // file's name would be looked for inside the file and every packed
        // sample of the archive would stay silent.
        std::string path = Text(folder);
        // With an error code, a path that does not exist makes the test below false instead of
        // throwing, and the text is kept as given.
        std::error_code error;
        // A file /songs/pack gives /songs. A bare name such as pack has an empty parent, which is
        // why the path is made absolute first.
        if (!path.empty() && std::filesystem::is_regular_file(path, error))
            path = std::filesystem::absolute(path, error).parent_path().string();
        if (!BlockFolders::Set(blockId, path)) return -1;
        // The refresh comes after the folder is set, so that the tracks can pick up the new one.
        // Without a track list the folder is still set and the call succeeds.
        if (Tracks() != nullptr) Tracks()->RefreshPaths();
        return 0;
    });
}
