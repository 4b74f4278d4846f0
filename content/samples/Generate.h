// Builds the whole sample archive from the drum kits and the sound font.
#pragma once

#include <map>
#include <string>

#include "content/samples/Archive.h"

namespace kv::content::samples {

struct Profile {
    // Loops per loop category and single sounds per single-sound category.
    std::map<int, int> count;
    // Chord pads of saw and pulse waves among the spheres, for the vocoder
    // to play through (C, F, G and A minor, in that order).
    int carriers = 4;
    static Profile Full();
    static Profile Small();
};

struct Sources {
    std::string drumKits = "/usr/share/hydrogen/data/drumkits";
    std::string soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
};

struct Timing {
    double renderSeconds = 0;  // loading the sources and rendering
    double packSeconds = 0;    // encode, decode and check (the writer splits it)
};

// Fills writer; false with why set when a source is missing or a sample
// fails the check.
bool BuildArchive(const Profile& profile, const Sources& sources, ArchiveWriter& writer, Timing& timing,
                  std::string& why);

}  // namespace kv::content::samples
