#pragma once
// The output volume behind AMixerVol: the system mixer seen through a small
// seam (a device that finds a line by name; a line with a raw range and
// per-channel values), so the mapping is tested over any range without a
// sound card. The library's scale is 0..65535.
#include <cstdint>
#include <memory>
#include <string>

namespace kv::tools {

inline constexpr int32_t kLevelMax = 65535;
// What a read answers when the mixer gives nothing.
inline constexpr int32_t kLevelUnknown = 32767;

struct MixerRange {
    long min = 0;
    long max = 0;
};

// One volume control of the mixer.
class MixerLine {
public:
    virtual ~MixerLine() = default;
    virtual MixerRange Range() const = 0;
    // At least 1.
    virtual int Channels() const = 0;
    virtual bool Get(int channel, long& raw) const = 0;
    virtual bool Set(int channel, long raw) = 0;
};

class MixerDevice {
public:
    virtual ~MixerDevice() = default;
    // The playback volume control of that name; null when there is none.
    virtual MixerLine* Find(const std::string& name) = 0;
};

// The library's level of a raw value: linear over the range, rounded to the
// nearest, so that WriteRaw(ReadLevel(x)) gives x back for any range of at
// most 65536 steps. A range without steps reads 0.
int32_t ReadLevel(long raw, MixerRange range);
// The raw value for a level (clamped to 0..65535 first).
long WriteRaw(int32_t level, MixerRange range);

// AMixerVol over a device: null gives 1 (no mixer). Reading fills left and
// right (32767 each when the line or its values are missing); writing sets the
// first channel from left and the last from right. The output line is "PCM",
// else "Master"; flags bit 2 asks for "CD". 0 otherwise.
int32_t MixerVolume(MixerDevice* device, int32_t& left, int32_t& right, int32_t flags);

// The ALSA simple mixer of a card ("default" unless KV_MIXER_DEVICE names
// another); null when it cannot be opened.
std::unique_ptr<MixerDevice> OpenAlsaMixer();

}  // namespace kv::tools
