// The clips drawn by the software renderer at 160 x 120 against golden
// pictures, at the start of the song and two beats in: the sky box with its
// light sprite, the sky wall, a cube over the sky, the tubes and a grown
// mesh. The clock stands and the module's random numbers start afresh, so
// every run draws the same frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/AnimatorWindow.h"
#include "modules/animator/ModuleRandom.h"
#include "modules/animator/tests/FrameGolden.h"
#include "platform/window/GlFlatDraw.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"

namespace kv::animator {
namespace {

constexpr const char* kGrowthScene = "#(3,0,0,0,300,0,0,0,1000,0,0,0,1,1,1)*(1,1,0,0,3,-40,-30,0,40,-30,0,0,40,0)";

// Builds a whole module in a headless window and has its frames delivered into a buffer the tests
// can read. The helpers remember each object they make, so that TearDown can destroy them in the
// order their ties to each other need.
struct ScenesFixture : ::testing::Test {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<CAnimatorPlugin> module;
    std::vector<IArrangeObj*> tracks, clips;
    std::vector<IPropertyObj*> props;
    // Three bytes for each of 160 x 120 pixels, 57600 in all, filled with a grey that is not
    // black, so bytes no frame has written can be told from black ones.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(160 * 120 * 3, 0x55);
    // Holds the buffer's bare address, so it is declared after the buffer, and the buffer must not
    // be resized while the module may write to it.
    KvFramePixels frame{buffer.data(), buffer.size()};

    void SetUp() override {
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(window::Size{800, 600}),
                                                      &clock);
        const window::WindowId top =
            layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, 800, 600), "scene", 0xFF00FF00);
        layer->Show(top, true);
        module = std::make_unique<CAnimatorPlugin>(&clock);
        // The view is made inside the layer's window and needs its handle, so the layer and the
        // top window have to exist first.
        module->Window().Create(0, 0, 160, 120, window::HandleOf(layer->Ref(top)), 1, 1);
        module->SetParam(KvId::ResourceFile, UniText(KV_ANIMATOR_PICTURES));
        const std::string pictures = KV_ANIMATOR_PICTURES;
        // The directory of the picture file: "/a/b/pictures" gives "/a/b". Clips can then name
        // their object files without a path.
        module->SetParam(KvId::ObjectPathname, UniText(pictures.substr(0, pictures.rfind('/')).c_str()));
        // Called when both paths are set, so that they are realised together.
        module->RealizeParam();
        module->Window().SetParam(KvId::ViewPixels, UniPointer(&frame));
        // Comes last, so that each test starts at the same place in the random sequence, whatever
        // the set-up or an earlier test drew from it.
        TheModuleRandom().Reset();
    }
    // Tracks are emptied first, so that none still holds a clip when the clips are destroyed. The
    // properties go after the clips they were bound to, the module after all it made, and the
    // layer last, since the module's view lives in one of its windows.
    void TearDown() override {
        for (IArrangeObj* t : tracks) t->RemoveAllChildren();
        for (IArrangeObj* c : clips) module->DestroyArrangeObj(c);
        for (IArrangeObj* t : tracks) module->DestroyArrangeObj(t);
        for (IPropertyObj* p : props) module->DestroyPropertyObj(p);
        module.reset();
        layer.reset();
    }
    IArrangeObj* Track(const KVGUID& kind) {
        IArrangeObj* t = module->CreateArrangeObj(kind);
        module->InsertArrangeObj(t, -1);
        tracks.push_back(t);
        return t;
    }
    // Each clip starts at beat 0 and lasts 16 beats, so it is showing at both of the beats that
    // are compared.
    IArrangeObj* Clip(IArrangeObj* track, const KVGUID& kind) {
        IArrangeObj* c = module->CreateArrangeObj(kind);
        clips.push_back(c);
        track->InsertArrangeObj(c, 0.0, 16.0, 0.0);
        return c;
    }
    // The property stays in the list until TearDown, because the module that created it also has
    // to destroy it.
    void Bind(IArrangeObj* clip, const KVGUID& slot, const char* picture) {
        IPropertyObj* p = module->CreatePropertyObj(KvId::Texture, picture);
        props.push_back(p);
        clip->SetPropertyObj(slot, p);
    }
    IArrangeObj* Sky() {
        IArrangeObj* sky = Clip(Track(KvId::BackgroundTrack), KvId::Skybox);
        const char* faces[] = {"SKY1_FRONT", "SKY1_LEFT", "SKY1_BACK", "SKY1_RIGHT", "SKY1_TOP", "SKY1_BOTTOM"};
        const KVGUID* slots[] = {&KvId::Texture1, &KvId::Texture2, &KvId::Texture3,
                                 &KvId::Texture4, &KvId::Texture5, &KvId::Texture6};
        // The two arrays are matched by position, the front in Texture1 through to the bottom in
        // Texture6; reordering one alone would put pictures on the wrong faces.
        for (int i = 0; i < 6; ++i) Bind(sky, *slots[i], faces[i]);
        Bind(sky, KvId::TextureSprite, "GLOW");
        sky->SetParam(KvId::LightUseSprite, UniInt(1));
        sky->SetParam(KvId::SpriteSize, UniDouble(40.0));
        sky->SetParam(KvId::CameraFunction, UniInt(1));
        sky->SetParam(KvId::LightFunction, UniInt(1));
        return sky;
    }
    // The frames at beats 0 and 2 against <name>_0.ppm and <name>_2.ppm.
    void ExpectFrames(const std::string& name) {
        // The clock never advances, so playing adds no time and each frame is drawn at exactly the
        // beat sought below.
        module->GetPlayer()->Play(1);
        const std::string data = KV_ANIMATOR_TEST_DATA;
        for (double beat : {0.0, 2.0}) {
            module->GetPlayer()->Seek(beat, MM_BEGIN);
            const std::size_t before = module->Window().FramesReadBack();
            module->Window().Update();
            // Makes sure Update delivered a new frame; otherwise the buffer would still hold the
            // previous picture and the comparison would mean nothing. A failure leaves this helper
            // at once, skipping the remaining beats.
            ASSERT_EQ(module->Window().FramesReadBack(), before + 1);
            // The name gets a prefix: "sky" at beat 2 is compared with scene_sky_2.ppm in the test
            // data directory.
            const std::string golden = data + "/scene_" + name + "_" + std::to_string(int(beat)) + ".ppm";
            EXPECT_TRUE(test::FrameNearGolden(golden, test::FrameAsPpm(buffer, 160, 120), 8, 0.005));
        }
    }
};

