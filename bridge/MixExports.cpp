// Song exports: load, save and clear the mix.
#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "common/DocInfo.h"

namespace {
// A cleared song, or one left by a mix that could not be read, has the audio
// tracks of a new song.
constexpr int kNewSongAudioTracks = 48;
}  // namespace

int LoadMix(const char* path) {
    return Guarded(-1, [&] {
        if (!Initialised() || path == nullptr) return -1;
        return LoadMixFile(path, kNewSongAudioTracks) ? 0 : -1;
    });
}

int SaveMix(const char* path, int flag) {
    return Guarded(-1, [&] {
        if (!Initialised()) return -1;
        return SaveMixFile(path, flag);
    });
}

int GetMixInfo(int, int, int, int) {
    return Guarded(-1, [] {
        if (!Initialised()) return -1;
        CDocInfo info;
        CurrentDoc().GetInfo(info);
        return 0;
    });
}

int ClearAll() {
    return Guarded(-1, [&] {
        if (!Initialised()) return -1;
        return ClearSong(kNewSongAudioTracks);
    });
}

int ClearAudio() {
    return Guarded(-1, [&] {
        if (!Initialised()) return -1;
        return ClearAudioClips();
    });
}
