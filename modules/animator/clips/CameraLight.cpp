/*
 * Sets up camera and light for a background clip and wraps the clip's own drawing between the two.
 * Draw runs the camera function, loads projection and rotation, calls DrawContent, then adds the
 * camera's translation and places the light. DrawBlended later draws the sprite with the colour
 * and position SetUpLight stored in sprite_. The setters registered in the constructor swap the
 * function objects at once, and both pointers are filled from the start, so the drawing code uses
 * them without a null test.
 */
#include "modules/animator/clips/CameraLight.h"

#include "common/KvIds.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/GlConstants.h"
#include "modules/animator/Scene.h"
#include "modules/animator/TextureProp.h"

namespace kv::animator {
namespace {

// Folds out-of-range numbers onto the ends: -3 gives 0, 8 stays 8 and 12 gives 9, so the stored
// number matches the object created from it.
int FunctionNumber(int v) { return v <= 0 ? 0 : (v > 8 ? 9 : v); }

}  // namespace

CCameraLight::CCameraLight() : light_(CreateLightFunction(0)), camera_(CreateCameraFunction(0)) {
    RegisterParam(
        PT_INT, "Licht an", KvId::LightUse, [this](const UNIPARAM& v) { lightOn_ = v.iVal; },
        [this](UNIPARAM& out) { out.iVal = lightOn_; });
    RegisterParam(
        PT_INT, "Sprite", KvId::LightUseSprite, [this](const UNIPARAM& v) { spriteOn_ = v.iVal; },
        [this](UNIPARAM& out) { out.iVal = spriteOn_; });
    RegisterParam(
        PT_DOUBLE,
        "Spritegr\xC3\xB6\xC3\x9F"
        "e",
        KvId::SpriteSize,
        [this](const UNIPARAM& v) {
            spriteSize_ = v.dVal;
            // The sprite works with half the edge length: a size of 100 gives 50.
            sprite_.referenceHalfSize = v.dVal * 0.5;
        },
        [this](UNIPARAM& out) { out.dVal = spriteSize_; });
    RegisterParam(
        PT_INT, "Lichtfunktion", KvId::LightFunction,
        [this](const UNIPARAM& v) {
            lightFunction_ = FunctionNumber(v.iVal);
            light_ = CreateLightFunction(lightFunction_);
        },
        [this](UNIPARAM& out) { out.iVal = lightFunction_; });
    RegisterParam(
        PT_INT, "Kamerafunktion", KvId::CameraFunction,
        [this](const UNIPARAM& v) {
            cameraFunction_ = FunctionNumber(v.iVal);
            camera_ = CreateCameraFunction(cameraFunction_);
        },
        [this](UNIPARAM& out) { out.iVal = cameraFunction_; });
    RegisterPropertySlot(
        "Sprite", KvId::TextureSprite,
        [this](IPropertyObj* prop) {
            // Only this module's texture properties carry a texture node.
            auto* texture = dynamic_cast<CTextureProp*>(prop);
            // Returning 0 refuses the property and leaves the earlier sprite texture bound.
            if (texture == nullptr) return 0;
            spriteProp_ = texture;
            sprite_.SetTexture(texture->Node().Get());
            return 1;
        },
        [this]() -> IPropertyObj* { return spriteProp_; });
}

void CCameraLight::GetGUID(KVGUID& out) { out = KvId::BkgndClip; }

void CCameraLight::Activate(RenderContext& rc) {
    camera_->Start(rc);
    light_->Start(rc);
}

void CCameraLight::Draw(RenderContext& rc) {
    GlApi& gl = *rc.gl;
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    // Must run before the field of view is read, or the projection would lag one frame behind the
    // camera function.
    camera_->Apply(rc);
    const double fov = rc.camera != nullptr ? rc.camera->fieldOfView : 90.0;
    gl.Perspective(fov, rc.aspect, 1.0, 500.0);
    gl.MatrixMode(kGlModelview);
    gl.LoadIdentity();
    float view[16];
    if (rc.camera != nullptr) {
        CameraRotation(*rc.camera, false, view);
        gl.MultMatrixf(view);
    }
    gl.Disable(kGlLighting);
    DrawContent(rc);
    if (lightOn_ != 0) {
        gl.Enable(kGlLighting);
    } else {
        gl.Disable(kGlLighting);
    }
    // The translation comes after the background but before SetUpLight. GL transforms a light
    // position by the modelview matrix current at the call, so the light needs the full view, and
    // the matrix left here also serves what is drawn next.
    if (rc.camera != nullptr) {
        const CVector3 p = rc.camera->position;
        gl.Translate(-p.x, -p.y, -p.z);
    }
    SetUpLight(rc);
}

void CCameraLight::SetUpLight(RenderContext& rc) {
    // Runs first because the colours, position and direction read below are taken from rc after
    // it.
    light_->Apply(rc);
    sprite_.lightColor = rc.diffuse;
    sprite_.spriteColor = sprite_.lightColor;
    if (rc.light == nullptr) return;
    CSceneLight& light = *rc.light;
    sprite_.position = light.position;
    // In GL, w = 1 makes the position a point in space and w = 0 makes it a direction towards a
    // light infinitely far away.
    light.w = light_->positional != 0 ? 1.0f : 0.0f;
    GlApi& gl = *rc.gl;
    const unsigned l = light.glLight;
    gl.Lightf(l, kGlConstantAttenuation, 1.0f);
    gl.Lightf(l, kGlLinearAttenuation, 0.0f);
    gl.Lightf(l, kGlQuadraticAttenuation, 0.0f);
    const float ambient[4] = {rc.ambient.r, rc.ambient.g, rc.ambient.b, rc.ambient.a};
    const float diffuse[4] = {rc.diffuse.r, rc.diffuse.g, rc.diffuse.b, rc.diffuse.a};
    gl.Lightfv(l, kGlAmbient, ambient);
    gl.Lightfv(l, kGlDiffuse, diffuse);
    gl.Lightfv(l, kGlSpecular, diffuse);
    float array[4] = {float(light.position.x), float(light.position.y), float(light.position.z), light.w};
    gl.Lightfv(l, kGlPosition, array);
    // The array is reused with w still in its last place; GL reads three values for a spot
    // direction.
    array[0] = float(light.direction.x);
    array[1] = float(light.direction.y);
    array[2] = float(light.direction.z);
    gl.Lightfv(l, kGlSpotDirection, array);
}

void CCameraLight::DrawBlended(RenderContext& rc) {
    if (spriteOn_ == 0 || lightOn_ == 0 || rc.camera == nullptr) return;
    GlApi& gl = *rc.gl;
    gl.Disable(kGlLighting);
    gl.Enable(kGlBlend);
    gl.Disable(kGlDepthTest);
    // Additive blending: the sprite's colour times its alpha is added to the picture, so it
    // brightens what is there and hides nothing.
    gl.BlendFunc(kGlSrcAlpha, kGlOne);
    // Reads the matrices from GL, so the scene's projection and modelview must still be loaded
    // here.
    const ProjectionRecord record = CLightSprite::ReadProjection(gl);
    sprite_.TestVisibility(gl, record);
    sprite_.Draw(gl, *rc.camera);
    gl.Color3ub(255, 255, 255);
    gl.Disable(kGlBlend);
    gl.Enable(kGlDepthTest);
}

}  // namespace kv::animator
