#include "effects/dsp/Chorus.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "effects/dsp/ChorusWide.h"
#include "effects/dsp/Random.h"
#include "effects/dsp/WideVectors.h"

namespace kv::dsp {
namespace {

constexpr std::uint32_t kPhaseHigh = 4194304;  // 1024 samples in 1/4096 units
constexpr std::uint32_t kPhaseLow = 2097152;   // 512 samples
constexpr std::uint32_t kMirror = 6291456;     // low + high: the partner tap's delay

// One modulator's step for one sample: the random walk of its speed, the
// turn at either end of its range, and the smoothing of the delay toward the
// phase.
inline void Advance(std::uint32_t& phase, std::int32_t& step, std::int32_t& countdown, std::int64_t& position,
                    std::int32_t speed) {
    if (countdown <= 0) {
        countdown = Rand() % 40000 + 20000;
        step += (Rand() & 3) - 1;
    }
    const std::int32_t mag = step < 0 ? -step : step;
    if (phase >= kPhaseHigh) step = -mag;
    if (phase <= kPhaseLow) step = mag;
    phase += static_cast<std::uint32_t>(speed * step / 64);
    // (phase * 4096 + position * 4095) / 4096; both terms are positive, so
    // the quotient is position plus the floored step toward the phase.
    position += (static_cast<std::int64_t>(phase) * 4096 - position) >> 12;
    --countdown;
}

// How far back (1..kRing samples) a delay with whole part n reads. The
// history behaves as a ring of kRing slots: n outside 1..kRing reads the slot
// the ring puts there (n = kRing + 1 reads the latest sample).
inline std::int32_t Back(std::int32_t n) { return ((n - 1) & Chorus::kMask) + 1; }

}  // namespace

Chorus::Chorus() : wide_(HasWideIntegerVectors()), widest_(HasWidestIntegerVectors()) {
    for (int i = 0; i < kModulators; ++i) {
        const float r = static_cast<float>(Rand()) * (1.0f / 32767.0f);
        phase_[i] = static_cast<std::uint32_t>((r + 1.0f) * 0.5f * 4194304.0f);
        step_[i] = 50 + 2 * i;
        position_[i] = static_cast<std::int64_t>(phase_[i]) * 4096;
    }
}

// Runs modulator i for n samples in which it draws nothing, storing its
// delays from sample s of the chunk on. The step keeps its size; only its
// sign turns at the ends of the range. Between two turns the phase moves by
// the same amount every sample, so the samples up to the next turn are run
// without looking at the range.
void Chorus::Glide(int i, std::int32_t s, std::int32_t n, std::int32_t speed) {
    std::uint32_t phase = phase_[i];
    std::int64_t position = position_[i];
    const std::int32_t mag = step_[i] < 0 ? -step_[i] : step_[i];
    const auto up = static_cast<std::uint32_t>(speed * mag / 64);
    const auto down = static_cast<std::uint32_t>(speed * -mag / 64);
    bool falling = step_[i] < 0;
    std::uint32_t* out = delays_[i] + s;
    auto move = [&](std::int32_t from, std::int32_t to, std::uint32_t by) {
        for (std::int32_t k = from; k < to; ++k) {
            phase += by;
            position += (static_cast<std::int64_t>(phase) * 4096 - position) >> 12;
            out[k] = static_cast<std::uint32_t>(position >> 12);
        }
    };
    // A step that cannot leap over the range or wrap the phase; anything
    // else (no motion, a huge step) takes the sample by sample way.
    const bool plain = up > 0 && up <= kPhaseLow && down == 0u - up;
    std::int32_t k = 0;
    while (k < n) {
        std::uint32_t stay = 0;  // samples before the direction can turn
        if (plain) {
            if (!falling && phase < kPhaseHigh) stay = (kPhaseHigh - phase + up - 1) / up;
            if (falling && phase > kPhaseLow) stay = (phase - kPhaseLow + up - 1) / up;
        }
        if (stay == 0) {
            if (phase >= kPhaseHigh) falling = true;
            if (phase <= kPhaseLow) falling = false;
            move(k, k + 1, falling ? down : up);
            ++k;
            continue;
        }
        const std::int32_t m =
            static_cast<std::int32_t>(std::min<std::uint32_t>(stay, static_cast<std::uint32_t>(n - k)));
        move(k, k + m, falling ? down : up);
        k += m;
    }
    phase_[i] = phase;
    position_[i] = position;
    step_[i] = falling ? -mag : mag;
}

// Glide for all modulators over the same n samples: while every one of them
// moves the plain way, all eight move side by side up to the first sample
// where one may turn; such a sample runs each one's glide for that sample.
void Chorus::GlideAll(std::int32_t s, std::int32_t n, std::int32_t speed) {
    std::uint32_t* out[kModulators];
    for (std::int32_t k = 0; k < n;) {
        std::uint32_t by[kModulators];
        auto m = static_cast<std::uint32_t>(n - k);
        for (int i = 0; i < kModulators && m > 0; ++i) {
            const std::int32_t mag = step_[i] < 0 ? -step_[i] : step_[i];
            const auto up = static_cast<std::uint32_t>(speed * mag / 64);
            const auto down = static_cast<std::uint32_t>(speed * -mag / 64);
            const bool falling = step_[i] < 0;
            const std::uint32_t phase = phase_[i];
            std::uint32_t stay = 0;
            if (up > 0 && up <= kPhaseLow && down == 0u - up) {
                if (!falling && phase < kPhaseHigh) stay = (kPhaseHigh - phase + up - 1) / up;
                if (falling && phase > kPhaseLow) stay = (phase - kPhaseLow + up - 1) / up;
            }
            m = std::min(m, stay);
            by[i] = falling ? down : up;
            out[i] = delays_[i] + s + k;
        }
        if (m == 0) {
            for (int i = 0; i < kModulators; ++i) Glide(i, s + k, 1, speed);
            ++k;
            continue;
        }
        if (widest_) {
            MoveModulatorsWidest(phase_, position_, by, out, static_cast<std::int32_t>(m));
        } else {
            MoveModulatorsWide(phase_, position_, by, out, static_cast<std::int32_t>(m));
        }
        k += static_cast<std::int32_t>(m);
    }
}

void Chorus::RunModulators(std::int32_t len) {
    const std::int32_t speed = speed_;
    std::int32_t s = 0;
    while (s < len) {
        // Between two draws from the generator every modulator moves on its
        // own, so they are run one after the other; a sample where one of
        // them draws runs all of them in order, as the draws must come.
        std::int32_t run = len - s;
        for (int i = 0; i < kModulators; ++i) run = std::min(run, countdown_[i]);
        if (run <= 0) {
            for (int i = 0; i < kModulators; ++i) {
                Advance(phase_[i], step_[i], countdown_[i], position_[i], speed);
                delays_[i][s] = static_cast<std::uint32_t>(position_[i] >> 12);
            }
            ++s;
            continue;
        }
        if (widest_ || wide_) {
            GlideAll(s, run, speed);
        } else {
            for (int i = 0; i < kModulators; ++i) Glide(i, s, run, speed);
        }
        for (int i = 0; i < kModulators; ++i) countdown_[i] -= run;
        s += run;
    }
}

// Adds one tap set over the chunk to sums. A tap reads the two history
// samples around its delay and interpolates: (a * (4096 - f) + b * f) / 4096,
// truncated toward zero. W is the width the interpolation needs: 32 bits while
// every sample it can read is within kQuiet, 64 otherwise.
template <bool kMirrored, typename W>
void Chorus::AddTaps(const std::uint32_t* delays, std::int32_t from, std::int32_t len, W* sums) {
    const std::int32_t* now = history_ + kRing;  // the chunk's first sample
    auto delay = [delays](std::int32_t s) { return kMirrored ? kMirror - delays[s] : delays[s]; };
    auto tap = [now](std::int32_t s, std::uint32_t d) {
        const auto n = static_cast<std::int16_t>(d >> 12);
        const W a = now[s - Back(n)], b = now[s - Back(n + 1)];
        const W f = static_cast<W>(d & 0xFFF);
        return (a * 4096 + f * (b - a)) / 4096;
    };
    std::int32_t s = from;
    if constexpr (std::is_same_v<W, std::int32_t>) {
        // Four samples side by side (one SSE register, or what the target
        // has), two such groups per step.
        using I4 = std::int32_t __attribute__((vector_size(16)));
        using U4 = std::uint32_t __attribute__((vector_size(16)));
        constexpr std::int32_t kLanes = 8;
        for (; s + kLanes <= len; s += kLanes) {
            U4 d[2];
            std::memcpy(d, delays + s, sizeof d);
            if constexpr (kMirrored) {
                d[0] = kMirror - d[0];
                d[1] = kMirror - d[1];
            }
            // Bits 12..27 are the whole part of the delay.
            const U4 differ = ((d[0] ^ d[0][0]) | (d[1] ^ d[0][0])) & 0x0FFFF000u;
            if ((differ[0] | differ[1] | differ[2] | differ[3]) != 0) {
                // The whole part changes within these samples.
                for (int j = 0; j < kLanes; ++j) sums[s + j] += tap(s + j, d[j / 4][j % 4]);
                continue;
            }
            // One whole part for all of them: the reads run side by side.
            const auto n = static_cast<std::int16_t>(d[0][0] >> 12);
            const std::int32_t* as = now + s - Back(n);
            const std::int32_t* bs = now + s - Back(n + 1);
            for (int h = 0; h < 2; ++h) {
                I4 a, b, sum;
                std::memcpy(&a, as + 4 * h, sizeof a);
                std::memcpy(&b, bs + 4 * h, sizeof b);
                std::memcpy(&sum, sums + s + 4 * h, sizeof sum);
                const I4 f = reinterpret_cast<I4>(d[h] & 0xFFFu);
                const I4 x = a * 4096 + f * (b - a);
                sum += (x + ((x >> 31) & 4095)) >> 12;  // x / 4096, toward zero
                std::memcpy(sums + s + 4 * h, &sum, sizeof sum);
            }
        }
    }
    for (; s < len; ++s) sums[s] += tap(s, delay(s));
}

void Chorus::Process(const std::int32_t* in, std::int32_t* out, std::int32_t count) {
    std::int16_t smoothed = smoothedVolume_;
    const std::int32_t volume = volume_, voices = voices_;
    std::int32_t* const now = history_ + kRing;
    for (std::int32_t done = 0; done < count;) {
        const std::int32_t len = std::min(kChunk, count - done);
        // The input is copied first: out may be the same buffer.
        std::uint32_t loud = 0;
        for (std::int32_t s = 0; s < len; ++s) {
            const std::int32_t x = in[done + s];
            now[s] = x;
            loud |= static_cast<std::uint32_t>(x) + kQuiet > 2u * kQuiet;
        }
        const bool narrow = loud == 0 && quietFor_ >= kRing;
        if (loud == 0) {
            quietFor_ = std::min(kRing, quietFor_ + len);
        } else {
            std::int32_t last = len - 1;
            while (static_cast<std::uint32_t>(now[last]) + kQuiet <= 2u * kQuiet) --last;
            quietFor_ = len - 1 - last;
        }

        RunModulators(len);
        if (narrow) {
            // Sixteen samples at a time with every tap summed in a register
            // where the processor has AVX-512, eight where it has AVX2; the
            // rest tap by tap.
            std::int32_t from = 0;
            if (widest_) {
                from = AddAllTapsWidest(now, delays_[0], kChunk, voices, kMirror, len, narrowSums_);
            } else if (wide_) {
                from = AddAllTapsWide(now, delays_[0], kChunk, voices, kMirror, len, narrowSums_);
            }
            std::fill(narrowSums_ + from, narrowSums_ + len, 0);
            for (int v = 0; v < voices; ++v) {
                AddTaps<false>(delays_[v], from, len, narrowSums_);
                AddTaps<true>(delays_[v], from, len, narrowSums_);
            }
            std::copy_n(narrowSums_, len, sums_);
        } else {
            std::fill_n(sums_, len, 0);
            for (int v = 0; v < voices; ++v) {
                AddTaps<false>(delays_[v], 0, len, sums_);
                AddTaps<true>(delays_[v], 0, len, sums_);
            }
        }
        // The volume glides to its setting and then stays on a fixed point;
        // from there on every sample takes the same factor.
        std::int32_t s = 0;
        for (; s < len; ++s) {
            const auto next = static_cast<std::int16_t>((volume * 128 + smoothed * 255) >> 8);
            if (next == smoothed) break;
            out[done + s] =
                static_cast<std::int32_t>(((smoothed >> 7) * sums_[s] + static_cast<std::int64_t>(now[s]) * 256) >> 8);
            smoothed = next;
        }
        const std::int64_t wet = smoothed >> 7;
        for (; s < len; ++s)
            out[done + s] = static_cast<std::int32_t>((wet * sums_[s] + static_cast<std::int64_t>(now[s]) * 256) >> 8);
        std::memmove(history_, history_ + len, sizeof(std::int32_t) * kRing);
        done += len;
    }
    smoothedVolume_ = smoothed;
}

}  // namespace kv::dsp
