#pragma once
// An immutable picture of what is to sound: built on the user-interface
// thread from the parts, then only read by the audio thread. Song time is in
// native frames (beats x 18900, the frames of a beat at 140 BPM).

#include <cstdint>
#include <memory>
#include <vector>

#include "modules/audio/Sound.h"

namespace kv::audio {

// One scheduled sound.
struct Voice {
    const Sound* sound = nullptr;  // kept alive by Snapshot::sounds
    double start = 0.0;            // song time at which it starts
    double end = 0.0;              // song time at which it is cut
    double soundOffset = 0.0;      // sound frame at `start`
    double pitch = 1.0;            // sound frames per native frame
    double slide = 0.0;            // glide over the voice, in octaves (0: none)
    float gainL = 1.0f;
    float gainR = 1.0f;
    bool fx = true;  // feeds the track's effect sends
};

struct TrackSnap {
    std::vector<Voice> voices;  // by start
    double maxSpan = 0.0;       // longest end - start, for the window search
    float gainL = 1.0f;
    float gainR = 1.0f;
    float chorusSend = 0.0f;
    float reverbSend = 0.0f;
    float echoSend = 0.0f;
    bool mute = false;
    float* meter = nullptr;  // two floats (left, right) owned by the bridge
};

struct MasterSettings {
    float volume = 1.0f;
    bool wideOn = false;
    float wideIntensity = 1.0f;
    bool compressorOn = false;
    float compressorDrive = 0.5f;
    float compressorGain = 1.0f;
    bool chorusOn = false;
    float chorusSpeed = 0.5f;
    float chorusVolume = 0.5f;
    bool echoOn = false;
    int echoType = 0;
    float echoTime = 0.5f;
    float echoFeedback = 0.4f;
    float echoVolume = 0.5f;
    bool reverbOn = false;
    int reverbType = 0;
    float reverbTime = 0.5f;
    float reverbPredelay = 0.1f;
    float reverbVolume = 0.5f;
};

struct Snapshot {
    std::uint64_t generation = 0;
    std::vector<TrackSnap> tracks;
    std::vector<std::shared_ptr<const Sound>> sounds;
    MasterSettings master;
    const Sound* metronome = nullptr;
    bool metronomeOn = false;
    double length = 0.0;    // song length (end of the last clip)
    double soundEnd = 0.0;  // where the last voice ends
};

}  // namespace kv::audio
