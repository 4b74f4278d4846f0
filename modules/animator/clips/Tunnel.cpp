/*
 * Grows curling tubes from random start values and draws them as quad strips. Activation throws
 * the bends, turns, bases and axes and fills the ring's sine and cosine tables; drawing needs all
 * of these, so it activates the clip itself if that has not been done. For each tube a frame is
 * carried from segment to segment while the vertices go into one reused buffer, which is then sent
 * to GL. Each draw also shifts the stored bends and turns a little, so the shape depends on the
 * number of draws as well as on the start values.
 */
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

// A rotation and a translation, composed on the right as GL composes the
// model-view matrix.
struct TubeFrame {
    CVector3 rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    CVector3 origin;

    CVector3 Turn(CVector3 p) const { return {rows[0].Dot(p), rows[1].Dot(p), rows[2].Dot(p)}; }
    CVector3 Place(CVector3 p) const { return Turn(p) + origin; }
    // The step is taken along the frame's own axes: after a quarter turn about z, a step of (0, 1,
    // 0) moves the origin by (-1, 0, 0).
    void Translate(CVector3 d) { origin = Place(d); }
    // Degrees about an axis, the matrix GL's rotation makes.
    void Rotate(double degrees, CVector3 axis) {
        // As GL: the axis is made unit, and one too short to tell turns nothing.
        const double length = axis.Length();
        // The negated test also returns for a length that is not a number.
        if (!(length > 1e-4)) return;
        const CVector3 a = axis * (1.0 / length);
        const double r = degrees * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r), t = 1.0 - c;
        const CVector3 m[3] = {{a.x * a.x * t + c, a.x * a.y * t - a.z * s, a.x * a.z * t + a.y * s},
                               {a.y * a.x * t + a.z * s, a.y * a.y * t + c, a.y * a.z * t - a.x * s},
                               {a.z * a.x * t - a.y * s, a.z * a.y * t + a.x * s, a.z * a.z * t + c}};
        CVector3 out[3];
        for (int i = 0; i < 3; ++i) {
            const CVector3 row = rows[i];
            // Row times matrix puts the new turn on the right, so it acts in the tube's own frame;
            // the origin does not move.
            out[i] = {row.x * m[0].x + row.y * m[1].x + row.z * m[2].x,
                      row.x * m[0].y + row.y * m[1].y + row.z * m[2].y,
                      row.x * m[0].z + row.y * m[1].z + row.z * m[2].z};
        }
        for (int i = 0; i < 3; ++i) rows[i] = out[i];
    }
};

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
            // With RandomUnit in 0..1 each bend component starts in -0.25..0.25, and each turn
            // below in -0.05..0.05 degrees.
            b.x = 0.5 * RandomUnit() - 0.25;
            b.y = 0.5 * RandomUnit() - 0.25;
            b.z = 0.5 * RandomUnit() - 0.25;
            turns_[std::size_t(k)][std::size_t(j)] = 0.1 * RandomUnit() - 0.05;
        }
        const double x = 100.0 * RandomUnit() - 50.0;
        const double z = 100.0 * RandomUnit() - 50.0;
        bases_[std::size_t(k)] = {x, -80.0, z};
        const double ax = 2.0 * RandomUnit() - 1.0;
        const double ay = 2.0 * RandomUnit() - 1.0;
        const double az = 2.0 * RandomUnit() - 1.0;
        axes_[std::size_t(k)] = CVector3{ax, ay, az}.Normalized();
    }
    for (int i = 0; i < kRing; ++i) {
        // Steps of pi / 7 make a full circle in 14, so point 14 of the 15 falls on point 0. The
        // doubled point closes the ring while the texture coordinate i / 14 runs on to 1.
        sines_[std::size_t(i)] = std::sin(i * std::numbers::pi / 7.0);
        cosines_[std::size_t(i)] = std::cos(i * std::numbers::pi / 7.0);
    }
    thrown_ = true;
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
    // Radius factors between 0.9 and 1.1, shared by all tubes. One wave spans about 31 segments (2
    // pi / 0.2), and as time grows it runs towards segment 0, the base.
    for (int j = 0; j < kSegments; ++j) radii_[std::size_t(j)] = 1.0 + 0.1 * std::sin(0.2 * j + 3.0 * rc.time);
    gl.Color3ub(255, 255, 255);
    for (int k = 0; k < kTubes; ++k) {
        gl.PushMatrix();
        const CVector3& base = bases_[std::size_t(k)];
        gl.Translate(base.x, base.y, base.z);
        // A copy, as axis and angle build up along the tube and must start afresh at the next
        // draw.
        CVector3 axis = axes_[std::size_t(k)];
        double angle = 5.0;
        // Each segment sits in the frame of the one before, moved up and
        // turned: the frames are followed here, as GL would, so that the
        // whole tube goes to GL in one call.
        TubeFrame frame;
        double* v = strips_.data();
        // Stops one short because each segment uses the radii at j and j + 1: 100 radii bound 99
        // segments.
        for (int j = 0; j + 1 < kSegments; ++j) {
            CVector3& bend = bends_[std::size_t(k)][std::size_t(j)];
            // bend refers to the stored value, so these shifts of at most 0.0005 add up from draw
            // to draw and make the tube writhe.
            bend.x += 0.001 * RandomUnit() - 0.0005;
            bend.y += 0.001 * RandomUnit() - 0.0005;
            bend.z += 0.001 * RandomUnit() - 0.0005;
            double& turn = turns_[std::size_t(k)][std::size_t(j)];
            turn += 0.0002 * RandomUnit() - 0.0001;
            axis = (axis + bend).Normalized();
            angle += turn;
            // A segment is 3 high but the frame rises only 2.7, so neighbours overlap by a tenth,
            // which helps cover the gaps a bend opens.
            frame.Translate({0.0, 3.0 * 0.9, 0.0});
            frame.Rotate(angle, axis);
            const double r0 = radii_[std::size_t(j)], r1 = radii_[std::size_t(j + 1)];
            for (int i = 0; i < kRing; ++i) {
                const double s = sines_[std::size_t(i)], c = cosines_[std::size_t(i)];
                // A normal is a direction, so it is turned but not moved by the frame's origin.
                const CVector3 n = frame.Turn({s, 0.0, c});
                const CVector3 lower = frame.Place({3.0 * s * r0, 0.0, 3.0 * c * r0});
                const CVector3 upper = frame.Place({3.0 * s * r1, 3.0, 3.0 * c * r1});
                // Texture coordinates, normal and position, eight values a vertex, lower and upper
                // in turn as a quad strip needs. Along the tube the picture repeats ten times,
                // since j + 1 = 99 gives 990 / 99 = 10.
                const double both[16] = {i / 14.0, j * 10.0 / 99.0,       n.x, n.y, n.z, lower.x, lower.y, lower.z,
                                         i / 14.0, (j + 1) * 10.0 / 99.0, n.x, n.y, n.z, upper.x, upper.y, upper.z};
                // v runs on through all segments: 99 * 15 * 16 = 23760 values, exactly the size of
                // strips_.
                v = std::copy(std::begin(both), std::end(both), v);
            }
        }
        gl.DrawStrips(kGlQuadStrip, strips_.data(), 2 * kRing, kSegments - 1);
        gl.PopMatrix();
    }
    // Texturing was switched off above if no texture is bound, so it is put back on for what
    // follows.
    gl.Enable(kGlTexture2d);
}

}  // namespace kv::animator
