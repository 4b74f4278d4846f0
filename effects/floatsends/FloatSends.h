#pragma once
// The song engine's master send stages: chorus, echo and reverb on
// interleaved float stereo, processed a block at a time and added into the
// mix. They differ from the DSP library's stages of the same kind (mono,
// 16-bit values in integers, one sample per call) in that they work on the
// engine's float stereo blocks directly, with no conversion around them, and
// allocate only at construction; bench/effects/SendStage_bench.cpp times them
// next to the library's.
//
// Every stage runs at one fixed sample rate given at construction. Process
// never allocates and keeps no state outside the object, so the block size
// does not change the output.

#include <array>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kv::floatsends {

// A power-of-two ring of float samples.
class DelayLine {
public:
    explicit DelayLine(int capacity);
    void Push(float x) {
        pos_ = (pos_ + 1) & mask_;
        data_[static_cast<std::size_t>(pos_)] = x;
    }
    // d = 0 is the last value pushed.
    float At(int d) const { return data_[static_cast<std::size_t>((pos_ - d) & mask_)]; }
    // A run of values at once, with the ring's wrap handled once:
    // out[j] = At(d - j), the value At(d) gives j pushes from now (j <= d).
    void CopyOut(int d, int count, float* out) const;
    // The same as Push for each of the values in turn.
    void PushBlock(const float* in, int count);
    void Clear();

private:
    struct Free {
        void operator()(float* p) const { std::free(p); }
    };
    // Zeroed by calloc: a large ring comes as fresh zero pages from the
    // system, so a stage that stays off never touches (or pays for) them.
    std::unique_ptr<float[], Free> data_;
    std::size_t size_;
    int mask_;
    int pos_ = 0;
};

// A 15 ms delay swept by up to 5 ms, at 0.1 to 5 Hz; the right channel sweeps
// the other way.
class SendChorus {
public:
    explicit SendChorus(int sampleRate);
    // speed and volume 0..1.
    void Process(float* mix, const float* bus, int n, float speed, float volume);
    void Reset();

private:
    float MsToFrames(float ms) const;
    // The oldest value a tap reads, with a margin for the sweep's rounding.
    int Reach() const;

    int rate_;
    DelayLine left_, right_;
    // The lines' last values, copied out for each chunk.
    std::vector<float> recentL_, recentR_;
    // The sweep's phasor turns frame by frame and is set again from the
    // exact phase every kResync frames of its own count, never at a block's
    // start.
    double phase_ = 0.0;  // at the last resync
    double step_ = 0.0;   // radians per frame since then
    int since_ = 0;       // frames since then
    float cos_ = 1.0f, sin_ = 0.0f;
};

// Feedback up to 0.9, a delay that is a note value at the song's tempo, and
// five types of repeat (warm, ping-pong, clean, thin, wide).
class SendEcho {
public:
    explicit SendEcho(int sampleRate);
    // The longest delay: four seconds.
    int MaxFrames() const { return 4 * rate_; }
    // type 0..4; time, feedback and volume 0..1; framesPerBeat at the tempo.
    void Process(float* mix, const float* bus, int n, int type, float time, float feedback, float volume,
                 double framesPerBeat);
    void Reset();

    // The delay in frames for a time setting (0..1) at a tempo: a note value
    // from a thirty-second to a whole note, halved until it fits maxFrames.
    static int DelayFrames(float time, double framesPerBeat, int maxFrames);

private:
    float MsToFrames(float ms) const;

    int rate_;
    DelayLine left_, right_;
    float toneL_ = 0.0f, toneR_ = 0.0f;
};

// A predelay, two all-pass diffusers and a four-line feedback network; five
// room types.
class SendReverb {
public:
    explicit SendReverb(int sampleRate);
    // type 0..4; time, predelay and volume 0..1.
    void Process(float* mix, const float* bus, int n, int type, float time, float predelay, float volume);
    void Reset();

private:
    float MsToFrames(float ms) const;

    int rate_;
    DelayLine predelay_;
    std::array<DelayLine, 4> diffusers_;
    std::array<DelayLine, 4> lines_;
    std::array<float, 4> damp_{};
};

}  // namespace kv::floatsends
