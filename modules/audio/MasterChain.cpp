#include "modules/audio/MasterChain.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "modules/audio/EngineConstants.h"

namespace kv::audio {

namespace {

// Compressor: threshold down to -30 dB with drive, 4:1, 5 ms attack, 120 ms
// release; the gain is recomputed every kCompressorStep frames and reached
// over the step after.
constexpr float kCompressorMaxDepthDb = 30.0f;
constexpr float kCompressorRatio = 4.0f;
constexpr float kAttackMs = 5.0f;
constexpr float kReleaseMs = 120.0f;
constexpr int kCompressorStep = 16;

float MsToFrames(float ms) { return ms * 0.001f * kSampleRate; }
float Coefficient(float ms) { return 1.0f - std::exp(-1.0f / MsToFrames(ms)); }

}  // namespace

MasterMixerBlock::MasterMixerBlock() {
    words[kSampleRateIndex] = static_cast<float>(kSampleRate);
    // The Q the bridge computes the eight middle bands with.
    words[kBandwidthIndex] = 1.0f;
}

float MasterMixerBlock::Load(int index) const {
    // The block itself is never const; only this reader's view of it is.
    return std::atomic_ref<float>(const_cast<float&>(words[index])).load(std::memory_order_relaxed);
}

std::int32_t MasterMixerBlock::LoadSwitch() const {
    static_assert(sizeof(float) == sizeof(std::int32_t));
    const float raw = Load(kSwitchIndex);
    std::int32_t v;
    std::memcpy(&v, &raw, sizeof v);
    return v;
}

namespace {

std::uint32_t LoadSequence(const float& word, std::memory_order order) {
    return std::bit_cast<std::uint32_t>(std::atomic_ref<float>(const_cast<float&>(word)).load(order));
}

void StoreSequence(float& word, std::uint32_t value, std::memory_order order) {
    std::atomic_ref<float>(word).store(std::bit_cast<float>(value), order);
}

bool StableChannel(const std::array<float, 5>& c) {
    for (float v : c)
        if (!std::isfinite(v)) return false;
    // Both poles of 1 + a1 z^-1 + a2 z^-2 inside the unit circle.
    const float a1 = c[0], a2 = c[1];
    return std::fabs(a2) < 1.0f && std::fabs(a1) < 1.0f + a2;
}

}  // namespace

bool EqBandDesign::Stable() const { return std::isfinite(gainDb) && StableChannel(left) && StableChannel(right); }

bool MasterMixerBlock::LoadBand(int band, EqBandDesign& out) const {
    const float& seq = words[kFirstSequence + band];
    const std::uint32_t before = LoadSequence(seq, std::memory_order_acquire);
    if ((before & 1u) != 0) return false;
    const int base = kFirstBand + kBandStride * band;
    // Acquire loads, not a fence: a word written after the writer made the
    // sequence odd makes the second reading below see that odd count (and
    // ThreadSanitizer follows loads and stores, not fences).
    auto load = [&](int index) {
        return std::atomic_ref<float>(const_cast<float&>(words[index])).load(std::memory_order_acquire);
    };
    EqBandDesign d;
    for (int i = 0; i < 5; ++i) {
        d.left[static_cast<std::size_t>(i)] = load(base + i);
        d.right[static_cast<std::size_t>(i)] = load(base + kRightCoefficients + i);
    }
    d.gainDb = load(base + kBandGain);
    if (LoadSequence(seq, std::memory_order_relaxed) != before) return false;
    out = d;
    return true;
}

void MasterMixerBlock::StoreBand(int band, const EqBandDesign& design) {
    float& seq = words[kFirstSequence + band];
    const std::uint32_t count = LoadSequence(seq, std::memory_order_relaxed);
    StoreSequence(seq, count + 1, std::memory_order_relaxed);
    // Release stores, not a fence: a reader that sees any of these words also
    // sees the odd count stored before them.
    const int base = kFirstBand + kBandStride * band;
    auto store = [&](int index, float v) { std::atomic_ref<float>(words[index]).store(v, std::memory_order_release); };
    for (int i = 0; i < 5; ++i) {
        store(base + i, design.left[static_cast<std::size_t>(i)]);
        store(base + kRightCoefficients + i, design.right[static_cast<std::size_t>(i)]);
    }
    store(base + kBandGain, design.gainDb);
    StoreSequence(seq, count + 2, std::memory_order_release);
}

MasterChain::MasterChain() = default;

void MasterChain::Reset() {
    chorus_.Reset();
    echo_.Reset();
    reverb_.Reset();
    eqState_ = {};
    eqLastGain_ = {};
    envelope_ = 0.0f;
    gain_ = 1.0f;
    rampStart_ = 1.0f;
    stepFrames_ = 0;
}

namespace {

// One band on one channel: direct form I, with the term of the last output
// added last so that the recursion from sample to sample is one multiply and
// one subtraction long.
struct Biquad {
    float a1, a2, b0, b1, b2;
    float x1, x2, y1, y2;
    float Step(float x) {
        const float t = b0 * x + b1 * x1 + b2 * x2 - a2 * y2;
        const float y = t - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

}  // namespace

void MasterChain::Equalise(float* mix, int n, const MasterMixerBlock& block) {
    // Bands at 0 dB are skipped, as the bridge expects; the others are taken
    // two at a time, the second one sample behind the first, so that four
    // independent recursions (two bands, two channels) overlap in the CPU.
    std::array<Biquad, 2 * MasterMixerBlock::kBands> f;
    std::array<int, MasterMixerBlock::kBands> active{};
    int count = 0;
    for (int b = 0; b < MasterMixerBlock::kBands; ++b) {
        const std::size_t bi = static_cast<std::size_t>(b);
        // A band caught in the middle of a write, or a design that would not
        // decay (or holds a word that is no number), leaves the last good
        // design in place.
        EqBandDesign fresh;
        if (block.LoadBand(b, fresh) && fresh.Stable()) eqDesign_[bi] = fresh;
        const EqBandDesign& d = eqDesign_[bi];
        if (d.gainDb == 0.0f) {
            eqLastGain_[bi] = 0.0f;
            continue;
        }
        if (eqLastGain_[bi] == 0.0f) eqState_[bi] = {};
        eqLastGain_[bi] = d.gainDb;
        for (int ch = 0; ch < 2; ++ch) {
            const auto& c = ch == 0 ? d.left : d.right;
            const auto& st = eqState_[bi];
            f[static_cast<std::size_t>(2 * count + ch)] = Biquad{c[0],
                                                                 c[1],
                                                                 c[2],
                                                                 c[3],
                                                                 c[4],
                                                                 st[static_cast<std::size_t>(ch * 4)],
                                                                 st[static_cast<std::size_t>(ch * 4 + 1)],
                                                                 st[static_cast<std::size_t>(ch * 4 + 2)],
                                                                 st[static_cast<std::size_t>(ch * 4 + 3)]};
        }
        active[static_cast<std::size_t>(count++)] = b;
    }
    int k = 0;
    for (; k + 1 < count && n > 0; k += 2) {
        // Local copies: the compiler keeps them in registers, since the
        // writes to the mix cannot touch them.
        Biquad al = f[static_cast<std::size_t>(2 * k)];
        Biquad ar = f[static_cast<std::size_t>(2 * k + 1)];
        Biquad bl = f[static_cast<std::size_t>(2 * k + 2)];
        Biquad br = f[static_cast<std::size_t>(2 * k + 3)];
        float pl = al.Step(mix[0]), pr = ar.Step(mix[1]);
#if defined(__SSE__)
        // Lanes: first band left and right, second band left and right. The
        // second band takes the first band's output of the sample before.
        {
            auto lanes = [&](float Biquad::*m) { return _mm_setr_ps(al.*m, ar.*m, bl.*m, br.*m); };
            const __m128 a1 = lanes(&Biquad::a1), a2 = lanes(&Biquad::a2), b0 = lanes(&Biquad::b0),
                         b1 = lanes(&Biquad::b1), b2 = lanes(&Biquad::b2);
            __m128 x1 = lanes(&Biquad::x1), x2 = lanes(&Biquad::x2), y1 = lanes(&Biquad::y1), y2 = lanes(&Biquad::y2);
            __m128 prev = _mm_setr_ps(pl, pr, 0.0f, 0.0f);
            for (int i = 1; i < n; ++i) {
                const __m128 x =
                    _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(mix + 2 * i)), prev);
                const __m128 t =
                    _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, x), _mm_mul_ps(b1, x1)), _mm_mul_ps(b2, x2)),
                               _mm_mul_ps(a2, y2));
                const __m128 y = _mm_sub_ps(t, _mm_mul_ps(a1, y1));
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
                _mm_storeh_pi(reinterpret_cast<__m64*>(mix + 2 * i - 2), y);
                prev = y;
            }
            alignas(16) float v[4];
            auto unpack = [&](__m128 r, float Biquad::*m) {
                _mm_store_ps(v, r);
                al.*m = v[0];
                ar.*m = v[1];
                bl.*m = v[2];
                br.*m = v[3];
            };
            unpack(x1, &Biquad::x1);
            unpack(x2, &Biquad::x2);
            unpack(y1, &Biquad::y1);
            unpack(y2, &Biquad::y2);
            _mm_store_ps(v, prev);
            pl = v[0];
            pr = v[1];
        }
