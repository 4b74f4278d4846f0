#pragma once
// The fluids background: at the end of every frame the finished frame is
// copied into a texture of the clip's own, and at the start of the next it
// is drawn over the window through a grid whose coordinates and brightness
// a flow effect moves, so old frames zoom, swirl or drift and fade behind
// the scene.
#include <memory>

#include "modules/animator/TextureCache.h"
#include "modules/animator/clips/CameraLight.h"
#include "modules/animator/clips/FlowEffect.h"

namespace kv::animator {

class CFluids final : public CCameraLight {
public:
    CFluids();
    ~CFluids() override;

    // Takes a blank node of the cache (giving back any earlier one).
    void Attach(CTextureCache& cache);

    void GetGUID(KVGUID& out) override;
    IArrangeObj* Clone() override;
    void Activate(RenderContext& rc) override;
    void DrawBlended(RenderContext& rc) override;
    void DrawContent(RenderContext& rc) override;

    // The side of the feedback texture for a viewport side: the smallest
    // power of two (at least 8) that holds it, never above the GL maximum.
    static int TextureSide(int viewportSide, int maxSide);

    int FunctionNo() const { return function_; }
    int TextureWidth() const { return textureWidth_; }
    int TextureHeight() const { return textureHeight_; }
    double WidthRatio() const { return widthRatio_; }
    double HeightRatio() const { return heightRatio_; }
    const CTextureNode* Node() const { return node_; }

private:
    bool Valid(GlApi& gl, const RenderContext& rc) const;
    void CreateTexture(GlApi& gl, const RenderContext& rc);

    CTextureCache* cache_ = nullptr;
    CTextureNode* node_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    int viewWidth_ = 0, viewHeight_ = 0;
    double widthRatio_ = 1.0, heightRatio_ = 1.0;
    std::unique_ptr<CFlowEffect> effect_;
    int function_ = 0;
};

}  // namespace kv::animator
