// The background clips: the camera-and-light base (parameters, the first
// pass, the light sprite), the sky box and the sky wall.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/Scene.h"
#include "modules/animator/TextureProp.h"
#include "modules/animator/clips/Skybox.h"
#include "modules/animator/clips/Skywall.h"
#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

// The context points at the members beside it, so a copy of this struct would still draw into the
// original's recorder. Build one where it is used and keep it alive while its context is in use.
struct BackgroundScene {
    test::RecordingGl gl;
    CSceneCamera camera;
    CSceneLight light;
    RenderContext rc;
    BackgroundScene() {
        rc.gl = &gl;
        rc.camera = &camera;
        rc.light = &light;
        rc.ambient = {0.2f, 0.2f, 0.2f, 0.2f};
        rc.diffuse = {0.7f, 0.7f, 0.7f, 0.7f};
    }
    // Compares whole strings, so a call counts only if its arguments match too.
    long Count(const std::string& call) const { return std::count(gl.calls.begin(), gl.calls.end(), call); }
};

// Meant for integer parameters only, as it returns iVal whatever the parameter's type is.
int Read(IArrangeObj& clip, const KVGUID& id) {
    UNIPARAM v{};
    clip.GetParam(id, v);
    return v.iVal;
}

// Both function numbers are held to 0 to 9 when they are set: 12 is stored as 9 and -3 as 0.
TEST(CameraLight, FunctionNumbersAreClamped) {
    CSkybox clip;
    ASSERT_EQ(clip.GetParamCnt(), 5);
    for (const auto& [set, stored] : {std::pair{12, 9}, std::pair{-3, 0}, std::pair{5, 5}}) {
        clip.SetParam(KvId::CameraFunction, UniInt(set));
        EXPECT_EQ(Read(clip, KvId::CameraFunction), stored);
        clip.SetParam(KvId::LightFunction, UniInt(set));
        EXPECT_EQ(Read(clip, KvId::LightFunction), stored);
    }
    // Nothing has set these two on this clip, so they show the defaults: light on, sprite off. The
    // tests below rely on them.
    EXPECT_EQ(Read(clip, KvId::LightUse), 1);
    EXPECT_EQ(Read(clip, KvId::LightUseSprite), 0);
    EXPECT_STREQ(clip.GetPropertySlotDescr(0), "Sprite");
}

TEST(CameraLight, TheFirstPassDrawsTheBackgroundUnlitThenLights) {
    CSkybox clip;
    BackgroundScene s;
    clip.Draw(s.rc);
    const auto& c = s.gl.calls;
    EXPECT_EQ(c[0], "MatrixMode 1701");
    EXPECT_EQ(c[2], "Perspective 90 1.33333 1 500");
    // The order is what counts: lighting goes off before the first quads of the background and
    // comes on again after them, ready for what is drawn later.
    const auto disable = std::find(c.begin(), c.end(), "Disable b50");
    const auto quads = std::find(c.begin(), c.end(), "Begin 7");
    const auto enable = std::find(c.begin(), c.end(), "Enable b50");
    EXPECT_TRUE(disable < quads && quads < enable);
    EXPECT_TRUE(s.gl.Has("Translate -0 -0 -100"));
    EXPECT_TRUE(s.gl.Has("Lightfv 4000 1203 0 500 500 0"));  // directional for light function 0
    EXPECT_TRUE(s.gl.Has("Lightfv 4000 1201 0.7 0.7 0.7 0.7"));

    clip.SetParam(KvId::LightUse, UniInt(0));
    clip.SetParam(KvId::LightUseSprite, UniInt(1));
    // A second scene starts with an empty record, so the calls of the lit pass above cannot be
    // mistaken for those of this one.
    BackgroundScene off;
    clip.Draw(off.rc);
    EXPECT_FALSE(off.gl.Has("Enable b50"));
    // Drops the first pass's calls, so that what remains comes from DrawBlended alone.
    off.gl.calls.clear();
    clip.DrawBlended(off.rc);
    EXPECT_TRUE(off.gl.calls.empty());  // no sprite with the light off
}

// A camera at the origin looking down -z through a 90 degree frustum into a
// 160 x 120 viewport, and the light somewhere before it.
void LookDownZ(test::RecordingGl& gl) {
    const double f = 1.0, n = 1.0, fa = 500.0;
    // Stored column by column, as OpenGL keeps its matrices. The -1 makes w the distance before
    // the camera, so x is scaled by 0.75 and divided by that distance.
    const double p[16] = {f / (4.0 / 3.0),       0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0,
                          2 * fa * n / (n - fa), 0};
    std::copy(p, p + 16, gl.projection);
}

