#pragma once
// The engine's mixer lines over the sound layer's system mixer: the
// microphone is the capture control "Capture" (else "Mic"), the wave output
// the playback control "Master" (else "PCM"). Levels travel on the mixer
// seam's 0..65535 scale, so a level read and written back leaves the control
// as it was whatever its raw range.
#include <memory>
#include <optional>
#include <span>

#include "legacy/engine/CaptureFeed.h"
#include "platform/sound/MixerDevice.h"

namespace kv::legacy {

class SoundMixerLines final : public MixerLines {
public:
    explicit SoundMixerLines(std::unique_ptr<kv::sound::MixerDevice> device);

    std::optional<Control> Read(Line line) override;
    bool Write(Line line, std::span<const std::uint32_t> channels) override;

private:
    kv::sound::MixerLine* Find(Line line);

    std::unique_ptr<kv::sound::MixerDevice> device_;
};

}  // namespace kv::legacy
