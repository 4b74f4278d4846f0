/*
 * Records sound through SDL into a ring that the caller supplies. Start opens the device and lets
 * it run, SDL's callback then writes the bytes into the ring, and Stop ends the callback before
 * finishing the ring. The ring is only borrowed, so it must outlive the recording. ring_ is set
 * exactly while a recording runs, also for the Null backend, which opens no device.
 */
#include "platform/sound/CaptureDevice.h"

#include <SDL.h>

#include <cstdlib>
#include <span>
#include <string_view>
#include <utility>

namespace kv::sound {

struct CaptureDevice::Sdl {
    SDL_AudioDeviceID device = 0;
    // Set only after SDL_InitSubSystem succeeded, so that each successful start is matched by one
    // quit.
    bool subsystem = false;

    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* ring = static_cast<CaptureRing*>(user);
        if (bytes > 0) ring->Write(std::span<const std::uint8_t>(stream, std::size_t(bytes)));
    }

    ~Sdl() {
        // Closing waits for a running callback, so the ring is left alone afterwards.
        if (device != 0) SDL_CloseAudioDevice(device);
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

CaptureDevice::CaptureDevice(Backend backend, std::string deviceName)
    : backend_(backend), deviceName_(std::move(deviceName)) {}

CaptureDevice::~CaptureDevice() { Stop(); }

bool CaptureDevice::Start(CaptureRing& ring, std::string& error) {
    // Ends an earlier recording first, even if the new one then fails to start.
    Stop();
    if (backend_ == Backend::Null) {
        ring.Reset();
        ring_ = &ring;
        return true;
    }
    auto sdl = std::make_unique<Sdl>();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    sdl->subsystem = true;
    SDL_AudioSpec want{};
    want.freq = CaptureFormat::kSampleRate;
    want.format = AUDIO_S16LSB;
    want.channels = CaptureFormat::kChannels;
    want.samples = kDeviceFrames;
    want.callback = &Sdl::Callback;
    want.userdata = &ring;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts whatever the card delivers to our format.
    sdl->device = SDL_OpenAudioDevice(deviceName_.empty() ? nullptr : deviceName_.c_str(), 1, &want, &have, 0);
    if (sdl->device == 0) {
        // Read before sdl is destroyed on return, as its cleanup calls SDL again.
        error = SDL_GetError();
        if (error.empty()) error = "no recording device";
        return false;
    }
    // SDL opens devices paused, so the ring can be reset before the callback first writes to it.
    ring.Reset();
    ring_ = &ring;
    sdl_ = std::move(sdl);
    SDL_PauseAudioDevice(sdl_->device, 0);
    return true;
}

void CaptureDevice::Stop() {
    // Makes a repeated Stop harmless, which Start and the destructor rely on.
    if (ring_ == nullptr) return;
    if (sdl_ != nullptr) {
        // Pausing takes the device lock, so the callback has left when it returns.
        SDL_PauseAudioDevice(sdl_->device, 1);
        SDL_LockAudioDevice(sdl_->device);
        SDL_UnlockAudioDevice(sdl_->device);
        sdl_.reset();
    }
    // Comes last, when no callback can write any more.
    ring_->Finish();
    ring_ = nullptr;
}

std::optional<std::int64_t> CaptureDevice::Position() const {
    if (ring_ == nullptr) return std::nullopt;
    return ring_->Position();
}

std::unique_ptr<CaptureDevice> DefaultCaptureDevice() {
    const char* named = std::getenv("KV_CAPTURE_DEVICE");
    const std::string_view name = named != nullptr ? named : "";
    if (name == "null") return std::make_unique<CaptureDevice>(CaptureDevice::Backend::Null);
    // An empty name selects SDL's default recording device.
    return std::make_unique<CaptureDevice>(CaptureDevice::Backend::Sdl, std::string(name));
}

}  // namespace kv::sound
