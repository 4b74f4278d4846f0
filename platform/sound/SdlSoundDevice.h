#pragma once
// Sound output through SDL2 audio (ALSA, PulseAudio or PipeWire underneath).

#include <memory>

#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/SoundOutput.h"

namespace kv::sound {

class SdlSoundDevice : public SoundDevice {
public:
    // Frames SDL asks for per callback; small next to a feeder block so that
    // the device latency stays below one block.
    static constexpr int kDeviceFrames = 1024;

    // The SDL device when SDL audio starts and a 44100 Hz 16-bit stereo device
    // opens, else nullptr.
    static std::unique_ptr<SdlSoundDevice> TryOpen();
    ~SdlSoundDevice() override;

    std::string Name() const override;
    // Falls back to a real-time null output when SDL refuses the format, so
    // that a player never fails for want of a device.
    std::unique_ptr<SoundOutput> CreateOutput(const OutputFormat& format) override;
    void RaiseFeederPriority() override;

private:
    SdlSoundDevice();
    std::unique_ptr<NullSoundDevice> fallback_;
};

}  // namespace kv::sound
