// One fuzz target for what the scratch player reads from files: the first
// byte picks the reader, the rest is the file.
//   0: a wave file loaded at a start byte taken from the file, played forwards
//      and backwards with a mute and a recording
//   1: a timing log read back and written out
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "legacy/scratch/ScratchPlayer.h"
#include "platform/sound/NullSoundDevice.h"

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps fuzz processes that run side by side out of each other's files.
// The static makes the folder once; later inputs reuse it.
fs::path ScratchFuzzFolder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("zrkha-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// The device is declared before the player and so outlives it. The sleep callback holds this
// object's address, so the object must stay where it was built.
struct FuzzPlayer {
    kv::sound::NullSoundDevice device;
    bool inCycle = false;
    std::unique_ptr<kv::legacy::ScratchPlayer> player;

    FuzzPlayer() {
        kv::legacy::ScratchEnvironment env;
        env.cacheFolder = ScratchFuzzFolder() / "cache";
        env.logFolder = ScratchFuzzFolder() / "state";
        env.device = &device;
        env.startWorker = false;
        // With no worker thread, the player's wait for a handed-over command has to run the cycle
        // itself; the first poll then takes the command.
        env.sleep = [this](int) {
            if (inCycle) return;
            inCycle = true;
            player->RunCycle();
            inCycle = false;
        };
        player = std::make_unique<kv::legacy::ScratchPlayer>(env);
        player->Init();
    }
};

FuzzPlayer& ThePlayer() {
    static FuzzPlayer p;
    return p;
}

void WriteBody(const fs::path& file, std::span<const std::uint8_t> body) {
    // The temporary stream closes at the end of the statement, so the whole body is written before
    // the player opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

void PlayWave(std::span<const std::uint8_t> body) {
    const fs::path file = ScratchFuzzFolder() / "wave.wav";
    WriteBody(file, body);
    FuzzPlayer& p = ThePlayer();
    using P = kv::legacy::ScratchPlayer;
    std::int32_t start = 0;
    // Little-endian, from the bytes that are also the first two samples: 00 01 00 00 gives 256.
    // Load refuses a body under 48 bytes, so its start never matters.
    if (body.size() >= 48)
        start = static_cast<std::int32_t>(body[44] | body[45] << 8 | body[46] << 16 | body[47] << 24);
    if (p.player->Load(file.string(), start, 100) == 0) return;
    p.player->Record((ScratchFuzzFolder() / "take.wav").string());
    p.player->SetParam(P::kRecording, 1);
    p.player->SetParam(P::kSpeedStep, 3000);
    const std::int32_t targets[] = {65535, 400000, -65535, -700000, 0};
    for (const std::int32_t target : targets) {
        p.player->SetParam(P::kTargetSpeed, target);
        p.player->SetParam(P::kMute, target == 0 ? 1 : 0);
        p.player->Transfer();
        p.device.Advance(300);
        // Records up to the start of the newest render, which the Transfer above has just moved.
        p.player->RunCycle();
        (void)p.player->Position(1000);
    }
    // The same player serves the next input, so the recording is finished and the source dropped
    // here.
    p.player->StopWave();
}

void ReadFlow(std::span<const std::uint8_t> body) {
    const fs::path file = ScratchFuzzFolder() / "flow.bin";
    WriteBody(file, body);
    FuzzPlayer& p = ThePlayer();
    p.player->ReadFlow(file.string());
    p.player->WriteFlow();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    if (data[0] == 1) {
        ReadFlow(body);
    } else {
        PlayWave(body);
    }
    return 0;
}
