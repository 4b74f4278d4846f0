#include "effects/dsp/Diffusion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "effects/dsp/Random.h"

namespace kv::dsp {
namespace {

constexpr double kInvRandMax = 1.0 / 32767.0;
typedef float V __attribute__((vector_size(16)));
constexpr double kMaxRotation = 0.05;                 // angles within +-0.025 rad
constexpr double kPauseScale = 0.030518509475997192;  // 1000 / 32767: pauses of 0..1000 samples
constexpr std::int32_t kFixedLines = 20;              // the largest network the tables describe

}  // namespace

template <typename T>
cDiffusion<T>::cDiffusion(double sampleRate, const DiffusionDesc& d) : cDspObject<T>(sampleRate), n_(d.count) {
    const auto n = static_cast<std::size_t>(n_);
    if (n_ < 2 || n_ > kMaxLines || (n_ & 1) || d.matrix.size() < n || d.rowGain.size() < n || d.delay.size() < n ||
        d.inGain.size() < n || d.outGainL.size() < n || d.outGainR.size() < n)
        throw std::invalid_argument("cDiffusion: incomplete description");
    inGain_.assign(d.inGain.begin(), d.inGain.begin() + n_);
    outGainL_.assign(d.outGainL.begin(), d.outGainL.begin() + n_);
    outGainR_.assign(d.outGainR.begin(), d.outGainR.begin() + n_);
    rowGain_.assign(d.rowGain.begin(), d.rowGain.begin() + n_);
    stride_ = (n + 3) & ~std::size_t{3};
    m_.assign(n * stride_, 0.0f);
    b_.assign(n * n, 0.0f);
    for (std::int32_t j = 0; j < n_; ++j) {
        if (d.matrix[static_cast<std::size_t>(j)].size() < n)
            throw std::invalid_argument("cDiffusion: matrix row too short");
        for (std::int32_t k = 0; k < n_; ++k) {
            const float v = d.matrix[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
            b_[Idx(j, k)] = v;
            m_[ColIdx(j, k)] = v * rowGain_[static_cast<std::size_t>(j)];
        }
    }
    mNext_.assign(n * stride_, 0.0f);
    t_.assign(n * n, 0.0f);

    order_.assign(n, 1);
    if (d.order.size() >= n) std::copy(d.order.begin(), d.order.begin() + n_, order_.begin());
    bCoeffs_ = d.bCoeffs;
    aCoeffs_ = d.aCoeffs;
    ringBase_.assign(n, 0);
    mask_.assign(n, 0);
    writePos_.assign(n, 0);
    delay_.assign(n, 1);
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (d.delay[i] < 1) throw std::invalid_argument("cDiffusion: delay below one sample");
        delay_[i] = d.delay[i];
        minDelay_ = i == 0 ? d.delay[i] : std::min(minDelay_, d.delay[i]);
        const std::int32_t size = NextPow2AtLeast(std::max(d.delay[i], order_[i]));
        ringBase_[i] = total;
        total += static_cast<std::size_t>(size);
        mask_[i] = size - 1;
    }
    ring_.assign(total, T(0));

    std::vector<double> theta(n / 2);
    for (auto& a : theta) a = (Rand() * kInvRandMax - 0.5) * kMaxRotation;
    SetRotationAngles(theta);
    y_.assign(n, 0.0f);
}

template <typename T>
void cDiffusion<T>::SetRotationAngles(const std::vector<double>& theta) {
    rot_.assign(static_cast<std::size_t>(n_) * 2, 0.0f);
    for (std::int32_t j = 0; j < n_; ++j) {
        const double th = theta[static_cast<std::size_t>(j / 2)];
        float* r = &rot_[static_cast<std::size_t>(j) * 2];
        if ((j & 1) == 0) {
            r[0] = static_cast<float>(std::cos(th));
            r[1] = static_cast<float>(-std::sin(th));
        } else {
            r[0] = static_cast<float>(std::sin(th));
            r[1] = static_cast<float>(std::cos(th));
        }
    }
}

template <typename T>
void cDiffusion<T>::Clear() {
    std::fill(ring_.begin(), ring_.end(), T(0));
}

template <typename T>
void cDiffusion<T>::UpdateOneEntry() {
    const std::int32_t r = row_, c = col_;
    const std::int32_t r0 = r & ~1, c0 = c & ~1;
    float acc = 0.0f;
    for (std::int32_t rr = r0; rr <= r0 + 1; ++rr) {
        float inner = 0.0f;
        for (std::int32_t cc = c0; cc <= c0 + 1; ++cc)
            inner += b_[Idx(rr, cc)] * rot_[static_cast<std::size_t>(cc) * 2 + static_cast<std::size_t>(c & 1)];
        acc += rot_[static_cast<std::size_t>(rr) * 2 + static_cast<std::size_t>(r & 1)] * inner;
    }
    t_[Idx(r, c)] = acc;
    mNext_[ColIdx(r, c)] = rowGain_[static_cast<std::size_t>(r)] * feedback_ * acc;
    if (++col_ == n_) {
        col_ = 0;
        if (++row_ == n_) {
            row_ = 0;
            m_.swap(mNext_);
            b_.swap(t_);
            const double u = Rand(), v = Rand();
            countdown_ =
                static_cast<std::int32_t>(u * kPauseScale > 0.0 ? v * kPauseScale + 0.5 : v * kPauseScale - 0.5);
        }
    }
}

template <typename T>
template <int N>
void cDiffusion<T>::ProcessLines(const T* x, T* outL, T* outR, std::int32_t count, bool accumulate) {
    // N known at compile time keeps the line state in registers; the
    // arithmetic and its order are those of the general loop.
    const std::int32_t n = N == 0 ? n_ : N;
    const std::size_t un = static_cast<std::size_t>(n);
    constexpr std::size_t kCap = N == 0 ? kMaxLines : (static_cast<std::size_t>(N) + 3) & ~std::size_t{3};
    float y[kCap] = {}, v[kCap], inG[kCap], gL[kCap] = {}, gR[kCap] = {};
    float inGPad[kCap] = {};
    std::size_t base[kCap];
    std::int32_t wp[kCap], dl[kCap], mk[kCap];
    for (std::size_t i = 0; i < un; ++i) {
        y[i] = y_[i];
        inG[i] = inGain_[i];
        inGPad[i] = inGain_[i];
        gL[i] = outGainL_[i];
        gR[i] = outGainR_[i];
        base[i] = ringBase_[i];
        wp[i] = writePos_[i];
        dl[i] = delay_[i];
        mk[i] = mask_[i];
    }
    T* ring = ring_.data();
    for (std::int32_t s = 0; s < count; ++s) {
        if (countdown_ >= 1)
            --countdown_;
        else
            UpdateOneEntry();

        const float keep = 1.0f - damping_;
        if constexpr (N != 0) {
            constexpr std::size_t kGroups = (static_cast<std::size_t>(N) + 3) / 4;
            float delayed[kCap] = {};
            for (std::size_t i = 0; i < un; ++i)
                delayed[i] = ring[base[i] + static_cast<std::size_t>((wp[i] - dl[i]) & mk[i])];
            for (std::size_t g = 0; g < kGroups; ++g) {
                V yv, dv;
                std::memcpy(&yv, &y[4 * g], sizeof yv);
                std::memcpy(&dv, &delayed[4 * g], sizeof dv);
                yv = keep * yv + damping_ * dv;
                std::memcpy(&y[4 * g], &yv, sizeof yv);
            }
        } else {
            for (std::size_t i = 0; i < un; ++i) {
                const T delayed = ring[base[i] + static_cast<std::size_t>((wp[i] - dl[i]) & mk[i])];
                y[i] = keep * y[i] + damping_ * delayed;
            }
        }
        const T xs = x[s];
        const float* m = m_.data();
        if constexpr (N != 0) {
            // Four lines per vector; every lane does the scalar loop's own
            // multiply and add in the same order, so results are identical.
            constexpr std::size_t kGroups = (static_cast<std::size_t>(N) + 3) / 4;
            V acc[kGroups];
            for (std::size_t g = 0; g < kGroups; ++g) {
                V ing;
                std::memcpy(&ing, &inGPad[4 * g], sizeof ing);
                acc[g] = xs * ing;
            }
            for (std::size_t j = 0; j < un; ++j) {
                const float* col = m + j * stride_;
                const float yj = y[j];
                for (std::size_t g = 0; g < kGroups; ++g) {
                    V c;
                    std::memcpy(&c, col + 4 * g, sizeof c);
                    acc[g] += c * yj;
                }
            }
            for (std::size_t g = 0; g < kGroups; ++g) std::memcpy(&v[4 * g], &acc[g], sizeof acc[g]);
        } else {
            for (std::size_t k = 0; k < un; ++k) v[k] = xs * inG[k];
            for (std::size_t j = 0; j < un; ++j) {
                const float* col = m + j * stride_;
                const float yj = y[j];
                for (std::size_t k = 0; k < un; ++k) v[k] += col[k] * yj;
            }
        }
        for (std::size_t k = 0; k < un; ++k) {
            ring[base[k] + static_cast<std::size_t>(wp[k])] = v[k];
            wp[k] = (wp[k] + 1) & mk[k];
        }
        float oL = 0.0f, oR = 0.0f;
        if constexpr (N != 0) {
            // Summed four lanes at a time, then across the lanes.
            constexpr std::size_t kGroups = (static_cast<std::size_t>(N) + 3) / 4;
            V sl = {0, 0, 0, 0}, sr = {0, 0, 0, 0};
            for (std::size_t g = 0; g < kGroups; ++g) {
                V yv, lv, rv;
                std::memcpy(&yv, &y[4 * g], sizeof yv);
                std::memcpy(&lv, &gL[4 * g], sizeof lv);
                std::memcpy(&rv, &gR[4 * g], sizeof rv);
                sl += yv * lv;
                sr += yv * rv;
            }
            oL = (sl[0] + sl[1]) + (sl[2] + sl[3]);
            oR = (sr[0] + sr[1]) + (sr[2] + sr[3]);
        } else {
            for (std::size_t i = 0; i < un; ++i) {
                oL += y[i] * gL[i];
                oR += y[i] * gR[i];
            }
        }
        if (accumulate) {
            outL[s] += oL;
            outR[s] += oR;
        } else {
            outL[s] = oL;
            outR[s] = oR;
        }
    }
    for (std::size_t i = 0; i < un; ++i) {
        y_[i] = y[i];
        writePos_[i] = wp[i];
    }
}

template <typename T>
template <int N>
void cDiffusion<T>::ProcessBlocks(const T* x, T* outL, T* outR, std::int32_t count, bool accumulate) {
    // ProcessLines<N> a block at a time: no line is read inside a block
    // where it is written (a block is no longer than the shortest delay), so
    // each line's delayed samples are copied out before the block and its new
    // ones in after it, each as at most two runs (the ring's wrap), instead
    // of an index worked out per line and sample. Every sample's arithmetic
    // and its order are those of ProcessLines<N>.
    constexpr std::size_t un = static_cast<std::size_t>(N);
    constexpr std::size_t kGroups = (un + 3) / 4;
    constexpr std::size_t kCap = 4 * kGroups;
    V y[kGroups], inG[kGroups], gL[kGroups], gR[kGroups];
    {
        float yy[kCap] = {}, ig[kCap] = {}, l[kCap] = {}, r[kCap] = {};
        for (std::size_t i = 0; i < un; ++i) {
            yy[i] = y_[i];
            ig[i] = inGain_[i];
            l[i] = outGainL_[i];
            r[i] = outGainR_[i];
        }
        std::memcpy(y, yy, sizeof y);
        std::memcpy(inG, ig, sizeof inG);
        std::memcpy(gL, l, sizeof gL);
        std::memcpy(gR, r, sizeof gR);
    }
    // Sample by sample within a block; the lanes past N stay 0.
    alignas(16) float delayed[kBlockLength][kCap] = {};
    alignas(16) float fresh[kBlockLength][kCap];
    const std::int32_t block = std::min(kBlockLength, minDelay_);
    const float keep = 1.0f - damping_, damping = damping_;
    T* ring = ring_.data();

    // Samples [from, to) of the block starting at x: the matrix m_ stays
    // as it is for them.
    auto run = [&](std::int32_t start, std::int32_t from, std::int32_t to) {
        const float* m = m_.data();
        for (std::int32_t t = from; t < to; ++t) {
            for (std::size_t g = 0; g < kGroups; ++g) {
                V dv;
                std::memcpy(&dv, &delayed[t][4 * g], sizeof dv);
                y[g] = keep * y[g] + damping * dv;
            }
            float yy[kCap];
            std::memcpy(yy, y, sizeof yy);
            const T xs = x[start + t];
            V acc[kGroups];
            for (std::size_t g = 0; g < kGroups; ++g) acc[g] = xs * inG[g];
            for (std::size_t j = 0; j < un; ++j) {
                const float* col = m + j * stride_;
                const float yj = yy[j];
                for (std::size_t g = 0; g < kGroups; ++g) {
                    V c;
                    std::memcpy(&c, col + 4 * g, sizeof c);
                    acc[g] += c * yj;
                }
            }
            std::memcpy(fresh[t], acc, sizeof acc);
            V sl = {0, 0, 0, 0}, sr = {0, 0, 0, 0};
            for (std::size_t g = 0; g < kGroups; ++g) {
                sl += y[g] * gL[g];
                sr += y[g] * gR[g];
            }
            const float oL = (sl[0] + sl[1]) + (sl[2] + sl[3]);
            const float oR = (sr[0] + sr[1]) + (sr[2] + sr[3]);
            if (accumulate) {
                outL[start + t] += oL;
                outR[start + t] += oR;
            } else {
                outL[start + t] = oL;
                outR[start + t] = oR;
            }
        }
    };

    for (std::int32_t start = 0; start < count; start += block) {
        const std::int32_t b = std::min(block, count - start);
        const auto ub = static_cast<std::size_t>(b);
        for (std::size_t i = 0; i < un; ++i) {
            const T* line = ring + ringBase_[i];
            const auto size = static_cast<std::size_t>(mask_[i]) + 1;
            const auto from = static_cast<std::size_t>((writePos_[i] - delay_[i]) & mask_[i]);
            const std::size_t first = std::min(ub, size - from);
            for (std::size_t t = 0; t < first; ++t) delayed[t][i] = line[from + t];
            for (std::size_t t = first; t < ub; ++t) delayed[t][i] = line[t - first];
        }
        // The matrix entry updates, one a sample, as ProcessLines<N> makes
        // them; the one that completes a new matrix ends a run of samples.
        std::int32_t from = 0;
        bool updated = false;  // sample from's update is made
        while (from < b) {
            std::int32_t to = from;
            if (updated) {
                ++to;
                updated = false;
            }
            for (; to < b; ++to) {
                if (countdown_ >= 1) {
                    --countdown_;
                } else if (row_ + 1 == n_ && col_ + 1 == n_) {
                    break;
                } else {
                    UpdateOneEntry();
                }
            }
            run(start, from, to);
            if (to < b) {
                UpdateOneEntry();
                updated = true;
            }
            from = to;
        }
        for (std::size_t i = 0; i < un; ++i) {
            T* line = ring + ringBase_[i];
            const auto size = static_cast<std::size_t>(mask_[i]) + 1;
            const auto at = static_cast<std::size_t>(writePos_[i]);
            const std::size_t first = std::min(ub, size - at);
            for (std::size_t t = 0; t < first; ++t) line[at + t] = fresh[t][i];
            for (std::size_t t = first; t < ub; ++t) line[t - first] = fresh[t][i];
            writePos_[i] = (writePos_[i] + b) & mask_[i];
        }
    }
    float yy[kCap];
    std::memcpy(yy, y, sizeof yy);
    for (std::size_t i = 0; i < un; ++i) y_[i] = yy[i];
}

template <typename T>
void cDiffusion<T>::Process(const T* x, T* outL, T* outR, std::int32_t count, bool accumulate) {
    // Every network the tables describe (2..20 lines, even) gets a body with
    // its line count fixed at compile time, so the inner loops unroll; larger
    // networks from pattern files take the general body. The constructor
    // admits only even counts of 2 or more, so the index is in the table.
    using Body = void (cDiffusion::*)(const T*, T*, T*, std::int32_t, bool);
    static constexpr auto kFixedBodies = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Body, sizeof...(I)>{&cDiffusion::ProcessLines<2 * static_cast<int>(I + 1)>...};
    }
    (std::make_index_sequence<kFixedLines / 2>{});
    static constexpr auto kBlockBodies = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Body, sizeof...(I)>{&cDiffusion::ProcessBlocks<2 * static_cast<int>(I + 1)>...};
    }
    (std::make_index_sequence<kFixedLines / 2>{});
    // Blocks pay once their length covers the copies around them.
    const bool blocks = minDelay_ >= kShortestBlock;
    const Body body = n_ > kFixedLines ? &cDiffusion::ProcessLines<0>
                      : blocks         ? kBlockBodies[static_cast<std::size_t>(n_ / 2 - 1)]
                                       : kFixedBodies[static_cast<std::size_t>(n_ / 2 - 1)];
    (this->*body)(x, outL, outR, count, accumulate);
}

template class cDiffusion<float>;

}  // namespace kv::dsp
