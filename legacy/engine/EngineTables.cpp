/*
 * Turns single integers into lengths, gains, limits and steps through fixed thresholds and
 * formulas; the functions are pure and share no state. The three tempo-class functions test the
 * class number separately, so a new class has to be added to each of them for lengths, ring and
 * track count to agree. The two pitch steps go through one linear helper, the export step with its
 * offset mirrored.
 */
#include "legacy/engine/EngineTables.h"

#include <algorithm>
#include <cmath>

namespace kv::legacy {

NoteLengths NoteLengthsFor(int tempoClass) {
    if (tempoClass == 10 || tempoClass == 80) return {7350, 14700, 29400, 117600, 235200, 470400};
    if (tempoClass == 40) return {5292, 10584, 21168, 84672, 169344, 338688};
    return {};
}

int OutputRingBytesFor(int tempoClass) {
    if (tempoClass == 10 || tempoClass == 80) return 940800;
    if (tempoClass == 40) return 1016064;
    return 907200;
}

int TrackCountFor(int tempoClass) {
    return (tempoClass == 20 || tempoClass == 40 || tempoClass == 80) ? kTracksWide : kTracksDefault;
}

std::int16_t PanCodeFromHost(int code) {
    if (code >= 117 && code <= 139) return 0;
    if (code <= 14) return 1;
    if (code >= 241) return 2;
    return static_cast<std::int16_t>(code);
}

int PanCodeToVoicePan(int code) {
    if (code >= 120 && code <= 136) return 0;
    if (code < 10) return -10000;
    // The line crosses zero at code 127, since 127 * 49 is 6223; code 10 gives -5733 and code 245
    // gives 5782.
    if (code < 246) return code * 49 - 6223;
    return 10000;
}

PassLevels PanPassLevels(int code) {
    if (code < 128) return {256, 2 * code};
    // Only the far side is lowered: code 64 gives 256 and 128, code 192 gives 128 and 256.
    return {2 * (256 - code), 256};
}

int FaderToCentibel(int fader) {
    if (fader < 10) return 0;
    if (fader >= 30000) return -4000;
    return -10000 * fader / 196608;
}

std::int32_t TrackLevelFromParam(std::int32_t value) {
    double b = static_cast<double>(value) / 32767.0 * 1.33;
    // Repeated multiplication, not pow: pow's last bit decides whole levels.
    if (b > 1.0) b = b * b * b;
    const double level = std::floor(b * 65536.0);
    // Clamped first, because converting a double outside the int32 range is undefined.
    return static_cast<std::int32_t>(std::clamp(level, -2147483648.0, 2147483647.0));
}

std::int64_t RecordLimitBytes(std::int64_t freeMb) {
    if (freeMb == 0)
        freeMb = 60;  // a drive that reports nothing is given a little room
    else if (freeMb >= 1 && freeMb <= 7)
        freeMb = 0;
    // With 8 MB free the limit is 3145728 bytes; 1 to 7 MB count as 0 and give a negative limit.
    return std::min<std::int64_t>(freeMb, 1500) * 1048576 - 5242880;
}

int OutputVolumeFromLevel(int level) {
    const double v = std::floor((std::exp(2.0 - static_cast<double>(level) / 32768.0) - 2.71828) / 4.6708 * 65530.0);
    return static_cast<int>(std::clamp(65535.0 - v, 0.0, 65535.0));
}

namespace {
constexpr int kPitchRange = 12600;

std::uint32_t StepForOffset(int f) {
    if (f == 6300) return kPitchStepUnity;
    return static_cast<std::uint32_t>((kPitchRange - f) * 18724 / kPitchRange + 56174);
}
}  // namespace

std::uint32_t TakeStep(int frequency) { return StepForOffset(std::clamp(frequency - kPitchBase, 0, kPitchRange)); }

std::uint32_t ExportStep(int frequency) {
    return StepForOffset(kPitchRange - std::clamp(frequency - kPitchBase, 0, kPitchRange));
}

}  // namespace kv::legacy
