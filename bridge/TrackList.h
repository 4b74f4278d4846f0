#pragma once
// The bridge's list of audio track objects, one per audio track of the song,
// numbered by their TrackNumber. It builds the audio tracks of a new song,
// rebinds them after a load, carries the master equaliser (written into the
// engine's master mixer block) and the master level, and runs the sample-wide
// operations over all audio tracks.

#include <memory>
#include <string>
#include <vector>

#include "bridge/patterns/TrackObject.h"

class TrackList {
public:
    // Track numbers a mix file may give an audio track.
    static constexpr int kMaxTrackNumber = 255;
    static constexpr unsigned kBands = 10;

    // Keeps the cell and asks the engine for its master mixer block.
    explicit TrackList(DocCell* cell);
    // Deletes every track object (as ReleaseTracks with delete).
    ~TrackList();
    TrackList(const TrackList&) = delete;
    TrackList& operator=(const TrackList&) = delete;

    int CreateTracks(int count);
    int LoadTrack(void* topLevelPosition);
    // The same, the clips sharing their sounds' texts with the tracks read before with texts.
    int LoadTrack(void* topLevelPosition, SoundTexts& texts);
    int ReleaseTracks(bool destroy);
    // Before the whole song is emptied at once: the engine stops writing the
    // meters and every track model goes, leaving the document alone (taking
    // the clips out one by one first would only cost time). 0 or -1.
    int ForgetTracks();
    int ClearClips(bool destroy);
    void AttachController(unsigned char* listening);
    TrackObject* FindTrack(void* trackHandle) const;
    // The track with that number, or null (also for an empty entry).
    TrackObject* Track(int number) const;
    int Size() const { return static_cast<int>(tracks_.size()); }

    int CreateClip(int number, double position, double length, const std::string& name, const std::string& path,
                   int isWave, int colour, int leftOffset, int leftLength, int rightOffset, int rightLength,
                   int blockId);
    int MoveClip(void* clip, void* sourceTrack, void* destinationTrack, double position);
    int RemoveClip(void* clip, int number);

    void MasterMeter(double& left, double& right) const;
    void SetEqualiserSwitch(int on);
    void SetEqualiserBand(unsigned band, double value);
    // The next imported sample path of the pass; empty at the end of a pass.
    std::string NextImportSample();

    void ReplaceText(const std::string& oldText, const std::string& newText);
    void SetPathForText(const std::string& text, const std::string& path);
    void ReplacePath(const std::string& oldPath, const std::string& newPath);
    int DeleteSound(const std::string& soundName);
    int RefreshPaths();

    float* MasterMixer() const { return masterMixer_; }
    int defaultPosition = 0;

private:
    ILoaderTarget& Doc() const { return CellDoc(cell_); }
    template <class Fn>
    void ForEachTrack(Fn fn) const {
        for (const auto& t : tracks_)
            if (t) fn(*t);
    }
    void WriteBand(unsigned band, float gainDb);

    std::vector<std::unique_ptr<TrackObject>> tracks_;
    DocCell* cell_;
    int importCursor_ = -1;
    std::vector<std::string> importList_;
    void* mixerHandshake_ = nullptr;
    float* masterMixer_ = nullptr;
};
