#pragma once
// The record the bridge hands to the arranger view module as the value of its
// ArrangerDropRequest parameter: the module answers which track lies under a
// window point and the song position there.

#include <cstdint>
#include <vector>

#include "common/UniParam.h"

struct ArrangerDropRequest {
    std::int32_t x = 0;     // in: window coordinates
    std::int32_t y = 0;     // in
    void* track = nullptr;  // out: the track's arrange object, null = no track
    std::int32_t reserved = 0;
    double position = 0.0;         // out: beats
    std::vector<UNIPARAM> values;  // the module may fill it; the bridge does not read it
};
