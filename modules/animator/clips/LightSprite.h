#pragma once
// The light sprite: a screen-facing textured square drawn where the scene
// light is, of a fixed size in pixels, when nothing drawn hides the light.
// The star field draws its particles with it too.
#include <cstddef>
#include <optional>
#include <vector>

#include "modules/animator/GlApi.h"
#include "modules/animator/Scene.h"
#include "modules/animator/TextureCache.h"
#include "modules/animator/Vector3.h"
#include "modules/animator/clips/Projection.h"

namespace kv::animator {

// The depth values of one window rectangle, read at once.
struct DepthBlock {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<float> values;

    bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    float At(int px, int py) const { return values[std::size_t(py - y) * std::size_t(width) + std::size_t(px - x)]; }
};

class CLightSprite : public COrientedFrame {
public:
    virtual ~CLightSprite() = default;

    // Reads the matrices, the viewport and the near depth from GL.
    static ProjectionRecord ReadProjection(GlApi& gl);
    // Sets the visible flag and, when visible and the sprite is sized in
    // pixels, the half size in scene units at the sprite's depth.
    // A pixel the block holds is looked up there instead of read from GL.
    void TestVisibility(GlApi& gl, const ProjectionRecord& record, bool sizedInPixels = true,
                        const DepthBlock* depths = nullptr);
    // The window pixel and depth of a point in view before the near plane
    // (the tests before the depth lookup).
    static std::optional<CVector3> PixelInView(const ProjectionRecord& record, const CVector3& point);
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
