#pragma once
// The clip that grows a mesh from an L-system description and draws it lit
// and textured in the scene's frame. The mesh is rebuilt when the
// parameters are realised, never per frame.
#include <string>

#include "modules/animator/ParamOwner.h"
#include "modules/animator/TextureCache.h"
#include "modules/animator/clips/LSystemMesh.h"

namespace kv::animator {

class CTextureProp;

class CLSystem final : public CParamOwner {
public:
    static constexpr int kDefaultDepth = 7;

    CLSystem();
    CLSystem(const CLSystem&) = delete;
    CLSystem& operator=(const CLSystem&) = delete;

    void GetGUID(KVGUID& out) override;
    IArrangeObj* Clone() override;
    void RealizeParam() override;
    void DrawContent(RenderContext& rc) override;

    const CLSystemMesh& Mesh() const { return mesh_; }
    CTextureNode* Texture() const { return texture_.Get(); }

private:
    TextureRef texture_;
    // Kept so that the binding can be read back (and saved with the song).
    CTextureProp* bound_ = nullptr;
    int depth_ = kDefaultDepth;
    CLSystemMesh mesh_;
    std::string description_;
};

}  // namespace kv::animator
