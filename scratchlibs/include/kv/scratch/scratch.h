// The scratch drawing and movement library: one off-screen surface showing a
// sample's waveform, a play line and a recorded movement; the pointer's
// movement across a rectangle read as a position in the sample; movements
// recorded into flow files and rendered into WAV files. Process-wide state,
// for the user-interface thread.
//
// The surface handle is the address of a kv::gfx2d::SurfaceView (32-bit
// BGRA rows) valid until scratchDeleteBitmap or the next scratchCreateBitmap.
// A flow file is a sequence of little-endian pairs of 32-bit values: the
// milliseconds since the recording started and the sample offset reached by
// then, counted from where the recording started.
#pragma once

#include <cstdint>

#define SCRATCH_API __attribute__((visibility("default")))

extern "C" {

SCRATCH_API std::int32_t scratchRGB(std::int32_t red, std::int32_t green, std::int32_t blue);
SCRATCH_API std::intptr_t scratchCreateBitmap(std::int32_t width, std::int32_t height);
SCRATCH_API std::int32_t scratchDeleteBitmap();
SCRATCH_API std::int32_t scratchLoadWave(const char* wavePath);
SCRATCH_API std::int32_t scratchDrawWave();
SCRATCH_API std::int32_t scratchDeleteWave();
SCRATCH_API std::int32_t scratchDrawLine(std::int32_t x, std::int32_t unused);
SCRATCH_API std::int32_t scratchGetLineUpdate(std::int32_t* left, std::int32_t* top, std::int32_t* right,
                                              std::int32_t* bottom);
SCRATCH_API std::int32_t scratchStartFlow(const char* flowPath);
SCRATCH_API std::int32_t scratchDrawFlow(std::int32_t x, std::int32_t unused, std::int32_t flowFactor,
                                         std::int32_t waveBytes);
SCRATCH_API std::int32_t scratchGetFlowUpdate(std::int32_t* left, std::int32_t* top, std::int32_t* right,
                                              std::int32_t* bottom);
SCRATCH_API std::int32_t scratchStopFlow();
// Renders the flow over the wave from startMs on into a mono 44.1 kHz WAV at
// gain (1000 - attenuation) / 1000; 1 when written, 0 when refused or failed.
SCRATCH_API std::int32_t scratchSaveAudioStreamWithVolume(const char* wavePath, const char* outputPath,
                                                          const char* flowPath, std::int32_t startMs,
                                                          std::int32_t flowFactor, std::int32_t attenuation);
SCRATCH_API std::int32_t scratchStartAbsoluteCursor(std::int32_t left, std::int32_t top, std::int32_t right,
                                                    std::int32_t bottom, std::int32_t flowFactor);
// The pointer's movement since the capture started, as milliseconds of the
// loaded wave: the rectangle's width spans the whole wave, and the reading
// runs on when the pointer leaves the rectangle.
SCRATCH_API std::int32_t scratchGetAbsoluteCursorX();
SCRATCH_API std::int32_t scratchStopAbsoluteCursor();
// 1 when recording started, 0 when not (no path, or a capture not running).
SCRATCH_API std::int32_t scratchStartRecord(const char* flowPath);
// The pairs written, or -1 when the file could not be written; 0 without a recording.
SCRATCH_API std::int32_t scratchStopRecord();
}
