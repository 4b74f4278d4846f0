/*
 * Fills blocks of sound: one node repeats a mono sample, the other runs its inputs in the order
 * they were added and sums what they deliver. The mixer hands the time one input leaves to the
 * next, so the input whose transport moves the time has to be added first.
 */
#include "bridge/audio/editor/EditorNodes.h"

#include <algorithm>
#include <cmath>

#include "bridge/audio/RenderPlayer.h"

namespace kv::editor {

void LoopedSamplePlayer::Process(RenderContext& c) {
    const std::int64_t n = c.Frames();
    if (samples_.empty()) {
        FillRenderSilence(c.begin, c.end);
        return;
    }
    const std::size_t length = samples_.size();
    if (c.reset) {
        // At 2.5 s and 44100 Hz, a sample of 44100 frames is entered at 110250 mod 44100 = 22050;
        // a time before zero starts at 0.
        const double at = std::floor(c.seconds * c.sampleRate);
        current_ = at > 0.0 ? static_cast<std::size_t>(std::fmod(at, static_cast<double>(length))) : 0;
    }
    for (std::int64_t i = 0; i < n; ++i) {
        if (current_ >= length) current_ = 0;
        const float v = samples_[current_++] / 32768.0f;
        c.begin[i] = {v, v};
    }
}

void EditorMixer::Add(RenderNode* input) {
    for (const Input& i : inputs_) {
        if (i.node == input) return;
    }
    inputs_.push_back({input, true});
    // Reserved here so that Process can grow work_ to a full player block without allocating.
    work_.reserve(RenderPlayer::kBlockFrames);
}

void EditorMixer::Process(RenderContext& c) {
    const std::int64_t n = c.Frames();
    if (n <= 0) return;
    if (work_.size() < static_cast<std::size_t>(n)) work_.resize(static_cast<std::size_t>(n));
    // One time for all: the later inputs see where the sample path's transport
    // left it.
    RenderContext shared = c;
    bool any = false;
    for (Input& in : inputs_) {
        RenderContext part = shared;
        part.begin = work_.data();
        part.end = work_.data() + n;
        ProcessInput(in.node, part, in.pendingReset);
        shared.beats = part.beats;
        shared.seconds = part.seconds;
        shared.tempo = part.tempo;
        const std::int64_t got = std::clamp<std::int64_t>(part.Frames(), 0, n);
        if (got == 0) continue;
        // Silence is laid down once, before the first input that delivers; an input that falls
        // short adds only the frames it has.
        if (!any) FillRenderSilence(c.begin, c.end);
        any = true;
        for (std::int64_t i = 0; i < got; ++i) {
            c.begin[i].left += work_[static_cast<std::size_t>(i)].left;
            c.begin[i].right += work_[static_cast<std::size_t>(i)].right;
        }
    }
    if (!any) c.end = c.begin;
}

}  // namespace kv::editor
