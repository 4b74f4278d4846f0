/*
 * Scales interleaved stereo blocks by left and right gains, and adds or copies them into other
 * buffers. Each loop is written once as an inline body and built twice, plainly and inside a
 * wrapper that may use AVX. The public functions ask Wide() on each call and run one of the two.
 */
#include "modules/audio/BusMix.h"

#include "effects/dsp/WideVectors.h"

namespace kv::audio {

namespace {

#if defined(__x86_64__) || defined(__i386__)
// The attribute allows AVX in the marked function alone, so such a function may run only after
// Wide() has said yes. AVX by itself has no fused multiply-add; adding "fma" here could let the
// compiler skip a rounding and make the two builds differ.
#define KV_BUS_WIDE __attribute__((target("avx")))
constexpr bool kWideBody = true;
#else
#define KV_BUS_WIDE
constexpr bool kWideBody = false;
#endif

// The bodies, inlined into each entry so that each is compiled for its
// vector width.
[[gnu::always_inline]] inline void AddScaledBody(float* dst, const float* src, int n, float left, float right) {
    for (int i = 0; i < n; ++i) {
        dst[2 * i] += src[2 * i] * left;
        dst[2 * i + 1] += src[2 * i + 1] * right;
    }
}

// Overwrites dst, so the buffer need not be cleared first.
[[gnu::always_inline]] inline void CopyScaledBody(float* dst, const float* src, int n, float left, float right) {
    for (int i = 0; i < n; ++i) {
        dst[2 * i] = src[2 * i] * left;
        dst[2 * i + 1] = src[2 * i + 1] * right;
    }
}

// Every bus takes the raw source, so mixL and mixR do not affect the sends. With l = 0.5, mixL =
// 0.8 and echoL = 0.25, the mix gains 0.4 and the echo bus 0.125.
[[gnu::always_inline]] inline void AddToBusesBody(float* mix, float* ch, float* ec, float* rv, const float* src, int n,
                                                  const BusGains& gains) {
    // A copy: the gains are floats too, and stores into the buses could
    // otherwise change them for all the compiler knows.
    const BusGains g = gains;
    for (int i = 0; i < n; ++i) {
        const float l = src[2 * i], r = src[2 * i + 1];
        mix[2 * i] += l * g.mixL;
        mix[2 * i + 1] += r * g.mixR;
        ch[2 * i] += l * g.chorusL;
        ch[2 * i + 1] += r * g.chorusR;
        ec[2 * i] += l * g.echoL;
        ec[2 * i + 1] += r * g.echoR;
        rv[2 * i] += l * g.reverbL;
        rv[2 * i + 1] += r * g.reverbR;
    }
}

KV_BUS_WIDE void AddScaledWide(float* dst, const float* src, int n, float left, float right) {
    AddScaledBody(dst, src, n, left, right);
}

KV_BUS_WIDE void CopyScaledWide(float* dst, const float* src, int n, float left, float right) {
    CopyScaledBody(dst, src, n, left, right);
}

KV_BUS_WIDE void AddToBusesWide(float* mix, float* ch, float* ec, float* rv, const float* src, int n,
                                const BusGains& g) {
    AddToBusesBody(mix, ch, ec, rv, src, n, g);
}

// On other processors kWideBody is false and the check is skipped.
bool Wide() { return kWideBody && kv::dsp::HasWideVectors(); }

}  // namespace

void AddScaled(float* dst, const float* src, int n, float left, float right) {
    if (Wide()) return AddScaledWide(dst, src, n, left, right);
    AddScaledBody(dst, src, n, left, right);
}

void CopyScaled(float* dst, const float* src, int n, float left, float right) {
    if (Wide()) return CopyScaledWide(dst, src, n, left, right);
    CopyScaledBody(dst, src, n, left, right);
}

void AddToBuses(float* mix, float* chorus, float* echo, float* reverb, const float* src, int n, const BusGains& g) {
    if (Wide()) return AddToBusesWide(mix, chorus, echo, reverb, src, n, g);
    AddToBusesBody(mix, chorus, echo, reverb, src, n, g);
}

}  // namespace kv::audio
