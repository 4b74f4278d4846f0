/*
 * Plain C entry points that forward to one player shared by the whole process, built on the first
 * call that needs it. Loading a file also initialises, stops and restarts that player, so a host
 * can load first and then set parameters and transfer repeatedly. Recording is different: it needs
 * a player that is already initialised. A few entry points only give a fixed answer and leave the
 * player alone.
 */
#include "legacy/scratch/ScratchExports.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "kv/settings/UserFolders.h"
#include "legacy/scratch/ScratchPlayer.h"

namespace {

using kv::legacy::ScratchPlayer;

constexpr std::size_t kHostPathBytes = 260;

// $XDG_STATE_HOME/Vimba50 (default ~/.local/state/Vimba50): the timing log
// is a log, kept apart from the user's work and from rebuildable files.
std::filesystem::path StateFolder() {
    // A relative value is ignored, so the log never lands under the current directory.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x != nullptr && x[0] == '/')
        return std::filesystem::path(x) / "Vimba50";
    return kv::settings::HomeFolder() / ".local" / "state" / "Vimba50";
}

ScratchPlayer& ThePlayer() {
    static ScratchPlayer player([] {
        kv::legacy::ScratchEnvironment env;
        env.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        // The cast to 32 bits wraps after about 49.7 days. The player only subtracts two readings
        // as unsigned values, which stays right across one wrap.
        env.nowMs = [] {
            return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now().time_since_epoch())
                                                  .count());
        };
        env.cacheFolder = kv::settings::UserCacheFolder();
        env.logFolder = StateFolder();
        env.defaultDevice = true;
        return env;
    }());
    return player;
}

// The buffer must hold 260 bytes. A text of 300 bytes is cut to 259 and the terminator.
void CopyOut(char* buffer, const std::string& text) {
    if (buffer == nullptr) return;
    const std::size_t n = std::min(text.size(), kHostPathBytes - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

extern "C" {

std::int32_t AInit(std::intptr_t) { return ThePlayer().Init(); }
std::int32_t AEnd() { return ThePlayer().End(); }
std::int32_t AStart(std::int32_t) { return ThePlayer().Start(); }
std::int32_t AStop() { return ThePlayer().Stop(); }

std::int32_t RWaveLaden(const char* path, std::int32_t startByte, std::int32_t fader) {
    // Null gets the same answer as a file that can't be read.
    if (path == nullptr) return 0;
    return ThePlayer().Load(path, startByte, fader);
}

std::int32_t RWaveTransfer(std::int32_t) { return ThePlayer().Transfer(); }
std::int32_t RWaveStop() { return ThePlayer().StopWave(); }
std::int32_t RWaveParam(std::int32_t index, std::int32_t value) { return ThePlayer().SetParam(index, value); }

std::int32_t RWaveRec(const char* path) {
    if (path == nullptr) return ThePlayer().Status();
    return ThePlayer().Record(path);
}

std::int32_t AWellePos(std::int32_t scale) { return ThePlayer().Position(scale); }

std::int32_t AGetString(char* buffer, std::int32_t type) {
    ScratchPlayer& player = ThePlayer();
    switch (type) {
        case 0:
        case 1:
            CopyOut(buffer, player.TempPath(type));
            break;
        case 3:
            // Here the buffer is input, a path; strnlen stops at 260 bytes if no terminator comes
            // earlier.
            if (buffer != nullptr) player.ReadFlow(std::string(buffer, strnlen(buffer, kHostPathBytes)));
            break;
        case 4:
            player.WriteFlow();
            break;
        default:
            break;
    }
    // The answer is 0 for every type, so the host can't tell from it whether a log was read or
    // written.
    return 0;
}

std::int32_t ADSoff() { return ThePlayer().SoundOff(); }
// The fader has no effect here; the volume comes from the one given to RWaveLaden.
std::int32_t ASetFader(std::int32_t, std::int32_t) { return 1; }
std::int32_t ASetPitch(std::int32_t) { return 1; }
std::int32_t ASetScratch(std::int32_t) { return 1; }
std::int32_t CNummer(std::int32_t) { return 1; }
std::int32_t AWelle(std::int32_t, std::int32_t, std::int32_t) { return 0; }
}
