#pragma once
// The rack's process-wide state behind the exports.
#include "effects/effectbay/Chains.h"

namespace kv::rack {

// Member order is construction order: the band table before the equalisers
// that share it, the reverb before the mono chain that runs it. Destruction
// runs backwards, so the reverb waits for its rebuild thread before the
// library's memory goes.
struct Rack {
    BandTable bands;
    MasterReverb reverb;
    MonoChain mono{bands, reverb};
    StereoChain stereo{bands};
};

// The one instance, built when the library loads.
Rack& TheRack();

}  // namespace kv::rack
