/*
 * Renders a song snapshot and an optional preview into interleaved stereo. Render cuts a request
 * into pieces that fit the work buffers and stop at the loop end; RenderPiece clears the mix and
 * the send buses, adds the tracks, metronome and preview, and runs the master chain over the sum.
 * Each track gathers its voices in an effects and a dry buffer before applying its gains. Song
 * time is an anchor in native frames plus the output frames since then times the tempo ratio, so
 * rounding does not build up from piece to piece. Snapshots are held by plain pointer and must
 * stay alive while in use.
 */
#include "modules/audio/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "modules/audio/BusMix.h"

namespace kv::audio {

namespace {

// Each work buffer has this length, so RenderPiece must not be asked for more than
// kMaxBlockFrames.
constexpr std::size_t kBufferFloats = static_cast<std::size_t>(kMaxBlockFrames) * kChannels;
// Song times this close to a frame or sample boundary count as on it, so
// that a sound placed on a beat starts on its first sample exactly.
constexpr double kSnap = 1e-6;

// Denormals in decaying effect tails cost a hundred times a normal number.
class FlushDenormals {
public:
    FlushDenormals() {
#if defined(__SSE__)
        // The mode belongs to the calling thread, so the whole register is saved and the
        // destructor puts it back.
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | 0x8040);  // flush to zero, denormals are zero
#endif
    }
    ~FlushDenormals() {
#if defined(__SSE__)
        _mm_setcsr(saved_);
#endif
    }

private:
    unsigned saved_ = 0;
};

// The meter pair is read by the user-interface thread at any time: each
// word is stored whole.
void StoreMeter(float* meter, float left, float right) {
    // The two stores are separate, so a reader may see a new left value beside the previous right
    // one.
    std::atomic_ref<float>(meter[0]).store(left, std::memory_order_relaxed);
    std::atomic_ref<float>(meter[1]).store(right, std::memory_order_relaxed);
}

// The first output frame whose song time is at or after `time`.
double FirstFrameAtOrAfter(double time, double start, double ratio) {
    // With start 0 and ratio 2, time 5 gives ceil(2.5) = 3. Time 4 gives 2 even if rounding makes
    // the quotient slightly more than 2, because kSnap is taken off first.
    return std::ceil((time - start) / ratio - kSnap);
}

}  // namespace

Renderer::Renderer()
    : mix_(kBufferFloats),
      fxBuf_(kBufferFloats),
      dryBuf_(kBufferFloats),
      chorus_(kBufferFloats),
      echo_(kBufferFloats),
      reverb_(kBufferFloats) {}

void Renderer::Reanchor(double native) {
    anchor_ = native;
    sinceAnchor_ = 0;
}

void Renderer::SetTempo(double beatsPerSecond) {
    // The negated test also rejects NaN, which fails both comparisons; the tempo then stays as it
    // was.
    if (!(beatsPerSecond >= kMinTempo && beatsPerSecond <= kMaxTempo)) return;
    // The position must be taken before ratio_ changes. After 1000 frames at ratio 1 it is 1000;
    // read with a new ratio of 2 it would jump to 2000.
    Reanchor(Position());
    ratio_ = beatsPerSecond / kNativeTempo;
    if (std::fabs(ratio_ - 1.0) < 1e-12) ratio_ = 1.0;
}

// The position is left alone here. Before the loop start, playback simply runs on into the loop;
// only reaching the end makes Render wrap.
void Renderer::SetLoop(bool on, double startBeats, double endBeats) {
    loopOn_ = on;
    loopStart_ = BeatsToNative(startBeats);
    loopEnd_ = BeatsToNative(endBeats);
}

void Renderer::Seek(double beats) { Reanchor(std::max(0.0, BeatsToNative(beats))); }

void Renderer::StartPreview(const Snapshot* preview) {
    preview_ = preview;
    previewFrames_ = 0;
}

