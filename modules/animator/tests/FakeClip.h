/*
 * Counts activations, deactivations and both kinds of draw, and keeps values from the latest
 * render context without drawing anything. Times start at -1, so a draw at time 0 differs from no
 * draw at all.
 */
#pragma once
// A clip that records what its track asks of it.
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "modules/animator/ParamOwner.h"

namespace kv::animator::test {

class FakeClip : public CParamOwner {
public:
    explicit FakeClip(std::string name, KVGUID type = KvId::_3DSClip) : name_(std::move(name)), type_(type) {}
    void GetGUID(KVGUID& out) override { out = type_; }
    // Cloning is not supported: callers get null.
    IArrangeObj* Clone() override { return nullptr; }
    void Activate(RenderContext&) override { ++activated; }
    void Deactivate() override { ++deactivated; }
    void DrawContent(RenderContext& rc) override {
        ++drawn;
        lastTime = rc.time;
        lastBufferLen = rc.bufferLen;
        lastCamera = rc.camera;
    }
    void DrawBlendedContent(RenderContext& rc) override {
        ++blended;
        lastBlendedTime = rc.time;
    }

    int activated = 0, deactivated = 0, drawn = 0, blended = 0;
    double lastTime = -1.0, lastBlendedTime = -1.0;
    int lastBufferLen = 0;
    // Kept only for comparing addresses; the clip neither owns the camera nor reads it.
    const void* lastCamera = nullptr;

private:
    std::string name_;
    KVGUID type_;
};

}  // namespace kv::animator::test
