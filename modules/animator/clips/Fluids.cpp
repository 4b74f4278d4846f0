/*
 * Feeds the finished picture back into the next one. DrawBlended copies the viewport into the
 * texture of node_, and DrawContent, reached through the base's Draw in the next frame, draws that
 * texture over the window through the effect's grid. Both first ask Valid whether the texture
 * still fits; DrawBlended rebuilds it if not, DrawContent merely clears the window. Without an
 * attached node the clip still works as camera, light and sprite on a cleared background.
 */
#include "modules/animator/clips/Fluids.h"

#include <algorithm>
#include <vector>

#include "common/KvIds.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/GlConstants.h"

namespace kv::animator {

CFluids::CFluids() : effect_(CFlowEffect::Make(0)) {
    RegisterParam(
        PT_INT, "Funktion", KvId::FunctionNo,
        [this](const UNIPARAM& v) {
            function_ = v.iVal < 1 ? 0 : (v.iVal > 8 ? 9 : v.iVal);
            // The new effect starts with a fresh grid, so nothing of the old one's point positions
            // is carried over.
            effect_ = CFlowEffect::Make(function_);
        },
        [this](UNIPARAM& out) { out.iVal = function_; });
}

CFluids::~CFluids() {
    if (node_ != nullptr) node_->Release();
}

// Holds one reference on the node, given back here or in the destructor. The recorded size may
// still be that of an earlier node; Valid also asks GL for the real size, so a blank texture is
// noticed.
void CFluids::Attach(CTextureCache& cache) {
    if (node_ != nullptr) node_->Release();
    cache_ = &cache;
    node_ = cache.CreateBlankNode();
    if (node_ != nullptr) node_->AddRef();
}

void CFluids::GetGUID(KVGUID& out) { out = KvId::AniFluids; }

IArrangeObj* CFluids::Clone() {
    auto* copy = static_cast<CFluids*>(CloneAs<CFluids>());
    // The copy takes a node of its own, as two clips sharing one would overwrite each other's last
    // frame.
    if (cache_ != nullptr) copy->Attach(*cache_);
    return copy;
}

void CFluids::Activate(RenderContext& rc) {
    effect_->Start(rc);
    CCameraLight::Activate(rc);
}

// Examples: 800 with a maximum of 4096 gives 1024, 5000 gives 4096, and 5 gives 8. A side below 1
// gives 1.
int CFluids::TextureSide(int n, int maxSide) {
    if (n < 1) return 1;
    if (maxSide < 1) maxSide = 1;
    int side = 8;
    while (side < n && side < maxSide) side *= 2;
    return std::min(side, maxSide);
}

// The node's texture must be bound before the call, because the level sizes are read from the
// current binding.
bool CFluids::Valid(GlApi& gl, const RenderContext& rc) const {
    if (textureWidth_ == 0 || viewWidth_ != rc.viewWidth || viewHeight_ != rc.viewHeight) return false;
    return gl.GetTexLevelParameteri(kGlTexture2d, 0, kGlTextureWidth) == textureWidth_ &&
           gl.GetTexLevelParameteri(kGlTexture2d, 0, kGlTextureHeight) == textureHeight_;
}

void CFluids::CreateTexture(GlApi& gl, const RenderContext& rc) {
    int maxSide = 0;
    gl.GetIntegerv(kGlMaxTextureSize, &maxSide);
    const int w = TextureSide(rc.viewWidth, maxSide), h = TextureSide(rc.viewHeight, maxSide);
    std::vector<std::uint8_t> black;
    try {
        black.assign(std::size_t(w) * std::size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return;  // stays invalid; the next frame tries again
    }
    // One luminance byte per texel is enough to upload black, a third of what RGB would need.
    gl.TexImage2D(kGlTexture2d, 0, int(kGlRgb8), w, h, 0, kGlLuminance, kGlUnsignedByte, black.data());
    // Without mipmaps the minifying filter must be set, since GL's default one would leave the
    // texture incomplete.
    gl.TexParameteri(kGlTexture2d, kGlTextureMinFilter, int(kGlLinear));
    gl.TexParameteri(kGlTexture2d, kGlTextureMagFilter, int(kGlLinear));
    textureWidth_ = w;
    textureHeight_ = h;
    viewWidth_ = rc.viewWidth;
    viewHeight_ = rc.viewHeight;
    // A viewport beyond the largest texture is copied only as far as it fits.
    widthRatio_ = double(std::min(rc.viewWidth, w)) / w;
    heightRatio_ = double(std::min(rc.viewHeight, h)) / h;
}

void CFluids::DrawBlended(RenderContext& rc) {
    // The sprite goes first so that it is part of the copied frame.
    CCameraLight::DrawBlended(rc);
    if (node_ == nullptr) return;
    GlApi& gl = *rc.gl;
    gl.BindTexture(kGlTexture2d, node_->GlName());
    if (!Valid(gl, rc)) CreateTexture(gl, rc);
    if (textureWidth_ == 0) return;
    // The frame lies where the viewport does: a window drawn straight into
    // the buffer of the window it is in does not start at the corner.
    int viewport[4] = {0, 0, 0, 0};
    gl.GetIntegerv(kGlViewport, viewport);
    // Limited to the texture's size, because GL rejects a copy that reaches past its edge.
    gl.CopyTexSubImage2D(kGlTexture2d, 0, 0, 0, viewport[0], viewport[1], std::min(rc.viewWidth, textureWidth_),
                         std::min(rc.viewHeight, textureHeight_));
}

void CFluids::DrawContent(RenderContext& rc) {
    GlApi& gl = *rc.gl;
    gl.Disable(kGlLighting);
    gl.Disable(kGlDepthTest);
    gl.Enable(kGlTexture2d);
    gl.BindTexture(kGlTexture2d, node_ != nullptr ? node_->GlName() : 0);
    if (node_ == nullptr || !Valid(gl, rc)) {
        gl.Clear(kGlColorBufferBit);
        return;
    }
    gl.MatrixMode(kGlProjection);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Ortho(0, 1, 0, 1, -1, 1);
    gl.MatrixMode(kGlModelview);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.MatrixMode(kGlTexture);
    gl.PushMatrix();
    gl.LoadIdentity();
    // Lets the effects work in 0 to 1: u = 1 lands on the edge of the copied part, not on that of
    // the texture.
    gl.Scale(widthRatio_, heightRatio_, 1.0);
    effect_->Apply(rc);
    // An ambient of 0.2 gives a factor of 1, leaving the fading to the point's brightness.
    const float r = 5.0f * rc.ambient.r, g = 5.0f * rc.ambient.g, b = 5.0f * rc.ambient.b;
    for (int i = 0; i + 1 < CFlowEffect::kRows; ++i) {
        gl.Begin(kGlQuadStrip);
        for (int j = 0; j < CFlowEffect::kColumns; ++j) {
            // Upper row first, which makes the quads counter-clockwise and so front faces under
            // GL's default.
            for (int row : {i + 1, i}) {
                const CFlowEffect::Point& p = effect_->At(row, j);
                gl.Color4f(r * p.brightness, g * p.brightness, b * p.brightness, 1.0f);
                gl.TexCoord2d(p.u, p.v);
                gl.Vertex3d(j / 31.0, row / 23.0, 0.0);
            }
        }
        gl.End();
    }
    gl.Color3ub(255, 255, 255);
    // Each pop acts on the current matrix mode. Modelview comes last and stays current, as the
    // base's Draw goes on to translate it.
    gl.PopMatrix();
    gl.MatrixMode(kGlProjection);
    gl.PopMatrix();
    gl.MatrixMode(kGlModelview);
    gl.PopMatrix();
    gl.Enable(kGlLighting);
}

}  // namespace kv::animator
