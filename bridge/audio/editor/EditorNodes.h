#pragma once
// The small nodes of the sample editor's graph: a sample played end to end
// for ever (metronome, tuning tone), and the mixer that sums the paths.
#include <cstdint>
#include <vector>

#include "bridge/audio/RenderContext.h"

namespace kv::editor {

// A mono sample repeated end to end into both channels; a block is always
// filled completely. A reset takes its place from the block's time.
class LoopedSamplePlayer : public RenderNode {
public:
    void SetSample(std::vector<std::int16_t> samples) {
        samples_ = std::move(samples);
        current_ = 0;
    }
    bool Empty() const { return samples_.empty(); }
    void Process(RenderContext& context) override;

private:
    std::vector<std::int16_t> samples_;
    std::size_t current_ = 0;
};

// Sums its inputs; each sees the same time. A block no input fills is empty.
class EditorMixer : public RenderNode {
public:
    // Owner's thread, under the render lock.
    void Add(RenderNode* input);
    std::size_t Inputs() const { return inputs_.size(); }
    void Process(RenderContext& context) override;

private:
    struct Input {
        RenderNode* node;
        bool pendingReset;
    };
    std::vector<Input> inputs_;
    std::vector<StereoFrame> work_;
};

}  // namespace kv::editor
