#pragma once
// Records that cross between the arranger view module and the bridge. They
// live in memory only (both sides are built together), so handles are
// pointer-sized.

#include <cstdint>
#include <vector>

#include "common/UniParam.h"

// The value of the arranger's ArrangerDropRequest parameter: the module
// answers which track lies under a window point and the song position there.
struct ArrangerDropRequest {
    std::int32_t x = 0;     // in: window coordinates
    std::int32_t y = 0;     // in
    void* track = nullptr;  // out: the track's arrange object, null = no track
    std::int32_t reserved = 0;
    double position = 0.0;         // out: beats
    std::vector<UNIPARAM> values;  // the module may fill it; the bridge does not read it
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
    const char* text = nullptr;  // the dragged clip's name; empty refuses the drag
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    void* clip = nullptr;
    void* archiveTrack = nullptr;
};
