/*
 * Changes pitch at constant speed by overlapping windowed grains: a pitch value becomes a grain
 * spacing, Reset places the grains as if the sound had long been running, and Run reads the mixed
 * stream back at p_.rate. Run drives Step, which mixes one sample and keeps the last two so that
 * Run can interpolate between them. Until Reset supplies a source the result is silence. The
 * source is held as a view, so its samples must outlive the rendering.
 */
#include "legacy/engine/GrainShifter.h"

#include <algorithm>

namespace kv::legacy {

namespace {

std::int64_t WrapBy(std::int64_t v, std::int64_t n) { return n <= 0 ? 0 : ((v % n) + n) % n; }

}  // namespace

GrainParameters GrainParametersFor(std::int32_t pitch, std::int32_t stretchMode) {
    const std::int64_t g = std::clamp<std::int32_t>(pitch, 1, 4 * kUnityPitch);
    const std::int64_t h = g + kUnityPitch;
    GrainParameters p;
    // At pitch 16384, h is 32768 and a is 2790, so hop and interval both come to 1395 and
    // windowStep to 2200. At 32768 hop is 883 and interval twice that, 1766.
    const std::int64_t a = 13762560 / h + 2370;
    p.hop = static_cast<std::int32_t>((a * 16384 + 8192) / h);
    p.interval = std::max<std::int32_t>(static_cast<std::int32_t>(p.hop * g / kUnityPitch), 1);
    p.windowStep = static_cast<std::int32_t>(58982400 / h + 400);
    p.rate = stretchMode == 1 ? kUnityPitch : static_cast<std::int32_t>(g);
    return p;
}

void GrainShifter::SetParameters(const GrainParameters& p) {
    p_ = p;
    p_.interval = std::max(p_.interval, 1);
}

bool GrainShifter::Reset(std::span<const std::int16_t> source, const GrainParameters& p) {
    source_ = source;
    SetParameters(p);
    const auto length = static_cast<std::int64_t>(source_.size());
    for (Grain& g : grains_) g = Grain{};
    const std::int64_t b = std::max<std::int64_t>(p_.windowStep >> 8, 1);
    // d is a grain's start in output time, e its start in the source. While d is at or below zero
    // the grain has already begun, so its phase and position are advanced by -d steps.
    std::int64_t d = p_.interval - kGrainWindowLength / b;
    std::int64_t e = d;
    for (Grain& g : grains_) {
        if (d > 0) break;
        g.phase = -d * p_.windowStep;
        g.position = WrapBy(e - d, length);
        g.active = g.phase < windowEnd_;
        e += p_.hop;
        d += p_.interval;
    }
    countdown_ = d <= 0 ? 1 : d;
    nextStart_ = e <= 0 ? WrapBy(e, length) : e;
    previous_ = current_ = 0;
    fraction_ = 0;
    // The rate in p is dropped here; another one takes hold with the next SetParameters.
    p_.rate = kUnityPitch;
    return d >= 0;
}

void GrainShifter::Step() {
    const auto length = static_cast<std::int64_t>(source_.size());
    const auto window = tables_.Window();
    std::int64_t sum = 0;
    if (length > 0) {
        for (Grain& g : grains_) {
            if (!g.active) continue;
            // phase has 8 fraction bits; an active grain stays below windowEnd_, which keeps the
            // index under kGrainWindowLength.
            sum += std::int64_t{source_[static_cast<std::size_t>(g.position)]} *
                   window[static_cast<std::size_t>(g.phase >> 8)];
            if (++g.position >= length) g.position = 0;
            g.phase += p_.windowStep;
            if (g.phase >= windowEnd_) g.active = false;
        }
    }
    if (--countdown_ <= 0) {
        countdown_ = p_.interval;
        for (Grain& g : grains_) {
            if (g.active) continue;
            g.active = true;
            g.phase = 0;
            g.position = nextStart_ >= length ? 0 : nextStart_;
            break;
        }
        // Moves on even when no grain was free, so the source keeps its pace.
        nextStart_ = WrapBy(nextStart_ + p_.hop, length);
    }
    previous_ = current_;
    if (sum >= std::int64_t{32767} * 8192)
        current_ = 32767;
    else if (sum <= std::int64_t{-32768} * 8192)
        current_ = -32767;
    else
        current_ = static_cast<std::int16_t>(sum >> 13);
}

void GrainShifter::Run(std::span<std::int16_t> out) {
    std::int64_t generated = 0;
    std::int64_t target = 0;
    for (std::int16_t& o : out) {
        // Rate 32768 raises target by two per output sample, so two steps run; 8192 raises it on
        // every second one.
        while (generated <= target) {
            Step();
            ++generated;
        }
        const std::int32_t f = fraction_ % 16384;
        o = static_cast<std::int16_t>((std::int64_t{current_} * f + std::int64_t{previous_} * (16383 - f)) >> 14);
        fraction_ = f + p_.rate;
        target += fraction_ >> 14;
    }
}

}  // namespace kv::legacy
