#include "effects/floatsends/MasterEq.h"

#include <cmath>

#include "effects/dsp/WideVectors.h"
#include "effects/floatsends/MasterEqWide.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace kv::floatsends {

namespace {

bool StableChannel(const std::array<float, 5>& c) {
    for (float v : c)
        if (!std::isfinite(v)) return false;
    // Both poles of 1 + a1 z^-1 + a2 z^-2 inside the unit circle.
    const float a1 = c[0], a2 = c[1];
    return std::fabs(a2) < 1.0f && std::fabs(a1) < 1.0f + a2;
}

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

bool EqBandDesign::Stable() const { return std::isfinite(gainDb) && StableChannel(left) && StableChannel(right); }

bool MasterEq::SetBand(int band, const EqBandDesign& design) {
    if (band < 0 || band >= kBands || !design.Stable()) return false;
    design_[static_cast<std::size_t>(band)] = design;
    return true;
}

void MasterEq::Reset() {
    state_ = {};
    lastGain_ = {};
}

void MasterEq::Process(float* mix, int n) {
    // Bands at 0 dB are skipped; the others are taken two at a time, the
    // second one sample behind the first, so that four independent
    // recursions (two bands, two channels) overlap in the CPU.
    std::array<Biquad, 2 * kBands> f;
    std::array<int, kBands> active{};
    int count = 0;
    for (int b = 0; b < kBands; ++b) {
        const std::size_t bi = static_cast<std::size_t>(b);
        const EqBandDesign& d = design_[bi];
        if (d.gainDb == 0.0f) {
            lastGain_[bi] = 0.0f;
            continue;
        }
        if (lastGain_[bi] == 0.0f) state_[bi] = {};
        lastGain_[bi] = d.gainDb;
        for (int ch = 0; ch < 2; ++ch) {
            const auto& c = ch == 0 ? d.left : d.right;
            const auto& st = state_[bi];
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
    // Four bands in one vector where the processor has eight lanes.
    for (; k + 3 < count && n > 0 && kv::dsp::HasWideVectors(); k += 4) {
        EqFourBands four;
        for (std::size_t lane = 0; lane < 8; ++lane) {
            const Biquad& q = f[static_cast<std::size_t>(2 * k) + lane];
            four.a1[lane] = q.a1;
            four.a2[lane] = q.a2;
            four.b0[lane] = q.b0;
            four.b1[lane] = q.b1;
            four.b2[lane] = q.b2;
            four.x1[lane] = q.x1;
            four.x2[lane] = q.x2;
            four.y1[lane] = q.y1;
            four.y2[lane] = q.y2;
        }
        ProcessFourBandsWide(four, mix, n);
        for (std::size_t lane = 0; lane < 8; ++lane) {
            Biquad& q = f[static_cast<std::size_t>(2 * k) + lane];
            q.x1 = four.x1[lane];
            q.x2 = four.x2[lane];
            q.y1 = four.y1[lane];
            q.y2 = four.y2[lane];
        }
    }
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
        auto& st = state_[static_cast<std::size_t>(active[static_cast<std::size_t>(j)])];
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

}  // namespace kv::floatsends
