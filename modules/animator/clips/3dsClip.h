#pragma once
// The clip that shows a 3DS model: read from the objects folder when its
// parameters are realised, played by its key frames at a speed in frames a
// beat, moved as a whole by a beat-locked motion, with up to six texture
// properties in place of the textures of its textured materials.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "modules/animator/ParamOwner.h"
#include "modules/animator/clips/ModelMotion.h"
#include "modules/animator/models/3dsModel.h"

namespace kv::animator {

class CTextureProp;

class C3dsClip final : public CParamOwner {
public:
    static constexpr int kSlots = 6;
    // Answers the module's objects folder at each load.
    using FolderSource = std::function<std::string()>;

    explicit C3dsClip(FolderSource objectFolder);
    C3dsClip(const C3dsClip&) = delete;
    C3dsClip& operator=(const C3dsClip&) = delete;

    void GetGUID(KVGUID& out) override;
    IArrangeObj* Clone() override;
    void RealizeParam() override;
    const char* GetPropertySlotDescr(int index) override;

    void DrawContent(RenderContext& rc) override;
    void DrawBlendedContent(RenderContext& rc) override;

    const C3dsModel& Model() const { return model_; }
    int FunctionNo() const { return function_; }

private:
    void Bind(int slot, CTextureProp* prop);
    C3dsMaterial* TexturedMaterial(int index);
    void DrawModel(RenderContext& rc, int pass, bool move);

    C3dsModel model_;
    std::unique_ptr<CModelMotion> motion_;
    int function_ = 0;
    std::string fileName_;
    float scale_ = 1.0f;
    double speed_ = 1.0;
    int cullFace_ = 1;
    int twoSide_ = 0;
    std::array<CTextureProp*, kSlots> slots_{};
    std::array<std::string, kSlots> slotDescr_;
    FolderSource objectFolder_;
};

}  // namespace kv::animator