TEST(CameraLight, TheSpriteIsDrawnOnlyWhereItsLightIsSeen) {
    struct Case {
        CVector3 light;
        float depth;  // of the scene at its pixel
        bool drawn;
    };
    // At distance 100 the light's window depth is about 0.992: nearer than a scene depth of 1.0,
    // but farther than 0.5, so the second case is hidden. In the last case x comes to 0.75 * 500 /
    // 100 = 3.75, well beyond the edge at 1.
    const Case cases[] = {
        {{0, 0, -100}, 1.0f, true},
        {{0, 0, -100}, 0.5f, false},    // behind a model
        {{0, 0, 100}, 1.0f, false},     // behind the camera
        {{500, 0, -100}, 1.0f, false},  // outside the viewport
    };
    for (const Case& c : cases) {
        CSkybox clip;
        clip.SetParam(KvId::LightUseSprite, UniInt(1));
        clip.SetParam(KvId::SpriteSize, UniDouble(64.0));
        BackgroundScene s;
        LookDownZ(s.gl);
        s.gl.depth = c.depth;
        s.camera.position = {0, 0, 0};
        clip.Draw(s.rc);
        s.light.position = c.light;
        // The light function puts the light back each frame; use its place.
        const_cast<CLightSprite&>(clip.Sprite()).position = c.light;
        s.gl.calls.clear();
        const ProjectionRecord r = CLightSprite::ReadProjection(s.gl);
        const_cast<CLightSprite&>(clip.Sprite()).TestVisibility(s.gl, r);
        EXPECT_EQ(clip.Sprite().visible != 0, c.drawn) << c.light.x << " " << c.light.z;
        if (c.drawn) {
            // 64 pixels wide: the half size is 32 pixels at that depth.
            const auto a = Project(r, c.light);
            // The half size is in scene units, so it is measured by projecting a point that far to
            // the side. Here one unit covers 0.75 / 100 * 80 = 0.6 pixels, and 32 pixels need
            // about 53.3 units.
            const auto b = Project(r, c.light + CVector3{clip.Sprite().halfSize, 0, 0});
            ASSERT_TRUE(a && b);
            EXPECT_NEAR(b->x - a->x, 32.0, 1e-6);
        }
    }
}

TEST(CameraLight, AtTheViewportsEdgeTheSpriteIsOutside) {
    ProjectionRecord r{};
    // Every fifth element is on the diagonal, so both matrices are the identity and positions are
    // already in the range -1 to 1. Window x is then (x + 1) / 2 * 160: 1.0 gives 160, just
    // outside, and 0.99 gives 159.2.
    for (int i = 0; i < 16; ++i) r.modelview[i] = r.projection[i] = i % 5 == 0 ? 1.0 : 0.0;
    r.viewport[2] = 160;
    r.viewport[3] = 120;
    test::RecordingGl gl;
    CLightSprite sprite;
    sprite.position = {1.0, 0.0, 0.0};  // window x = 160 exactly
    sprite.TestVisibility(gl, r);
    EXPECT_EQ(sprite.visible, 0);
    sprite.position = {0.99, 0.0, 0.0};
    sprite.TestVisibility(gl, r);
    EXPECT_EQ(sprite.visible, 1);
}

// The context's ambient 0.2 times five gives the colour 1. No pictures are set, so all six faces
// bind texture 0. The closing PopMatrix leaves the caller's matrix as it was.
TEST(Skybox, SixFacesInFiveTimesTheAmbientColour) {
    CSkybox sky;
    BackgroundScene s;
    sky.DrawContent(s.rc);
    EXPECT_EQ(s.Count("Begin 7"), 6);
    EXPECT_EQ(s.Count("BindTexture de1 0"), 6);
    EXPECT_TRUE(s.gl.Has("Color4f 1 1 1 1"));
    EXPECT_TRUE(s.gl.Has("Disable b71"));
    EXPECT_EQ(s.gl.calls.back(), "PopMatrix");
    // Slot 0 belongs to the light sprite, so the six faces take slots 1 to 6.
    EXPECT_STREQ(sky.GetPropertySlotDescr(1), "Textur vorne");
    EXPECT_STREQ(sky.GetPropertySlotDescr(6), "Textur unten");
}

TEST(Skybox, FacesAreClampedToTheirEdgeAndUploadedOnlyWhenThatChanged) {
    CAnimatorPlugin module;
    IPropertyObj* front = module.CreatePropertyObj(KvId::Texture, "SKY1_FRONT");
    // This reference is used after the property object is destroyed. That works only because the
    // sky box's face still holds the node.
    auto& node = *dynamic_cast<CTextureProp&>(*front).Node().Get();
    CSkybox sky;
    sky.SetPropertyObj(KvId::Texture1, front);
    EXPECT_EQ(node.Options(), (TextureOptions{1, 1, 1, 1, 1}));
    EXPECT_EQ(sky.Face(0), &node);
    // The result tells whether the options changed. Setting the property object already clamped
    // them, so a second call reports nothing to upload.
    EXPECT_FALSE(SetEdgeClampedOptions(node));  // already so: no new upload
    module.DestroyPropertyObj(front);
    EXPECT_EQ(sky.Face(0), &node);  // the face keeps its own use
}

