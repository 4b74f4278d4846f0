// libSpindll.so: live scratch playback over the scratch player library,
// opened from this library's own folder on first call and kept loaded.
#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "kv/scratch/Spindll.h"
#include "scratchlibs/spindll/SpinDriver.h"

namespace {

using kv::scratch::PlayerEntries;

// Looks beside this library first: dladdr gives the file that holds BindPlayer, and its folder is
// joined with the player's name. Failing that, the bare name leaves the search to the loader.
// Without a library e is returned as constructed; an entry the library does not export becomes
// null.
PlayerEntries BindPlayer() {
    PlayerEntries e;
    Dl_info self{};
    std::string path = "libzrk32ha.so";
    if (::dladdr(reinterpret_cast<void*>(&BindPlayer), &self) != 0 && self.dli_fname != nullptr) {
        path = (std::filesystem::path(self.dli_fname).parent_path() / "libzrk32ha.so").string();
    }
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) lib = ::dlopen("libzrk32ha.so", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return e;
    e.laden = reinterpret_cast<decltype(e.laden)>(::dlsym(lib, "RWaveLaden"));
    e.transfer = reinterpret_cast<decltype(e.transfer)>(::dlsym(lib, "RWaveTransfer"));
    e.param = reinterpret_cast<decltype(e.param)>(::dlsym(lib, "RWaveParam"));
    e.stop = reinterpret_cast<decltype(e.stop)>(::dlsym(lib, "RWaveStop"));
    return e;
}

kv::scratch::SpinDriver& Driver() {
    // Built on the first call that gets here, so the player is bound once and a failed binding is
    // not tried again.
    static kv::scratch::SpinDriver driver(BindPlayer(), [] {
        // The cast keeps the low 32 bits, so the count wraps about every 49.7 days; steady_clock
        // does not jump when the system time is set.
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    });
    return driver;
}

}  // namespace

extern "C" {

std::int32_t Sinit(const char* wavePath, std::int32_t startSamples, std::int32_t flowFactor, std::int32_t volume) {
    // A null path returns before Driver() is reached and binds nothing.
    if (wavePath == nullptr) return 0;
    return Driver().Init(wavePath, startSamples, flowFactor, volume) ? 1 : 0;
}

std::int32_t Supdate(std::int32_t reading) {
    Driver().Update(reading);
    return 0;
}

std::int32_t Sclose() {
    Driver().Close();
    return 0;
}
}
