#pragma once
// The waveform drawing library's two drawing calls, bound from its library in
// the program folder the first time they are needed (and kept loaded). Tests
// put their own in their place. Without the library nothing is drawn.
#include <cstdint>
#include <functional>
#include <string>

namespace kv::skin {

struct WaveDrawing {
    using Plain = void (*)(const char* path, void* data, int32_t width, int32_t height, int32_t pitch);
    using Coloured = void (*)(const char* path, void* data, int32_t width, int32_t height, int32_t pitch,
                              int32_t foreground, int32_t zeroLine, int32_t background, float contrast);
    std::function<void(const char*, void*, int32_t, int32_t, int32_t)> plain;
    std::function<void(const char*, void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, float)> coloured;
};

// The drawing calls of the library in programFolder (empty ones without it).
WaveDrawing WaveDrawingOf(const std::string& programFolder);
// Tests draw their own way; an empty drawing goes back to the library.
void SetWaveDrawing(WaveDrawing drawing);

}  // namespace kv::skin
