/*
 * Runs the input, then applies the enabled effects in place: attack, staccato, vibrato. Levels,
 * phase and the delay ring live on between blocks, so the result does not depend on block borders.
 * Each effect has its own reset flag, taken up only when that effect runs.
 */
#include "bridge/audio/RenderEffects.h"

#include <cmath>
#include <numbers>

namespace {

// After halfLife frames half the distance to the target is left; a half-life of 1 gives 0.5. It
// must be above zero.
float Coefficient(double halfLife) { return float(1.0 - std::pow(0.5, 1.0 / halfLife)); }

}  // namespace

EffectNode::EffectNode()
    : attack_{0.0f, 1.0f, 1.0f, Coefficient(kAttackHalfLife)},
      staccato_{1.0f, 0.0f, 1.0f, Coefficient(kStaccatoHalfLife)} {
    ring_.fill({kRenderSilence, kRenderSilence});
}

void EffectNode::CopySettingsFrom(const EffectNode& other) {
    for (int e = 0; e < kEffects; ++e) enabled_[e].store(other.enabled_[e].load());
}

void EffectNode::Process(RenderContext& c) {
    // Cleared before the input runs, because the restarts are frame pointers compared with this
    // block's frames.
    restartCount_ = 0;
    StereoFrame* const end = c.end;
    ProcessInput(input_, c, pendingReset_);
    // The effects keep time over the whole block, also where the input fell
    // silent early: otherwise their state would depend on where blocks end.
    if ((enabled_[SoftAttack].load(std::memory_order_relaxed) || enabled_[Staccato].load(std::memory_order_relaxed) ||
         enabled_[Vibrato].load(std::memory_order_relaxed)) &&
        c.end < end) {
        FillRenderSilence(c.end < c.begin ? c.begin : c.end, end);
        c.end = end;
    }
    // The order matters: a reset taken up by one effect sets the context's flag, so the effects
    // after it restart in the same block too.
    if (enabled_[SoftAttack].load(std::memory_order_relaxed)) Smooth(attack_, SoftAttack, c);
    if (enabled_[Staccato].load(std::memory_order_relaxed)) Smooth(staccato_, Staccato, c);
    if (enabled_[Vibrato].load(std::memory_order_relaxed)) Vibrate(c);
}

void EffectNode::Smooth(LevelSmoother& s, Effect e, RenderContext& c) {
    if (reset_[e].exchange(false, std::memory_order_acq_rel)) c.reset = true;
    if (c.reset) s.current = s.initial;
    const bool restarts = e == Staccato;
    int r = 0;
    for (StereoFrame* f = c.begin; f < c.end; ++f) {
        if (restarts) {
            while (r < restartCount_ && restarts_[std::size_t(r)] < f) ++r;
            // The index only moves forward, so restarts must be in ascending order. The level
            // returns before the frame is scaled, so the restart frame itself is affected.
            if (r < restartCount_ && restarts_[std::size_t(r)] == f) s.current = s.initial;
        }
        f->left *= s.current;
        f->right *= s.current;
        s.current += (s.target - s.current) * s.coefficient;
    }
}

void EffectNode::Vibrate(RenderContext& c) {
    if (reset_[Vibrato].exchange(false, std::memory_order_acq_rel)) c.reset = true;
    if (c.reset) phase_ = 0.0f;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    for (StereoFrame* f = c.begin; f < c.end; ++f) {
        // Saved before the frame is overwritten below; the ring must hold the input, not the
        // vibrato's output.
        ring_[std::size_t(write_)] = *f;
        write_ = (write_ + 1) % kVibratoRing;
        // The delay swings between 1 and 1 + kVibratoDepth. At phase 0 it is 1, which reads the
        // frame just stored, so a reset starts undelayed.
        const float d = (0.5f - 0.5f * std::cos(phase_)) * kVibratoDepth + 1.0f;
        const int e = int(d);
        const float frac = d - float(e);
        // Two ring lengths keep the index from going negative. With d = 3.25 the result is 0.75 of
        // the frame two before the newest plus 0.25 of the one before that.
        const StereoFrame& a = ring_[std::size_t((write_ - e + 2 * kVibratoRing) % kVibratoRing)];
        const StereoFrame& b = ring_[std::size_t((write_ - e - 1 + 2 * kVibratoRing) % kVibratoRing)];
        f->left = (1.0f - frac) * a.left + frac * b.left;
        f->right = (1.0f - frac) * a.right + frac * b.right;
        // Kept within one turn: a float phase that grows without end stops
        // advancing after a few minutes of play.
        phase_ += kVibratoRate;
        if (phase_ >= kTwoPi) phase_ -= kTwoPi;
    }
}
