#include "effects/dsp/MidSweep.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>

namespace kv::dsp {
namespace {

using cf = std::complex<float>;

// Fourth-order Butterworth prototype made digital by impulse invariance.
void Design(float omega, float* b, float* a) {
    static constexpr float kTheta[4] = {1.9634955f, 2.7488937f, 3.5342917f, 4.31969f};
    cf s[4], z[4], A[4];
    for (int k = 0; k < 4; ++k) s[k] = omega * std::exp(cf(0.0f, kTheta[k]));
    const float g = std::abs(s[0]) * std::abs(s[1]) * std::abs(s[2]) * std::abs(s[3]);
    for (int k = 0; k < 4; ++k) {
        z[k] = std::exp(s[k]);
        cf den(1.0f, 0.0f);
        for (int j = 0; j < 4; ++j)
            if (j != k) den *= (s[k] - s[j]);
        A[k] = cf(g, 0.0f) / den;
    }
    // Denominator: prod (1 - z_k w), w = z^-1.
    cf p[5] = {cf(1.0f, 0.0f), {}, {}, {}, {}};
    for (int k = 0; k < 4; ++k)
        for (int m = 4; m >= 1; --m) p[m] -= z[k] * p[m - 1];
    for (int m = 0; m < 5; ++m) a[m] = p[m].real();
    // Numerator: sum_k A_k prod_{j != k} (1 - z_j w); its w^0 term is zero.
    cf q[4] = {};
    for (int k = 0; k < 4; ++k) {
        cf r[4] = {cf(1.0f, 0.0f), {}, {}, {}};
        for (int j = 0; j < 4; ++j) {
            if (j == k) continue;
            for (int m = 3; m >= 1; --m) r[m] -= z[j] * r[m - 1];
        }
        for (int m = 0; m < 4; ++m) q[m] += A[k] * r[m];
    }
    // One extra sample of delay: b = (0, 0, c1, c2, c3).
    b[0] = 0.0f;
    b[1] = 0.0f;
    b[2] = q[1].real();
    b[3] = q[2].real();
    b[4] = q[3].real();
}

}  // namespace

MidSweep::MidSweep(Flavour flavour) : sine_(kSineSize), num_(kEntries * 5), den_(kEntries * 5) {
    for (int i = 0; i < kSineSize; ++i) {
        const double turn = flavour == Flavour::Studio ? static_cast<double>(6.2831855f) : 2.0 * 3.141592653;
        const double arg = flavour == Flavour::Studio
                               ? static_cast<double>(static_cast<float>(i) * (1.0f / 4096.0f) * 6.2831855f)
                               : i * (1.0 / 4096.0) * turn;
        sine_[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::sin(arg) * 65535.0);
    }
    const float L = std::log2(sampleRate_ * 0.002631578947368421f);
    for (int e = 0; e < kEntries; ++e) {
        const float f = 190.0f * std::exp2(L * static_cast<float>(e) / 16384.0f);
        const float omega = flavour == Flavour::Studio
                                ? 6.2831855f * f / sampleRate_
                                : static_cast<float>(6.283184 * static_cast<double>(f) / sampleRate_);
        Design(omega, &num_[static_cast<std::size_t>(e) * 5], &den_[static_cast<std::size_t>(e) * 5]);
    }
}

void MidSweep::SetResonance(std::int32_t a) { resonance_ = static_cast<float>(std::clamp(a, 0, 1000)) * 0.0007f; }

void MidSweep::SetDepth(std::int32_t a) { depth_ = std::clamp(a, 0, 1000) * 16384 / 2000; }

void MidSweep::ClearHistory() {
    std::fill(std::begin(xHist_), std::end(xHist_), 0.0f);
    std::fill(std::begin(yHist_), std::end(yHist_), 0.0f);
}

int MidSweep::Entry() const { return EntryAt(phase_); }

int MidSweep::EntryAt(std::uint32_t phase) const {
    const std::uint32_t q = (phase >> 16) & 0xF;
    const std::uint32_t c = (phase >> 8) & 0x3FF;
    const std::uint32_t idx = (q & 4) ? 1023 - c : c;
    std::int32_t v = sine_[idx];
    if (q & 8) v = -v;
    const std::int32_t f = static_cast<std::int32_t>(static_cast<std::int64_t>(v) * depth_ / 65536);
    return kCentre + f;
}

void MidSweep::Process(const float* in, float* out, std::int32_t count) {
    if (count <= 0) return;
    // The state in locals for the whole call: the filter's feedback is a
    // chain through every sample, and members would put a store and a load
    // into each link. x[j] and y[j] are the input and output j samples back.
    std::uint32_t phase = phase_;
    float last = last_;
    const float resonance = resonance_;
    float x[5], y[5];
    for (int j = 1; j <= 4; ++j) {
        x[j] = xHist_[(histPos_ - j) & 7];
        y[j] = yHist_[(histPos_ - j) & 7];
    }
    const auto speed = static_cast<std::uint32_t>(speed_);
    for (std::int32_t i = 0; i < count;) {
        // The oscillator picks its entry by bits 8 and up of its phase, so the
        // samples until those change share one filter: its coefficients are
        // loaded once for them, not once a sample.
        phase += speed;
        const auto entry = static_cast<std::size_t>(EntryAt(phase));
        const auto left = static_cast<std::uint64_t>(count - i);
        const std::uint64_t toCarry = 0x100 - (phase & 0xFF);
        const auto run = static_cast<std::int32_t>(speed ? std::min(left, (toCarry + speed - 1) / speed) : left);
        const float* const b = &num_[entry * 5];
        const float* const a = &den_[entry * 5];
        const float b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3], b4 = b[4];
        const float a2 = a[2], a3 = a[3], a4 = a[4];
        const float loop = b0 * resonance + a[1];
        const float scale = 1.0f / a[0];
        for (const std::int32_t end = i + run; i < end; ++i) {
            // The filter's input is u = in - last * resonance: its product
            // with b0 is written out, so that the feedback through last is one
            // multiply and one subtraction long, the rest waits on nothing new.
            const float rest = b1 * x[1] + b2 * x[2] + b3 * x[3] + b4 * x[4] - (a2 * y[2] + a3 * y[3] + a4 * y[4]);
            const float v = (b0 * (in[i] + 1e-14f) + rest - loop * last) * scale;
            const float u = in[i] - last * resonance + 1e-14f;
            last = v;
            for (int j = 4; j > 1; --j) {
                x[j] = x[j - 1];
                y[j] = y[j - 1];
            }
            x[1] = u;
            y[1] = v;
            out[i] = v;
        }
        // The phase of the run's last sample.
        phase += speed * static_cast<std::uint32_t>(run - 1);
    }
    histPos_ = (histPos_ + count) & 7;
    for (int j = 1; j <= 4; ++j) {
        xHist_[(histPos_ - j) & 7] = x[j];
        yHist_[(histPos_ - j) & 7] = y[j];
    }
    phase_ = phase;
    last_ = last;
}

}  // namespace kv::dsp