#else
        for (int i = 1; i < n; ++i) {
            const float ql = al.Step(mix[2 * i]), qr = ar.Step(mix[2 * i + 1]);
            mix[2 * i - 2] = bl.Step(pl);
            mix[2 * i - 1] = br.Step(pr);
            pl = ql;
            pr = qr;
        }
#endif
        mix[2 * n - 2] = bl.Step(pl);
        mix[2 * n - 1] = br.Step(pr);
        f[static_cast<std::size_t>(2 * k)] = al;
        f[static_cast<std::size_t>(2 * k + 1)] = ar;
        f[static_cast<std::size_t>(2 * k + 2)] = bl;
        f[static_cast<std::size_t>(2 * k + 3)] = br;
    }
    for (; k < count; ++k) {
        Biquad l = f[static_cast<std::size_t>(2 * k)];
        Biquad r = f[static_cast<std::size_t>(2 * k + 1)];
        for (int i = 0; i < n; ++i) {
            mix[2 * i] = l.Step(mix[2 * i]);
            mix[2 * i + 1] = r.Step(mix[2 * i + 1]);
        }
        f[static_cast<std::size_t>(2 * k)] = l;
        f[static_cast<std::size_t>(2 * k + 1)] = r;
    }
    for (int j = 0; j < count; ++j) {
        const Biquad& l = f[static_cast<std::size_t>(2 * j)];
        const Biquad& r = f[static_cast<std::size_t>(2 * j + 1)];
        auto& st = eqState_[static_cast<std::size_t>(active[static_cast<std::size_t>(j)])];
        st = {l.x1, l.x2, l.y1, l.y2, r.x1, r.x2, r.y1, r.y2};
        // A mix that was no number (or infinite) would stay in the
        // recursion for good: the band starts again from silence.
        for (float v : st)
            if (!std::isfinite(v)) {
                st = {};
                break;
            }
    }
}

