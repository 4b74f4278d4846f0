/*
 * Builds a stereo reverb from room tables and runs it. The constructor copies the tables and calls
 * Build, so both stages exist before the first Process. Build turns walls into early taps, and
 * wall pairs into the delays and gains of a feedback network, then replaces the two stages
 * together. Process sends the input through the early stage and a mono sum of it through the
 * network, filters the tail, adds the two, delays the sum and mixes it with the dry input.
 */
#include "effects/dsp/Reverb.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>
#include <stdexcept>

#include "effects/dsp/Random.h"

namespace kv::dsp {
namespace {

// One future delay line: a path length in unscaled room units, and its gain. Build applies the
// scale only when it computes the delays.
struct PathEntry {
    double distance;
    double gain;
};

// Nearest integer, halves away from zero.
std::int64_t RoundSamples(double seconds) { return std::llround(seconds * kSampleRate); }

// Keeps the list ascending, with equal distances going after those already there. The merging and
// filling steps in Build both depend on that order.
void InsertSorted(std::vector<PathEntry>& list, PathEntry e) {
    auto it = std::upper_bound(list.begin(), list.end(), e.distance,
                               [](double d, const PathEntry& p) { return d < p.distance; });
    list.insert(it, e);
}

}  // namespace

template <typename T>
cReverb<T>::cReverb(double sampleRate, const ReverbTables& tables, const ReverbSettings& settings)
    : cDspObject<T>(sampleRate), primes_(tables.primes), matrices_(tables.matrices) {
    // Build falls back to the last matrix and the last room, so neither list may be empty.
    if (matrices_.empty()) throw std::invalid_argument("cReverb: no feedback matrix");
    if (tables.rooms.empty()) throw std::invalid_argument("cReverb: no room");
    // Build searches the primes by bisection and uses each entry once; a duplicate would let two
    // lines share a delay.
    std::sort(primes_.begin(), primes_.end());
    primes_.erase(std::unique(primes_.begin(), primes_.end()), primes_.end());
    for (const auto& entry : tables.rooms) {
        auto room = std::make_unique<RoomModel>(entry.name);
        for (const auto& w : entry.walls) room->walls.push_back(std::make_unique<Wall>(w));
        rooms_.push_back(std::move(room));
    }
    Build(settings);
    ringL_.assign(kPreDelayRing, T(0));
    ringR_.assign(kPreDelayRing, T(0));
    // The work buffers hold one chunk, the most Process handles per pass.
    mono_.assign(kChunk, T(0));
    tailL_.assign(kChunk, T(0));
    tailR_.assign(kChunk, T(0));
    SetColour(1.0f);
}

template <typename T>
void cReverb<T>::Clear() {
    if (early_) early_->Clear();
    if (diffusion_) diffusion_->Clear();
    std::fill(ringL_.begin(), ringL_.end(), T(0));
    std::fill(ringR_.begin(), ringR_.end(), T(0));
    // And the colour memories, so a cleared network is silent at once.
    colourStateL_ = colourStateR_ = 0.0f;
    // Jumps straight to the target, where Process would glide. The ring is all zeros by now, so
    // its write position can stay where it is.
    preDelayCurrent_ = static_cast<float>(preDelayTarget_);
}

template <typename T>
void cReverb<T>::Build(const ReverbSettings& s) {
    // 1. The room, with the listener and source layout copied in.
    const std::size_t roomIndex = s.room >= 0 && static_cast<std::size_t>(s.room) < rooms_.size()
                                      ? static_cast<std::size_t>(s.room)
                                      : rooms_.size() - 1;
    RoomModel& r = *rooms_[roomIndex];
    r.scale = s.scale;
    r.reflectionGain = s.reflectionGain;
    r.absorption = s.absorption;
    r.listener = {s.listenerX, s.listenerY, s.listenerZ};
    r.heading = s.heading;
    r.sourceDistance = s.sourceDistance;
    r.sourceAngle = s.sourceAngle;
    r.sourceWidth = s.sourceWidth;

    // 2. Listener and the two source points.
    const Point3 L{s.listenerX * s.scale, s.listenerY * s.scale, s.listenerZ * s.scale};
    const double th = s.sourceAngle, rho = s.sourceDistance, hw = s.sourceWidth / 2.0;
    // The source centre lies at distance rho in direction (sin th, cos th), and the two points sit
    // half a width to either side, at right angles to it. The default settings put the listener at
    // (0, 1.2, 1.8) and the points at (-0.25, 2, 1.8) and (0.25, 2, 1.8).
    const Point3 P1{L.x + rho * std::sin(th) - hw * std::cos(th), L.y + rho * std::cos(th) + hw * std::sin(th), L.z};
    const Point3 P2{L.x + rho * std::sin(th) + hw * std::cos(th), L.y + rho * std::cos(th) - hw * std::sin(th), L.z};

    // 3-4. One early tap per wall.
    const std::size_t ne = r.walls.size();
    EarlyTaps taps;
    std::vector<std::int32_t> t12(ne), t22(ne);
    std::int64_t longest = 0;
    auto samples = [&](double sec) {
        const std::int64_t v = RoundSamples(sec);
        // The comparison is negated so that NaN is refused as well as a delay that is too long.
        // The longest accepted value later sizes the early stage's buffer.
        if (!(std::fabs(sec) * kSampleRate < static_cast<double>(kMaxReverbDelay)) || v < 0)
            throw std::length_error("cReverb: reflection delay out of range");
        longest = std::max(longest, v);
        return static_cast<std::int32_t>(v);
    };
    for (std::size_t i = 0; i < ne; ++i) {
        const Wall& w = *r.walls[i];
        const double k = w.reflectivity * s.reflectionGain;
        const EarPathResult e1 = r.EarPaths(r.MirrorPoint(P1, w), L, s.heading);
        const EarPathResult e2 = r.EarPaths(r.MirrorPoint(P2, w), L, s.heading);
        taps.delayL.push_back(samples(e1.delay1));
        t12[i] = samples(e1.delay2);
        taps.delayR.push_back(samples(e2.delay1));
        t22[i] = samples(e2.delay2);
        taps.gainLL.push_back(static_cast<float>(e1.gain1 * k));
        taps.gainLR.push_back(static_cast<float>(e1.gain2 * k));
        taps.gainRL.push_back(static_cast<float>(e2.gain1 * k));
        taps.gainRR.push_back(static_cast<float>(e2.gain2 * k));
    }
    // Each line list holds all first-ear delays of one source point, then its second-ear delays in
    // the same wall order, so entry i + ne belongs to the same wall as entry i.
    taps.lineTapsL = taps.delayL;
    taps.lineTapsL.insert(taps.lineTapsL.end(), t12.begin(), t12.end());
    taps.lineTapsR = taps.delayR;
    taps.lineTapsR.insert(taps.lineTapsR.end(), t22.begin(), t22.end());
    auto early = std::make_unique<cEarlyReflections<T>>(this->sampleRate_, taps);
    // Room for the longest tap plus a full chunk, the largest block Process passes in.
    early->SetBufferSize(static_cast<std::int32_t>(longest + kChunk));
    early->SetOutput(1.0f, 0.0f);

    // 5. Network size.
    std::size_t mi = static_cast<std::size_t>(std::max(s.sizeIndex, 0));
    if (mi >= matrices_.size()) mi = matrices_.size() - 1;
    // The line count follows from the matrix index: 0 gives 2 lines, the default 5 gives 12.
    // Indexes outside the list are clamped to its ends.
    const std::int32_t n = static_cast<std::int32_t>(2 * mi + 2);
    const auto& matrix = matrices_[mi];
    if (matrix.size() != static_cast<std::size_t>(n))
        throw std::invalid_argument("cReverb: feedback matrix of the wrong size");
    // With at least n primes, the search below finds an unused one for every line.
    if (primes_.size() < static_cast<std::size_t>(n)) throw std::invalid_argument("cReverb: too few primes");

    // 6. Wall pairs, by the distance between their foot points.
    std::vector<PathEntry> paths;
    // Each unordered pair counts once, so six walls give 15 paths. A foot point is the wall's
    // normal times its d, and the gain is the geometric mean of the two reflectivities.
    for (std::size_t i = 0; i < ne; ++i)
        for (std::size_t j = i + 1; j < ne; ++j) {
            const Wall& a = *r.walls[i];
            const Wall& b = *r.walls[j];
            const double dx = a.nx * a.d - b.nx * b.d, dy = a.ny * a.d - b.ny * b.d, dz = a.nz * a.d - b.nz * b.d;
            InsertSorted(paths, {std::sqrt(dx * dx + dy * dy + dz * dz), std::sqrt(a.reflectivity * b.reflectivity)});
        }
    // A room needs two walls to have a path; without one the filling step
    // below would never end.
    if (paths.empty()) throw std::invalid_argument("cReverb: room has fewer than two walls");

    // 7. Merge the closest neighbours down to N.
    while (paths.size() > static_cast<std::size_t>(n)) {
        std::size_t best = 0;
        double bestDiff = paths[1].distance - paths[0].distance;
        for (std::size_t i = 1; i + 1 < paths.size(); ++i) {
            const double diff = paths[i + 1].distance - paths[i].distance;
            if (diff < bestDiff) {
                bestDiff = diff;
                best = i;
            }
        }
        // The midpoint lies between the two it replaces, so the list stays sorted without another
        // search. Reducing 1.0, 1.4, 1.5, 3.0 to three entries merges the middle two into 1.45.
        paths[best] = {(paths[best].distance + paths[best + 1].distance) / 2.0,
                       std::sqrt(paths[best].gain * paths[best + 1].gain)};
        paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
    // 8. Fill up to N with second-order paths.
    for (std::size_t i = 0; paths.size() < static_cast<std::size_t>(n); ++i) {
        // Doubling never gives a shorter distance, so the new entry lands after index i and the
        // walk always has a next one. A single path of 2.0 with gain 0.5 grows to 2, 4, 8, 16 for
        // four lines, each gain the square of the one before. The copy is needed because inserting
        // can move the storage.
        const PathEntry e = paths[i];
        InsertSorted(paths, {2.0 * e.distance, e.gain * e.gain});
    }

    // 9-10. Delays snapped to distinct primes, row gains from the distance law.
    DiffusionDesc d;
    d.count = n;
    std::vector<bool> used(primes_.size(), false);
    for (std::int32_t i = 0; i < n; ++i) {
        const double X = paths[static_cast<std::size_t>(i)].distance * s.scale;
        const double want = static_cast<double>(RoundSamples(X / r.speedOfSound));
        if (!(want < static_cast<double>(kMaxReverbDelay))) throw std::length_error("cReverb: line delay out of range");
        // Absorption is a factor per unit of scaled distance: 0.9 over 2 units leaves 0.81, while
        // the default 1.0 takes nothing off.
        d.rowGain.push_back(
            static_cast<float>(std::pow(s.absorption, X) * paths[static_cast<std::size_t>(i)].gain * s.reflectionGain));
        // Starts at the first prime not below the wanted delay and its lower neighbour, then steps
        // outward past those already taken. With 7, 11 and 13 and a wanted delay of 12, the tie
        // goes to 11; a second line wanting 12 gets 13.
        std::size_t hi = static_cast<std::size_t>(
            std::lower_bound(primes_.begin(), primes_.end(), static_cast<std::int32_t>(want)) - primes_.begin());
        std::ptrdiff_t lo = static_cast<std::ptrdiff_t>(hi) - 1;
        while (hi < primes_.size() && used[hi]) ++hi;
        while (lo >= 0 && used[static_cast<std::size_t>(lo)]) --lo;
        std::size_t pick;
        if (lo < 0) {
            pick = hi;
        } else if (hi >= primes_.size()) {
            pick = static_cast<std::size_t>(lo);
        } else {
            const double dl = want - primes_[static_cast<std::size_t>(lo)];
            const double dh = primes_[hi] - want;
            pick = dl <= dh ? static_cast<std::size_t>(lo) : hi;
        }
        used[pick] = true;
        d.delay.push_back(primes_[pick]);
    }

    // 11. Unit input gains; random output weights, inverse on the right.
    d.inGain.assign(static_cast<std::size_t>(n), 1.0f);
    std::vector<double> rnd(static_cast<std::size_t>(n));
    double sum = 0.0, sumInv = 0.0;
    for (auto& v : rnd) {
        // Maps 0..32767 to 0.5 up to just under 1.5, so the inverse stays finite. The draws come
        // from the shared generator, so rebuilding with the same settings normally gives other
        // weights.
        v = Rand() * 32769.0 / 1073741824.0 + 0.5;
        sum += v;
        sumInv += 1.0 / v;
    }
    for (double v : rnd) {
        // Each side's weights add up to 1, and a line strong on the left is weak on the right:
        // draws of 0.5 and 1.5 give 0.25 and 0.75 left, 0.75 and 0.25 right.
        d.outGainL.push_back(static_cast<float>(v / sum));
        d.outGainR.push_back(static_cast<float>((1.0 / v) / sumInv));
    }

    // 12. The per-line filter, kept with the lines.
    std::vector<float> num, den;
    const double f = s.lineCutoff;
    if (s.lineFilterType == 1) {
        // First-order low-pass with unit gain at 0 Hz. It is stable only for a cutoff above 0 and
        // below half the sample rate, where X lies between -1 and 1.
        const double X = 1.0 - 4.0 * f / kSampleRate;
        num = {static_cast<float>((1 - X) / 2), static_cast<float>((1 - X) / 2)};
        den = {1.0f, static_cast<float>(-X)};
    } else if (s.lineFilterType == 2) {
        // Second-order Butterworth low-pass by the bilinear transform; the tangent places the
        // cutoff exactly. Gain at 0 Hz is again 1, which matters because the filter sits with
        // lines that feed back.
        const double W = std::tan(std::numbers::pi * f / kSampleRate);
        const double D = W * W + std::numbers::sqrt2 * W + 1;
        num = {static_cast<float>(W * W / D), static_cast<float>(2 * W * W / D), static_cast<float>(W * W / D)};
        den = {1.0f, static_cast<float>(2 * (W * W - 1) / D),
               static_cast<float>((W * W - std::numbers::sqrt2 * W + 1) / D)};
    } else {
        num = {1.0f};
        den = {1.0f};
    }
    // The order passed here is the number of coefficients (1, 2 or 3), one more than the filter's
    // mathematical order.
    d.order.assign(static_cast<std::size_t>(n), static_cast<std::int32_t>(num.size()));
    d.bCoeffs.assign(static_cast<std::size_t>(n), num);
    d.aCoeffs.assign(static_cast<std::size_t>(n), den);
    d.matrix = matrix;

    // 13. Swap in the new stages only when both are made.
    auto diffusion = std::make_unique<cDiffusion<T>>(this->sampleRate_, d);
    early_ = std::move(early);
    diffusion_ = std::move(diffusion);
}

// The outputs must not share memory with the inputs: they are overwritten chunk by chunk, while
// the dry input is read again at the very end.
template <typename T>
void cReverb<T>::Process(const T* inL, const T* inR, T* outL, T* outR, std::int32_t count, float wet) {
    for (std::int32_t o = 0; o < count; o += kChunk) {
        const std::int32_t n = std::min(kChunk, count - o);
        T* oL = outL + o;
        T* oR = outR + o;
        early_->Process(inL + o, inR + o, oL, oR, n, false);
        const float tailGain = tailGain_;
        // The default tail gain of 0.5 makes this the average of the two channels.
        for (std::int32_t t = 0; t < n; ++t) mono_[static_cast<std::size_t>(t)] = tailGain * (inL[o + t] + inR[o + t]);
        diffusion_->Process(mono_.data(), tailL_.data(), tailR_.data(), n, false);
        if (colourG_ < 1.0f) {
            // The filter states in locals: kept in members, every store to
            // the tails would make the compiler write and read them back.
            const float g = colourG_, k = colourK_;
            float l = colourStateL_, r = colourStateR_;
            T* tl = tailL_.data();
            T* tr = tailR_.data();
            for (std::int32_t t = 0; t < n; ++t) {
                // One-pole low-pass; k is 1 - g, so a steady level passes unchanged and a smaller
                // g sounds darker.
                l = g * tl[t] + k * l;
                tl[t] = l;
                r = g * tr[t] + k * r;
                tr[t] = r;
            }
            colourStateL_ = l;
            colourStateR_ = r;
        } else if (n > 0) {
            // With the filter off, the state follows the last tail sample, so turning the colour
            // down later carries on from the current level instead of a stale one.
            colourStateL_ = tailL_[static_cast<std::size_t>(n - 1)];
            colourStateR_ = tailR_[static_cast<std::size_t>(n - 1)];
        }
        for (std::int32_t t = 0; t < n; ++t) {
            oL[t] += tailL_[static_cast<std::size_t>(t)];
            oR[t] += tailR_[static_cast<std::size_t>(t)];
        }
        // Each sample closes 1/5000 of the gap to the target. Going from 0 to 1000, the first
        // sample reaches 0.2 and 5000 samples reach about 632.
        const float target = static_cast<float>(preDelayTarget_) * 0.0002f;
        T* rl = ringL_.data();
        T* rr = ringR_.data();
        std::int32_t pos = ringPos_;
        float current = preDelayCurrent_;
        for (std::int32_t t = 0; t < n; ++t) {
            // Written before it is read, so a delay of 0 returns the current sample.
            rl[pos] = oL[t];
            rr[pos] = oR[t];
            // The delay is cut to whole samples, and the mask wraps negative positions: position 5
            // with delay 10 reads index 32763. Delays must stay within 0..32767, or they wrap to a
            // different one.
            const std::int32_t rd = (pos - static_cast<std::int32_t>(current)) & kPreDelayMask;
            oL[t] = rl[rd];
            oR[t] = rr[rd];
            pos = (pos + 1) & kPreDelayMask;
            current = target + current * 0.9998f;
        }
        ringPos_ = pos;
        preDelayCurrent_ = current;
    }
    for (std::int32_t t = 0; t < count; ++t) {
        // wet scales only the reverb; the dry signal is added at full level.
        outL[t] = outL[t] * wet + inL[t];
        outR[t] = outR[t] * wet + inR[t];
    }
}

// The member definitions are in this source file, so another sample type needs its own
// instantiation here.
template class cReverb<float>;

}  // namespace kv::dsp