TEST_F(ScenesFixture, SkyWithItsLightSprite) {
    Sky();
    ExpectFrames("sky");
}

// On a screen the window layer composes its pictures in the view's GL
// context between the view's frames (its flat textured draw); the sky stays
// tinted by the ambient light after that.
TEST_F(ScenesFixture, TheAmbientLightTintsTheSkyAfterTheLayerComposed) {
    Sky();
    module->GetPlayer()->Play(1);
    // Sets all three ambient colours to one value, draws a frame and returns the sum of its bytes
    // as a measure of brightness. The sum is at most 57600 * 255 = 14688000, which fits a long of
    // 32 bits.
    const auto level = [&](int ambient) {
        for (const KVGUID* id : {&KvId::AmbientRed, &KvId::AmbientGreen, &KvId::AmbientBlue})
            module->SetParam(*id, UniInt(ambient));
        // Puts the layer's drawing state into the context just before the view draws, on every
        // call, so that the view has to set up again whatever state it relies on.
        window::BeginFlatTexturedDraw(1, 1);
        module->Window().Update();
        long sum = 0;
        for (std::uint8_t v : buffer) sum += v;
        return sum;
    };
    // The three are evaluated from left to right, so the dark frame is drawn between the two lit
    // ones.
    const long lit = level(64), dark = level(0), litAgain = level(64);
    EXPECT_GT(lit, 0);
    EXPECT_LT(dark * 4, lit) << "a black ambient light leaves the sky lit";
    // Exact equality holds because neither the clock nor the position moves; a difference would
    // mean that the dark frame left something behind.
    EXPECT_EQ(litAgain, lit);
}

TEST_F(ScenesFixture, WallOfTwoLayers) {
    // The wall is the only clip here, on a background track as the sky is, and its one picture has
    // to serve both layers.
    IArrangeObj* wall = Clip(Track(KvId::BackgroundTrack), KvId::Skywall);
    Bind(wall, KvId::Texture1, "WALL1");
    wall->SetParam(KvId::SkywallLayerCnt, UniInt(2));
    wall->SetParam(KvId::FunctionNo, UniInt(2));
    ExpectFrames("wall");
}

TEST_F(ScenesFixture, CubeOverTheSky) {
    Sky();
    IArrangeObj* cube = Clip(Track(KvId::ObjectTrack), KvId::_3DSClip);
    cube->SetParam(KvId::Filename, UniText("cube.3ds"));
    cube->SetParam(KvId::ScaleFactor, UniDouble(20.0));
    cube->SetParam(KvId::FunctionNo, UniInt(2));
    // The file name and the scale are set before this, so that the clip is realised with both; the
    // texture is bound afterwards.
    cube->RealizeParam();
    Bind(cube, KvId::Texture1, "CHECKER");
    ExpectFrames("cube");
}

TEST_F(ScenesFixture, Tubes) {
    // Sets no parameters, so the golden pictures also pin down this clip's defaults.
    IArrangeObj* tubes = Clip(Track(KvId::ObjectTrack), KvId::VimbarTunnel);
    Bind(tubes, KvId::Texture1, "FLESH");
    ExpectFrames("tubes");
}

TEST_F(ScenesFixture, Growth) {
    IArrangeObj* growth = Clip(Track(KvId::ObjectTrack), KvId::VimbarLSystem);
    // This kind of clip takes a text here, while the wall and the cube give a number under the
    // same id.
    growth->SetParam(KvId::FunctionNo, UniText(kGrowthScene));
    growth->SetParam(KvId::VimbarLSysDepth, UniInt(4));
    growth->RealizeParam();
    Bind(growth, KvId::Texture1, "METAL");
    ExpectFrames("growth");
}

}  // namespace
}  // namespace kv::animator
