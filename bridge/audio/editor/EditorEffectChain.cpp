/*
 * Pulls a block from the input node and runs the switched-on effects over it in place. The on
 * switches are plain atomic flags. Reverb settings are stored as atomics followed by a version
 * step, and the feeder copies them into the reverb when it sees a new version, so the reverb's
 * settings are not written from the owner's thread during a play.
 */
#include "bridge/audio/editor/EditorEffectChain.h"

#include <algorithm>
#include <cmath>

namespace kv::editor {
namespace {

struct ReverbType {
    float damping, width;
};
constexpr ReverbType kReverbTypes[5] = {{0.5f, 1.0f}, {0.8f, 1.0f}, {0.5f, 0.5f}, {0.8f, 0.5f}, {1.0f, 1.0f}};

}  // namespace

EditorEffectChain::EditorEffectChain() {
    for (auto& on : on_) on.store(false, std::memory_order_relaxed);
    // The dry sound passes at the editor's level; no wet sound until asked.
    reverb_.ReverbSetDry(1.0f);
    // The version starts at 1 and the applied number at 0, so this first call does copy the
    // defaults.
    ApplyReverbSettings();
}

void EditorEffectChain::ReverbSetTime(double t) {
    if (!std::isfinite(t)) return;
    reverbRoom_.store(static_cast<float>(t), std::memory_order_relaxed);
    // The release step comes after the value, so a feeder that acquires this version also sees the
    // value.
    reverbVersion_.fetch_add(1, std::memory_order_release);
}

bool EditorEffectChain::ReverbSetType(int type) {
    if (type < 0 || type > 4) return false;
    reverbDamp_.store(kReverbTypes[type].damping, std::memory_order_relaxed);
    reverbWidth_.store(kReverbTypes[type].width, std::memory_order_relaxed);
    reverbVersion_.fetch_add(1, std::memory_order_release);
    return true;
}

void EditorEffectChain::ReverbSetPredelay(double p) {
    if (!std::isfinite(p)) return;
    // The delay is at least one frame: p = 0 gives 1, and p = 0.5 gives 16383 unless the ring's
    // limit is lower.
    const double frames = std::clamp(p * 32765.0 + 1.0, 1.0, double(dsp::CombReverb::kPredelayFrames - 1));
    reverbPredelay_.store(static_cast<int>(frames), std::memory_order_relaxed);
    reverbVersion_.fetch_add(1, std::memory_order_release);
}

void EditorEffectChain::ReverbSetVolume(double v) {
    if (!std::isfinite(v)) return;
    reverbWet_.store(static_cast<float>(v), std::memory_order_relaxed);
    reverbVersion_.fetch_add(1, std::memory_order_release);
}

void EditorEffectChain::ApplyReverbSettings() {
    const std::uint32_t version = reverbVersion_.load(std::memory_order_acquire);
    if (version == reverbApplied_) return;
    // The version is noted before the values are read. If a setter steps in midway, its new
    // version differs from this one and the next block applies the settings again.
    reverbApplied_ = version;
    reverb_.ReverbSetRoomSize(reverbRoom_.load(std::memory_order_relaxed));
    reverb_.ReverbSetDamp(reverbDamp_.load(std::memory_order_relaxed));
    reverb_.ReverbSetWidth(reverbWidth_.load(std::memory_order_relaxed));
    reverb_.ReverbSetWet(reverbWet_.load(std::memory_order_relaxed));
    reverb_.ReverbSetPredelayFrames(reverbPredelay_.load(std::memory_order_relaxed));
}

// These are cleared whether on or off, so that an effect first switched on during the play doesn't
// sound the remains of an earlier one.
void EditorEffectChain::PrepareForStart() {
    reverb_.ReverbClear();
    echo_.Clear();
    chorus_.Clear();
}

void EditorEffectChain::ClearOnRestart() {
    if (IsOn(Sweep)) sweep_.Restart();
    if (IsOn(Chorus)) chorus_.Clear();
    if (IsOn(Echo)) echo_.Clear();
    if (IsOn(Reverb)) reverb_.ReverbClear();
}

void EditorEffectChain::Process(RenderContext& c) {
    c.SetTempo(kEditorTempo);
    // Read before ProcessInput, which is handed the same context, so the decision rests on the
    // mark this block came in with.
    const bool restart = c.reset;
    ProcessInput(input_, c, inputReset_);
    // The clear comes ahead of the empty-block return, so a restart carried by a block without
    // frames still takes effect.
    if (restart) ClearOnRestart();
    StereoFrame* frames = c.begin;
    const std::int64_t n = c.Frames();
    if (n <= 0) return;
    if (IsOn(Equaliser)) eq_.Process(frames, n);
    if (IsOn(Sweep)) sweep_.Process(frames, n);
    if (IsOn(Drive)) drive_.Process(frames, n);
    if (IsOn(Chorus)) chorus_.Process(frames, n);
    if (IsOn(Echo)) echo_.Process(frames, n, c.tempo, c.sampleRate);
    // Runs even while the reverb is off, so its settings are up to date when it is switched on.
    ApplyReverbSettings();
    if (IsOn(Reverb))
        reverb_.Process(&frames->left, &frames->right, &frames->left, &frames->right, static_cast<int>(n), 2);
}

}  // namespace kv::editor
