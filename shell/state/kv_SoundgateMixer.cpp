// The bridge client's report of the arranger view's first visible track,
// which the mixer's strips follow.
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

bool kv_Soundgate::NewFirstTrack(int32_t& track) {
    if (!audioPI) return false;
    // The bridge raises the flags from then on; they live as long as this client.
    if (!positionFlagsSet_) {
        R_SetPositionFlags(&barFlag_, &trackFlag_);
        positionFlagsSet_ = true;
    }
    if (trackFlag_ == 0) return false;
    trackFlag_ = 0;
    int32_t bar = 0;
    R_GetNewPositions(&bar, &track);
    return true;
}

}  // namespace kv::shell
