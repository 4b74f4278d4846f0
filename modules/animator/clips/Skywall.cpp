/*
 * Fills the window with a grid of quads showing one picture, whose texture coordinates come from a
 * layer flow. Parameters choose the flow, the number of layers and the colour scale; binding a
 * picture adapts its texture options and records its proportions. Activation starts the flow, and
 * each draw calls its Apply before reading the grid from it. The drawing uses projection,
 * model-view and texture matrices of its own and pops all three at the end.
 */
#include "modules/animator/clips/Skywall.h"

#include <algorithm>

#include "common/KvIds.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/GlConstants.h"
#include "modules/animator/TextureProp.h"

namespace kv::animator {
namespace {

// A picture that is not tiled is clamped to its edge (no seams), a tiled one
// repeats and is filtered.
void AdaptOptions(CTextureNode& node) {
    TextureOptions o = node.Options();
    // One tiled direction is enough for the picture to count as tiled, and it is then tiled in
    // both.
    if (o.tileS == 0 && o.tileT == 0) {
        o.clampS = o.clampT = 1;
        if (o.filter > 0) o.filter = 0;
    } else {
        o.clampS = o.clampT = 0;
        if (o.filter == 0) o.filter = 1;
        o.tileS = o.tileT = 1;
    }
    if (!(o == node.Options())) node.SetOptions(o);
}

}  // namespace

CSkywall::CSkywall() : flow_(CLayerFlow::Make(0)) {
    RegisterParam(
        PT_DOUBLE, "Alpha", KvId::Alpha, [this](const UNIPARAM& v) { alpha_ = float(std::max(v.dVal, 0.0)); },
        [this](UNIPARAM& out) { out.dVal = double(alpha_); });
    RegisterParam(
        PT_INT, "Schichten", KvId::SkywallLayerCnt,
        [this](const UNIPARAM& v) { layers_ = std::clamp(v.iVal, 1, CLayerFlow::kLayers); },
        [this](UNIPARAM& out) { out.iVal = layers_; });
    RegisterParam(
        PT_INT, "Funktion", KvId::FunctionNo,
        [this](const UNIPARAM& v) {
            // Everything below 1 becomes 0 and everything above 3 becomes 4: -2 gives 0, 3 stays
            // 3, 9 gives 4.
            function_ = v.iVal < 1 ? 0 : (v.iVal > 3 ? 4 : v.iVal);
            flow_ = CLayerFlow::Make(function_);
        },
        [this](UNIPARAM& out) { out.iVal = function_; });
    RegisterPropertySlot(
        "Bild", KvId::Texture1,
        [this](IPropertyObj* prop) {
            auto* texture = dynamic_cast<CTextureProp*>(prop);
            if (texture == nullptr) return 0;
            prop_ = texture;
            picture_ = texture->Node();
            if (picture_) {
                AdaptOptions(*picture_.Get());
                // A picture without pixels keeps the last proportions.
                if (picture_->Width() > 0 && picture_->Height() > 0) {
                    aspect_ = double(picture_->Width()) / double(picture_->Height());
                }
            }
            return 1;
        },
        [this]() -> IPropertyObj* { return prop_; });
}

void CSkywall::GetGUID(KVGUID& out) { out = KvId::Skywall; }

void CSkywall::Activate(RenderContext& rc) {
    flow_->Start(rc);
    CCameraLight::Activate(rc);
}

// One factor is 1 and the other at least 1; both arguments must be positive. A picture of 2.0 in a
// window of 1.0 gives sx = 1 and sy = 2, so the window's height spans two picture heights and the
// picture fills half of it.
void CSkywall::AspectScale(double a, double w, double& sx, double& sy) {
    if (a >= w) {
        sx = 1.0;
        sy = a / w;
    } else {
        sx = w / a;
        sy = 1.0;
    }
}

void CSkywall::DrawContent(RenderContext& rc) {
    GlApi& gl = *rc.gl;
    const CTextureNode* node = Picture();
    gl.Disable(kGlLighting);
    gl.Disable(kGlDepthTest);
    gl.Enable(kGlTexture2d);
    // A picture with four bytes a pixel is blended over by its alpha; any other is added to what
    // is there.
    gl.BlendFunc(kGlSrcAlpha, node->BytesPerPixel() == 4 ? kGlOneMinusSrcAlpha : kGlOne);
    gl.BindTexture(node->IsTwoD() ? kGlTexture2d : kGlTexture1d, node->GlName());
    gl.MatrixMode(kGlProjection);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Ortho(0, 1, 0, 1, -1, 1);
    gl.MatrixMode(kGlModelview);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.MatrixMode(kGlTexture);
    gl.PushMatrix();
    flow_->Apply(rc);
    gl.Color4f(rc.ambient.r * alpha_, rc.ambient.g * alpha_, rc.ambient.b * alpha_, rc.ambient.a * alpha_);
    double sx = 1.0, sy = 1.0;
    if (rc.aspect > 0.0 && aspect_ > 0.0) AspectScale(aspect_, rc.aspect, sx, sy);
    gl.LoadIdentity();
    // GL applies these in reverse: the middle of the picture moves to the origin, is scaled there
    // and moves back, so the picture stays centred.
    gl.Translate(0.5, 0.5, 0);
    gl.Scale(sx, sy, 0);
    gl.Translate(-0.5, -0.5, 0);
    for (int l = 0; l < layers_; ++l) {
        if (l == 1) gl.Enable(kGlBlend);
        for (int i = 0; i + 1 < CLayerFlow::kRows; ++i) {
            gl.Begin(kGlQuadStrip);
            for (int j = 0; j < CLayerFlow::kColumns; ++j) {
                const auto& up = flow_->At(i + 1, j, l);
                gl.TexCoord2d(up.u, up.v);
                // Column 31 lies at x = 1 and row 23 at y = 1, the far edges of the Ortho square;
                // a change of kColumns or kRows must be carried into these divisors.
                gl.Vertex3d(j / 31.0, (i + 1) / 23.0, 0.0);
                const auto& low = flow_->At(i, j, l);
                gl.TexCoord2d(low.u, low.v);
                gl.Vertex3d(j / 31.0, i / 23.0, 0.0);
            }
            gl.End();
        }
    }
    // Each pop acts on the stack of the current matrix mode, so the mode is switched before each
    // of the next two.
    gl.PopMatrix();
    gl.MatrixMode(kGlProjection);
    gl.PopMatrix();
    gl.MatrixMode(kGlModelview);
    gl.PopMatrix();
    gl.Disable(kGlBlend);
    gl.Enable(kGlLighting);
}

}  // namespace kv::animator
