/*
 * Spawns, ages, moves and draws glowing particles once per frame in the blended pass. The clip
 * owns one light sprite and one mover, and hands the mover the matrices and viewport read from GL.
 * The mover emits by the render time, advances its particles by the frame period, then reads the
 * depth under them in one block and draws each with the shared sprite. It holds only a reference
 * to that sprite, so the sprite must outlive it.
 */
#include "modules/animator/clips/Stars.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "common/KvIds.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/GlConstants.h"
#include "modules/animator/ModuleRandom.h"
#include "modules/animator/TextureProp.h"

namespace kv::animator {
namespace {

int Draw() { return TheModuleRandom().Next(); }
// Maps a draw of 0..32767 to 0..1, both ends included.
double Unit(int x) { return x / 32767.0; }

class Burst final : public CStarMover {
public:
    using CStarMover::CStarMover;
    void Update(RenderContext& rc, const ProjectionRecord& record) override {
        const double t = rc.time, dt = rc.framePeriod;
        // The second test catches a jump back in time. After a burst at 10.3 the next is due at
        // floor(14.3) = 14; a time before 10 can then only come from a jump, and emits at once
        // instead of waiting.
        if (t >= nextEmission_ || nextEmission_ - 4.0 > t) {
            nextEmission_ = std::floor(t + 4.0);
            Emit();
        }
        for (auto it = particles_.begin(); it != particles_.end();) {
            StarParticle& p = *it;
            p.life -= dt;
            if (p.life <= 0.0) {
                // erase returns the particle after the removed one, so the loop must not step
                // again.
                it = particles_.erase(it);
                continue;
            }
            // Over the last 1.5 of its life a spark flickers: alpha is a new random share of a
            // falling limit, which at a life of 0.75 is 0.75 * 2 / 3 = 0.5.
            if (p.life <= 1.5) p.color.a = float(Unit(Draw()) * p.life * 2.0 / 3.0);
            p.velocity.y -= 10.0 * dt;
            p.velocity = p.velocity - p.velocity * 0.01;
            p.position = p.position + p.velocity * dt;
            ++it;
        }
        DrawParticles(rc, record);
    }

private:
    void Emit() {
        const int a = Draw(), b = Draw(), c = Draw();
        // The first draw serves y and the second x, so reordering them changes the picture made
        // from a given random sequence. The centre lies in -50..50 for x and z and in 25..75 for
        // y.
        const CVector3 centre{100.0 * Unit(b) - 50.0, 50.0 * Unit(a) + 25.0, 100.0 * Unit(c) - 50.0};
        const int groups = Draw() % 4 + 1;
        for (int g = 0; g < groups; ++g) {
            // Seven to twelve sparks a group, all of one brightness from 0.25 to 1 in quarter
            // steps.
            const int count = Draw() % 6 + 7;
            const float brightness = float(Draw() % 4 + 1) * 0.25f;
            for (int i = 0; i < count; ++i) {
                StarParticle p;
                p.position = centre;
                const int d = Draw(), e = Draw(), f = Draw();
                // Taking off 0.5 lets each component have either sign; after normalizing, the
                // sparks differ in direction but share the speed 50.
                p.velocity = CVector3{Unit(e) - 0.5, Unit(d) - 0.5, Unit(f) - 0.5}.Normalized() * 50.0;
                p.color = {brightness, brightness, brightness, 1.0f};
                p.life = 1.5 + 5.5 * Unit(Draw());
                particles_.push_back(p);
            }
        }
    }
};

class Stream final : public CStarMover {
public:
    using CStarMover::CStarMover;
    void Update(RenderContext& rc, const ProjectionRecord& record) override {
        const double t = rc.time, dt = rc.framePeriod;
        // The due time is rounded down, so at 10.3 it becomes floor(10.55) = 10, which has passed,
        // and the next frame emits again. From 10.75 on it becomes 11, and emission rests until
        // then. A time more than 0.25 before the due time means a jump back and emits at once.
        if (t >= nextEmission_ || t < nextEmission_ - 0.25) {
            nextEmission_ = std::floor(t + 0.25);
            StarParticle p;
            const int a = Draw(), b = Draw(), c = Draw();
            p.velocity = CVector3{Unit(b) - 0.5, Unit(a) - 0.5, Unit(c) - 0.5}.Normalized() * 100.0;
            p.life = 1.5 + 1.5 * Unit(Draw());
            particles_.push_back(p);
        }
        for (auto it = particles_.begin(); it != particles_.end();) {
            StarParticle& p = *it;
            p.life -= dt;
            if (p.life <= 0.0) {
                it = particles_.erase(it);
                continue;
            }
            if (p.life <= 1.0) p.color.a = float(p.life);
            p.position = p.position + p.velocity * dt;
            ++it;
        }
        DrawParticles(rc, record);
    }
};

}  // namespace

void CStarMover::DrawParticles(RenderContext& rc, const ProjectionRecord& record) {
    // Starts as an inside-out rectangle: if no particle is in view, x0 stays above x1 and nothing
    // is read.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const StarParticle& p : particles_) {
        const auto pixel = CLightSprite::PixelInView(record, p.position);
        if (!pixel) continue;
        x0 = std::min(x0, int(pixel->x));
        y0 = std::min(y0, int(pixel->y));
        x1 = std::max(x1, int(pixel->x));
        y1 = std::max(y1, int(pixel->y));
    }
    // Clears last frame's size, which would otherwise remain when no particle is in view.
    depths_.width = depths_.height = 0;
    if (x0 <= x1) {
        depths_.x = x0;
        depths_.y = y0;
        // Both end pixels belong to the block, so a single particle gives a width of 1.
        depths_.width = x1 - x0 + 1;
        depths_.height = y1 - y0 + 1;
        depths_.values.resize(std::size_t(depths_.width) * std::size_t(depths_.height));
        rc.gl->ReadDepthBlock(x0, y0, depths_.width, depths_.height, depths_.values.data());
    }
    // The squares face the scene camera.
    static const CSceneCamera kUnturned;
    for (const StarParticle& p : particles_) {
        // The one sprite serves every particle in turn, so its position and colours are set before
        // the test and the draw.
        sprite_.position = p.position;
        sprite_.lightColor = p.color;
        sprite_.spriteColor = p.color;
        // Every particle has the same size in the scene, not on the screen.
        sprite_.TestVisibility(*rc.gl, record, false, &depths_);
        sprite_.Draw(*rc.gl, rc.camera != nullptr ? *rc.camera : kUnturned);
    }
}

