#pragma once
// Adding a track's block into the mix and its send buses: the loops an
// export spends most of its time in. Where the processor runs eight-lane
// vectors they take a body compiled for them (the build itself stays within
// what every x86-64 runs); both bodies give the same samples, one multiply
// and one add per value.

namespace kv::audio {

// The gains of one track's block on the way into each bus, left and right.
struct BusGains {
    float mixL, mixR;
    float chorusL, chorusR;
    float echoL, echoR;
    float reverbL, reverbR;
};

// dst += src with the left and right gains, n interleaved stereo frames.
void AddScaled(float* dst, const float* src, int n, float left, float right);
// dst = src with the left and right gains.
void CopyScaled(float* dst, const float* src, int n, float left, float right);

// The mix and the three send buses in one pass over src.
void AddToBuses(float* mix, float* chorus, float* echo, float* reverb, const float* src, int n, const BusGains& g);

}  // namespace kv::audio
