#pragma once
// The records behind the console's handles: a handle is the record's
// address. The console owns every record (console/Console.h).
#include <cstdint>
#include <string>

#include "kv/console/console.h"

struct ecModuleRecord {
    std::string name;
    ecColor colour = 0;
    // A disabled module's messages are dropped and its watch rows hidden.
    bool enabled = true;
};

struct ecReferenceRecord {
    ecModuleRecord* module = nullptr;
    std::string name;
    int32_t counter = 0;
};

struct ecVariableRecord {
    ecModuleRecord* module = nullptr;
    std::string name;
    int32_t type = ecPointer;
    // The caller's memory, read at every repaint of the watch window.
    const void* address = nullptr;
};

namespace kv::console {

using ConsoleModule = ecModuleRecord;
using ConsoleReference = ecReferenceRecord;
using ConsoleVariable = ecVariableRecord;

// Colours of the console's own (red in the low byte, as ecColor).
constexpr ecColor Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
inline constexpr ecColor kNoModuleColour = Rgb(64, 64, 64);
inline constexpr ecColor kViewBackground = Rgb(224, 224, 224);
inline constexpr ecColor kCounterZeroColour = Rgb(160, 160, 0);
inline constexpr ecColor kCounterNegativeColour = Rgb(128, 0, 0);
inline constexpr ecColor kCounterPositiveColour = Rgb(0, 128, 0);
inline constexpr ecColor kVariableValueColour = Rgb(0, 0, 128);

}  // namespace kv::console
