/*
 * Makes an equaliser control, through a maker set beforehand if there is one and otherwise through
 * the create function of a library.
 */
#include "skin/widgets/EqualizerLoader.h"

#include <dlfcn.h>

namespace kv::skin {

namespace {
EqualizerMaker& Maker() {
    static EqualizerMaker maker;
    return maker;
}
}  // namespace

void SetEqualizerMaker(EqualizerMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<KV_Equalizer> MakeEqualizerControl(const std::string& programFolder) {
    if (Maker()) return Maker()();
    static void* library = nullptr;
    // Only a successful open is remembered, so a failed one is tried again at the next call.
    if (library == nullptr) {
        std::string path = programFolder;
        if (!path.empty() && path.back() != '/') path += '/';
        path += "libkv_equalizer.so";
        library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) library = ::dlopen("libkv_equalizer.so", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return nullptr;
    }
    // A library without this symbol gives no control.
    auto create = reinterpret_cast<KV_Equalizer* (*)()>(::dlsym(library, "Kv_equalizer_Create"));
    return create != nullptr ? std::unique_ptr<KV_Equalizer>(create()) : nullptr;
}

}  // namespace kv::skin
