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

int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

constexpr float kPi = 3.14159265358979f;
// Chorus: a 15 ms delay swept by up to 5 ms, at 0.1 to 5 Hz.
constexpr float kChorusBaseMs = 15.0f;
constexpr float kChorusDepthMs = 5.0f;
constexpr float kChorusMinHz = 0.1f;
constexpr float kChorusMaxHz = 5.0f;
constexpr int kChorusResync = 1024;
// Echo: feedback up to 0.9 so that it always dies away. The time fader picks
// a note value: below each position, its length in whole notes.
constexpr float kEchoMaxFeedback = 0.9f;
struct EchoNote {
    float below;
    double wholeNotes;
};
constexpr std::array<EchoNote, 8> kEchoNotes = {{{0.083f, 1.0 / 32},
                                                 {0.166f, 1.0 / 16},
                                                 {0.250f, 3.0 / 16},
                                                 {0.333f, 1.0 / 8},
                                                 {0.416f, 3.0 / 8},
                                                 {0.561f, 1.0 / 4},
                                                 {0.707f, 1.0 / 2},
                                                 {0.853f, 3.0 / 4}}};
// Each echo type has its own repeats: the tone of the filter in the loop
// (state = c * state + (1 - |c|) * tap; c > 0 darkens, c < 0 thins out the
// lows), ping-pong between the channels, or a right channel that repeats a
// little later than the left.
struct EchoType {
    float tone;
    bool pingPong;
    float spreadMs;
};
constexpr std::array<EchoType, 5> kEchoTypes = {{
    {0.75f, false, 0.0f},    // warm: each repeat darker than the last
    {0.0f, true, 0.0f},      // ping-pong, clean
    {0.0f, false, 0.0f},     // clean, in place
    {-0.375f, false, 0.0f},  // thin: the lows fall away repeat by repeat
    {0.4f, false, 15.0f},    // wide: soft repeats, the right one 15 ms behind
}};
// Reverb: up to 200 ms predelay; decay time 0.3 to 5 s, times the type's
// factor. Each type is a room of its own: the size scales the lines (first
// arrival and echo density), the decay factor the reverberation time and the
// damping how much faster the highs die than the lows.
constexpr float kPredelayMaxMs = 200.0f;
constexpr float kReverbMinSeconds = 0.3f;
constexpr float kReverbMaxSeconds = 5.0f;
constexpr std::array<int, 4> kReverbLines = {1129, 1307, 1523, 1747};
constexpr std::array<int, 4> kDiffusers = {142, 107, 379, 277};
constexpr float kDiffusion = 0.6f;
struct ReverbType {
    float size;
    float decay;
    float damping;
};
constexpr std::array<ReverbType, 5> kReverbTypes = {{
    {0.6f, 0.4f, 0.3f},   // small room
    {1.0f, 0.8f, 0.3f},   // medium room
    {1.6f, 1.3f, 0.35f},  // large hall
    {1.3f, 1.0f, 0.8f},   // dark chamber: heavy, damped walls
    {0.8f, 2.0f, 0.02f},  // bright plate: long and undamped
}};
constexpr float kMaxRoomSize = 1.6f;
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
    EqBandDesign d;
    for (int i = 0; i < 5; ++i) {
        d.left[static_cast<std::size_t>(i)] = Load(base + i);
        d.right[static_cast<std::size_t>(i)] = Load(base + kRightCoefficients + i);
    }
    d.gainDb = Load(base + kBandGain);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (LoadSequence(seq, std::memory_order_relaxed) != before) return false;
    out = d;
    return true;
}

