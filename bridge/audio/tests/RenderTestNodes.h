#pragma once
// Small nodes for driving and observing render chains in tests.

#include <vector>

#include "bridge/audio/RenderContext.h"

namespace rendertest {

// Records every call and writes a constant level into what it is asked for.
class Recorder : public RenderNode {
public:
    struct Call {
        double beats;
        std::int64_t frames;
        bool reset;
        std::int64_t offset;  // first frame, counted from the block buffer given to Start
    };
    void Start(const StereoFrame* base) { base_ = base; }
    void Process(RenderContext& c) override {
        calls.push_back({c.beats, c.Frames(), c.reset, base_ != nullptr ? c.begin - base_ : 0});
        for (StereoFrame* f = c.begin; f < c.end; ++f) *f = {level, -level};
        if (produce >= 0 && c.Frames() > produce) c.end = c.begin + produce;
    }
    std::vector<Call> calls;
    float level = 0.25f;
    std::int64_t produce = -1;  // frames produced per call; -1 all

private:
    const StereoFrame* base_ = nullptr;
};

// Writes a fixed pattern of samples.
class Pattern : public RenderNode {
public:
    explicit Pattern(std::vector<StereoFrame> frames) : frames_(std::move(frames)) {}
    void Process(RenderContext& c) override {
        std::size_t i = 0;
        for (StereoFrame* f = c.begin; f < c.end; ++f, ++i) *f = frames_[i % frames_.size()];
    }

private:
    std::vector<StereoFrame> frames_;
};

class Thrower : public RenderNode {
public:
    void Process(RenderContext&) override { throw "node failed"; }
};

}  // namespace rendertest
