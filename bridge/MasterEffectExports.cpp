// Master effect exports: document-wide parameters that the engine module acts
// on, and the master equaliser and level through the track list.

#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"

namespace {
// Levels are shown in percent and never above full.
constexpr double kLevelScale = 100.0;

// Without a song (before the start or after the clean-up) there is nothing to
// set or read: the call is refused, not a fault.
int SetInt(const KVGUID& id, int v, const char* where = __builtin_FUNCTION()) {
    if (!HasCurrentDoc()) return -1;
    // The default of where is evaluated at the call, so it carries the name of the export that
    // called and not of this helper.
    return Guarded(
        -1,
        [&] {
            CurrentDoc().SetArrangerParam(id, UniInt(v));
            return 0;
        },
        where);
}
int SetDouble(const KVGUID& id, double v, const char* where = __builtin_FUNCTION()) {
    // A value that is not finite is refused with or without a song. The range is not tested here:
    // an export that needs limits checks them before it calls, as SetMasterVolume does.
    if (!AllFinite(v) || !HasCurrentDoc()) return -1;
    return Guarded(
        -1,
        [&] {
            CurrentDoc().SetArrangerParam(id, UniDouble(v));
            return 0;
        },
        where);
}
// An answer of -1 can mean a refused call or a stored -1; the two look the same to the caller.
int GetInt(const KVGUID& id, const char* where = __builtin_FUNCTION()) {
    if (!HasCurrentDoc()) return -1;
    return Guarded(
        -1,
        [&] {
            // Starting from 0 gives a defined answer even if the read leaves v as it is.
            UNIPARAM v = UniInt(0);
            CurrentDoc().GetArrangerParam(id, v);
            return static_cast<int>(v.iVal);
        },
        where);
}
// Refusals and failures answer -1.0, which lies outside the 0..1 range of the effect values.
double GetDouble(const KVGUID& id, const char* where = __builtin_FUNCTION()) {
    if (!HasCurrentDoc()) return -1.0;
    return Guarded(
        -1.0,
        [&] {
            UNIPARAM v = UniDouble(0.0);
            CurrentDoc().GetArrangerParam(id, v);
            return v.dVal;
        },
        where);
}
}  // namespace

int SetMasterVolume(double volume) {
    // The test is written as a negated range so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(volume >= 0.0 && volume <= 1.0)) return -1;
    return SetDouble(KvId::MasterVolume, volume);
}

// The caller's 0..1 is stored as 0..2, so 0.5 becomes 1.0. An infinity or NaN is still not finite
// after the doubling, and SetDouble refuses it.
int SetStereoWide(double intensity) { return SetDouble(KvId::StereoWideIntensity, intensity * 2.0); }
// The switch value is passed on as given, not reduced to 0 or 1.
int UseStereoWide(int on) { return SetInt(KvId::StereoWideUse, on); }
int UseComperssor(int on) { return SetInt(KvId::MasterCompressorUse, on); }
int SetCompressorDrive(double drive) { return SetDouble(KvId::MasterCompressorDrive, drive); }
// Doubled like the stereo width: a gain of 0.25 is stored as 0.5. The drive above goes in
// unscaled.
int SetCompressorGain(double gain) { return SetDouble(KvId::MasterCompressorGain, gain * 2.0); }

int MChorusUse(int on) { return SetInt(KvId::MasterChorusSwitch, on); }
int MChorusUsage() { return GetInt(KvId::MasterChorusSwitch); }
int MChorusSetSpeed(double speed) { return SetDouble(KvId::MasterChorusSpeed, speed); }
double MChorusGetSpeed() { return GetDouble(KvId::MasterChorusSpeed); }
int MChorusSetVolume(double volume) { return SetDouble(KvId::MasterChorusVol, volume); }
// The chorus has one level control; drive and volume are the same value.
int MChorusSetDrive(double drive) { return SetDouble(KvId::MasterChorusVol, drive); }
// Reads the parameter that both MChorusSetVolume and MChorusSetDrive write, so a drive set after a
// volume comes back here as the volume.
double MChorusGetVolume() { return GetDouble(KvId::MasterChorusVol); }

int MEchoUse(int on) { return SetInt(KvId::MasterEchoSwitch, on); }
int MSetEchoType(int type) { return SetInt(KvId::MasterEchoType, type); }
int MEchoUsage() { return GetInt(KvId::MasterEchoSwitch); }
int MEchoSetTime(double time) { return SetDouble(KvId::MasterEchoTime, time); }
double MEchoGetTime() { return GetDouble(KvId::MasterEchoTime); }
int MEchoSetFeedback(double feedback) { return SetDouble(KvId::MasterEchoFeedback, feedback); }
double MEchoGetFeedback() { return GetDouble(KvId::MasterEchoFeedback); }
int MEchoSetVolume(double volume) { return SetDouble(KvId::MasterEchoVol, volume); }
// Both arguments are ignored.
double MEchoGetVolume(std::int32_t, std::int32_t) { return GetDouble(KvId::MasterEchoVol); }

int MReverbUse(int on) { return SetInt(KvId::MasterReverbSwitch, on); }
int MSetReverbType(int type) { return SetInt(KvId::MasterReverbType, type); }
int MReverbUsage() { return GetInt(KvId::MasterReverbSwitch); }
int MReverbSetTime(double time) { return SetDouble(KvId::MasterReverbTime, time); }
double MReverbGetTime() { return GetDouble(KvId::MasterReverbTime); }
int MReverbSetPredelay(double predelay) { return SetDouble(KvId::MasterReverbPredelay, predelay); }
double MReverbGetPredelay() { return GetDouble(KvId::MasterReverbPredelay); }
int MReverbSetVolume(double volume) { return SetDouble(KvId::MasterReverbVol, volume); }
double MReverbGetVolume() { return GetDouble(KvId::MasterReverbVol); }

int MEQUse(int on) {
    return Guarded(-1, [&] {
        // The equaliser is reached through the track list and not through a document parameter, so
        // the list is what has to exist here.
        if (Tracks() == nullptr) return -1;
        Tracks()->SetEqualiserSwitch(on);
        return 0;
    });
}

int MEQSetFader(int band, double value) {
    // The fader's travel is 0..1 (-12..+12 dB); a value beyond it is no
    // position of the fader, and would design a band of any gain.
    if (!AllFinite(value) || value < 0.0 || value > 1.0) return -1;
    return Guarded(-1, [&] {
        // A negative band is ignored with 0, as is a call without a track list. The test must come
        // before the cast, which would turn -1 into 4294967295.
        if (band < 0 || Tracks() == nullptr) return 0;
        Tracks()->SetEqualiserBand(static_cast<unsigned>(band), value);
        return 0;
    });
}

// Reads the measured level from the track list's meter, not the setting that SetMasterVolume
// stores. Either address may be null when only one channel is wanted.
int GetMasterVolume(double* left, double* right) {
    return Guarded(-1, [&] {
        if (Tracks() == nullptr) return -1;
        double l = 0.0, r = 0.0;
        Tracks()->MasterMeter(l, r);
        l *= kLevelScale;
        r *= kLevelScale;
        // A meter value of 0.5 is answered as 50, and 1.3 becomes 130 and is cut to 100.
        if (left != nullptr) *left = l > kLevelScale ? kLevelScale : l;
        if (right != nullptr) *right = r > kLevelScale ? kLevelScale : r;
        return 0;
    });
}
