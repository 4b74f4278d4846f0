#pragma once
// Turns the engine's parts into a snapshot (user-interface thread).

#include <memory>

#include "modules/audio/Snapshot.h"

namespace kv::audio {

class SongModel;
class ArrangePart;
class ParamSet;

class SnapshotBuilder {
public:
    explicit SnapshotBuilder(Snapshot& out) : out_(out) {}

    // The whole song: every top-level track, without holder objects.
    void AddSong(const SongModel& model);
    // One clip as a track of its own, starting at song time `at` (beats).
    // `track` gives mixer settings, or none for a plain rendering.
    void AddClip(const ArrangePart& clip, double at, double length, double offset, const ArrangePart* track);
    // A single stroke of a clip (a key preview), at `at` beats.
    void AddStroke(const ArrangePart& clip, const ArrangePart& stroke, double at, double length,
                   const ArrangePart* track);
    // A pad sounded once at `at` beats.
    void AddPad(const ArrangePart& pad, double at, const ArrangePart* track);
    // A clip's sound at a pitch for a length, at `at` beats.
    void AddPitchedSound(const ArrangePart& clip, double pitch, double at, double length, const ArrangePart* track);
    // Any object the archive may hand over: a track, a clip, a stroke or a pad.
    void AddAny(const ArrangePart& obj, const ArrangePart* context);

    void SetMaster(const ParamSet& moduleParams);
    void SetMetronome(std::shared_ptr<const Sound> click, bool on);
    // Sorts voices and fills the derived fields.
    void Finish();

private:
    TrackSnap& NewTrack(const ArrangePart* track);
    void EmitClip(TrackSnap& t, const ArrangePart& clip, double pos, double len, double off);
    void EmitStroke(TrackSnap& t, const ArrangePart& clip, const ArrangePart& stroke, double start, double stop);
    void EmitPad(TrackSnap& t, const ArrangePart& pad, double start, float accent);
    const Sound* Keep(std::shared_ptr<const Sound> sound);

    Snapshot& out_;
};

// Balance law: the centre passes both channels at unity, a side turns the
// other channel down linearly.
void PanGains(double pan, float& left, float& right);

}  // namespace kv::audio
