#pragma once
// Records that cross between the bridge and the modules it drives (the
// arranger view, the song engine). They live in memory only (every side is
// built together), so handles are pointer-sized.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/KvGuid.h"
#include "common/UniParam.h"

// A clip and the track it lies on, as arrange object handles.
struct KvClipPair {
    void* clip = nullptr;
    void* track = nullptr;
};

// The value of the arranger's ArrangerDropRequest parameter: the module
// answers which track lies under a window point and the song position there.
struct ArrangerDropRequest {
    std::int32_t x = 0;     // in: window coordinates
    std::int32_t y = 0;     // in
    void* track = nullptr;  // out: the track's arrange object, null = no track
    std::int32_t reserved = 0;
    double position = 0.0;         // out: beats
    std::vector<UNIPARAM> values;  // the module may fill it; the bridge does not read it
    // out: the track's clips that start so near the position that a clip
    // dropped there takes their place
    std::vector<KvClipPair> nearClips;
};

// One clip moved or copied by dragging in the arranger.
struct KvDropRecord {
    void* clip = nullptr;
    void* sourceTrack = nullptr;
    void* destinationTrack = nullptr;  // null: the clip was dragged out of the song
    void* reserved = nullptr;
    double position = 0.0;  // beats
};

// A drag out of the sample archive view, as it begins.
struct KvArchiveDragEvent {
    const char* text = nullptr;  // the drag picture's file; empty refuses the drag
    std::int32_t width = 0;      // the picture's size in pixels
    std::int32_t height = 0;
    std::int32_t x = 0;  // the pointer's offset from the picture's left and top edges
    std::int32_t y = 0;
    void* clip = nullptr;
    void* archiveTrack = nullptr;
};

// The value of the engine's FastAudioPreview parameter (its address): sound
// one key of a generator clip at once. The engine reads it during the call.
// Callers fill it zeroed first (padding and the unused bytes included), so
// that no stale memory crosses.
struct KvFastAudioPreview {
    KVGUID clipType;
    KVGUID trackType;
    double clipPosition;  // beats: the clip the key belongs to starts here
    std::uint8_t unused[8];
    double steps;  // how long the key sounds, in sixteenth steps
    double pitch;  // factor against the sample's own pitch
    std::int16_t reserved;
};
static_assert(offsetof(KvFastAudioPreview, trackType) == 16);
static_assert(offsetof(KvFastAudioPreview, clipPosition) == 32);
static_assert(offsetof(KvFastAudioPreview, steps) == 48);
static_assert(offsetof(KvFastAudioPreview, pitch) == 56);
static_assert(offsetof(KvFastAudioPreview, reserved) == 64);
