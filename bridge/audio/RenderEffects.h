#pragma once
// The effect node of the chord player's chain: soft attack, staccato and a
// vibrato made of a modulated delay.
//
// Thread rule: the switches are set on the owner's thread; the levels belong
// to the feeder thread (RestartStaccato is called there, by the sequencer).

#include <array>
#include <atomic>

#include "bridge/audio/RenderContext.h"

// A level that moves from its current value towards a target by a fixed share
// of the distance per frame.
struct LevelSmoother {
    float initial;
    float target;
    float current;
    float coefficient;
};

class EffectNode : public RenderNode {
public:
    // Half-lives in frames: the soft attack rises to half level in 9450
    // frames, the staccato falls to half in 4725.
    static constexpr double kAttackHalfLife = 9450.0;
    static constexpr double kStaccatoHalfLife = 4725.0;
    static constexpr int kVibratoRing = 32;
    static constexpr float kVibratoDepth = 30.0f;  // frames of delay swing
    static constexpr float kVibratoRate = 0.001f;  // radians per frame

    enum Effect { SoftAttack = 0, Staccato = 1, Vibrato = 2, kEffects = 3 };

    EffectNode();
    void SetInput(RenderNode* input) { input_ = input; }
    void Process(RenderContext& context) override;

    void Enable(Effect e, bool on) { enabled_[e].store(on, std::memory_order_relaxed); }
    bool IsEnabled(Effect e) const { return enabled_[e].load(std::memory_order_relaxed); }
    // The effect starts from its initial state at the next block, with the
    // chain below reset.
    void ResetEffect(Effect e) { reset_[e].store(true, std::memory_order_release); }
    // Feeder thread: each new stroke starts loud again.
    void RestartStaccato() { staccato_.current = staccato_.initial; }
    // Feeder thread, from the node below while this block renders: the
    // staccato starts loud again at frame `at` of the block, not at its start,
    // so that where a stroke falls does not depend on the block size.
    void RestartStaccatoAt(const StereoFrame* at) {
        if (restartCount_ > 0 && restarts_[std::size_t(restartCount_ - 1)] == at) return;
        // More strokes than this in one block: the latest restarts win.
        if (restartCount_ == kMaxRestarts) --restartCount_;
        restarts_[std::size_t(restartCount_++)] = at;
    }
    // Copies the switches (not the running levels) of another node.
    void CopySettingsFrom(const EffectNode& other);

    const LevelSmoother& Attack() const { return attack_; }
    const LevelSmoother& StaccatoLevel() const { return staccato_; }

private:
    static constexpr int kMaxRestarts = 64;

    void Smooth(LevelSmoother& s, Effect e, RenderContext& c);
    void Vibrate(RenderContext& c);

    RenderNode* input_ = nullptr;
    bool pendingReset_ = true;
    std::array<std::atomic<bool>, kEffects> enabled_{};
    std::array<std::atomic<bool>, kEffects> reset_{};
    LevelSmoother attack_;
    LevelSmoother staccato_;
    float phase_ = 0.0f;
    std::array<StereoFrame, kVibratoRing> ring_;
    int write_ = 0;
    // Staccato restarts of the block being rendered, in frame order.
    std::array<const StereoFrame*, kMaxRestarts> restarts_{};
    int restartCount_ = 0;
};
