#pragma once
// The sky box: a cube of six pictures around the camera, drawn behind
// everything else while the camera and light of the base turn the view.
#include <array>

#include "modules/animator/TextureCache.h"
#include "modules/animator/clips/CameraLight.h"

namespace kv::animator {

class CSkybox final : public CCameraLight {
public:
    static constexpr int kFaces = 6;
    CSkybox();

    void GetGUID(KVGUID& out) override;
    IArrangeObj* Clone() override { return CloneAs<CSkybox>(); }
    void DrawContent(RenderContext& rc) override;

    CTextureNode* Face(int i) const {
        return faces_[std::size_t(i)] ? faces_[std::size_t(i)].Get() : &CTextureNode::Empty();
    }

private:
    std::array<TextureRef, kFaces> faces_;
    std::array<CTextureProp*, kFaces> props_{};
};

// Texture options that leave no seams at the edges of a picture: clamped to
// its edge pixels, filtered, not tiled. True when they changed the node.
bool SetEdgeClampedOptions(CTextureNode& node);

}  // namespace kv::animator
