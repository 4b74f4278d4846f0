/*
 * Draws six textured faces as a cube centred on the origin of the current model-view matrix, and
 * holds the texture properties bound to them. The constructor registers one property slot per
 * face; binding stores the property with its node and adapts the node's options. Drawing walks a
 * table of quads that name the slot they take their texture from, so slot order and drawing order
 * are independent.
 */
#include "modules/animator/clips/Skybox.h"

#include "common/KvIds.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/GlConstants.h"
#include "modules/animator/TextureProp.h"

namespace kv::animator {
namespace {

struct FaceSlot {
    const KVGUID* id;
    const char* descr;
};
const FaceSlot kFaceSlots[CSkybox::kFaces] = {
    {&KvId::Texture1, "Textur vorne"},  {&KvId::Texture2, "Textur links"}, {&KvId::Texture3, "Textur hinten"},
    {&KvId::Texture4, "Textur rechts"}, {&KvId::Texture5, "Textur oben"},  {&KvId::Texture6, "Textur unten"},
};

// Corners per face in drawing order, after the texture coordinates (0, 0),
// (1, 0), (1, 1), (0, 1); the faces in the order front, back, left, right,
// bottom, top with the slot index of each.
struct FaceQuad {
    int slot;
    double corners[4][3];
};
// The slot numbers index kFaceSlots and must follow it if its rows move: the second quad, at z =
// 10, takes slot 2, and the third, at x = -10, takes slot 1.
const FaceQuad kQuads[CSkybox::kFaces] = {
    {0, {{-10, -10, -10}, {10, -10, -10}, {10, 10, -10}, {-10, 10, -10}}},
    {2, {{10, -10, 10}, {-10, -10, 10}, {-10, 10, 10}, {10, 10, 10}}},
    {1, {{-10, -10, 10}, {-10, -10, -10}, {-10, 10, -10}, {-10, 10, 10}}},
    {3, {{10, -10, -10}, {10, -10, 10}, {10, 10, 10}, {10, 10, -10}}},
    {5, {{-10, -10, 10}, {10, -10, 10}, {10, -10, -10}, {-10, -10, -10}}},
    {4, {{-10, 10, -10}, {10, 10, -10}, {10, 10, 10}, {-10, 10, 10}}},
};
const double kTex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

bool SetEdgeClampedOptions(CTextureNode& node) {
    const TextureOptions wanted{1, 1, 1, 1, 1};
    if (node.Options() == wanted) return false;
    node.SetOptions(wanted);
    return true;
}

CSkybox::CSkybox() {
    for (int i = 0; i < kFaces; ++i) {
        RegisterPropertySlot(
            kFaceSlots[i].descr, *kFaceSlots[i].id,
            [this, i](IPropertyObj* prop) {
                auto* texture = dynamic_cast<CTextureProp*>(prop);
                // A null or foreign property is refused, and the slot keeps what it had.
                if (texture == nullptr) return 0;
                props_[std::size_t(i)] = texture;
                faces_[std::size_t(i)] = texture->Node();
                if (faces_[std::size_t(i)]) SetEdgeClampedOptions(*faces_[std::size_t(i)].Get());
                return 1;
            },
            [this, i]() -> IPropertyObj* { return props_[std::size_t(i)]; });
    }
}

void CSkybox::GetGUID(KVGUID& out) { out = KvId::Skybox; }

void CSkybox::DrawContent(RenderContext& rc) {
    GlApi& gl = *rc.gl;
    gl.PushMatrix();
    // With the depth test off GL writes no depth either, so the box cannot hide anything drawn
    // after it.
    gl.Disable(kGlDepthTest);
    // An ambient of 0.2 already gives full colour, 0.2 * 5 = 1.
    gl.Color4f(rc.ambient.r * 5.0f, rc.ambient.g * 5.0f, rc.ambient.b * 5.0f, rc.ambient.a * 5.0f);
    for (const FaceQuad& q : kQuads) {
        // Never null: a face without a texture gets the shared empty node.
        const CTextureNode* node = Face(q.slot);
        gl.BindTexture(node->IsTwoD() ? kGlTexture2d : kGlTexture1d, node->GlName());
        gl.Begin(kGlQuads);
        for (int k = 0; k < 4; ++k) {
            gl.TexCoord2d(kTex[k][0], kTex[k][1]);
            gl.Vertex3d(q.corners[k][0], q.corners[k][1], q.corners[k][2]);
        }
        gl.End();
    }
    gl.Color3ub(255, 255, 255);
    gl.PopMatrix();
}

}  // namespace kv::animator
