#include "effects/dsp/EarlyReflections.h"

#include <algorithm>

namespace kv::dsp {

template <typename T>
cEarlyReflections<T>::cEarlyReflections(double sampleRate, const EarlyTaps& taps)
    : cDspObject<T>(sampleRate),
      tapCount_(static_cast<std::int32_t>(taps.delayL.size())),
      taps_(taps),
      lineL_(sampleRate, taps.lineTapsL.data(), static_cast<std::int32_t>(taps.lineTapsL.size())),
      lineR_(sampleRate, taps.lineTapsR.data(), static_cast<std::int32_t>(taps.lineTapsR.size())) {
    SetBufferSize(1);
}

template <typename T>
void cEarlyReflections<T>::Clear() {
    std::fill(ringL_.begin(), ringL_.end(), T(0));
    std::fill(ringR_.begin(), ringR_.end(), T(0));
    // The smoothing memories too: a cleared stage is silent from its first sample.
    stateL_ = stateR_ = 0.0f;
}

template <typename T>
void cEarlyReflections<T>::SetBufferSize(std::int32_t minimum) {
    const std::int32_t size = NextPow2AtLeast(minimum);
    ringL_.assign(static_cast<std::size_t>(size), T(0));
    ringR_.assign(static_cast<std::size_t>(size), T(0));
    writePos_ = 0;
    mask_ = size - 1;
    this->Clear();
}

template <typename T>
void cEarlyReflections<T>::Process(const T* inL, const T* inR, T* outL, T* outR, std::int32_t count, bool accumulate) {
    const std::int32_t size = mask_ + 1;
    for (std::int32_t done = 0; done < count;) {
        const std::int32_t n = std::min(count - done, size);
        ProcessPiece(inL + done, inR + done, outL + done, outR + done, n, accumulate);
        done += n;
    }
}

template <typename T>
void cEarlyReflections<T>::ProcessPiece(const T* inL, const T* inR, T* outL, T* outR, std::int32_t n, bool accumulate) {
    const std::int32_t size = mask_ + 1;
    const std::int32_t first = std::min(n, size - writePos_);
    std::copy(inL, inL + first, ringL_.begin() + writePos_);
    std::copy(inR, inR + first, ringR_.begin() + writePos_);
    std::copy(inL + first, inL + n, ringL_.begin());
    std::copy(inR + first, inR + n, ringR_.begin());

    if (outGain_ <= 0.0f) {
        std::fill(outL, outL + n, T(0));
        std::fill(outR, outR + n, T(0));
    } else {
        const std::vector<T>* rings[2] = {&ringL_, &ringR_};
        const std::vector<std::int32_t>* delays[2] = {&taps_.delayL, &taps_.delayR};
        const std::vector<float>* gains[2][2] = {{&taps_.gainLL, &taps_.gainLR}, {&taps_.gainRL, &taps_.gainRR}};
        T* outs[2] = {outL, outR};
        if (tapCount_ == 0 && !accumulate) {
            std::fill(outL, outL + n, T(0));
            std::fill(outR, outR + n, T(0));
        }
        for (std::int32_t i = 0; i < tapCount_; ++i) {
            for (int j = 0; j < 2; ++j) {
                const T* ring = rings[j]->data();
                const std::int32_t s = (writePos_ - (*delays[j])[static_cast<std::size_t>(i)]) & mask_;
                for (int k = 0; k < 2; ++k) {
                    const float g = (*gains[j][k])[static_cast<std::size_t>(i)];
                    T* out = outs[k];
                    const bool store = (i == 0 && j == 0 && !accumulate);
                    // Split at the ring's end so the inner loops carry no mask.
                    const std::int32_t run = std::min(n, size - s);
                    if (store) {
                        for (std::int32_t t = 0; t < run; ++t) out[t] = g * ring[s + t];
                        for (std::int32_t t = run; t < n; ++t) out[t] = g * ring[t - run];
                    } else {
                        for (std::int32_t t = 0; t < run; ++t) out[t] += g * ring[s + t];
                        for (std::int32_t t = run; t < n; ++t) out[t] += g * ring[t - run];
                    }
                }
            }
        }
        if (outGain_ > 0.0f && outGain_ < 1.0f) {
            // In locals: the stores to out would otherwise keep the states in memory.
            const float gain = outGain_, smooth = smooth_;
            float l = stateL_, r = stateR_;
            for (std::int32_t t = 0; t < n; ++t) {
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
    writePos_ = (writePos_ + n) & mask_;
}

template class cEarlyReflections<float>;

}  // namespace kv::dsp
