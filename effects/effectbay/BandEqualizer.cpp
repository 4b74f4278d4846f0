/*
 * Runs a chain of second-order filters over one or two channels in place. BandTable holds gains,
 * coefficients and filter memories; SetGain redesigns a single band, and Process runs the active
 * bands in order, each on the output of the one before. Every equaliser built on the same table
 * shares its memories as well as its gains.
 */
#include "effects/effectbay/BandEqualizer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "effects/dsp/EqDesign.h"

namespace kv::rack {
namespace {

// All designs assume this rate, so at another playback rate the band frequencies shift in
// proportion.
constexpr double kRate = 44100.0;

// Direct form I: the memories are the last two inputs and outputs. They live in locals during the
// loop and are stored at the end, so the next block continues without a break. a[0] is taken as 1
// and never read.
void RunBiquad(const float* b, const float* a, float* buf, std::int32_t n, float& x1, float& x2, float& y1, float& y2) {
    float px1 = x1, px2 = x2, py1 = y1, py2 = y2;
    for (std::int32_t i = 0; i < n; ++i) {
        const float x = buf[i];
        const float y = b[0] * x + b[1] * px1 + b[2] * px2 - a[1] * py1 - a[2] * py2;
        px2 = px1;
        px1 = x;
        py2 = py1;
        py1 = y;
        buf[i] = y;
    }
    x1 = px1;
    x2 = px2;
    y1 = py1;
    y2 = py2;
}

// Both channels of one band in one loop: each channel's filter waits on its
// last output (a multiply and two subtractions a sample), the channels do
// not wait on each other, so the two chains run side by side. The arithmetic
// of each channel is RunBiquad's.
void RunBiquadPair(const float* b, const float* a, float* first, float* second, std::int32_t n, float* x1, float* x2,
                   float* y1, float* y2) {
    // Index 0 holds the first channel's memories and index 1 the second's, matching the
    // neighbouring slots of BandTable.
    float px1 = x1[0], px2 = x2[0], py1 = y1[0], py2 = y2[0];
    float qx1 = x1[1], qx2 = x2[1], qy1 = y1[1], qy2 = y2[1];
    for (std::int32_t i = 0; i < n; ++i) {
        const float x = first[i], u = second[i];
        const float y = b[0] * x + b[1] * px1 + b[2] * px2 - a[1] * py1 - a[2] * py2;
        const float v = b[0] * u + b[1] * qx1 + b[2] * qx2 - a[1] * qy1 - a[2] * qy2;
        px2 = px1;
        px1 = x;
        py2 = py1;
        py1 = y;
        qx2 = qx1;
        qx1 = u;
        qy2 = qy1;
        qy1 = v;
        first[i] = y;
        second[i] = v;
    }
    x1[0] = px1;
    x2[0] = px2;
    y1[0] = py1;
    y2[0] = py2;
    x1[1] = qx1;
    x2[1] = qx2;
    y1[1] = qy1;
    y2[1] = qy2;
}

}  // namespace

BandTable::BandTable() {
    std::fill(std::begin(bandwidth), std::end(bandwidth), 0.25f);
    std::fill(std::begin(gain), std::end(gain), kNeutral);
    Clear();
    // Design reads gain and bandwidth, so both must be filled before this loop.
    for (int bnd = 0; bnd < active; ++bnd) Design(bnd);
    for (int bnd = active; bnd < kBands; ++bnd) {
        // Bands beyond the active ones get coefficients that return the input unchanged.
        b[bnd][0] = 1.0f;
        b[bnd][1] = b[bnd][2] = 0.0f;
        a[bnd][0] = 1.0f;
        a[bnd][1] = a[bnd][2] = 0.0f;
    }
}

void BandTable::Clear() {
    std::fill(std::begin(x1), std::end(x1), 0.0f);
    std::fill(std::begin(x2), std::end(x2), 0.0f);
    std::fill(std::begin(y1), std::end(y1), 0.0f);
    std::fill(std::begin(y2), std::end(y2), 0.0f);
}

void BandTable::Design(int bnd) {
    const bool shelf = bnd == 0 || bnd == active - 1;
    // A gain of 0 to 1 maps to -12 to +12 dB for the shelves and -18 to +18 dB for the peaks; 0.5
    // is 0 dB in both.
    const double G = shelf ? 24.0 * gain[bnd] - 12.0 : 36.0 * gain[bnd] - 18.0;
    // The rack rounds the prewarped frequency and its square through float.
    dsp::EqTerms t;
    t.K = static_cast<float>(std::tan(std::numbers::pi * frequency[bnd] / kRate));
    t.KK = static_cast<float>(t.K * t.K);
    t.boost = G >= 0.0;
    // V is the size of the change and is at least 1, while boost carries the direction: -6 dB
    // gives V of about 2 with boost false.
    t.V = std::pow(10.0, (t.boost ? G : -G) / 20.0);
    dsp::EqSection c;
    if (bnd == 0) {
        c = dsp::LowShelfSection(t);
    } else if (bnd == active - 1) {
        c = dsp::HighShelfSection(t);
    } else {
        // The default bandwidth of 0.25 gives a Q of 4.
        const double Q = 1.0 / bandwidth[bnd];
        c = dsp::PeakSection(t, t.K / Q, t.V * t.K / Q);
    }
    b[bnd][0] = static_cast<float>(c.b0);
    b[bnd][1] = static_cast<float>(c.b1);
    b[bnd][2] = static_cast<float>(c.b2);
    a[bnd][0] = 1.0f;
    a[bnd][1] = static_cast<float>(c.a1);
    a[bnd][2] = static_cast<float>(c.a2);
}

void BandEqualizer::SetGain(std::int16_t band, float gain) {
    const int bnd = std::clamp<int>(band, 0, BandTable::kBands - 1);
    // The negated test also turns NaN into 0. There is no upper clamp, so a gain of 1.5 on a peak
    // asks for +36 dB.
    if (!(gain >= 0.0f)) gain = 0.0f;
    BandTable& t = table_;
    // Process skips neutral bands, so their memories still hold sound from before the band went
    // neutral. Using them again could cause a click.
    if (t.gain[bnd] == BandTable::kNeutral && gain != BandTable::kNeutral) {
        for (int slot = 2 * bnd; slot <= 2 * bnd + 1; ++slot) t.x1[slot] = t.x2[slot] = t.y1[slot] = t.y2[slot] = 0.0f;
    }
    t.gain[bnd] = gain;
    t.Design(bnd);
}

void BandEqualizer::Process(float* first, float* second, std::int32_t count) {
    BandTable& t = table_;
    for (int bnd = 0; bnd < t.active; ++bnd) {
        // The comparison is exact: 0.5 skips the band, while a value just beside it still runs the
        // filter.
        if (t.gain[bnd] == BandTable::kNeutral) continue;
        const int s0 = 2 * bnd;
        // The paired loop needs two distinct buffers, because it reads both samples before writing
        // either.
        if (second != nullptr && second != first) {
            RunBiquadPair(t.b[bnd], t.a[bnd], first, second, count, &t.x1[s0], &t.x2[s0], &t.y1[s0], &t.y2[s0]);
        } else {
            RunBiquad(t.b[bnd], t.a[bnd], first, count, t.x1[s0], t.x2[s0], t.y1[s0], t.y2[s0]);
            // The second channel has its own memories at s0 + 1, even when it is filtered in a
            // separate pass.
            if (second != nullptr)
                RunBiquad(t.b[bnd], t.a[bnd], second, count, t.x1[s0 + 1], t.x2[s0 + 1], t.y1[s0 + 1], t.y2[s0 + 1]);
        }
    }
}

}  // namespace kv::rack
