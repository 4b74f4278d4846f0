#pragma once
// The star field: glowing particles spawned, moved and drawn every frame in
// the blended pass, as bursts of falling sparks on the beat or as a steady
// stream out of the origin, each drawn with the light sprite as its brush.
#include <list>
#include <memory>

#include "modules/animator/ParamOwner.h"
#include "modules/animator/Scene.h"
#include "modules/animator/clips/LightSprite.h"

namespace kv::animator {

class CTextureProp;

struct StarParticle {
    CVector3 position;
    CVector3 velocity;  // scene units a second
    CColorRGBA color{1, 1, 1, 1};
    double life = 0.0;  // seconds left
};

class CStarMover {
public:
    explicit CStarMover(CLightSprite& sprite) : sprite_(sprite) {}
    virtual ~CStarMover() = default;
    virtual void Activate(RenderContext&) {}
    virtual void Update(RenderContext& rc, const ProjectionRecord& record) = 0;

    const std::list<StarParticle>& Particles() const { return particles_; }
    double NextEmission() const { return nextEmission_; }

protected:
    // Every particle, in list order. The sprites write no depth, so the depth
    // under all of them is read once, as the rectangle around those in view.
    void DrawParticles(RenderContext& rc, const ProjectionRecord& record);

    std::list<StarParticle> particles_;
    CLightSprite& sprite_;
    double nextEmission_ = -1.0;
    DepthBlock depths_;
};

// 1 the stream; anything else the bursts.
std::unique_ptr<CStarMover> CreateStarMover(int kind, CLightSprite& sprite);

class CStars final : public CParamOwner {
public:
    CStars();
    CStars(const CStars&) = delete;
    CStars& operator=(const CStars&) = delete;

    void GetGUID(KVGUID& out) override;
    IArrangeObj* Clone() override;
    void Activate(RenderContext& rc) override { mover_->Activate(rc); }
    void DrawContent(RenderContext&) override {}
    void DrawBlendedContent(RenderContext& rc) override;

    const CLightSprite& Sprite() const { return sprite_; }
    const CStarMover& Mover() const { return *mover_; }

private:
    CLightSprite sprite_;
    double size_ = 10.0;
    int function_ = 0;
    std::unique_ptr<CStarMover> mover_;
    // Kept so that the binding can be read back (and saved with the song).
    CTextureProp* bound_ = nullptr;
};

}  // namespace kv::animator
