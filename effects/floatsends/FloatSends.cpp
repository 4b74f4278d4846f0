#include "effects/floatsends/FloatSends.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kv::floatsends {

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
constexpr int kChorusChunk = 256;
// Echo: feedback up to 0.9 so that it always dies away. The time fader picks
// a note value: below each position, its length in whole notes.
constexpr float kEchoMaxFeedback = 0.9f;
constexpr int kEchoChunk = 256;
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
// The reverb works in chunks no longer than its shortest diffuser and line.
constexpr int kReverbChunk = 64;
constexpr bool ChunkFitsTheLines() {
    for (const ReverbType& t : kReverbTypes)
        for (int line : kReverbLines)
            if (static_cast<int>(line * t.size) < kReverbChunk) return false;
    return kReverbChunk <= kDiffusers[0] && kReverbChunk <= kDiffusers[1];
}
static_assert(ChunkFitsTheLines());

float MsToFramesAt(float ms, int rate) { return ms * 0.001f * rate; }

}  // namespace

DelayLine::DelayLine(int capacity) : size_(static_cast<std::size_t>(PowerOfTwoAtLeast(capacity + 2))) {
    data_.reset(static_cast<float*>(std::calloc(size_, sizeof(float))));
    if (!data_) throw std::bad_alloc();
    mask_ = static_cast<int>(size_) - 1;
}

void DelayLine::CopyOut(int d, int count, float* out) const {
    const std::size_t start = static_cast<std::size_t>((pos_ - d) & mask_);
    const std::size_t count1 = std::min(static_cast<std::size_t>(count), size_ - start);
    std::copy_n(data_.get() + start, count1, out);
    std::copy_n(data_.get(), static_cast<std::size_t>(count) - count1, out + count1);
}

void DelayLine::PushBlock(const float* in, int count) {
    const std::size_t start = static_cast<std::size_t>((pos_ + 1) & mask_);
    const std::size_t count1 = std::min(static_cast<std::size_t>(count), size_ - start);
    std::copy_n(in, count1, data_.get() + start);
    std::copy_n(in + count1, static_cast<std::size_t>(count) - count1, data_.get());
    pos_ = (pos_ + count) & mask_;
}

void DelayLine::Clear() { std::fill(data_.get(), data_.get() + size_, 0.0f); }

// ---- chorus

SendChorus::SendChorus(int sampleRate)
    : rate_(sampleRate),
      left_(static_cast<int>(MsToFramesAt(kChorusBaseMs + kChorusDepthMs, sampleRate)) + 4),
      right_(static_cast<int>(MsToFramesAt(kChorusBaseMs + kChorusDepthMs, sampleRate)) + 4),
      recentL_(static_cast<std::size_t>(Reach()) + 1),
      recentR_(static_cast<std::size_t>(Reach()) + 1) {}

int SendChorus::Reach() const { return static_cast<int>(MsToFrames(kChorusBaseMs) + MsToFrames(kChorusDepthMs)) + 2; }

float SendChorus::MsToFrames(float ms) const { return MsToFramesAt(ms, rate_); }

void SendChorus::Reset() {
    left_.Clear();
    right_.Clear();
    phase_ = 0.0;
    step_ = 0.0;
    since_ = 0;
    cos_ = 1.0f;
    sin_ = 0.0f;
}

