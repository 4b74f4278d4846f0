#include "effects/floatsends/MasterEqWide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kv::floatsends {

#if defined(__x86_64__) || defined(__i386__)

namespace {

#define KV_EQ_WIDE __attribute__((target("avx")))

// Band b's lanes (2 b, 2 b + 1) stay as they are unless the band's sample
// i - 4 b lies in 0..n-1.
KV_EQ_WIDE inline __m256 Running(int i, int n) {
    alignas(32) float on[8];
    for (int b = 0; b < 4; ++b) {
        const int s = i - 4 * b;
        on[2 * b] = on[2 * b + 1] = s >= 0 && s < n ? -1.0f : 0.0f;  // all bits set or none
    }
    return _mm256_load_ps(on);
}

}  // namespace

KV_EQ_WIDE void ProcessFourBandsWide(EqFourBands& f, float* mix, int n) {
    constexpr int kLag = 4;          // samples between one band and the next
    constexpr int kFill = 3 * kLag;  // the last band's lag behind the first
    const __m256 a1 = _mm256_loadu_ps(f.a1.data()), a2 = _mm256_loadu_ps(f.a2.data());
    const __m256 b0 = _mm256_loadu_ps(f.b0.data()), b1 = _mm256_loadu_ps(f.b1.data());
    const __m256 b2 = _mm256_loadu_ps(f.b2.data());
    __m256 x1 = _mm256_loadu_ps(f.x1.data()), x2 = _mm256_loadu_ps(f.x2.data());
    __m256 y1 = _mm256_loadu_ps(f.y1.data()), y2 = _mm256_loadu_ps(f.y2.data());
    // The outputs of the last kLag steps: a band's input is the band
    // before's output of its sample, kLag steps ago.
    __m256 outs[kLag] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
    for (int i = 0; i < n + kFill; ++i) {
        __m256& out = outs[i % kLag];
        // The bands before moved up two lanes (the lower half into the upper,
        // then each pair of lanes from the pair below), the input below them.
        const __m256d before = _mm256_castps_pd(out);
        const __m256d up = _mm256_shuffle_pd(_mm256_permute2f128_pd(before, before, 0x08), before, 0x4);
        const __m128 in =
            i < n ? _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(mix + 2 * i))) : _mm_setzero_ps();
        const __m256 x = _mm256_blend_ps(_mm256_castpd_ps(up), _mm256_castps128_ps256(in), 0x03);
        const __m256 t = _mm256_sub_ps(
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(b0, x), _mm256_mul_ps(b1, x1)), _mm256_mul_ps(b2, x2)),
            _mm256_mul_ps(a2, y2));
        const __m256 y = _mm256_sub_ps(t, _mm256_mul_ps(a1, y1));
        if (i >= kFill && i < n) {
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
        } else {
            // Filling or emptying the line: only the bands with a sample move.
            const __m256 on = Running(i, n);
            x2 = _mm256_blendv_ps(x2, x1, on);
            x1 = _mm256_blendv_ps(x1, x, on);
            y2 = _mm256_blendv_ps(y2, y1, on);
            y1 = _mm256_blendv_ps(y1, y, on);
        }
        out = y;
        // The last band's sample is done.
        if (i >= kFill) {
            _mm_store_sd(reinterpret_cast<double*>(mix + 2 * (i - kFill)),
                         _mm_castps_pd(_mm_movehl_ps(_mm256_extractf128_ps(y, 1), _mm256_extractf128_ps(y, 1))));
        }
    }
    _mm256_storeu_ps(f.x1.data(), x1);
    _mm256_storeu_ps(f.x2.data(), x2);
    _mm256_storeu_ps(f.y1.data(), y1);
    _mm256_storeu_ps(f.y2.data(), y2);
}

#else

void ProcessFourBandsWide(EqFourBands&, float*, int) {}

#endif

}  // namespace kv::floatsends
