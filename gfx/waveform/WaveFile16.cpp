#include "gfx/waveform/WaveFile16.h"

#include <cstdio>

namespace kv::gfx {

std::optional<WaveFile16> WaveFile16::Read(const char* path) {
    if (path == nullptr) return std::nullopt;
    WaveFile16 w;
    const kv::WavStatus status = w.file.Open(path, {kMaxDataBytes, true, true});
    if (status != kv::WavStatus::Ok) {
        if (status == kv::WavStatus::TooLong) std::fprintf(stderr, "waveform: %s\n", w.file.Error().c_str());
        return std::nullopt;
    }
    w.channels = w.file.Format().channels;
    w.frames = int64_t(w.file.Frames());
    return w;
}

}  // namespace kv::gfx
