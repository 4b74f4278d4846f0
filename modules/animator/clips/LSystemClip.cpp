/*
 * Stores description, depth and texture as parameters, builds the mesh from them in RealizeParam
 * and draws it with the enable flags it needs, so a changed parameter shows only after the next
 * RealizeParam.
 */
#include "modules/animator/clips/LSystemClip.h"

#include <algorithm>

#include "common/KvIds.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/GlConstants.h"
#include "modules/animator/TextureProp.h"

namespace kv::animator {

CLSystem::CLSystem() {
    RegisterParam(
        PT_STRING, "Description", KvId::FunctionNo,
        [this](const UNIPARAM& v) { description_ = v.szVal != nullptr ? v.szVal : ""; },
        [this](UNIPARAM& out) { out.szVal = description_.c_str(); });
    RegisterParam(
        PT_INT, "Depth", KvId::VimbarLSysDepth,
        [this](const UNIPARAM& v) { depth_ = std::clamp(v.iVal, 1, CLSystemMesh::kMaxDepth); },
        [this](UNIPARAM& out) { out.iVal = depth_; });
    RegisterPropertySlot(
        "Textur", KvId::Texture1,
        [this](IPropertyObj* prop) {
            // Only this module's texture properties carry a texture node.
            auto* texture = dynamic_cast<CTextureProp*>(prop);
            if (texture == nullptr) return 0;
            // The node is held for drawing, the property itself for reading the binding back.
            texture_ = texture->Node();
            bound_ = texture;
            return 1;
        },
        [this]() -> IPropertyObj* { return bound_; });
}

void CLSystem::GetGUID(KVGUID& out) { out = KvId::VimbarLSystem; }

IArrangeObj* CLSystem::Clone() { return FinishClone(new CLSystem()); }

void CLSystem::RealizeParam() { mesh_.Build(description_.c_str(), depth_); }

void CLSystem::DrawContent(RenderContext& rc) {
    GlApi& gl = *rc.gl;
    gl.Color3ub(255, 255, 255);
    // Saves the enable flags, so that culling, colour material and the texture switch do not leak
    // into later drawing.
    gl.PushAttrib(kGlEnableBit);
    gl.Enable(kGlLighting);
    gl.Enable(kGlDepthTest);
    gl.Enable(kGlCullFace);
    gl.Enable(kGlColorMaterial);
    // Makes the white set above the ambient and diffuse material, so the texture keeps its own
    // colours under the light.
    gl.ColorMaterial(kGlFrontAndBack, kGlAmbientAndDiffuse);
    if (texture_) {
        gl.BindTexture(texture_->IsTwoD() ? kGlTexture2d : kGlTexture1d, texture_->GlName());
    } else {
        gl.Disable(kGlTexture2d);
    }
    mesh_.Draw(gl);
    gl.PopAttrib();
}

}  // namespace kv::animator