// Writes 2 * n floats and returns how often playback jumped back to the loop start.
int Renderer::Render(float* out, int n) {
    FlushDenormals guard;
    int wraps = 0;
    while (n > 0) {
        int piece = std::min(n, kMaxBlockFrames);
        // A loop shorter than one output frame would wrap without end.
        const bool looping = playing_ && loopOn_ && loopEnd_ - loopStart_ > ratio_;
        if (looping) {
            const double pos = Position();
            // Covers a position already at or past the end, for example after a seek: it wraps
            // before any frame is rendered.
            if (pos >= loopEnd_ - kSnap) {
                Reanchor(loopStart_);
                ++wraps;
                continue;
            }
            const double f = FirstFrameAtOrAfter(loopEnd_, pos, ratio_);
            // From 0 to a loop end of 1000 at ratio 3 this gives 334 frames, the last at 999. The
            // minimum of 1 matters just before the end, where kSnap can bring f down to 0 and the
            // loop would make no progress.
            if (f < piece) piece = std::max(1, static_cast<int>(f));
        }
        RenderPiece(out, piece);
        out += 2 * piece;
        n -= piece;
        if (playing_) sinceAnchor_ += piece;
        // Checked again after the piece, so a wrap that falls on the end of the request is counted
        // in this call.
        if (looping && Position() >= loopEnd_ - kSnap) {
            Reanchor(loopStart_);
            ++wraps;
        }
    }
    return wraps;
}

void Renderer::RenderPiece(float* out, int n) {
    const std::size_t floats = static_cast<std::size_t>(n) * 2;
    std::memset(mix_.data(), 0, floats * sizeof(float));
    std::memset(chorus_.data(), 0, floats * sizeof(float));
    std::memset(echo_.data(), 0, floats * sizeof(float));
    std::memset(reverb_.data(), 0, floats * sizeof(float));
    if (playing_ && song_ != nullptr) {
        RenderSnapshot(*song_, anchor_, sinceAnchor_, n, writeMeters_);
        if (metronomeAllowed_ && song_->metronomeOn) RenderMetronome(*song_, anchor_, sinceAnchor_, n);
    }
    if (preview_ != nullptr) {
        // The preview runs on its own frame count from anchor 0, so it sounds while the song is
        // stopped, and it leaves the meters alone.
        RenderSnapshot(*preview_, 0.0, previewFrames_, n, false);
        previewFrames_ += n;
        if (static_cast<double>(previewFrames_) * ratio_ >= std::max(preview_->soundEnd, preview_->length))
            preview_ = nullptr;
    }
    // A song's master settings take precedence even while it is stopped, and the chain still runs
    // then, on cleared buses unless a preview sounds.
    const Snapshot* master = song_ != nullptr ? song_ : preview_;
    if (master != nullptr)
        chain_.Process(mix_.data(), chorus_.data(), echo_.data(), reverb_.data(), n, master->master, block_,
                       kNativeFramesPerBeat / ratio_);
    std::memcpy(out, mix_.data(), floats * sizeof(float));
}

void Renderer::RenderSnapshot(const Snapshot& snap, double anchor, std::int64_t base, int n, bool meters) {
    for (const TrackSnap& t : snap.tracks) RenderTrack(t, anchor, base, n, meters);
}

