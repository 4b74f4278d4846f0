#pragma once
// The sample editor's effects after its voice bank, in a fixed order:
// equaliser, power sweep, overdrive, chorus, echo, reverb. The chain plays at
// the editor's own tempo (140 BPM) whatever the block says. Settings come
// from the owner's thread as single values the feeder reads once a block;
// a block marked as a restart clears the state of every effect that is on.
#include <array>
#include <atomic>
#include <cstdint>

#include "bridge/audio/RenderContext.h"
#include "bridge/audio/editor/EditorChorus.h"
#include "bridge/audio/editor/EditorDrive.h"
#include "bridge/audio/editor/EditorEqualiser.h"
#include "bridge/audio/editor/PingPongEcho.h"
#include "bridge/audio/editor/PowerSweep.h"
#include "effects/dsp/CombReverb.h"

namespace kv::editor {

inline constexpr double kEditorTempo = 7.0 / 3.0;  // beats per second: 140 BPM

class EditorEffectChain : public RenderNode {
public:
    enum Effect { Equaliser, Sweep, Drive, Chorus, Echo, Reverb, kEffects };

    EditorEffectChain();

    void SetInput(RenderNode* input) { input_ = input; }
    void Process(RenderContext& context) override;

    // Owner's thread.
    void Use(Effect e, bool on) { on_[e].store(on, std::memory_order_relaxed); }
    bool IsOn(Effect e) const { return on_[e].load(std::memory_order_relaxed); }
    EditorEqualiser& Eq() { return eq_; }
    PowerSweep& SweepFilter() { return sweep_; }
    EditorDrive& Overdrive() { return drive_; }
    EditorChorus& ChorusEffect() { return chorus_; }
    PingPongEcho& EchoEffect() { return echo_; }
    void ReverbSetTime(double t);
    // A type outside 0..4 is refused.
    bool ReverbSetType(int type);
    void ReverbSetPredelay(double p);
    void ReverbSetVolume(double v);
    int ReverbPredelayFrames() const { return reverbPredelay_.load(std::memory_order_relaxed); }
    // The start of a play, with the feeder held: rings and reverb start
    // silent.
    void PrepareForStart();

private:
    void ApplyReverbSettings();
    void ClearOnRestart();

    RenderNode* input_ = nullptr;
    bool inputReset_ = true;
    std::array<std::atomic<bool>, kEffects> on_{};
    EditorEqualiser eq_;
    PowerSweep sweep_;
    EditorDrive drive_;
    EditorChorus chorus_;
    PingPongEcho echo_;
    dsp::CombReverb reverb_;
    std::atomic<float> reverbRoom_{0.5f}, reverbDamp_{0.5f}, reverbWidth_{1.0f}, reverbWet_{0.0f};
    std::atomic<int> reverbPredelay_{1};
    std::atomic<std::uint32_t> reverbVersion_{1};
    std::uint32_t reverbApplied_ = 0;
};

}  // namespace kv::editor