void SendChorus::Process(float* mix, const float* bus, int n, float speed, float volume) {
    const float hz = kChorusMinHz + (kChorusMaxHz - kChorusMinHz) * speed;
    const double step = 2.0 * kPi * hz / rate_;
    const float base = MsToFrames(kChorusBaseMs), depth = MsToFrames(kChorusDepthMs);
    // The sweep turns a unit phasor by a fixed angle per frame: no sine per frame.
    const float rc = static_cast<float>(std::cos(step)), rs = static_cast<float>(std::sin(step));
    auto resync = [&] {
        phase_ = std::fmod(phase_ + step_ * since_, 2.0 * kPi);
        since_ = 0;
        step_ = step;
        cos_ = static_cast<float>(std::cos(phase_));
        sin_ = static_cast<float>(std::sin(phase_));
    };
    if (step != step_) resync();
    float c = cos_, sn = sin_;
    // A chunk at a time, shorter than the sweep's shortest delay: every value
    // the taps of a chunk read went into the lines before it. They read a
    // straight copy of the lines' last values (recent[t] = At(reach - t)
    // before the chunk), and the chunk's input goes in as a run afterwards.
    const int reach = Reach();
    const int chunk = std::clamp(static_cast<int>(base - depth) - 2, 1, kChorusChunk);
    // The value At(i) gives at frame j of a chunk (the frame's own input
    // pushed), and the one after it. The sweep never leaves [shortest,
    // longest] delay; the bounds only keep a sweep that is no number (a speed
    // out of all range) inside the copy.
    const float nearest = static_cast<float>(chunk), farthest = static_cast<float>(reach - 1);
    auto tap = [reach, nearest, farthest](const std::vector<float>& recent, float d, int j) {
        d = d > nearest ? d : nearest;
        d = d < farthest ? d : farthest;
        const int i = static_cast<int>(d);
        const float f = d - static_cast<float>(i);
        const float* p = recent.data() + (reach - i + j);
        return p[1] + (p[0] - p[1]) * f;
    };
    for (int done = 0; done < n;) {
        const int m = std::min(chunk, n - done);
        const float* in = bus + 2 * done;
        float* out = mix + 2 * done;
        left_.CopyOut(reach, reach + 1, recentL_.data());
        right_.CopyOut(reach, reach + 1, recentR_.data());
        std::array<float, kChorusChunk> inL, inR;
        for (int j = 0; j < m; ++j) {
            if (since_ == kChorusResync) {
                resync();
                c = cos_;
                sn = sin_;
            }
            ++since_;
            inL[static_cast<std::size_t>(j)] = in[2 * j];
            inR[static_cast<std::size_t>(j)] = in[2 * j + 1];
            const float lfo = sn;
            const float nc = c * rc - sn * rs;
            sn = sn * rc + c * rs;
            c = nc;
            // The right channel sweeps the other way, which widens the image.
            out[2 * j] += tap(recentL_, base + depth * lfo, j) * volume;
            out[2 * j + 1] += tap(recentR_, base - depth * lfo, j) * volume;
        }
        left_.PushBlock(inL.data(), m);
        right_.PushBlock(inR.data(), m);
        done += m;
    }
    cos_ = c;
    sin_ = sn;
}

// ---- echo

SendEcho::SendEcho(int sampleRate)
    : rate_(sampleRate),
      left_(4 * sampleRate + static_cast<int>(MsToFramesAt(kEchoTypes[4].spreadMs, sampleRate)) + 4),
      right_(4 * sampleRate + static_cast<int>(MsToFramesAt(kEchoTypes[4].spreadMs, sampleRate)) + 4) {}

float SendEcho::MsToFrames(float ms) const { return MsToFramesAt(ms, rate_); }

void SendEcho::Reset() {
    left_.Clear();
    right_.Clear();
    toneL_ = toneR_ = 0.0f;
}

int SendEcho::DelayFrames(float time, double framesPerBeat, int maxFrames) {
    double whole = 1.0;
    for (const EchoNote& note : kEchoNotes)
        if (time < note.below) {
            whole = note.wholeNotes;
            break;
        }
    double frames = whole * 4.0 * framesPerBeat;
    // At a crawling tempo the note is halved until it fits the line.
    while (frames > maxFrames) frames *= 0.5;
    return std::max(1, static_cast<int>(frames));
}

void SendEcho::Process(float* mix, const float* bus, int n, int typeIndex, float time, float feedback, float volume,
                       double framesPerBeat) {
    const EchoType& type = kEchoTypes[static_cast<std::size_t>(std::clamp(typeIndex, 0, 4))];
    const int d = DelayFrames(time, framesPerBeat, MaxFrames());
    const int dL = d;
    const int dR = d + static_cast<int>(MsToFrames(type.spreadMs));
    const float fb = feedback * kEchoMaxFeedback;
    const float c = type.tone, k = 1.0f - std::fabs(type.tone);
    float tl = toneL_, tr = toneR_;
    // A chunk at a time, no longer than the delay, so that the repeats a
    // chunk reads went into the lines before it: read and written in runs.
    for (int done = 0; done < n;) {
        const int m = std::min({kEchoChunk, n - done, dL});
        const float* in = bus + 2 * done;
        float* out = mix + 2 * done;
        std::array<float, kEchoChunk> l, r;
        left_.CopyOut(dL - 1, m, l.data());
        right_.CopyOut(dR - 1, m, r.data());
        for (int i = 0; i < m; ++i) {
            tl = c * tl + k * l[i];
            tr = c * tr + k * r[i];
            const float inL = in[2 * i], inR = in[2 * i + 1];
            if (type.pingPong) {
                l[i] = 0.5f * (inL + inR) + tr * fb;
                r[i] = tl * fb;
            } else {
                l[i] = inL + tl * fb;
                r[i] = inR + tr * fb;
            }
            out[2 * i] += tl * volume;
            out[2 * i + 1] += tr * volume;
        }
        left_.PushBlock(l.data(), m);
        right_.PushBlock(r.data(), m);
        done += m;
    }
    toneL_ = tl;
    toneR_ = tr;
}

