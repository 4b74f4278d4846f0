#pragma once
// The base of the background clips: while one is current it moves the scene
// camera by a camera function, lights the scene with a light function, draws
// its background with the camera's rotation only (so it stays at infinity)
// and, in the second pass, a light sprite where the light is seen.
#include <memory>

#include "modules/animator/ParamOwner.h"
#include "modules/animator/clips/CameraFunction.h"
#include "modules/animator/clips/LightFunction.h"
#include "modules/animator/clips/LightSprite.h"

namespace kv::animator {

class CTextureProp;

class CCameraLight : public CParamOwner {
public:
    CCameraLight();
    CCameraLight(const CCameraLight&) = delete;
    CCameraLight& operator=(const CCameraLight&) = delete;

    void GetGUID(KVGUID& out) override;
    void Activate(RenderContext& rc) override;
    void Draw(RenderContext& rc) override;
    void DrawBlended(RenderContext& rc) override;

    const CLightSprite& Sprite() const { return sprite_; }

protected:
    // Copies every registered parameter into a fresh clip of the same kind.
    template <class Clip>
    IArrangeObj* CloneAs() {
        return FinishClone(new Clip());
    }

private:
    void SetUpLight(RenderContext& rc);

    CLightSprite sprite_;
    std::unique_ptr<CLightFunction> light_;
    int lightFunction_ = 0;
    int lightOn_ = 1;
    int spriteOn_ = 0;
    double spriteSize_ = 100.0;
    CTextureProp* spriteProp_ = nullptr;
    std::unique_ptr<CCameraFunction> camera_;
    int cameraFunction_ = 0;
};

}  // namespace kv::animator