void MasterChain::Compress(float* mix, int n, const MasterSettings& s) {
    const float threshold = std::pow(10.0f, -kCompressorMaxDepthDb * s.compressorDrive / 20.0f);
    const float attack = Coefficient(kAttackMs), release = Coefficient(kReleaseMs);
    const float step = (gain_ - rampStart_) / static_cast<float>(kCompressorStep);
    float ramp = step;
    for (int i = 0; i < n; ++i) {
        const float peak = std::max(std::fabs(mix[2 * i]), std::fabs(mix[2 * i + 1]));
        envelope_ += (peak - envelope_) * (peak > envelope_ ? attack : release);
        const float g = (rampStart_ + ramp * static_cast<float>(stepFrames_ + 1)) * s.compressorGain;
        mix[2 * i] *= g;
        mix[2 * i + 1] *= g;
        if (++stepFrames_ == kCompressorStep) {
            stepFrames_ = 0;
            rampStart_ = gain_;
            gain_ = envelope_ > threshold ? std::pow(envelope_ / threshold, 1.0f / kCompressorRatio - 1.0f) : 1.0f;
            ramp = (gain_ - rampStart_) / static_cast<float>(kCompressorStep);
        }
    }
}

void MasterChain::Process(float* mix, const float* chorusBus, const float* echoBus, const float* reverbBus, int n,
                          const MasterSettings& s, const MasterMixerBlock* block, double framesPerBeat) {
    if (s.chorusOn) chorus_.Process(mix, chorusBus, n, s.chorusSpeed, s.chorusVolume);
    if (s.echoOn) echo_.Process(mix, echoBus, n, s.echoType, s.echoTime, s.echoFeedback, s.echoVolume, framesPerBeat);
    if (s.reverbOn) reverb_.Process(mix, reverbBus, n, s.reverbType, s.reverbTime, s.reverbPredelay, s.reverbVolume);
    if (block != nullptr && block->LoadSwitch() != 0) Equalise(mix, n, *block);
    if (s.compressorOn) Compress(mix, n, s);
    if (s.wideOn) {
        const float w = s.wideIntensity;
        for (int i = 0; i < n; ++i) {
            const float mid = 0.5f * (mix[2 * i] + mix[2 * i + 1]);
            const float side = 0.5f * (mix[2 * i] - mix[2 * i + 1]) * w;
            mix[2 * i] = mid + side;
            mix[2 * i + 1] = mid - side;
        }
    }
    if (s.volume != 1.0f)
        for (int i = 0; i < 2 * n; ++i) mix[i] *= s.volume;
}

}  // namespace kv::audio
