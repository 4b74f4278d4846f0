/*
 * Supplies the default camera and light and sets GL up for the default scene: Apply publishes both
 * through the frame record, loads the matrices, clears the colour buffer and sends the light's
 * parameters. rc.gl must be set beforehand, and the setup must outlive the use of rc.camera and
 * rc.light, which point into it.
 */
#include "modules/animator/Scene.h"

#include "modules/animator/GlApi.h"

namespace kv::animator {

CSceneSetup::CSceneSetup() {
    camera.position = {0.0, 0.0, 100.0};
    camera.fieldOfView = 90.0;
    light.position = {0.0, 1000.0, 1000.0};
    light.direction = {0.0, -1.0, -1.0};
}

void CSceneSetup::Apply(RenderContext& rc) {
    rc.camera = &camera;
    rc.light = &light;
    GlApi& gl = *rc.gl;
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    gl.Perspective(90.0, rc.aspect, 1.0, 1000.0);
    gl.MatrixMode(kGlModelview);
    gl.LoadIdentity();
    gl.Translate(0.0, 0.0, -100.0);
    gl.Clear(kGlColorBufferBit);
    gl.Enable(kGlLighting);
    light.w = 1.0f;
    unsigned l = light.glLight;
    gl.Lightf(l, kGlConstantAttenuation, 1.0f);
    gl.Lightf(l, kGlLinearAttenuation, 0.0f);
    gl.Lightf(l, kGlQuadraticAttenuation, 0.0f);
    const float ambient[4] = {rc.ambient.r, rc.ambient.g, rc.ambient.b, rc.ambient.a};
    const float diffuse[4] = {rc.diffuse.r, rc.diffuse.g, rc.diffuse.b, rc.diffuse.a};
    gl.Lightfv(l, kGlAmbient, ambient);
    gl.Lightfv(l, kGlDiffuse, diffuse);
    gl.Lightfv(l, kGlSpecular, diffuse);
    const float position[4] = {float(light.position.x), float(light.position.y), float(light.position.z), light.w};
    // GL transforms the position by the modelview matrix current at this call, so the translation
    // has to come first: (0, 1000, 1000) becomes (0, 1000, 900) in eye space.
    gl.Lightfv(l, kGlPosition, position);
    const float direction[4] = {float(light.direction.x), float(light.direction.y), float(light.direction.z), 0.0f};
    gl.Lightfv(l, kGlSpotDirection, direction);
}

}  // namespace kv::animator