// ---- reverb

SendReverb::SendReverb(int sampleRate)
    : rate_(sampleRate),
      predelay_(static_cast<int>(MsToFramesAt(kPredelayMaxMs, sampleRate)) + 4),
      diffusers_{DelayLine(kDiffusers[0] * 2), DelayLine(kDiffusers[1] * 2), DelayLine(kDiffusers[2] * 2),
                 DelayLine(kDiffusers[3] * 2)},
      lines_{DelayLine(static_cast<int>(kReverbLines[0] * kMaxRoomSize) + 2),
             DelayLine(static_cast<int>(kReverbLines[1] * kMaxRoomSize) + 2),
             DelayLine(static_cast<int>(kReverbLines[2] * kMaxRoomSize) + 2),
             DelayLine(static_cast<int>(kReverbLines[3] * kMaxRoomSize) + 2)} {}

float SendReverb::MsToFrames(float ms) const { return MsToFramesAt(ms, rate_); }

void SendReverb::Reset() {
    predelay_.Clear();
    for (auto& d : diffusers_) d.Clear();
    for (auto& d : lines_) d.Clear();
    damp_ = {};
}

void SendReverb::Process(float* mix, const float* bus, int n, int typeIndex, float time, float predelay, float volume) {
    const ReverbType& type = kReverbTypes[static_cast<std::size_t>(std::clamp(typeIndex, 0, 4))];
    std::array<int, 4> len{};
    for (std::size_t k = 0; k < 4; ++k) len[k] = static_cast<int>(kReverbLines[k] * type.size);
    const float seconds = (kReverbMinSeconds + (kReverbMaxSeconds - kReverbMinSeconds) * time) * type.decay;
    const float damping = 1.0f - type.damping;
    std::array<float, 4> g{};
    for (std::size_t k = 0; k < 4; ++k) g[k] = std::pow(10.0f, -3.0f * len[k] / (seconds * rate_));
    const int pre = std::max(1, static_cast<int>(MsToFrames(kPredelayMaxMs * predelay)));
    // In locals for the loop: the compiler cannot keep a member in a
    // register across the stores into the mix and the lines.
    std::array<float, 4> damp = damp_;
    // A chunk at a time, each stage over the whole chunk: every value a stage
    // reads from its line in a chunk went in before the chunk (the chunk is
    // shorter than the shortest diffuser and line), so the lines are read
    // and written in runs and the stages' loops need no ring arithmetic.
    for (int done = 0; done < n; done += kReverbChunk) {
        const int m = std::min(kReverbChunk, n - done);
        const float* in = bus + 2 * done;
        float* out = mix + 2 * done;
        std::array<float, kReverbChunk> x, delayed, v;
        for (int i = 0; i < m; ++i) v[i] = 0.5f * (in[2 * i] + in[2 * i + 1]);
        // Frame i takes the value pushed pre - 1 frames before it.
        predelay_.PushBlock(v.data(), m);
        predelay_.CopyOut(m - 2 + pre, m, x.data());
        // Two all-pass diffusers smear the input before the network.
        for (std::size_t k = 0; k < 2; ++k) {
            diffusers_[k].CopyOut(kDiffusers[k] - 1, m, delayed.data());
            for (int i = 0; i < m; ++i) v[i] = x[i] + kDiffusion * delayed[i];
            diffusers_[k].PushBlock(v.data(), m);
            for (int i = 0; i < m; ++i) x[i] = delayed[i] - kDiffusion * v[i];
        }
        std::array<std::array<float, kReverbChunk>, 4> lines;
        for (std::size_t k = 0; k < 4; ++k) lines_[k].CopyOut(len[k] - 1, m, lines[k].data());
        for (int i = 0; i < m; ++i) {
            float o[4];
            for (std::size_t k = 0; k < 4; ++k) {
                damp[k] += (lines[k][i] - damp[k]) * damping;
                o[k] = damp[k] * g[k];
            }
            // Householder feedback: each line gets the others' mix.
            const float sum = 0.5f * (o[0] + o[1] + o[2] + o[3]);
            for (std::size_t k = 0; k < 4; ++k) lines[k][i] = x[i] + o[k] - sum;
            out[2 * i] += (o[0] - o[2]) * volume;
            out[2 * i + 1] += (o[1] - o[3]) * volume;
        }
        for (std::size_t k = 0; k < 4; ++k) lines_[k].PushBlock(lines[k].data(), m);
    }
    damp_ = damp;
}

}  // namespace kv::floatsends
