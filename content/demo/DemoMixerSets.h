#pragma once
// The mixer's part of the demo song as the program's own save stores it: the
// strips and the master section in the mix's persistence sets 5 and 6, under
// the mixer's keys and on its 0..1000 scale. A song the program saved always
// carries them, and opening a song restores the mixer from them (a mix
// without them keeps what the strips show).
#include <string>

#include "content/demo/DemoSong.h"

namespace kv::content::demo {

struct MixerSets {
    std::string set5, set6;
};

MixerSets MixerSetsOf(const DemoSong& song);

}  // namespace kv::content::demo
