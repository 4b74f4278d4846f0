#pragma once
// Blocks of float stereo frames (full scale +-1.0) and the protocol of the
// render nodes that fill them. Every node works in place on the one block.

#include <cmath>
#include <cstdint>
#include <limits>

struct StereoFrame {
    float left;
    float right;
};

// What a node writes where it produces nothing itself: never exactly 0, so
// that later multiplications and filters stay out of the denormal range.
inline constexpr float kRenderSilence = 1e-34f;

struct RenderContext {
    double beats = 0.0;    // song position of the first frame
    double seconds = 0.0;  // the same position in seconds
    double tempo = 0.0;    // beats per second
    bool reset = false;    // the chain starts clean: voices cut, effects at their start values
    StereoFrame* begin = nullptr;
    StereoFrame* end = nullptr;  // a node may move it back: it produced fewer frames
    double sampleRate = 0.0;

    // Without a tempo there is no time in beats; positions then stay at 0.
    void SetBeats(double b) {
        beats = b;
        seconds = tempo > 0.0 ? b / tempo : 0.0;
    }
    void SetSeconds(double s) {
        seconds = s;
        beats = s * tempo;
    }
    void SetTempo(double t) {
        tempo = t;
        beats = seconds * t;
    }
    void Advance(std::int64_t frames) {
        if (sampleRate > 0.0) SetSeconds(seconds + double(frames) / sampleRate);
    }
    std::int64_t Frames() const { return end - begin; }
};

// Frames from the context's position until a point deltaBeats later,
// truncated; a point that lies on a frame up to rounding error counts as that
// frame, so that an event exactly on a frame is not started one frame early.
// kNever when the distance cannot be expressed in frames (no tempo,
// not finite, beyond any block). A point already passed is 0 frames away.
inline constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
inline constexpr double kFrameTolerance = 1e-6;
inline std::int64_t FramesUntil(double deltaBeats, const RenderContext& c) {
    if (!(c.tempo > 0.0)) return kNever;
    const double f = deltaBeats * c.sampleRate / c.tempo;
    if (!std::isfinite(f) || f >= 9.0e18) return f < 0.0 ? 0 : kNever;
    if (f <= 0.0) return 0;
    return std::int64_t(f + kFrameTolerance);
}

class RenderNode {
public:
    virtual ~RenderNode() = default;
    // Fills the frames from begin to end, or fewer by moving end back; frames
    // beyond the returned end count as silence for the caller.
    virtual void Process(RenderContext& context) = 0;
};

// A node with a pending reset calls its input once with reset forced on, then
// clears reset in the context and its own flag.
inline void ProcessInput(RenderNode* input, RenderContext& c, bool& pendingReset) {
    if (input == nullptr) {
        c.end = c.begin;
        return;
    }
    if (pendingReset) {
        c.reset = true;
        input->Process(c);
        c.reset = false;
        pendingReset = false;
    } else {
        input->Process(c);
    }
}

inline void FillRenderSilence(StereoFrame* from, StereoFrame* to) {
    for (StereoFrame* f = from; f < to; ++f) *f = {kRenderSilence, kRenderSilence};
}

// Full scale maps to the 16-bit limits; in between the value is truncated
// toward zero. A NaN (a broken effect) comes out as silence.
inline std::int16_t ToPcm16(float x) {
    if (x <= -1.0f) return -32768;
    if (x >= 1.0f) return 32767;
    if (std::isnan(x)) return 0;
    return std::int16_t(x * 32768.0f);
}

inline void ConvertToPcm16(const StereoFrame* frames, std::int64_t count, std::int16_t* out) {
    for (std::int64_t i = 0; i < count; ++i) {
        out[2 * i] = ToPcm16(frames[i].left);
        out[2 * i + 1] = ToPcm16(frames[i].right);
    }
}