void MasterMixerBlock::StoreBand(int band, const EqBandDesign& design) {
    float& seq = words[kFirstSequence + band];
    const std::uint32_t count = LoadSequence(seq, std::memory_order_relaxed);
    StoreSequence(seq, count + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    const int base = kFirstBand + kBandStride * band;
    auto store = [&](int index, float v) { std::atomic_ref<float>(words[index]).store(v, std::memory_order_relaxed); };
    for (int i = 0; i < 5; ++i) {
        store(base + i, design.left[static_cast<std::size_t>(i)]);
        store(base + kRightCoefficients + i, design.right[static_cast<std::size_t>(i)]);
    }
    store(base + kBandGain, design.gainDb);
    StoreSequence(seq, count + 2, std::memory_order_release);
}

DelayLine::DelayLine(int capacity) : data_(static_cast<std::size_t>(PowerOfTwoAtLeast(capacity + 2)), 0.0f) {
    mask_ = static_cast<int>(data_.size()) - 1;
}

float DelayLine::Frac(float d) const {
    const int i = static_cast<int>(d);
    const float f = d - static_cast<float>(i);
    return At(i) + (At(i + 1) - At(i)) * f;
}

void DelayLine::Clear() { std::fill(data_.begin(), data_.end(), 0.0f); }

MasterChain::MasterChain()
    : chorusL_(static_cast<int>(MsToFrames(kChorusBaseMs + kChorusDepthMs)) + 4),
      chorusR_(static_cast<int>(MsToFrames(kChorusBaseMs + kChorusDepthMs)) + 4),
      echoL_(kEchoMaxFrames + static_cast<int>(MsToFrames(kEchoTypes[4].spreadMs)) + 4),
      echoR_(kEchoMaxFrames + static_cast<int>(MsToFrames(kEchoTypes[4].spreadMs)) + 4),
      predelay_(static_cast<int>(MsToFrames(kPredelayMaxMs)) + 4),
      diffusers_{DelayLine(kDiffusers[0] * 2), DelayLine(kDiffusers[1] * 2), DelayLine(kDiffusers[2] * 2),
                 DelayLine(kDiffusers[3] * 2)},
      lines_{DelayLine(static_cast<int>(kReverbLines[0] * kMaxRoomSize) + 2),
             DelayLine(static_cast<int>(kReverbLines[1] * kMaxRoomSize) + 2),
             DelayLine(static_cast<int>(kReverbLines[2] * kMaxRoomSize) + 2),
             DelayLine(static_cast<int>(kReverbLines[3] * kMaxRoomSize) + 2)} {}

void MasterChain::Reset() {
    chorusL_.Clear();
    chorusR_.Clear();
    echoL_.Clear();
    echoR_.Clear();
    echoToneL_ = echoToneR_ = 0.0f;
    predelay_.Clear();
    for (auto& d : diffusers_) d.Clear();
    for (auto& d : lines_) d.Clear();
    damp_ = {};
    eqState_ = {};
    eqLastGain_ = {};
    envelope_ = 0.0f;
    gain_ = 1.0f;
    rampStart_ = 1.0f;
    stepFrames_ = 0;
    chorusPhase_ = 0.0;
    chorusStep_ = 0.0;
    chorusSince_ = 0;
    chorusCos_ = 1.0f;
    chorusSin_ = 0.0f;
}

void MasterChain::Chorus(float* mix, const float* bus, int n, const MasterSettings& s) {
    const float hz = kChorusMinHz + (kChorusMaxHz - kChorusMinHz) * s.chorusSpeed;
    const double step = 2.0 * kPi * hz / kSampleRate;
    const float base = MsToFrames(kChorusBaseMs), depth = MsToFrames(kChorusDepthMs);
    // The sweep turns a unit phasor by a fixed angle per frame: no sine per frame.
    const float rc = static_cast<float>(std::cos(step)), rs = static_cast<float>(std::sin(step));
    auto resync = [&] {
        chorusPhase_ = std::fmod(chorusPhase_ + chorusStep_ * chorusSince_, 2.0 * kPi);
        chorusSince_ = 0;
        chorusStep_ = step;
        chorusCos_ = static_cast<float>(std::cos(chorusPhase_));
        chorusSin_ = static_cast<float>(std::sin(chorusPhase_));
    };
    if (step != chorusStep_) resync();
    float c = chorusCos_, sn = chorusSin_;
    for (int i = 0; i < n; ++i) {
        if (chorusSince_ == kChorusResync) {
            resync();
            c = chorusCos_;
            sn = chorusSin_;
        }
        ++chorusSince_;
        chorusL_.Push(bus[2 * i]);
        chorusR_.Push(bus[2 * i + 1]);
        const float lfo = sn;
        const float nc = c * rc - sn * rs;
        sn = sn * rc + c * rs;
        c = nc;
        // The right channel sweeps the other way, which widens the image.
        mix[2 * i] += chorusL_.Frac(base + depth * lfo) * s.chorusVolume;
        mix[2 * i + 1] += chorusR_.Frac(base - depth * lfo) * s.chorusVolume;
    }
    chorusCos_ = c;
    chorusSin_ = sn;
}

int MasterChain::EchoDelayFrames(float time, double framesPerBeat) {
    double whole = 1.0;
    for (const EchoNote& note : kEchoNotes)
        if (time < note.below) {
            whole = note.wholeNotes;
            break;
        }
    double frames = whole * 4.0 * framesPerBeat;
    // At a crawling tempo the note is halved until it fits the line.
    while (frames > kEchoMaxFrames) frames *= 0.5;
    return std::max(1, static_cast<int>(frames));
}

void MasterChain::Echo(float* mix, const float* bus, int n, const MasterSettings& s, double framesPerBeat) {
    const EchoType& type = kEchoTypes[static_cast<std::size_t>(std::clamp(s.echoType, 0, 4))];
    const int d = EchoDelayFrames(s.echoTime, framesPerBeat);
    const int dL = d;
    const int dR = d + static_cast<int>(MsToFrames(type.spreadMs));
    const float fb = s.echoFeedback * kEchoMaxFeedback;
    const float c = type.tone, k = 1.0f - std::fabs(type.tone);
    float tl = echoToneL_, tr = echoToneR_;
    for (int i = 0; i < n; ++i) {
        tl = c * tl + k * echoL_.At(dL - 1);
        tr = c * tr + k * echoR_.At(dR - 1);
        const float inL = bus[2 * i], inR = bus[2 * i + 1];
        if (type.pingPong) {
            echoL_.Push(0.5f * (inL + inR) + tr * fb);
            echoR_.Push(tl * fb);
        } else {
            echoL_.Push(inL + tl * fb);
            echoR_.Push(inR + tr * fb);
        }
        mix[2 * i] += tl * s.echoVolume;
        mix[2 * i + 1] += tr * s.echoVolume;
    }
    echoToneL_ = tl;
    echoToneR_ = tr;
}

void MasterChain::Reverb(float* mix, const float* bus, int n, const MasterSettings& s) {
    const ReverbType& type = kReverbTypes[static_cast<std::size_t>(std::clamp(s.reverbType, 0, 4))];
    std::array<int, 4> len{};
    for (int k = 0; k < 4; ++k) len[k] = static_cast<int>(kReverbLines[k] * type.size);
    const float seconds = (kReverbMinSeconds + (kReverbMaxSeconds - kReverbMinSeconds) * s.reverbTime) * type.decay;
    const float damping = 1.0f - type.damping;
    std::array<float, 4> g{};
    for (int k = 0; k < 4; ++k) g[k] = std::pow(10.0f, -3.0f * len[k] / (seconds * kSampleRate));
    const int pre = std::max(1, static_cast<int>(MsToFrames(kPredelayMaxMs * s.reverbPredelay)));
    for (int i = 0; i < n; ++i) {
        predelay_.Push(0.5f * (bus[2 * i] + bus[2 * i + 1]));
        float x = predelay_.At(pre - 1);
        // Two all-pass diffusers smear the input before the network.
        for (int k = 0; k < 2; ++k) {
            const float delayed = diffusers_[k].At(kDiffusers[k] - 1);
            const float v = x + kDiffusion * delayed;
            diffusers_[k].Push(v);
            x = delayed - kDiffusion * v;
        }
        float o[4];
        for (int k = 0; k < 4; ++k) {
            const float y = lines_[k].At(len[k] - 1);
            damp_[k] += (y - damp_[k]) * damping;
            o[k] = damp_[k] * g[k];
        }
        // Householder feedback: each line gets the others' mix.
        const float sum = 0.5f * (o[0] + o[1] + o[2] + o[3]);
        for (int k = 0; k < 4; ++k) lines_[k].Push(x + o[k] - sum);
        mix[2 * i] += (o[0] - o[2]) * s.reverbVolume;
        mix[2 * i + 1] += (o[1] - o[3]) * s.reverbVolume;
    }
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
    if (s.chorusOn) Chorus(mix, chorusBus, n, s);
    if (s.echoOn) Echo(mix, echoBus, n, s, framesPerBeat);
    if (s.reverbOn) Reverb(mix, reverbBus, n, s);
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
