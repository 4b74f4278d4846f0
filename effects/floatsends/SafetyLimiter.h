#pragma once
// The last stage of the song engine's master section: a peak limiter that
// keeps every sample of the stereo mix at or below a ceiling just under full
// scale, so the conversion to 16 bits never has to cut a wave off (a hard
// clip) and loud songs lose level instead of sounding broken. The gain drops
// at once to what the loudest sample of a frame allows and returns to 1 over
// the release; both channels share it, so the stereo image stays. Below the
// ceiling the signal passes untouched. Process never allocates.

namespace kv::floatsends {

class SafetyLimiter {
public:
    // ceiling: the highest magnitude the output reaches (full scale is 1).
    SafetyLimiter(int sampleRate, float ceiling, float releaseMs);

    // mix: n interleaved stereo frames, processed in place.
    void Process(float* mix, int n);
    void Reset() { gain_ = 1.0; }
    float Gain() const { return float(gain_); }

private:
    float ceiling_;
    double release_;  // the share of the distance to 1 the gain recovers per frame
    double gain_ = 1.0;
};

}  // namespace kv::floatsends
