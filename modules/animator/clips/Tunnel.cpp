#include "modules/animator/clips/Tunnel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "common/KvIds.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/GlConstants.h"
#include "modules/animator/ModuleRandom.h"
#include "modules/animator/TextureProp.h"

namespace kv::animator {
namespace {

double U() { return TheModuleRandom().NextUnit(); }

}  // namespace

CTunnel::CTunnel() {
    RegisterPropertySlot(
        "Fleisch", KvId::Texture1,
        [this](IPropertyObj* prop) {
            auto* texture = dynamic_cast<CTextureProp*>(prop);
            if (texture == nullptr) return 0;
            prop_ = texture;
            texture_ = texture->Node();
            return 1;
        },
        [this]() -> IPropertyObj* { return prop_; });
}

void CTunnel::GetGUID(KVGUID& out) { out = KvId::VimbarTunnel; }

int CTunnel::AcceptsPropertyObj(const KVGUID&, IPropertyObj* prop) {
    return dynamic_cast<CTextureProp*>(prop) != nullptr ? 1 : 0;
}

void CTunnel::Activate(RenderContext&) {
    for (int k = 0; k < kTubes; ++k) {
        for (int j = 0; j < kSegments; ++j) {
            CVector3& b = bends_[std::size_t(k)][std::size_t(j)];
            b.x = 0.5 * U() - 0.25;
            b.y = 0.5 * U() - 0.25;
            b.z = 0.5 * U() - 0.25;
            turns_[std::size_t(k)][std::size_t(j)] = 0.1 * U() - 0.05;
        }
        const double x = 100.0 * U() - 50.0;
        const double z = 100.0 * U() - 50.0;
        bases_[std::size_t(k)] = {x, -80.0, z};
        const double ax = 2.0 * U() - 1.0;
        const double ay = 2.0 * U() - 1.0;
        const double az = 2.0 * U() - 1.0;
        axes_[std::size_t(k)] = CVector3{ax, ay, az}.Normalized();
    }
    for (int i = 0; i < kRing; ++i) {
        sines_[std::size_t(i)] = std::sin(i * std::numbers::pi / 7.0);
        cosines_[std::size_t(i)] = std::cos(i * std::numbers::pi / 7.0);
    }
    thrown_ = true;
}

void CTunnel::FillRings() {
    // Every tube has the same rings in its own bent frame: the strips are
    // made once a frame and drawn by each tube from the same array.
    double* v = rings_.data();
    for (int j = 0; j + 1 < kSegments; ++j) {
        const double r0 = radii_[std::size_t(j)], r1 = radii_[std::size_t(j + 1)];
        for (int i = 0; i < kRing; ++i) {
            const double s = sines_[std::size_t(i)], c = cosines_[std::size_t(i)];
            const double lower[8] = {i / 14.0, j * 10.0 / 99.0, s, 0.0, c, 3.0 * s * r0, 0.0, 3.0 * c * r0};
            const double upper[8] = {i / 14.0, (j + 1) * 10.0 / 99.0, s, 0.0, c, 3.0 * s * r1, 3.0, 3.0 * c * r1};
            v = std::copy(std::begin(lower), std::end(lower), v);
            v = std::copy(std::begin(upper), std::end(upper), v);
        }
    }
}

void CTunnel::DrawContent(RenderContext& rc) {
    if (!thrown_) Activate(rc);
    GlApi& gl = *rc.gl;
    gl.Enable(kGlDepthTest);
    gl.Disable(kGlCullFace);
    if (texture_) {
        gl.Enable(kGlTexture2d);
        gl.BindTexture(texture_->IsTwoD() ? kGlTexture2d : kGlTexture1d, texture_->GlName());
    } else {
        gl.Disable(kGlTexture2d);
    }
    gl.Enable(kGlColorMaterial);
    for (int j = 0; j < kSegments; ++j) radii_[std::size_t(j)] = 1.0 + 0.1 * std::sin(0.2 * j + 3.0 * rc.time);
    FillRings();
    gl.Color3ub(255, 255, 255);
    for (int k = 0; k < kTubes; ++k) {
        gl.PushMatrix();
        const CVector3& base = bases_[std::size_t(k)];
        gl.Translate(base.x, base.y, base.z);
        CVector3 axis = axes_[std::size_t(k)];
        double angle = 5.0;
        for (int j = 0; j + 1 < kSegments; ++j) {
            CVector3& bend = bends_[std::size_t(k)][std::size_t(j)];
            bend.x += 0.001 * U() - 0.0005;
            bend.y += 0.001 * U() - 0.0005;
            bend.z += 0.001 * U() - 0.0005;
            double& turn = turns_[std::size_t(k)][std::size_t(j)];
            turn += 0.0002 * U() - 0.0001;
            axis = (axis + bend).Normalized();
            angle += turn;
            gl.Translate(0.0, 3.0 * 0.9, 0.0);
            gl.Rotate(angle, axis.x, axis.y, axis.z);
            gl.DrawVertices(kGlQuadStrip, rings_.data() + std::size_t(j) * kStripValues, 2 * kRing);
        }
        gl.PopMatrix();
    }
    gl.Enable(kGlTexture2d);
}

}  // namespace kv::animator