// Layers are held to 1 to 4, alpha to no less than 0, and the function number to no more than 4.
TEST(Skywall, ParametersAreClamped) {
    CSkywall wall;
    ASSERT_EQ(wall.GetParamCnt(), 8);
    wall.SetParam(KvId::SkywallLayerCnt, UniInt(0));
    EXPECT_EQ(wall.Layers(), 1);
    wall.SetParam(KvId::SkywallLayerCnt, UniInt(9));
    EXPECT_EQ(wall.Layers(), 4);
    wall.SetParam(KvId::Alpha, UniDouble(-2.0));
    EXPECT_EQ(wall.Alpha(), 0.0f);
    wall.SetParam(KvId::FunctionNo, UniInt(7));
    EXPECT_EQ(wall.FunctionNo(), 4);
    EXPECT_STREQ(wall.GetPropertySlotDescr(1), "Bild");
}

TEST(Skywall, BlendsFromItsSecondLayerAndKeepsThePicturesProportions) {
    for (int layers : {1, 2, 4}) {
        CSkywall wall;
        wall.SetParam(KvId::SkywallLayerCnt, UniInt(layers));
        BackgroundScene s;
        wall.DrawContent(s.rc);
        // The grid has 24 rows, which makes 23 strips between them for each layer. With a single
        // layer, blending is never switched on.
        EXPECT_EQ(s.Count("Begin 8"), 23 * layers);
        EXPECT_EQ(s.gl.Has("Enable be2"), layers > 1) << layers;
        EXPECT_TRUE(s.gl.Has("Ortho 0 1 0 1 -1 1"));
        EXPECT_TRUE(s.gl.Has("Color4f 1 1 1 1"));  // ambient 0.2 x alpha 5
    }
    double sx = 0, sy = 0;
    // The arguments are the two proportions, picture and view. One scale stays 1 and the other
    // grows: 4/3 for the square picture, and 2 / (4/3) = 1.5 for the wide one.
    CSkywall::AspectScale(1.0, 4.0 / 3.0, sx, sy);
    EXPECT_DOUBLE_EQ(sx, 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(sy, 1.0);
    CSkywall::AspectScale(2.0, 4.0 / 3.0, sx, sy);
    EXPECT_DOUBLE_EQ(sx, 1.0);
    EXPECT_DOUBLE_EQ(sy, 1.5);
}

// At takes row, column and layer; row 23 and column 31 are the last. Layer 3 is drawn in around
// the centre to 0.9 of its size, so its corner moves from 0 to 0.05.
TEST(Skywall, NestedFramesAreUndistortedAtLayerZero) {
    auto flow = CLayerFlow::Make(0);
    EXPECT_DOUBLE_EQ(flow->At(0, 0, 0).u, 0.0);
    EXPECT_DOUBLE_EQ(flow->At(23, 31, 0).v, 1.0);
    EXPECT_NEAR(flow->At(0, 0, 3).u, 0.5 - 0.5 * 0.9, 1e-12);
}

// The flow keeps its targets and switch time between calls, so the times must be applied in rising
// order. Just before each switch the point has almost reached its target, which is why the
// comparisons there allow 1e-3.
TEST(Skywall, ScatterAndGatherEveryTwoBeats) {
    auto flow = CLayerFlow::Make(4);
    RenderContext rc;
    rc.time = 0.0;
    flow->Apply(rc);  // switch time 2: random targets, layer 0 still at rest
    EXPECT_DOUBLE_EQ(flow->At(5, 5, 0).u, 5.0 / 31.0);
    rc.time = 1.999;
    flow->Apply(rc);
    const double scattered = flow->At(5, 5, 0).u;
    EXPECT_NE(scattered, 5.0 / 31.0);
    rc.time = 2.0;
    flow->Apply(rc);  // switch time 4: back to rest, starting where it was
    EXPECT_NEAR(flow->At(5, 5, 0).u, scattered, 1e-3);
    rc.time = 3.999;
    flow->Apply(rc);
    EXPECT_NEAR(flow->At(5, 5, 0).u, 5.0 / 31.0, 1e-3);
}

TEST(Backgrounds, TheModuleMakesThemAndTheyClone) {
    CAnimatorPlugin module;
    for (const KVGUID* type : {&KvId::Skybox, &KvId::Skywall}) {
        IArrangeObj* clip = module.CreateArrangeObj(*type);
        ASSERT_NE(clip, nullptr);
        // Set before cloning, so that the copy has to carry the value over as well as its type.
        clip->SetParam(KvId::CameraFunction, UniInt(3));
        IArrangeObj* copy = clip->Clone();
        KVGUID got{};
        copy->GetGUID(got);
        EXPECT_EQ(got, *type);
        EXPECT_EQ(Read(*copy, KvId::CameraFunction), 3);
        module.DestroyArrangeObj(copy);
        module.DestroyArrangeObj(clip);
    }
}

}  // namespace
}  // namespace kv::animator