void Renderer::RenderTrack(const TrackSnap& t, double anchor, std::int64_t base, int n, bool meters) {
    const double start = anchor + static_cast<double>(base) * ratio_;
    if (t.mute) {
        // Without this the meter would keep the last peak from before the mute.
        if (meters && t.meter != nullptr) StoreMeter(t.meter, 0.0f, 0.0f);
        return;
    }
    const double end = start + static_cast<double>(n) * ratio_;
    // Voices that may overlap [start, end): started before `end`, and not
    // longer ago than the longest voice.
    auto first = std::lower_bound(t.voices.begin(), t.voices.end(), start - t.maxSpan,
                                  [](const Voice& v, double s) { return v.start < s; });
    bool anyFx = false, anyDry = false;
    // Both the search and this early stop rely on voices being sorted by start, and maxSpan must
    // be no shorter than the longest voice. With maxSpan 500 and start 2000, a voice begun before
    // 1500 is over already.
    for (auto it = first; it != t.voices.end() && it->start < end; ++it) {
        if (it->end <= start) continue;
        bool& used = it->fx ? anyFx : anyDry;
        float* buf = it->fx ? fxBuf_.data() : dryBuf_.data();
        // The first voice in a buffer is told that the contents are stale and must define all n
        // frames; later ones add to it. A buffer no voice used is never read.
        RenderVoice(*it, buf, anchor, base, n, !used);
        used = true;
    }
    float peakL = 0.0f, peakR = 0.0f;
    const float gl = t.gainL, gr = t.gainR;
    float* mix = mix_.data();
    auto mixIn = [&](const float* buf) {
        AddScaled(mix, buf, n, gl, gr);
        if (!meters || t.meter == nullptr) return;
        for (int i = 0; i < n; ++i) {
            const float l = std::fabs(buf[2 * i] * gl), r = std::fabs(buf[2 * i + 1] * gr);
            peakL = peakL > l ? peakL : l;
            peakR = peakR > r ? peakR : r;
        }
    };
    if (anyFx) {
        const float cl = gl * t.chorusSend, cr = gr * t.chorusSend;
        const float el = gl * t.echoSend, er = gr * t.echoSend;
        const float rl = gl * t.reverbSend, rr = gr * t.reverbSend;
        // Only the effects buffer feeds the sends; dry voices reach the mix alone.
        if (cl != 0.0f || cr != 0.0f || el != 0.0f || er != 0.0f || rl != 0.0f || rr != 0.0f) {
            // One pass over the track: the mix and the three sends together.
            const float* fx = fxBuf_.data();
            AddToBuses(mix, chorus_.data(), echo_.data(), reverb_.data(), fx, n, {gl, gr, cl, cr, el, er, rl, rr});
            if (meters && t.meter != nullptr) {
                for (int i = 0; i < n; ++i) {
                    const float l = std::fabs(fx[2 * i] * gl), r = std::fabs(fx[2 * i + 1] * gr);
                    peakL = peakL > l ? peakL : l;
                    peakR = peakR > r ? peakR : r;
                }
            }
        } else {
            mixIn(fxBuf_.data());
        }
    }
    if (anyDry) mixIn(dryBuf_.data());
    // The peaks are taken after the track gain, and the larger of the two buffers' peaks counts:
    // 0.5 and 0.4 show as 0.5, not as their sum.
    if (meters && t.meter != nullptr) StoreMeter(t.meter, peakL, peakR);
}

