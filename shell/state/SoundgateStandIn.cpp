/*
 * Loads the bridge library at the first init and forwards four calls through function pointers
 * looked up there. started_ gates the calls after init, so their pointers are used only once init_
 * has returned 0. The library stays loaded until the destructor, across clean-ups.
 */
#include "shell/state/SoundgateStandIn.h"

#include <dlfcn.h>

namespace kv::shell {

SoundgateStandIn::SoundgateStandIn(std::string libraryPath) : path_(std::move(libraryPath)) {}

SoundgateStandIn::~SoundgateStandIn() {
    if (handle_) ::dlclose(handle_);
}

int32_t SoundgateStandIn::DoSoundgateInit(const SoundgateStart& s) {
    // A failed dlopen leaves handle_ null, so the next init tries again; an open library is not
    // bound twice.
    if (!handle_) {
        handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = ::dlerror();
            error_ = why ? why : "cannot open " + path_;
            return kNotBound;
        }
        init_ = reinterpret_cast<InitFn>(::dlsym(handle_, "DoSoundgateInit"));
        cleanUp_ = reinterpret_cast<IntFn>(::dlsym(handle_, "DoSoundgateCleanUp"));
        proxy_ = reinterpret_cast<ProxyFn>(::dlsym(handle_, "SendProxyCommand"));
        canUndo_ = reinterpret_cast<IntFn>(::dlsym(handle_, "MainCanUndo"));
    }
    if (!init_ || !cleanUp_ || !proxy_ || !canUndo_) {
        error_ = path_ + " lacks a life-cycle export";
        return kNotBound;
    }
    const int r =
        init_(s.modulesFolder.c_str(), s.arrangerConstants.c_str(), s.mixPath.c_str(), s.x, s.y, s.width, s.height,
              s.tempo, s.audioTracks, s.createHyper ? 1 : 0, s.createGroove ? 1 : 0, s.createBass ? 1 : 0);
    started_ = r == 0;
    if (!started_) error_ = "the audio side did not start (" + std::to_string(r) + ")";
    return r;
}

int32_t SoundgateStandIn::DoSoundgateCleanUp() {
    if (!started_) return 0;
    // Cleared before the call, so a second clean-up returns 0 without reaching the library.
    started_ = false;
    return cleanUp_();
}

int32_t SoundgateStandIn::SendProxyCommand(const std::string& command, double value) {
    return started_ ? proxy_(command.c_str(), value) : 0;
}

// MainIsModified is not overridden, so SongChanged gets this answer too.
bool SoundgateStandIn::MainCanUndo() { return started_ && canUndo_() != 0; }

}  // namespace kv::shell
