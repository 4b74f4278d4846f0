#pragma once
// The scratch library's state: the off-screen surface with its waveform and
// play line, the loaded wave, the open flow, the pointer capture and the
// recording of a movement. The pointer and the clock come from outside, so
// that tests move them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx2d/Surface.h"
#include "scratchlibs/surface/FlowFile.h"

namespace kv::scratch {

struct KitEnvironment {
    // The pointer's place on the screen, in pixels.
    std::function<kv::gfx2d::Point()> pointer;
    std::function<std::uint32_t()> nowMs;
};

inline constexpr kv::gfx2d::Color kBackground = 0xFFFFFFFFu;

// A 16-bit PCM WAV file as mono samples (stereo mixed down); false when it is
// none.
bool LoadMonoWave(const std::string& path, std::vector<std::int16_t>& out);

class ScratchKit {
public:
    explicit ScratchKit(KitEnvironment env);

    void SetColor(int red, int green, int blue);
    kv::gfx2d::Color Color() const { return color_; }

    // The handle: the address of the surface's view; 0 for a size no surface
    // may have.
    std::intptr_t CreateBitmap(int width, int height);
    void DeleteBitmap();
    const kv::gfx2d::Surface* Bitmap() const { return surface_.get(); }

    bool LoadWave(const std::string& path);
    void DeleteWave();
    // The waveform over the whole surface: per column the highest and the
    // lowest sample of its stretch of the wave, in the colour.
    void DrawWave();
    // The waveform with the play line at x (inverted pixels).
    void DrawLine(int x);

    bool StartFlow(const std::string& path);
    void StopFlow();
    // The open flow over the surface: time runs down, the sample offset
    // (times the flow factor) across from the play line at x, the wave's
    // width standing for its whole length.
    void DrawFlow(int x, int flowFactor, std::int64_t waveBytes);

    void StartCursor(int left, int top, int right, int bottom);
    std::int32_t CursorReading();
    void StopCursor();

    bool StartRecord(const std::string& path);
    // Pairs written, -1 when the file could not be written, 0 without a
    // recording.
    std::int32_t StopRecord();
    bool Recording() const { return !recordPath_.empty(); }

    std::int64_t WaveLengthMs() const { return waveLengthMs_; }

private:
    void InvertPixel(int x, int y);

    KitEnvironment env_;
    kv::gfx2d::Color color_ = 0xFF000000u;
    std::unique_ptr<kv::gfx2d::Surface> surface_;
    std::unique_ptr<kv::gfx2d::Surface> waveform_;
    std::vector<std::int16_t> wave_;
    std::int64_t waveLengthMs_ = 0;
    std::vector<FlowPoint> flow_;
    bool cursorOn_ = false;
    int left_ = 0;
    int right_ = 0;
    int originX_ = 0;
    std::string recordPath_;
    bool recordStarted_ = false;
    std::uint32_t recordStartMs_ = 0;
    std::int32_t recordStartReading_ = 0;
    std::vector<FlowPoint> recorded_;
};

}  // namespace kv::scratch
