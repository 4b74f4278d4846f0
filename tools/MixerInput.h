#pragma once
// The recording side of the mixer behind AMixerInput and ASelectInput: the
// capture level of the microphone or CD input on the library's 0..65535
// scale, and the choice of the recording source by the entries' names.
#include <cstdint>
#include <string_view>

#include "platform/sound/MixerDevice.h"

namespace kv::tools {

// The capture controls tried for each input, first found wins.
inline constexpr std::string_view kMicrophoneLines[] = {"Mic", "Capture"};
inline constexpr std::string_view kCdLines[] = {"CD"};

// AMixerInput: flags bit 0 writes level, else reads; bit 1 the CD input,
// else the microphone. Reading gives the level of the average of the first
// and last channel; writing sets both; a level read and written back leaves
// the control as it was. 0 for a write, and when there is no mixer or line.
int32_t MixerInput(kv::sound::MixerDevice* device, int32_t level, int32_t flags);

// Source names: microphone-like ("Microphone", or beginning with "Mi" in any
// case, which takes in "Mic", "Mikrofon") and CD-like (beginning with "CD").
bool IsMicrophoneName(std::string_view name);
bool IsCdName(std::string_view name);

// ASelectInput: source 0 selects the microphone-like entries, 1 the CD-like
// ones. An exclusive list gets its match (the others cleared); a list of
// switches turns the matches on and leaves the others as they are. Always 0.
int32_t SelectInput(kv::sound::MixerDevice* device, int32_t source);

}  // namespace kv::tools
