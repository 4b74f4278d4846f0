#include "effects/dsp/Diffusion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "effects/dsp/Random.h"
#include "effects/dsp/WideVectors.h"

namespace kv::dsp {
namespace {

constexpr double kInvRandMax = 1.0 / 32767.0;
typedef float V __attribute__((vector_size(16)));
constexpr double kMaxRotation = 0.05;                 // angles within +-0.025 rad
constexpr double kPauseScale = 0.030518509475997192;  // 1000 / 32767: pauses of 0..1000 samples
constexpr std::int32_t kFixedLines = 20;              // the largest network the tables describe
constexpr std::size_t kLineBlock = 64;                // samples a block of ProcessBlocks holds, at most
constexpr std::size_t kSpread = 8;                    // copies of each matrix entry ProcessBlocks keeps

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
    stride_ = (n + 7) & ~std::size_t{7};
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
    if (n_ <= kFixedLines) spread_.assign(n * n * kSpread, 0.0f);  // made here, not on the audio thread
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
            ++matrixVersion_;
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

namespace {

// One block of a network of N lines: per line, its delayed samples, its
// damped values and its new samples, each line's run of the block in a row.
template <std::size_t N>
struct LineBlock {
    alignas(32) float delayed[N][kLineBlock];
    alignas(32) float y[N][kLineBlock];
    alignas(32) float fresh[N][kLineBlock];
};

// The new line samples of [from, to) of a block (x at the block's start), the
// matrix m (columns of stride floats) fixed for them, a vector of samples at
// a time: each sample's sum is the one the per-sample bodies form, product by
// product in the same order (x by the input gain, then the columns in turn),
// so every width gives the same samples. spread holds each entry of m eight
// times over, line by line (kSpread floats for line, column), so that a
// product takes its entry in the same load as its multiply.
template <std::size_t N, typename Vec>
[[gnu::always_inline]] inline void MixLines(LineBlock<N>& k, const float* m, std::size_t stride, const float* spread,
                                            const float* inGain, const float* x, std::int32_t from, std::int32_t to) {
    constexpr std::int32_t kWidth = sizeof(Vec) / sizeof(float);
    std::int32_t t = from;
    for (; t + kWidth <= to; t += kWidth) {
        Vec xs, y[N];
        std::memcpy(&xs, x + t, sizeof xs);
        for (std::size_t j = 0; j < N; ++j) std::memcpy(&y[j], &k.y[j][t], sizeof y[j]);
        for (std::size_t line = 0; line < N; ++line) {
            Vec acc = xs * inGain[line];
            const float* row = spread + line * N * kSpread;
            for (std::size_t j = 0; j < N; ++j) {
                Vec c;
                std::memcpy(&c, row + j * kSpread, sizeof c);
                acc += c * y[j];
            }
            std::memcpy(&k.fresh[line][t], &acc, sizeof acc);
        }
    }
    for (; t < to; ++t) {
        for (std::size_t line = 0; line < N; ++line) {
            float acc = x[t] * inGain[line];
            for (std::size_t j = 0; j < N; ++j) acc += m[j * stride + line] * k.y[j][t];
            k.fresh[line][t] = acc;
        }
    }
}

// A run of a block between a line's ring and the block: at most a block's
// length, too short to pay for a call of memcpy.
inline void CopyRun(float* to, const float* from, std::size_t n) {
    std::size_t t = 0;
    for (; t + 4 <= n; t += 4) {
        V v;
        std::memcpy(&v, from + t, sizeof v);
        std::memcpy(to + t, &v, sizeof v);
    }
    for (; t < n; ++t) to[t] = from[t];
}

// The damped line values of a block's ub samples, y the lines' last ones.
// Each line's value waits on its last one, so the lines go side by side:
// four lines by four samples turned (a 4 x 4 transpose) into four vectors of
// the lines' samples, one vector a sample.
template <std::size_t N>
void Damp(LineBlock<N>& k, float* y, std::size_t ub, float keep, float damping) {
#if defined(__SSE__)
    constexpr std::size_t kQuads = N / 4, kQuadLines = 4 * kQuads;
    if constexpr (kQuads > 0) {
        const __m128 kv = _mm_set1_ps(keep), dv = _mm_set1_ps(damping);
        __m128 yv[kQuads];
        for (std::size_t q = 0; q < kQuads; ++q) yv[q] = _mm_loadu_ps(y + 4 * q);
        std::size_t t = 0;
        for (; t + 4 <= ub; t += 4) {
            // The quads side by side: their chains do not wait on each other.
            for (std::size_t q = 0; q < kQuads; ++q) {
                const std::size_t i = 4 * q;
                __m128 a = _mm_loadu_ps(&k.delayed[i][t]), b = _mm_loadu_ps(&k.delayed[i + 1][t]);
                __m128 c = _mm_loadu_ps(&k.delayed[i + 2][t]), d = _mm_loadu_ps(&k.delayed[i + 3][t]);
                _MM_TRANSPOSE4_PS(a, b, c, d);  // a: the four lines at t, b at t + 1, ...
                __m128 v = yv[q];
                a = v = _mm_add_ps(_mm_mul_ps(kv, v), _mm_mul_ps(dv, a));
                b = v = _mm_add_ps(_mm_mul_ps(kv, v), _mm_mul_ps(dv, b));
                c = v = _mm_add_ps(_mm_mul_ps(kv, v), _mm_mul_ps(dv, c));
                d = v = _mm_add_ps(_mm_mul_ps(kv, v), _mm_mul_ps(dv, d));
                yv[q] = v;
                _MM_TRANSPOSE4_PS(a, b, c, d);  // back to a line's four samples
                _mm_storeu_ps(&k.y[i][t], a);
                _mm_storeu_ps(&k.y[i + 1][t], b);
                _mm_storeu_ps(&k.y[i + 2][t], c);
                _mm_storeu_ps(&k.y[i + 3][t], d);
            }
        }
        for (std::size_t q = 0; q < kQuads; ++q) _mm_storeu_ps(y + 4 * q, yv[q]);
        for (; t < ub; ++t)
            for (std::size_t j = 0; j < kQuadLines; ++j) {
                y[j] = keep * y[j] + damping * k.delayed[j][t];
                k.y[j][t] = y[j];
            }
    }
#else
    constexpr std::size_t kQuadLines = 0;
#endif
    if constexpr (kQuadLines < N) {
        for (std::size_t t = 0; t < ub; ++t)
            for (std::size_t j = kQuadLines; j < N; ++j) {
                y[j] = keep * y[j] + damping * k.delayed[j][t];
                k.y[j][t] = y[j];
            }
    }
}

template <std::size_t N>
void MixLinesNarrow(LineBlock<N>& k, const float* m, std::size_t stride, const float* spread, const float* inGain,
                    const float* x, std::int32_t from, std::int32_t to) {
    MixLines<N, V>(k, m, stride, spread, inGain, x, from, to);
}

#if defined(__x86_64__) || defined(__i386__)
// Eight lanes where the processor has AVX (looked up at run time: the build
// itself stays within what every x86-64 processor runs).
typedef float V8 __attribute__((vector_size(32)));
template <std::size_t N>
__attribute__((target("avx"))) void MixLinesWide(LineBlock<N>& k, const float* m, std::size_t stride,
                                                 const float* spread, const float* inGain, const float* x,
                                                 std::int32_t from, std::int32_t to) {
    MixLines<N, V8>(k, m, stride, spread, inGain, x, from, to);
}
#else
template <std::size_t N>
void MixLinesWide(LineBlock<N>& k, const float* m, std::size_t stride, const float* spread, const float* inGain,
                  const float* x, std::int32_t from, std::int32_t to) {
    MixLinesNarrow<N>(k, m, stride, spread, inGain, x, from, to);
}
#endif

}  // namespace

template <typename T>
bool cDiffusion<T>::HasWideVectors() {
    return kv::dsp::HasWideVectors();
}

template <typename T>
template <int N>
void cDiffusion<T>::ProcessBlocks(const T* x, T* outL, T* outR, std::int32_t count, bool accumulate) {
    // ProcessLines<N> a block at a time: no line is read inside a block
    // where it is written (a block is no longer than the shortest delay), so
    // each line's delayed samples are copied out before the block and its new
    // ones in after it, each as at most two runs (the ring's wrap), instead
    // of an index worked out per line and sample; the damping and the output
    // sums run along each line, the matrix product a vector of samples at a
    // time. Every sample's arithmetic and its order are those of
    // ProcessLines<N>, so the samples are the same.
    constexpr std::size_t un = static_cast<std::size_t>(N);
    static_assert(static_cast<std::size_t>(kBlockLength) == kLineBlock);
    LineBlock<un> k;
    float y[un], inG[un], gL[un], gR[un];
    for (std::size_t i = 0; i < un; ++i) {
        y[i] = y_[i];
        inG[i] = inGain_[i];
        gL[i] = outGainL_[i];
        gR[i] = outGainR_[i];
    }
    const auto mix = path_ == Path::WideBlocks ? MixLinesWide<un> : MixLinesNarrow<un>;
    const std::int32_t block = std::min(kBlockLength, minDelay_);
    const float keep = 1.0f - damping_, damping = damping_;
    T* ring = ring_.data();

    for (std::int32_t start = 0; start < count; start += block) {
        const std::int32_t b = std::min(block, count - start);
        const auto ub = static_cast<std::size_t>(b);
        for (std::size_t i = 0; i < un; ++i) {
            const T* line = ring + ringBase_[i];
            const auto size = static_cast<std::size_t>(mask_[i]) + 1;
            const auto from = static_cast<std::size_t>((writePos_[i] - delay_[i]) & mask_[i]);
            const std::size_t first = std::min(ub, size - from);
            CopyRun(k.delayed[i], line + from, first);
            CopyRun(k.delayed[i] + first, line, ub - first);
        }
        Damp<un>(k, y, ub, keep, damping);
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
            if (spreadVersion_ != matrixVersion_) {
                for (std::size_t line = 0; line < un; ++line)
                    for (std::size_t j = 0; j < un; ++j)
                        std::fill_n(&spread_[(line * un + j) * kSpread], kSpread,
                                    m_[ColIdx(static_cast<std::int32_t>(line), static_cast<std::int32_t>(j))]);
                spreadVersion_ = matrixVersion_;
            }
            mix(k, m_.data(), stride_, spread_.data(), inG, x + start, from, to);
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
            CopyRun(line + at, k.fresh[i], first);
            CopyRun(line, k.fresh[i] + first, ub - first);
            writePos_[i] = (writePos_[i] + b) & mask_[i];
        }
        // The output sums as the other bodies form them: lane l of four adds
        // up the lines l, l + 4, ... in turn, then the lanes pairwise.
        // Four samples at a time, then one at a time.
        T* oL = outL + start;
        T* oR = outR + start;
        std::size_t t = 0;
        for (; t + 4 <= ub; t += 4) {
            V sl[4] = {}, sr[4] = {};
            for (std::size_t i = 0; i < un; ++i) {
                V yv;
                std::memcpy(&yv, &k.y[i][t], sizeof yv);
                sl[i % 4] += yv * gL[i];
                sr[i % 4] += yv * gR[i];
            }
            V l = (sl[0] + sl[1]) + (sl[2] + sl[3]), r = (sr[0] + sr[1]) + (sr[2] + sr[3]), ol, orr;
            if (accumulate) {
                std::memcpy(&ol, oL + t, sizeof ol);
                std::memcpy(&orr, oR + t, sizeof orr);
                l += ol;
                r += orr;
            }
            std::memcpy(oL + t, &l, sizeof l);
            std::memcpy(oR + t, &r, sizeof r);
        }
        for (; t < ub; ++t) {
            float sl[4] = {}, sr[4] = {};
            for (std::size_t i = 0; i < un; ++i) {
                sl[i % 4] += k.y[i][t] * gL[i];
                sr[i % 4] += k.y[i][t] * gR[i];
            }
            const float l = (sl[0] + sl[1]) + (sl[2] + sl[3]);
            const float r = (sr[0] + sr[1]) + (sr[2] + sr[3]);
            oL[t] = accumulate ? oL[t] + l : l;
            oR[t] = accumulate ? oR[t] + r : r;
        }
    }
    for (std::size_t i = 0; i < un; ++i) y_[i] = y[i];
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
    const bool blocks = path_ != Path::Lines && minDelay_ >= kShortestBlock;
    const Body body = n_ > kFixedLines ? &cDiffusion::ProcessLines<0>
                      : blocks         ? kBlockBodies[static_cast<std::size_t>(n_ / 2 - 1)]
                                       : kFixedBodies[static_cast<std::size_t>(n_ / 2 - 1)];
    (this->*body)(x, outL, outR, count, accumulate);
}

template class cDiffusion<float>;

}  // namespace kv::dsp
