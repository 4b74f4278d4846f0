#pragma once
// The demo song a newcomer is offered: which loops of the default archive it
// plays, on which tracks and bars, and how the mixer and master effects are
// set. Plain data, so the plan is tested without the audio side.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::content::demo {

// A stereo loop of the sample database: its left record and the right one
// after it, as the arranger's archive clips name them.
struct ArchiveLoop {
    std::string title;
    std::string key;  // the harmony mark after "$"; empty when unpitched
    int bars = 0;
    int category = 0;
    std::int32_t leftOffset = 0, leftLength = 0;
    std::int32_t rightOffset = 0, rightLength = 0;
};

// The stereo loops of a database text, in its order. Records that do not
// parse, mono records and a left record without its right one are skipped.
std::vector<ArchiveLoop> ReadArchiveLoops(std::string_view databaseText);

struct DemoClip {
    int track = 0;
    int beat = 0;  // where it starts, 4 beats to the bar
    ArchiveLoop loop;
};

struct TrackMix {
    double volume = 0.5, pan = 0.5, reverb = 0, echo = 0;
};

// The master section: the effects the demo switches on, with their settings
// (0..1 as the audio side takes them).
struct MasterMix {
    bool reverb = false;
    double reverbVolume = 0.5, reverbTime = 0.5, reverbPredelay = 0.1;
    bool stereoWide = false;
    double stereoWideIntensity = 1.0;
};

struct DemoSong {
    std::vector<DemoClip> clips;
    std::vector<TrackMix> tracks;  // one per used track, from track 0
    MasterMix master;
};

inline constexpr int kDemoBars = 16;

// The demo built from the loops: beats throughout, bass from bar 5, keys and
// a sphere in the second half, the pitched loops in the bass's key where the
// archive has one. Empty when the archive lacks beats or bass loops.
DemoSong PlanDemoSong(const std::vector<ArchiveLoop>& loops);

}  // namespace kv::content::demo
