/*
 * Packs and unpacks colours, averages frame times over a ring of clock readings, and appends timed
 * lines to a log file. The timer needs a ring from Reset before Tick can measure anything; both it
 * and the log read TickCount in milliseconds.
 */
#include "modules/trackview/framework/Colour.h"

#include <cfloat>
#include <cstdio>
#include <new>

#include "modules/trackview/framework/FileStream.h"
#include "modules/trackview/framework/Services.h"

namespace kv::trackview {

int32_t PackRGB(int32_t r, int32_t g, int32_t b) {
    // Shifting as unsigned keeps negative input well defined. A component above 255 spills into
    // the next: a green of 256 gives 0x010000.
    return int32_t((((uint32_t(r) << 8) | uint32_t(g)) << 8) | uint32_t(b));
}

CVec3& UnpackRGB(CVec3& dst, int32_t value) {
    const float k = 1.0f / 255.0f;
    dst.x = float(value >> 16) * k;
    dst.y = float((value >> 8) & 255) * k;
    dst.z = float(value & 255) * k;
    return dst;
}

int32_t ParseRGB(const char* text) {
    int r = 0, g = 0, b = 0;
    // sscanf stops at the first mismatch, so "255,128" leaves blue at 0 and gives 0xFF8000.
    if (text) std::sscanf(text, "%d, %d, %d", &r, &g, &b);
    return PackRGB(r, g, b);
}

CFrameTimer::CFrameTimer(int32_t sampleCount) { Reset(sampleCount); }

bool CFrameTimer::Reset(int32_t sampleCount) {
    ticks_.reset();
    sampleCount_ = 0;
    position_ = 0;
    // One sample gives no interval to average (and a division by zero).
    if (sampleCount < 2) return false;
    ticks_.reset(new (std::nothrow) uint32_t[size_t(sampleCount)]);
    if (!ticks_) return false;
    sampleCount_ = sampleCount;
    const uint32_t now = TickCount();
    // Equal entries make the first means too short: with 3 samples and 16 ms frames, Tick gives 8
    // ms, then 16.
    for (int32_t i = 0; i < sampleCount; ++i) ticks_[i] = now;
    return true;
}

float CFrameTimer::Tick() {
    if (sampleCount_ < 2) return frameTime_;
    if (++position_ >= sampleCount_) position_ = 0;
    ticks_[position_] = TickCount();
    // The slot after the newest is the next to be overwritten, so it holds the oldest reading.
    const int32_t oldest = position_ + 1 >= sampleCount_ ? 0 : position_ + 1;
    // Unsigned subtraction stays correct when the counter wraps around.
    const int32_t diff = int32_t(ticks_[position_] - ticks_[oldest]);
    frameTime_ = float(diff) / float(sampleCount_ - 1) * 0.001f;
    return frameTime_;
}

void CRectF::SetInfinite(CRectF& r) { r = {-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX}; }

CRectF& CRectF::AtPointMinusOne(float x, float y, CRectF& dst) {
    dst = {x - 1, y - 1, x - 1, y - 1};
    return dst;
}

CStopwatchLog::CStopwatchLog() : startTick(TickCount()) {}

void CStopwatchLog::Log(const char* text) {
    if (!enabled) return;
    CFileStream file;
    if (!file.Open(path, FileMode::Append, false)) return;
    char head[64];
    const int n = std::snprintf(head, sizeof head, "%4.3f secs:     ", double(float(TickCount() - startTick) * 0.001f));
    std::string line(head, size_t(n > 0 ? n : 0));
    line += text ? text : "";
    line += "\n";
    file.Write(line.data(), int32_t(line.size()));
    file.Close();
}

}  // namespace kv::trackview