std::unique_ptr<CStarMover> CreateStarMover(int kind, CLightSprite& sprite) {
    if (kind == 1) return std::make_unique<Stream>(sprite);
    return std::make_unique<Burst>(sprite);
}

// sprite_ is declared before mover_, so it is built before the mover takes its reference and
// destroyed after it.
CStars::CStars() : mover_(CreateStarMover(0, sprite_)) {
    sprite_.halfSize = size_ / 2.0;
    RegisterParam(
        PT_INT, "Funktion", KvId::FunctionNo,
        [this](const UNIPARAM& v) {
            function_ = v.iVal > 0 ? 1 : 0;
            // Every set makes a new mover, even for the same number, and the live particles go
            // with the old one.
            mover_ = CreateStarMover(function_, sprite_);
        },
        [this](UNIPARAM& out) { out.iVal = function_; });
    RegisterParam(
        PT_DOUBLE,
        "Gr\xC3\xB6\xC3\x9F"
        "e",
        KvId::VezezeVazevSize,
        [this](const UNIPARAM& v) {
            // A value below 1, or one that is not a number, becomes 1.
            size_ = v.dVal >= 1.0 ? v.dVal : 1.0;
            sprite_.halfSize = size_ / 2.0;
        },
        [this](UNIPARAM& out) { out.dVal = size_; });
    RegisterPropertySlot(
        "Textur", KvId::Texture1,
        [this](IPropertyObj* prop) {
            auto* texture = dynamic_cast<CTextureProp*>(prop);
            if (texture == nullptr) return 0;
            bound_ = texture;
            sprite_.SetTexture(texture->Node().Get());
            return 1;
        },
        [this]() -> IPropertyObj* { return bound_; });
}

void CStars::GetGUID(KVGUID& out) { out = KvId::VezezeVazev; }

IArrangeObj* CStars::Clone() { return FinishClone(new CStars()); }

void CStars::DrawBlendedContent(RenderContext& rc) {
    GlApi& gl = *rc.gl;
    gl.Disable(kGlDepthTest);
    gl.Disable(kGlLighting);
    gl.Enable(kGlBlend);
    // Light is added in proportion to alpha, so overlapping squares brighten each other and their
    // order does not matter.
    gl.BlendFunc(kGlSrcAlpha, kGlOne);
    const ProjectionRecord record = CLightSprite::ReadProjection(gl);
    mover_->Update(rc, record);
    gl.Disable(kGlBlend);
    gl.Color3ub(255, 255, 255);
    gl.Enable(kGlDepthTest);
}

}  // namespace kv::animator
