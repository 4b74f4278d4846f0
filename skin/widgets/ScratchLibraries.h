#pragma once
// What the scratch surface calls outside the skin: the scratch drawing and
// movement library, the live playback library and the wave engine's length
// of a sample. Each is opened by name from the program folder the first time
// it is needed and kept loaded; a library that is missing leaves its calls
// empty, and a caller skips an empty call. Tests put their own in place.
#include <cstdint>
#include <functional>
#include <string>

namespace kv::skin {

struct ScratchLibraries {
    // libscratch.so
    std::function<void(int32_t red, int32_t green, int32_t blue)> rgb;
    std::function<std::intptr_t(int32_t width, int32_t height)> createBitmap;
    std::function<void()> deleteBitmap;
    std::function<void(const std::string& wavePath)> loadWave;
    std::function<void()> drawWave;
    std::function<void()> deleteWave;
    std::function<void(int32_t x, int32_t zero)> drawLine;
    std::function<void(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)> getLineUpdate;
    std::function<void(const std::string& flowPath)> startFlow;
    std::function<void(int32_t x, int32_t zero, int32_t flowFactor, int32_t waveBytes)> drawFlow;
    std::function<void(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)> getFlowUpdate;
    std::function<void()> stopFlow;
    std::function<void(const std::string& wavePath, const std::string& outputPath, const std::string& flowPath,
                       int32_t startMs, int32_t flowFactor, int32_t attenuation)>
        saveAudioStreamWithVolume;
    std::function<void(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t flowFactor)> startCursor;
    std::function<int32_t()> cursorX;
    std::function<void()> stopCursor;
    std::function<int32_t(const std::string& flowPath)> startRecord;
    std::function<int32_t()> stopRecord;
    // libSpindll.so
    std::function<void(const std::string& wavePath, int32_t startSamples, int32_t flowFactor, int32_t volume)> sinit;
    std::function<void(int32_t reading)> supdate;
    std::function<void()> sclose;
    // libzrk32d5.so: the length as bytes of 44.1 kHz 16-bit stereo, 0 when
    // the file is no sample.
    std::function<int32_t(const std::string& wavePath)> waveDauer;
};

// The calls of the libraries in programFolder (each bound the first time).
const ScratchLibraries& ScratchLibrariesOf(const std::string& programFolder);
// Tests call their own; an empty set goes back to the libraries.
void SetScratchLibraries(const ScratchLibraries* libraries);

}  // namespace kv::skin