// Adds the part of one voice that falls in output frames base to base + n. When fresh is true,
// each way out must leave the whole buffer defined, hence the returns through clear().
void Renderer::RenderVoice(const Voice& v, float* buf, double anchor, std::int64_t base, int n, bool fresh) {
    // A fresh buffer holds garbage: the common case (one voice at its own
    // pitch) writes it in one pass; every other case clears it first.
    auto clear = [&] {
        if (fresh) std::memset(buf, 0, static_cast<std::size_t>(n) * 2 * sizeof(float));
        fresh = false;
    };
    const Sound& s = *v.sound;
    const double frames = static_cast<double>(s.Frames());
    // The voice's first frame, counted from the anchor like base.
    const double first = std::max(0.0, FirstFrameAtOrAfter(v.start, anchor, ratio_));
    const double b = static_cast<double>(base);
    // Frames i0 to i1 are relative to the piece: with base 100, n 64 and a first frame of 130, i0
    // is 30.
    const int i0 = static_cast<int>(std::clamp(first - b, 0.0, double(n)));
    const int i1 = static_cast<int>(std::clamp(FirstFrameAtOrAfter(v.end, anchor, ratio_) - b, 0.0, double(n)));
    if (i0 >= i1) return clear();
    const float* d = s.Data();
    const float gl = v.gainL, gr = v.gainR;
    if (v.slide != 0.0) {
        clear();
        // The pitch glides exponentially; the phase is its integral.
        const double span = v.end - v.start;
        // The pitch at time t is pitch * 2^(slide * t / span), so a slide of 1 ends an octave up.
        // expm1 keeps precision when k * t is tiny, and the nonzero slide keeps k from dividing by
        // zero.
        const double k = v.slide * std::log(2.0) / span;
        for (int i = i0; i < i1; ++i) {
            const double t = std::max(0.0, anchor + (b + i) * ratio_ - v.start);
            const double phase = v.soundOffset + v.pitch * std::expm1(k * t) / k;
            if (phase >= frames) break;
            const auto idx = static_cast<std::int64_t>(phase);
            const float f = static_cast<float>(phase - static_cast<double>(idx));
            // Interpolation reads the following frame as well, so the sound data must hold one
            // frame beyond Frames().
            const float* p = d + 2 * idx;
            buf[2 * i] += (p[0] + (p[2] - p[0]) * f) * gl;
            buf[2 * i + 1] += (p[1] + (p[3] - p[1]) * f) * gr;
        }
        return;
    }
    double step = ratio_ * v.pitch;
    if (std::fabs(step - 1.0) < 1e-12) step = 1.0;
    // The phase at the voice's first frame; later frames step on from it.
    double phase = v.soundOffset + std::max(0.0, anchor + first * ratio_ - v.start) * v.pitch;
    const double nearest = std::round(phase);
    if (std::fabs(phase - nearest) < kSnap) phase = nearest;
    if (phase >= frames) return clear();
    // Stop where the sound runs out.
    const double left = std::ceil((frames - phase) / step);
    const int last = static_cast<int>(std::clamp(first + left - b, 0.0, double(i1)));
    if (i0 >= last) return clear();
    const std::int64_t done = base + i0 - static_cast<std::int64_t>(first);  // frames already played
    // At step 1 from a whole sample no interpolation is needed. A fresh buffer then gets zeros
    // only before i0 and from last onwards.
    if (step == 1.0 && phase == nearest) {
        const float* p = d + 2 * (static_cast<std::int64_t>(phase) + done);
        float* o = buf + 2 * i0;
        const int count = last - i0;
        if (fresh) {
            std::memset(buf, 0, static_cast<std::size_t>(i0) * 2 * sizeof(float));
            std::memset(buf + 2 * last, 0, static_cast<std::size_t>(n - last) * 2 * sizeof(float));
            CopyScaled(o, p, count, gl, gr);
            return;
        }
        AddScaled(o, p, count, gl, gr);
        return;
    }
    clear();
    // 32.32 fixed point keeps the inner loop free of conversions.
    constexpr double kOne = 4294967296.0;
    const std::uint64_t inc = static_cast<std::uint64_t>(step * kOne);
    // Multiplying by the frames already played lands where stepping would have: at step 1.5 and
    // phase 0, after 3 frames, the position is 4.5, index 4 and fraction 0.5. Truncating inc keeps
    // the position from running ahead of the exact one.
    std::uint64_t pos = static_cast<std::uint64_t>(phase * kOne) + static_cast<std::uint64_t>(done) * inc;
    constexpr float kFracScale = 1.0f / 4294967296.0f;
    for (int i = i0; i < last; ++i) {
        const std::uint64_t idx = pos >> 32;
        const float f = static_cast<float>(pos & 0xFFFFFFFFu) * kFracScale;
        const float* p = d + 2 * idx;
        buf[2 * i] += (p[0] + (p[2] - p[0]) * f) * gl;
        buf[2 * i + 1] += (p[1] + (p[3] - p[1]) * f) * gr;
        pos += inc;
    }
}

void Renderer::RenderMetronome(const Snapshot& snap, double anchor, std::int64_t base, int n) {
    const Sound& click = *snap.metronome;
    const double start = anchor + static_cast<double>(base) * ratio_;
    const double end = start + static_cast<double>(n) * ratio_;
    const double clickSpan = static_cast<double>(click.Frames());
    // Starts far enough back to catch a click still sounding. With 1000 frames a beat, a 300-frame
    // click and start 2100 it begins at beat 1, which adds nothing, and beat 2 is heard to its
    // end.
    double beat = std::floor((start - clickSpan) / kNativeFramesPerBeat);
    for (; beat * kNativeFramesPerBeat < end; beat += 1.0) {
        if (beat < 0.0) continue;
        Voice v;
        v.sound = &click;
        v.start = beat * kNativeFramesPerBeat;
        v.end = v.start + clickSpan;
        v.fx = false;
        // The click goes straight into the mix, past track gains and sends; fresh is false because
        // the tracks are already there.
        RenderVoice(v, mix_.data(), anchor, base, n, false);
    }
}

}  // namespace kv::audio
