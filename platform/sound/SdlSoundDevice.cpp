/*
 * Plays sound output blocks through SDL audio devices. TryOpen starts the audio subsystem and
 * proves that a device opens before it builds the object; CreateOutput then opens one SDL device
 * per output, whose callback pulls frames with Consume. A format that SDL refuses goes to a
 * real-time null device kept for that purpose.
 */
#include "platform/sound/SdlSoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace kv::sound {

namespace {

SDL_AudioSpec WantedSpec(const OutputFormat& f, void* user, SDL_AudioCallback callback) {
    SDL_AudioSpec want{};
    want.freq = f.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(f.channels);
    // The default block of 2048 frames asks for 1024 per callback, and a block of 10 asks for 64.
    want.samples = Uint16(std::min(SdlSoundDevice::kDeviceFrames, std::max(f.blockFrames, 64)));
    want.callback = callback;
    want.userdata = user;
    return want;
}

class SdlOutput final : public SoundOutput {
public:
    explicit SdlOutput(const OutputFormat& format) : SoundOutput(format) {}
    ~SdlOutput() override {
        // Closing waits for a running callback, so no block is read afterwards.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
    }

    bool Open() {
        SDL_AudioSpec want = WantedSpec(Format(), this, &SdlOutput::Callback);
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        return device_ != 0;
    }
    void Play() override {
        // The stopped mark is cleared before the device runs, because AcquireBlock returns null to
        // the feeder as long as it is set.
        MarkPlaying();
        SDL_PauseAudioDevice(device_, 0);
    }
    void Stop() override {
        // Pausing takes the device lock, so the callback has left when it returns.
        SDL_PauseAudioDevice(device_, 1);
        // SDL holds this lock while a callback runs, so taking it once waits for one in progress
        // to end.
        SDL_LockAudioDevice(device_);
        SDL_UnlockAudioDevice(device_);
        MarkStopped();
    }

private:
    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlOutput*>(user);
        // Turns SDL's byte count into frames: 4096 bytes of stereo are 1024 frames of 4 bytes.
        const int frameBytes = int(sizeof(std::int16_t)) * std::max(self->Format().channels, 1);
        self->Consume(reinterpret_cast<std::int16_t*>(stream), bytes / frameBytes);
    }

    SDL_AudioDeviceID device_ = 0;
};

void NoCallback(void*, Uint8* stream, int bytes) { SDL_memset(stream, 0, std::size_t(bytes)); }

}  // namespace

SdlSoundDevice::SdlSoundDevice() : fallback_(std::make_unique<NullSoundDevice>(NullSoundDevice::Clocking::RealTime)) {}

// Outputs made by fallback_ hold a reference to it and unregister in their destructors, so they
// have to be destroyed before this device.
SdlSoundDevice::~SdlSoundDevice() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

std::unique_ptr<SdlSoundDevice> SdlSoundDevice::TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec want = WantedSpec(OutputFormat{}, nullptr, &NoCallback);
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID probe = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (probe == 0) {
        // Balances the successful init above, since no object exists yet whose destructor would do
        // it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_CloseAudioDevice(probe);
    return std::unique_ptr<SdlSoundDevice>(new SdlSoundDevice());
}

std::string SdlSoundDevice::Name() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("sdl:") + (driver != nullptr ? driver : "?");
}

// A format outside the limits gives null; only one that passes them and then fails to open reaches
// the fallback.
std::unique_ptr<SoundOutput> SdlSoundDevice::CreateOutput(const OutputFormat& format) {
    if (format.channels < 1 || format.channels > 2 || format.sampleRate < 1 || format.blockFrames < 1) return nullptr;
    auto output = std::make_unique<SdlOutput>(format);
    if (output->Open()) return output;
    std::fprintf(stderr, "sound: SDL refused %d Hz, %d channels (%s); playing to the null device\n", format.sampleRate,
                 format.channels, SDL_GetError());
    return fallback_->CreateOutput(format);
}

// Acts on the calling thread. The result is ignored, so where the system denies the raise the
// feeder carries on at its old priority.
void SdlSoundDevice::RaiseFeederPriority() { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH); }

}  // namespace kv::sound
