#include "legacy/engine/EngineExports.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "legacy/engine/Engine.h"

namespace {

using kv::legacy::Engine;

constexpr std::size_t kHostPathBytes = 260;

// One engine per process, made on first use.
Engine& TheEngine() {
    static Engine engine(kv::legacy::DefaultEngineEnvironment());
    return engine;
}

std::intptr_t g_window = 0;
std::uint32_t g_outputVolume = 0;

// No failure crosses the library's boundary: a call that threw answers its
// neutral value.
template <class F>
std::int32_t Guarded(std::int32_t neutral, F f) {
    try {
        return f();
    } catch (...) {
        return neutral;
    }
}

}  // namespace

extern "C" {

std::int32_t AInit(std::intptr_t window) {
    g_window = window;
    return Guarded(1, [] { return std::int32_t{TheEngine().Init()}; });
}

std::int32_t AEnd() {
    return Guarded(0, [] { return std::int32_t{TheEngine().End()}; });
}

std::int32_t AExit() {
    return Guarded(1, [] { return TheEngine().Exit(); });
}

std::int32_t AStop() {
    return Guarded(1, [] { return TheEngine().Stop(); });
}

std::int32_t AStart(std::int32_t renderLimit) {
    return Guarded(0, [&] { return std::int32_t{TheEngine().Start(renderLimit)}; });
}

std::int32_t ATyp(std::int32_t value) {
    return Guarded(1, [&] { return TheEngine().SetType(value); });
}

std::int32_t AFenster(std::intptr_t window) {
    g_window = window;
    return 1;
}

std::int32_t ASetPfad(const char* folder) {
    if (folder == nullptr) return 0;
    return Guarded(0, [&] { return TheEngine().SetDataFolder(folder); });
}

std::int32_t AGetString(char* dest, std::int32_t type) {
    if (dest == nullptr) return 0;
    return Guarded(0, [&] {
        const std::string path = TheEngine().TempPath(type);
        const std::size_t n = std::min(path.size(), kHostPathBytes - 1);
        std::memcpy(dest, path.data(), n);
        dest[n] = '\0';
        return std::int32_t{0};
    });
}

std::int32_t ABilder(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return 0;
}

std::int32_t ABildpos(std::int32_t) { return 0; }

std::int32_t APlay(std::int32_t identifier, std::int32_t sharedHandle, std::int32_t secondHandle,
                   std::int32_t dataLength, std::int32_t fileOffset, const std::int16_t* stateReference,
                   const char* fileName, std::int32_t track, std::int32_t start, std::int32_t length, std::int32_t seek,
                   std::int32_t level) {
    return Guarded(0, [&] {
        kv::legacy::PartEntry e;
        e.identifier = static_cast<std::int16_t>(identifier);
        // Either handle value stands for the other when one is missing.
        if (sharedHandle == 0) sharedHandle = secondHandle;
        e.sharedHandle = sharedHandle;
        e.dataLength = dataLength;
        e.fileOffset = fileOffset;
        e.stateReference = stateReference;
        if (fileName != nullptr) e.fileName.assign(fileName, strnlen(fileName, kv::legacy::kPartNameChars));
        e.start = start;
        e.seek = seek;
        e.level = level;
        return TheEngine().QueuePart(e, track, length);
    });
}

std::int32_t AMitte(std::int32_t track, std::int32_t code) {
    return Guarded(0, [&] { return TheEngine().SetPan(track, code); });
}

std::int32_t ASetFader(std::int32_t, std::int32_t fader) {
    return Guarded(1, [&] { return TheEngine().SetFader(fader); });
}

std::int32_t AGetTime(std::int32_t voice) {
    return Guarded(0, [&] { return TheEngine().GetTimeMs(voice); });
}

std::int32_t APos(std::int32_t position) {
    return Guarded(1, [&] { return TheEngine().SetRenderLimit(position); });
}

std::int32_t RTimer() {
    return Guarded(0, [] { return std::int32_t{TheEngine().MixStep()}; });
}

std::int32_t RWaveParam(std::int32_t index, std::int32_t value) {
    return Guarded(0, [&] { return std::int32_t{TheEngine().SetParam(index, value)}; });
}

std::int32_t RGetParam(std::int32_t index) {
    return Guarded(0, [&] { return TheEngine().GetReadBack(index); });
}

std::int32_t AExport(const char* path, std::int32_t length) {
    return Guarded(0, [&] { return std::int32_t{TheEngine().Export(path == nullptr ? "" : path, length)}; });
}

std::int32_t ALautSet(std::int32_t level) {
    return Guarded(0, [&] {
        g_outputVolume = TheEngine().SetOutputLevel(level);
        return std::int32_t{0};
    });
}

std::int32_t ALautGet(std::int32_t) {
    // Without a system mixer line there is nothing to read back.
    return 1;
}
}

// Unloading the library ends the engine: worker joined, temporaries gone.
__attribute__((destructor)) static void EndOnUnload() { AEnd(); }
