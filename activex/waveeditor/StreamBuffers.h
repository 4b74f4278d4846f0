#pragma once
// The host's playback buffers that the string command "Stream" may fill,
// known by small handles: a command's two longs never carry an address, so
// a stale or made-up number reaches no memory.

#include <cstdint>
#include <map>
#include <span>

namespace kv::waveeditor {

class StreamBuffers {
public:
    // A handle above 0; never reused while the table lives.
    int32_t Register(std::span<std::int16_t> stereo) {
        const int32_t handle = next_++;
        buffers_[handle] = stereo;
        return handle;
    }
    void Release(int32_t handle) { buffers_.erase(handle); }
    // Empty for a handle that was not given or was released.
    std::span<std::int16_t> Find(int32_t handle) const {
        const auto it = buffers_.find(handle);
        return it != buffers_.end() ? it->second : std::span<std::int16_t>{};
    }
    bool Has(int32_t handle) const { return buffers_.count(handle) != 0; }

private:
    std::map<int32_t, std::span<std::int16_t>> buffers_;
    int32_t next_ = 1;
};

}  // namespace kv::waveeditor
