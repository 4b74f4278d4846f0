/*
 * Produces a stereo pattern of delayed copies of a stereo input, each tap feeding both outputs
 * from both input rings. Process cuts the input into pieces no longer than the rings, and
 * ProcessPiece stores a piece, mixes the taps out of the rings, applies gain and smoothing, and
 * then moves the write position. The mixing kernel is one template built for four or eight lanes,
 * chosen once at construction. The rings, the write position and the smoothing states carry over
 * from call to call, so consecutive blocks join without a seam.
 */
#include "effects/dsp/EarlyReflections.h"

#include <algorithm>
#include <cstring>

#include "effects/dsp/WideVectors.h"

namespace kv::dsp {
namespace {

typedef float V4 __attribute__((vector_size(16)));

// The rings carry a copy of their first kRingMirror samples behind their end, so
// that a vector read starting anywhere in the ring needs no wrap.
constexpr std::int32_t kRingMirror = 8;

// The taps of one piece of n samples into outL and outR, a vector of samples
// at a time, every tap's products added in registers: per output sample the
// products of the taps in turn, the left ring's before the right's, the
// first one stored instead of added unless accumulating, as a loop over the
// taps and rings would add them.
template <typename Vec>
[[gnu::always_inline]] inline void MixTaps(const float* rl, const float* rr, const std::int32_t* startL,
                                           const std::int32_t* startR, const EarlyTaps& g, std::int32_t taps,
                                           std::int32_t mask, float* outL, float* outR, std::int32_t n,
                                           bool accumulate) {
    // The lane count follows from the vector type: 4 for V4, 8 for V8. It must not exceed
    // kRingMirror, since a read starting on the last ring sample runs kWidth - 1 samples past the
    // end.
    constexpr std::int32_t kWidth = sizeof(Vec) / sizeof(float);
    const float *gLL = g.gainLL.data(), *gLR = g.gainLR.data(), *gRL = g.gainRL.data(), *gRR = g.gainRR.data();
    std::int32_t t = 0;
    for (; t + kWidth <= n; t += kWidth) {
        Vec l, r, x;
        std::int32_t i = 0;
        if (accumulate) {
            std::memcpy(&l, outL + t, sizeof l);
            std::memcpy(&r, outR + t, sizeof r);
        } else {
            // Tap 0 is read without a check, so taps must be at least 1 here; ProcessPiece handles
            // an empty tap list itself. The memcpy calls are unaligned loads, needed because a tap
            // can start at any sample.
            std::memcpy(&x, rl + ((startL[0] + t) & mask), sizeof x);
            l = gLL[0] * x;
            r = gLR[0] * x;
            std::memcpy(&x, rr + ((startR[0] + t) & mask), sizeof x);
            l += gRL[0] * x;
            r += gRR[0] * x;
            i = 1;
        }
        for (; i < taps; ++i) {
            // Only the start of the vector is wrapped. In a ring of 1024, a start of 1022 reads
            // 1022, 1023 and then the mirror's copies of samples 0, 1 and so on.
            std::memcpy(&x, rl + ((startL[i] + t) & mask), sizeof x);
            l += gLL[i] * x;
            r += gLR[i] * x;
            std::memcpy(&x, rr + ((startR[i] + t) & mask), sizeof x);
            l += gRL[i] * x;
            r += gRR[i] * x;
        }
        std::memcpy(outL + t, &l, sizeof l);
        std::memcpy(outR + t, &r, sizeof r);
    }
    // The last n % kWidth samples go one by one, in the same order of additions as the vectors, so
    // a sample's value doesn't depend on where a piece ends. Here each index is masked and the
    // mirror isn't used.
    for (; t < n; ++t) {
        float l = outL[t], r = outR[t];
        std::int32_t i = 0;
        if (!accumulate) {
            const float a = rl[(startL[0] + t) & mask], b = rr[(startR[0] + t) & mask];
            l = gLL[0] * a;
            r = gLR[0] * a;
            l += gRL[0] * b;
            r += gRR[0] * b;
            i = 1;
        }
        for (; i < taps; ++i) {
            const float a = rl[(startL[i] + t) & mask], b = rr[(startR[i] + t) & mask];
            l += gLL[i] * a;
            r += gLR[i] * a;
            l += gRL[i] * b;
            r += gRR[i] * b;
        }
        outL[t] = l;
        outR[t] = r;
    }
}

void MixTapsNarrow(const float* rl, const float* rr, const std::int32_t* startL, const std::int32_t* startR,
                   const EarlyTaps& g, std::int32_t taps, std::int32_t mask, float* outL, float* outR, std::int32_t n,
                   bool accumulate) {
    MixTaps<V4>(rl, rr, startL, startR, g, taps, mask, outL, outR, n, accumulate);
}

#if defined(__x86_64__) || defined(__i386__)
typedef float V8 __attribute__((vector_size(32)));
// The attribute permits AVX code in this function alone, so it may be called only where
// HasWideVectors() holds. MixTaps has to be inlined into it to be built with the same
// instructions.
__attribute__((target("avx"))) void MixTapsWide(const float* rl, const float* rr, const std::int32_t* startL,
                                                const std::int32_t* startR, const EarlyTaps& g, std::int32_t taps,
                                                std::int32_t mask, float* outL, float* outR, std::int32_t n,
                                                bool accumulate) {
    MixTaps<V8>(rl, rr, startL, startR, g, taps, mask, outL, outR, n, accumulate);
}
#else
void MixTapsWide(const float* rl, const float* rr, const std::int32_t* startL, const std::int32_t* startR,
                 const EarlyTaps& g, std::int32_t taps, std::int32_t mask, float* outL, float* outR, std::int32_t n,
                 bool accumulate) {
    MixTapsNarrow(rl, rr, startL, startR, g, taps, mask, outL, outR, n, accumulate);
}
#endif

}  // namespace

// The length of delayL sets the tap count for everything, so delayR and the four gain lists must
// be at least as long. The one-sample ring set up here only makes the masks and pointers valid;
// SetBufferSize has to provide room for the real delays.
template <typename T>
cEarlyReflections<T>::cEarlyReflections(double sampleRate, const EarlyTaps& taps)
    : cDspObject<T>(sampleRate),
      tapCount_(static_cast<std::int32_t>(taps.delayL.size())),
      taps_(taps),
      lineL_(sampleRate, taps.lineTapsL.data(), static_cast<std::int32_t>(taps.lineTapsL.size())),
      lineR_(sampleRate, taps.lineTapsR.data(), static_cast<std::int32_t>(taps.lineTapsR.size())),
      startL_(taps.delayL.size()),
      startR_(taps.delayL.size()),
      wide_(HasWideVectors()) {
    SetBufferSize(1);
}

template <typename T>
void cEarlyReflections<T>::Clear() {
    std::fill(ringL_.begin(), ringL_.end(), T(0));
    std::fill(ringR_.begin(), ringR_.end(), T(0));
    // The smoothing memories too: a cleared stage is silent from its first sample.
    stateL_ = stateR_ = 0.0f;
}

// Discards all history. The size is rounded up to a power of two so that masking can replace the
// modulo: a minimum of 1000 gives 1024 samples and a mask of 1023. The minimum should cover the
// longest delay plus the longest piece, because a piece is stored in full before any tap is read.
template <typename T>
void cEarlyReflections<T>::SetBufferSize(std::int32_t minimum) {
    const std::int32_t size = NextPow2AtLeast(minimum);
    ringL_.assign(static_cast<std::size_t>(size + kRingMirror), T(0));
    ringR_.assign(static_cast<std::size_t>(size + kRingMirror), T(0));
    writePos_ = 0;
    mask_ = size - 1;
    this->Clear();
}

template <typename T>
void cEarlyReflections<T>::Process(const T* inL, const T* inR, T* outL, T* outR, std::int32_t count, bool accumulate) {
    const std::int32_t size = mask_ + 1;
    for (std::int32_t done = 0; done < count;) {
        // With n at most the ring size, the copy in ProcessPiece wraps no more than once.
        const std::int32_t n = std::min(count - done, size);
        ProcessPiece(inL + done, inR + done, outL + done, outR + done, n, accumulate);
        done += n;
    }
}

template <typename T>
void cEarlyReflections<T>::ProcessPiece(const T* inL, const T* inR, T* outL, T* outR, std::int32_t n, bool accumulate) {
    const std::int32_t size = mask_ + 1;
    // Splits the write at the ring's end: with size 1024, writePos_ 1000 and n 100, 24 samples go
    // to the end and 76 to the start. Input is copied before any output is written, so the output
    // blocks may be the input blocks.
    const std::int32_t first = std::min(n, size - writePos_);
    std::copy(inL, inL + first, ringL_.begin() + writePos_);
    std::copy(inR, inR + first, ringR_.begin() + writePos_);
    std::copy(inL + first, inL + n, ringL_.begin());
    std::copy(inR + first, inR + n, ringR_.begin());
    // Refreshed after each write, since the piece may have changed the ring's first samples.
    for (std::int32_t k = 0; k < kRingMirror; ++k) {  // a ring shorter than the mirror repeats in it
        ringL_[static_cast<std::size_t>(size + k)] = ringL_[static_cast<std::size_t>(k & mask_)];
        ringR_[static_cast<std::size_t>(size + k)] = ringR_[static_cast<std::size_t>(k & mask_)];
    }

    // The input is already in the rings and the write position still advances, so the taps have
    // their history when the gain rises again.
    if (outGain_ <= 0.0f) {
        std::fill(outL, outL + n, T(0));
        std::fill(outR, outR + n, T(0));
    } else {
        if (tapCount_ == 0) {
            if (!accumulate) {
                std::fill(outL, outL + n, T(0));
                std::fill(outR, outR + n, T(0));
            }
        } else {
            for (std::size_t i = 0; i < static_cast<std::size_t>(tapCount_); ++i) {
                // Tap positions count from the piece's first sample, so a delay of 0 reads the
                // current input. The mask also wraps negative differences: position 10 with delay
                // 300 gives -290, which becomes 734 in a ring of 1024.
                startL_[i] = (writePos_ - taps_.delayL[i]) & mask_;
                startR_[i] = (writePos_ - taps_.delayR[i]) & mask_;
            }
            (wide_ ? MixTapsWide : MixTapsNarrow)(ringL_.data(), ringR_.data(), startL_.data(), startR_.data(), taps_,
                                                  tapCount_, mask_, outL, outR, n, accumulate);
        }
        // At a gain of 1 or more the mix is left as it is and the smoothing states keep their old
        // values.
        if (outGain_ > 0.0f && outGain_ < 1.0f) {
            // In locals: the stores to out would otherwise keep the states in memory.
            const float gain = outGain_, smooth = smooth_;
            float l = stateL_, r = stateR_;
            for (std::int32_t t = 0; t < n; ++t) {
                // A one-pole recursion over whatever the output block holds, including what was
                // there before when accumulating. With gain and smooth both 0.5, a single 1
                // becomes 0.5, 0.25, 0.125.
                l = outL[t] * gain + smooth * l;
                outL[t] = l;
            }
            for (std::int32_t t = 0; t < n; ++t) {
                r = outR[t] * gain + smooth * r;
                outR[t] = r;
            }
            stateL_ = l;
            stateR_ = r;
        }
    }
    // Moved only now, because the tap starts are measured from the old position.
    writePos_ = (writePos_ + n) & mask_;
}

// The member templates are defined in this source file, so any further sample type needs its own
// instantiation here.
template class cEarlyReflections<float>;

}  // namespace kv::dsp
