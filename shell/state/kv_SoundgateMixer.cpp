// The bridge client's report of the arranger view's first visible track,
// which the mixer's strips follow, and the track levels the strips show.
#include "bridge/Soundgate.h"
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

double kv_Soundgate::GetTrackVol(int32_t track) { return Pass<decltype(&::GetTrackVol)>("GetTrackVol", -1.0, track); }

// The bridge answers the engine's -1..1 (the setter takes 0..1), and -1 too
// for a track it cannot read: only a track whose volume reads has a pan.
double kv_Soundgate::GetTrackPan(int32_t track) {
    if (GetTrackVol(track) < 0) return -1;
    const double pan = Pass<decltype(&::GetTrackPan)>("GetTrackPan", -2.0, track);
    return pan >= -1 && pan <= 1 ? (pan + 1) / 2 : -1;
}

}  // namespace kv::shell
