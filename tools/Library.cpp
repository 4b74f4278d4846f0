// The exports of libkV_Tool.so.
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "tools/MixerVolume.h"
#include "tools/PackedToWav.h"
#include "tools/kV_Tool.h"

namespace {
// The delta stream's pairs and accumulator live as long as the library:
// a stream that does not start afresh goes on from the last one.
kv::tools::DeltaStream& StreamState() {
    static kv::tools::DeltaStream state;
    return state;
}
}  // namespace

extern "C" {

int32_t AMixerVol(int32_t* left, int32_t* right, int32_t flags) {
    int32_t l = left != nullptr ? *left : 0, r = right != nullptr ? *right : 0;
    const std::unique_ptr<kv::tools::MixerDevice> mixer = kv::tools::OpenAlsaMixer();
    const int32_t result = kv::tools::MixerVolume(mixer.get(), l, r, flags);
    if ((flags & 1) == 0) {
        if (left != nullptr) *left = l;
        if (right != nullptr) *right = r;
    }
    return result;
}

int32_t AGetDiskFreeSpace(const char* path) {
    struct statvfs fs {};
    if (path == nullptr || ::statvfs(path, &fs) != 0) return 0;
    const unsigned long long megabytes =
        (static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_frsize)) >> 20;
    return static_cast<int32_t>(std::min<unsigned long long>(megabytes, INT32_MAX));
}

int32_t ADecompress(const char* archive, int32_t leftOffset, int32_t leftSize, int32_t rightOffset, int32_t rightSize,
                    int32_t outBytes, const char* target) {
    // No target asks for nothing, which is done; an empty one cannot be written.
    if (target == nullptr) return kv::tools::kUnpacked;
    if (*target == '\0') return kv::tools::kNotWritten;
    if (archive == nullptr) return kv::tools::kUnreadable;
    return kv::tools::UnpackToWav(archive, leftOffset, leftSize, rightOffset, rightSize, outBytes, target);
}

int32_t AP2W(const char* streamPath, const char* wavPath) {
    if (streamPath == nullptr || wavPath == nullptr) return 0;
    return kv::tools::StreamToWav(StreamState(), streamPath, wavPath);
}
}
