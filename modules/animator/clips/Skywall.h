#pragma once
// The sky wall: one picture filling the window through a grid, in up to four
// layers blended over the first, their texture coordinates moved with the
// song time by a layer flow.
#include <memory>

#include "modules/animator/TextureCache.h"
#include "modules/animator/clips/CameraLight.h"
#include "modules/animator/clips/LayerFlow.h"

namespace kv::animator {

class CSkywall final : public CCameraLight {
public:
    CSkywall();

    void GetGUID(KVGUID& out) override;
    IArrangeObj* Clone() override { return CloneAs<CSkywall>(); }
    void Activate(RenderContext& rc) override;
    void DrawContent(RenderContext& rc) override;

    CTextureNode* Picture() const { return picture_ ? picture_.Get() : &CTextureNode::Empty(); }
    int Layers() const { return layers_; }
    float Alpha() const { return alpha_; }
    int FunctionNo() const { return function_; }
    const CLayerFlow& Flow() const { return *flow_; }
    // The texture scale that keeps the picture's proportions in a window of
    // that width / height.
    static void AspectScale(double pictureAspect, double windowAspect, double& sx, double& sy);

private:
    TextureRef picture_;
    double aspect_ = 1.0;
    std::unique_ptr<CLayerFlow> flow_;
    int function_ = 0;
    int layers_ = 1;
    CTextureProp* prop_ = nullptr;
    float alpha_ = 5.0f;
};

}  // namespace kv::animator
