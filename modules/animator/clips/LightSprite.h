#pragma once
// The light sprite: a screen-facing textured square drawn where the scene
// light is, of a fixed size in pixels, when nothing drawn hides the light.
// The star field draws its particles with it too.
#include "modules/animator/GlApi.h"
#include "modules/animator/Scene.h"
#include "modules/animator/TextureCache.h"
#include "modules/animator/Vector3.h"
#include "modules/animator/clips/Projection.h"

namespace kv::animator {

class CLightSprite : public COrientedFrame {
public:
    virtual ~CLightSprite() = default;

    // Reads the matrices, the viewport and the near depth from GL.
    static ProjectionRecord ReadProjection(GlApi& gl);
    // Sets the visible flag and, when visible and the sprite is sized in
    // pixels, the half size in scene units at the sprite's depth.
    void TestVisibility(GlApi& gl, const ProjectionRecord& record, bool sizedInPixels = true);
    virtual void Draw(GlApi& gl, const CSceneCamera& camera) const;

    void SetTexture(CTextureNode* node) { texture_ = TextureRef(node); }
    CTextureNode* Texture() const { return texture_ ? texture_.Get() : &CTextureNode::Empty(); }

    CColorRGBA lightColor{0, 0, 0, 1};
    CColorRGBA spriteColor{0, 0, 0, 1};
    int visible = 0;
    int colorMode = 2;
    double halfSize = 0.0;
    double referenceHalfSize = 50.0;

private:
    TextureRef texture_;
};

// The camera's rotation as a column-major matrix: rows right, up and the
// negated direction (the view), or its transpose (the placement).
void CameraRotation(const COrientedFrame& camera, bool transpose, float out[16]);

}  // namespace kv::animator
