#pragma once
// Colour values 0xRRGGBB as the settings text writes them, the frame timer
// that animations read, and the rectangle helpers.
#include <cstdint>
#include <memory>
#include <string>

#include "modules/trackview/framework/Vec.h"

namespace kv::trackview {

// ((r << 8 | g) << 8) | b; components are not masked.
int32_t PackRGB(int32_t r, int32_t g, int32_t b);
// Red from the arithmetic shift by 16 (bits above 23 reach it), green and
// blue masked; each times 1/255.
CVec3& UnpackRGB(CVec3& dst, int32_t value);
// "r, g, b" (blanks optional after the commas); missing numbers are 0.
int32_t ParseRGB(const char* text);

// Mean duration of the last sampleCount - 1 frames, from the framework clock.
class CFrameTimer {
public:
    explicit CFrameTimer(int32_t sampleCount);
    // New ring of sampleCount entries, all now; false (and no ring) when
    // fewer than two samples are asked for or memory cannot be had.
    bool Reset(int32_t sampleCount);
    // One frame drawn: the new mean frame time in seconds. Without a ring
    // the time stays as it was.
    float Tick();
    float FrameTime() const { return frameTime_; }
    int32_t SampleCount() const { return sampleCount_; }

private:
    float frameTime_ = 0;
    int32_t position_ = 0;
    std::unique_ptr<uint32_t[]> ticks_;
    int32_t sampleCount_ = 0;
};

// A diagnostic log of timed lines; it writes only once enabled with a path.
class CStopwatchLog {
public:
    CStopwatchLog();
    // Appends "<seconds since construction> secs:     <text>".
    void Log(const char* text);

    bool enabled = false;
    std::string path;
    uint32_t startTick = 0;
};

}  // namespace kv::trackview
