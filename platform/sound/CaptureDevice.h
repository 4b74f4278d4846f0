#pragma once
// The sound card's recording input as a capture source: SDL2 capture of the
// device KV_CAPTURE_DEVICE names (SDL's default capture device when unset), or
// the null backend when it says "null": an input that opens and stays quiet,
// for machines and tests without a sound card.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/sound/CaptureSource.h"

namespace kv::sound {

class CaptureDevice : public CaptureSource {
public:
    enum class Backend { Sdl, Null };
    // SDL's frames per callback: small next to a ring block.
    static constexpr int kDeviceFrames = 1024;

    // deviceName: the SDL capture device; empty for SDL's default.
    explicit CaptureDevice(Backend backend, std::string deviceName = "");
    ~CaptureDevice() override;
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    bool Start(CaptureRing& ring, std::string& error) override;
    void Stop() override;
    std::optional<std::int64_t> Position() const override;

    Backend GetBackend() const { return backend_; }

private:
    struct Sdl;
    const Backend backend_;
    const std::string deviceName_;
    CaptureRing* ring_ = nullptr;
    std::unique_ptr<Sdl> sdl_;
};

// The program's recording input as KV_CAPTURE_DEVICE chooses it.
std::unique_ptr<CaptureDevice> DefaultCaptureDevice();

}  // namespace kv::sound
