#pragma once
// The song engine's master compressor stage: a peak envelope of both channels
// sets one gain for the pair, recomputed every few frames and reached over
// the step after, on interleaved float stereo in place. It differs from the
// rack's Compressor (fixed point, a detector filter, a gain curve from a sine
// table and a soft clip) in being a plain ratio above a threshold on floats
// with no conversion around it; bench/effects/SendStage_bench.cpp times it
// next to the rack's. Process never allocates.

namespace kv::floatsends {

// The compressor's fixed character, which its owner chooses.
struct CompressorShape {
    float maxDepthDb;  // the threshold at full drive, in dB below full scale
    float ratio;       // input dB per output dB above the threshold
    float attackMs;
    float releaseMs;
    int stepFrames;  // at least 1: the gain is recomputed every this many frames
};

class MasterCompressor {
public:
    MasterCompressor(int sampleRate, const CompressorShape& shape);

    // mix: n interleaved stereo frames, processed in place. drive 0..1 moves
    // the threshold from full scale down to maxDepthDb below it; makeUp
    // multiplies the result.
    void Process(float* mix, int n, float drive, float makeUp);
    void Reset();

private:
    CompressorShape shape_;
    float attack_, release_;  // the envelope's share of the distance per frame
    // The gain moves to each step's target over the next step; the steps are
    // counted across blocks.
    float envelope_ = 0.0f;
    float gain_ = 1.0f;       // the target the ramp runs to
    float rampStart_ = 1.0f;  // the gain the ramp runs from
    int stepFrames_ = 0;      // frames of the current step so far
};

}  // namespace kv::floatsends
