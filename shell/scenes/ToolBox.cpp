#include "shell/scenes/ToolBox.h"

#include <cstdint>

#include "common/WavFile.h"

namespace kv::shell {

bool WavCheck(const std::string& path) {
    kv::MappedWav wav;
    kv::WavLimits limits;
    limits.maxDataBytes = UINT64_MAX;
    // The common reader takes only 16-bit PCM with one or two channels; the
    // working format's format chunk is the plain 16 bytes.
    if (wav.Open(path, limits) != kv::WavStatus::Ok) return false;
    return wav.Format().sampleRate == 44100 && wav.Layout().formatBytes == 16;
}

}  // namespace kv::shell
