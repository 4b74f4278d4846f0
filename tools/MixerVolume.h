#pragma once
// The output volume behind AMixerVol over the system mixer's seam
// (platform/sound), so the mapping is tested over any range without a sound
// card. The library's scale is 0..65535.
#include <cstdint>

#include "platform/sound/MixerDevice.h"

namespace kv::tools {

using kv::sound::MixerDevice;
using kv::sound::MixerLine;
using kv::sound::MixerRange;
using kv::sound::OpenAlsaMixer;
using kv::sound::ReadLevel;
using kv::sound::WriteRaw;

inline constexpr int32_t kLevelMax = kv::sound::kMixerLevelMax;
// What a read answers when the mixer gives nothing.
inline constexpr int32_t kLevelUnknown = 32767;

// AMixerVol over a device: null gives 1 (no mixer). Reading fills left and
// right (32767 each when the line or its values are missing); writing sets the
// first channel from left and the last from right. The output line is "PCM",
// else "Master"; flags bit 2 asks for "CD". 0 otherwise.
int32_t MixerVolume(MixerDevice* device, int32_t& left, int32_t& right, int32_t flags);

}  // namespace kv::tools
