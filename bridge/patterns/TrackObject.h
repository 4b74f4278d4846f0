#pragma once
// The bridge's model of one top-level track of the song: the records of its
// clips in position order, so that clips can be found, created, moved, copied
// and removed, and the track's mixer values set, without walking the document
// each time. Audio tracks are plain track objects; the step-matrix generators
// derive from it for their tracks.
//
// Every document call goes through the pattern cell (DocCell.h). Thread rule:
// the user-interface thread only; the engine writes the meter pair from its
// own thread.

#include <memory>
#include <string>
#include <vector>

#include "bridge/patterns/ClipRecord.h"
#include "bridge/patterns/DocCell.h"
#include "bridge/patterns/SoundTexts.h"

class TrackObject {
public:
    // rows: the generator's key rows, against which the pitch of a stroke read
    // from the song gives its row; 0 for tracks whose clips have no strokes.
    TrackObject(const KVGUID& trackType, const KVGUID& clipType, const KVGUID& strokeType, int rows = 0);
    TrackObject(const TrackObject&) = delete;
    TrackObject& operator=(const TrackObject&) = delete;
    virtual ~TrackObject() = default;

    // Shared by every track object.
    static void SetDocumentCell(DocCell* cell) { SetPatternDocCell(cell); }
    static void SetEnginePlayer(IPlayer* player) { enginePlayer_ = player; }
    static IPlayer* EnginePlayer() { return enginePlayer_; }

    // ---- virtual operations, in slot order
    // 0, 1 when the track does not hold the clip, -1 on failure.
    virtual int RemoveClip(void* clipHandle, bool destroy, bool remove);
    // length and offset -1 keep the record's own (another negative length is
    // refused); 0 or -1.
    virtual int MoveClip(void* clipHandle, double position, double length, double offset);
    // A record bound to a document copy of the clip; not added to the track.
    virtual ClipRecord* CopyClip(void* clipHandle);
    virtual void AddClipFromDocument(void* clipEntry);
    virtual void LoadFromDocument(int topLevelIndex);
    // The same, sharing the texts of sounds with the other tracks read with texts.
    void LoadFromDocument(int topLevelIndex, SoundTexts& texts);
    // Follows a clip the document put (back) on the track, by undo or redo:
    // a known clip takes its new entry and placement, another one gets a record.
    virtual void AdoptEntry(void* clipEntry);
    // The generators write a clip to a file here: 0, or -1 when nothing was
    // written (no such clip, no path, no engine).
    virtual int ExportClip(const char* path, double position);

    // ---- clips
    // The created (or, on a generator track, the existing) clip; null when the
    // clip could not be made (a position or length that is not finite, a
    // negative length) or the track refused it.
    ClipRecord* CreateClip(double position, double length, double offset, const std::string& name,
                           const std::string& path, bool fromFile, int colour, int leftOffset, int leftLength,
                           int rightOffset, int rightLength, int blockId);
    // Puts a detached record back on the track (or makes a clip for it); 0 or -1.
    int InsertRecord(std::unique_ptr<ClipRecord> record, double position, double length, double offset,
                     const std::string& name);
    // Takes the record of that clip out of the track without touching the document.
    std::unique_ptr<ClipRecord> DetachRecord(void* clipHandle);
    int ReleaseClips(bool destroy);
    ClipRecord* FindClipAt(double position);
    ClipRecord* FindRecord(void* clipHandle) const;
    void Sort();
    // Takes the track out of the song and destroys its arrange object.
    void RemoveFromDocument();

    // ---- mixer values (document parameters of the track)
    void SetMute(int mute);
    void SetVolume(double v) { SetTrackDouble(KvId::TrackVolume, v); }
    double GetVolume() { return GetTrackDouble(KvId::TrackVolume); }
    void SetPanorama(double v) { SetTrackDouble(KvId::TrackPanorama, v); }
    double GetPanorama() { return GetTrackDouble(KvId::TrackPanorama); }
    void SetChorus(double v) { SetTrackDouble(KvId::TrackChorus, v); }
    double GetChorus() { return GetTrackDouble(KvId::TrackChorus); }
    void SetEcho(double v) { SetTrackDouble(KvId::TrackEcho, v); }
    double GetEcho() { return GetTrackDouble(KvId::TrackEcho); }
    void SetReverb(double v) { SetTrackDouble(KvId::TrackReverb, v); }
    double GetReverb() { return GetTrackDouble(KvId::TrackReverb); }
    void GetMeter(double& left, double& right) const;
    // The meter pair the engine writes through TrackVU.
    float* MeterPair() { return meter; }

    // ---- texts and paths
    void CollectImported(std::vector<std::string>& list);
    void ReplaceText(const std::string& oldText, const std::string& newText);
    void SetPathForText(const std::string& text, const std::string& path);
    bool ReplacePath(const std::string& oldPath, const std::string& newPath);
    // Removes every clip of that sample; -1 when a clip could not be removed.
    int DeleteSound(const std::string& soundName);
    // Re-points the clips' files after a block folder change; blocks in the
    // exclusion list are left alone. Always 0.
    int RefreshPaths(const std::vector<int>& exclusions);

    // Gives the track the editing controller's listening byte (or none).
    void AttachController(unsigned char* listening) { controllerListening = listening; }

    std::vector<std::unique_ptr<ClipRecord>> clips;
    bool sorted = true;
    double currentPosition = 0.0;
    ClipRecord* lastAudioClip = nullptr;
    bool muted = false;
    int colourIndex = -1;
    KVGUID clipType;
    KVGUID strokeType;
    KVGUID trackType;
    int trackIndex = -1;
    // The row count strokes are read against (see the constructor).
    const int strokeRows;
    void* track = nullptr;
    void* topLevelPosition = nullptr;
    unsigned char* controllerListening = nullptr;
    ClipRecord* currentClip = nullptr;
    float meter[2] = {0.0f, 0.0f};

protected:
    void SetTrackDouble(const KVGUID& id, double v);
    double GetTrackDouble(const KVGUID& id);
    bool IsAudioTrack() const { return clipType == KvId::AudioClip; }

private:
    // The text of the sound, shared with the clips read before it in the
    // same load.
    SharedText SoundText(void* sound);

    static IPlayer* enginePlayer_;
    // While the track reads its clips from the document: each sound's text.
    SoundTexts* loadingTexts_ = nullptr;
};
