#pragma once
// A stereo reverb of eight comb and four allpass filters per channel, with a
// predelay and a freeze mode. It differs from cReverb (a room model's early
// reflections and a prime-delay feedback network, built from the reverb
// tables) in being a fixed network of damped combs: it needs no tables, and
// its setters are cheap enough to call between blocks. Works in place on
// caller-owned float frames and allocates nothing while processing.

#include <array>
#include <vector>

namespace kv::dsp {

class CombReverb {
public:
    static constexpr int kCombs = 8;
    static constexpr int kAllpasses = 4;
    static constexpr int kPredelayFrames = 32768;

    CombReverb();

    void ReverbSetRoomSize(float x);
    void ReverbSetDamp(float x);
    void ReverbSetWet(float x);
    void ReverbSetDry(float x);
    void ReverbSetWidth(float x);
    void ReverbSetMode(float x);
    float ReverbGetMode() const { return mode_ >= 0.5f ? 1.0f : 0.0f; }
    // Frames between input and the reverb's input (1 = the frame just stored).
    void ReverbSetPredelayFrames(int frames);
    // Silences the lines, unless the reverb is frozen.
    void ReverbClear();
    // n frames; pointers advance by stride floats per frame.
    void Process(const float* leftIn, const float* rightIn, float* leftOut, float* rightOut, int n, int stride);

    float RoomSize() const { return roomSize_; }
    float Damp() const { return damp_; }
    float Wet() const { return wet_; }
    float Dry() const { return dry_; }

private:
    struct Comb {
        std::vector<float> line;
        int pos = 0;
        float store = 0.0f;
        float feedback = 0.0f;
        float damp1 = 0.0f;
        float damp2 = 1.0f;
        float Run(float input);
    };
    struct Allpass {
        std::vector<float> line;
        int pos = 0;
        float Run(float input);
    };
    void Update();

    std::vector<float> ringL_, ringR_;
    int writeL_ = 0, writeR_ = 0;
    int predelay_ = 0;
    std::array<Comb, kCombs> combL_, combR_;
    std::array<Allpass, kAllpasses> allpassL_, allpassR_;
    float gain_ = 0.0f;
    float roomSize_ = 0.0f, damp_ = 0.0f, wet_ = 0.0f, wet1_ = 0.0f, wet2_ = 0.0f, dry_ = 0.0f;
    float width_ = 0.0f, mode_ = 0.0f;
};

}  // namespace kv::dsp
