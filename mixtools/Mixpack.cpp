/*
 * Plain C entry points to one shared CWaveEmbedder, plus a wave conversion that needs no state.
 * The open file, its position and the destination folder live on between calls, so a mix is opened
 * first and fnReadWaveList comes before the fnCreateNextWaveFile calls.
 */
#include "mixtools/Mixpack.h"

#include "common/KvException.h"
#include "mixtools/WaveEmbedder.h"

namespace {
// The library's one object: one open mix file per process.
kv::mixtools::CWaveEmbedder library;

int32_t Truth(bool value) { return value ? -1 : 0; }
}  // namespace

int32_t fnOpenMixFile(const char* path) {
    return KvGuarded(0, [&] { return Truth(library.Open(path)); });
}

// The number goes out without Truth, since -1 here means nothing was open rather than success.
int32_t fnCloseMixFile() {
    return KvGuarded(0, [] { return static_cast<int32_t>(library.Close()); });
}

int32_t fnWriteWaveList() {
    return KvGuarded(0, [] { return static_cast<int32_t>(library.WriteWaveList()); });
}

int32_t fnWriteNextWave(const char* songPath, const char* diskPath) {
    return KvGuarded(0, [&] { return Truth(library.WriteNextWave(songPath, diskPath)); });
}

int32_t fnSetDefaultDestination(const char* folder) {
    return KvGuarded(0, [&] { return Truth(library.SetDefaultDestination(folder)); });
}

int32_t fnReadWaveList() {
    return KvGuarded(0, [] { return Truth(library.ReadWaveList()); });
}

int32_t fnCreateNextWaveFile(char* songPath, char* diskPath, char* result) {
    // The size passed includes the closing zero, so a path of 1023 bytes is the longest that fits.
    return KvGuarded(0,
                     [&] { return Truth(library.CreateNextWaveFile(songPath, diskPath, result, kMixpackPathBytes)); });
}

int32_t fnConvert22KTo44K(const char* source, const char* target) {
    return KvGuarded(0, [&] { return Truth(kv::mixtools::Convert22KTo44K(source, target)); });
}
