// The animator's window in a headless window layer: frames shown in the
// layer's GL context and read back for an export.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/AnimatorWindow.h"
#include "modules/animator/ErfWriter.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/Scene.h"
#include "modules/animator/tests/FakeClip.h"
#include "modules/animator/tests/FrameGolden.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::animator {
namespace {

struct WindowFixture : ::testing::Test {
    window::ManualClock clock{1000};
    std::unique_ptr<window::WindowLayer> layer;
    window::WindowId top = window::kNoWindow;
    std::unique_ptr<CAnimatorPlugin> module;

    void SetUp() override {
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(window::Size{800, 600}),
                                                      &clock);
        top = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, 800, 600), "scene", 0xFF00FF00);
        layer->Show(top, true);
        module = std::make_unique<CAnimatorPlugin>(&clock);
    }
    void TearDown() override {
        module.reset();  // its window goes before the layer
        layer.reset();
    }
    CAnimatorWindow& Window() { return module->Window(); }
    void CreateChild(int w, int h) { Window().Create(0, 0, w, h, window::HandleOf(layer->Ref(top)), 1, 1); }
    void SetPixels(KvFramePixels* frame) { Window().SetParam(KvId::ViewPixels, UniPointer(frame)); }
};

TEST_F(WindowFixture, ReadsTheFrameBackBottomRowFirst) {
    CreateChild(640, 480);
    ASSERT_NE(Window().Window(), nullptr);
    std::vector<std::uint8_t> buffer(921600, 0x55);
    KvFramePixels frame{buffer.data(), buffer.size()};
    SetPixels(&frame);
    Window().Update();
    EXPECT_EQ(Window().FramesReadBack(), 1u);
    EXPECT_EQ(Window().FramesDrawn(), 0u);  // read back, not shown
    // Stopped: the frame is only cleared, to black.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 921600);
}

TEST_F(WindowFixture, ATooSmallBufferGetsNothing) {
    CreateChild(640, 480);
    std::vector<std::uint8_t> buffer(921599, 0x55);
    KvFramePixels frame{buffer.data(), buffer.size()};
    SetPixels(&frame);
    Window().Update();
    EXPECT_EQ(Window().FramesReadBack(), 0u);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0x55), 921599);
}

TEST_F(WindowFixture, AHiddenWindowStillReadsBack) {
    CreateChild(160, 120);
    Window().Show(0);
    std::vector<std::uint8_t> buffer(160 * 120 * 3, 0x55);
    KvFramePixels frame{buffer.data(), buffer.size()};
    SetPixels(&frame);
    Window().Update();
    EXPECT_EQ(Window().FramesReadBack(), 1u);
    SetPixels(nullptr);
    Window().Update();  // hidden and not exporting: nothing drawn
    EXPECT_EQ(Window().FramesDrawn(), 0u);
}

TEST_F(WindowFixture, APreviewedBackgroundShowsTheLogo) {
    CreateChild(160, 120);
    module->RealizeParam();  // no pictures: the logo keeps its white default
    test::FakeClip sky("sky", KvId::Skybox);
    module->GetPlayer()->Preview(nullptr, &sky);
    std::vector<std::uint8_t> buffer(160 * 120 * 3, 0);
    KvFramePixels frame{buffer.data(), buffer.size()};
    SetPixels(&frame);
    Window().Update();
    ASSERT_EQ(Window().FramesReadBack(), 1u);
    EXPECT_EQ(sky.drawn, 1);
    const std::size_t centre = (60 * 160 + 80) * 3;
    EXPECT_GT(int(buffer[centre]) + buffer[centre + 1] + buffer[centre + 2], 0);
    EXPECT_NE(module->Logo()->GlName(), 0u);  // uploaded by the frame's realise pass
}

TEST_F(WindowFixture, ShownFramesGoToTheLayer) {
    CreateChild(160, 120);
    module->GetPlayer()->Play(1);
    Window().Update();
    Window().Update();
    EXPECT_EQ(Window().FramesDrawn(), 2u);
    Window().Move(10, 10, 200, 100);
    Window().Update();
    EXPECT_EQ(Window().FramesDrawn(), 3u);
    Window().Destroy();
    Window().Update();
    EXPECT_EQ(Window().FramesDrawn(), 3u);
}

// New view settings realised: the window stays where it is, its textures
// are uploaded again by the next frame (in 16-bit formats now) and frames go
// on; without a window only the cache's mode changes.
TEST_F(WindowFixture, RealisingTheViewSettingsRemakesTheGlSideInPlace) {
    Window().SetParam(KvId::View16Bit, UniInt(1));
    Window().RealizeParam();
    EXPECT_EQ(Window().Window(), nullptr);
    EXPECT_TRUE(Window().Textures().SixteenBit());
    Window().SetParam(KvId::View16Bit, UniInt(0));
    Window().RealizeParam();

    CreateChild(160, 120);
    module->RealizeParam();
    module->GetPlayer()->Play(1);
    Window().Update();
    ASSERT_NE(module->Logo()->GlName(), 0u);
    const window::WindowRef* before = Window().Window();
    const window::Rect place = layer->GetRect(before->id);

    Window().SetParam(KvId::View16Bit, UniInt(1));
    Window().RealizeParam();
    EXPECT_EQ(Window().Window(), before);
    EXPECT_TRUE(before->Valid());
    EXPECT_TRUE(layer->GetRect(before->id) == place);
    EXPECT_FALSE(Window().Textures().IsRealised());
    EXPECT_EQ(module->Logo()->GlName(), 0u);

    Window().Update();
    EXPECT_EQ(Window().FramesDrawn(), 2u);
    EXPECT_TRUE(Window().Textures().IsRealised());
    EXPECT_NE(module->Logo()->GlName(), 0u);
    // An export frame after it has its framebuffer made again.
    std::vector<std::uint8_t> buffer(160 * 120 * 3, 0x55);
    KvFramePixels frame{buffer.data(), buffer.size()};
    SetPixels(&frame);
    Window().Update();
    EXPECT_EQ(Window().FramesReadBack(), 1u);
}

// A background that clears the frame and sets up no camera: the logo over it
// is drawn through the matrices the frame starts from.
struct ClearingBackground : test::FakeClip {
    ClearingBackground() : FakeClip("sky", KvId::Skybox) {}
    void DrawContent(RenderContext& rc) override {
        FakeClip::DrawContent(rc);
        rc.gl->Clear(kGlColorBufferBit);
    }
};

// A read-back frame starts from the same clean matrices as a shown frame:
// what the layer left current (its compositor's projection) does not reach
// the exported picture.
TEST_F(WindowFixture, AnExportFrameIgnoresTheMatricesTheLayerLeftCurrent) {
    CreateChild(160, 120);
    module->RealizeParam();
    ClearingBackground sky;
    module->GetPlayer()->Preview(nullptr, &sky);
    std::vector<std::uint8_t> clean(160 * 120 * 3, 0x55), leftOver(160 * 120 * 3, 0xAA);
    KvFramePixels frame{clean.data(), clean.size()};
    SetPixels(&frame);
    Window().Update();
    ASSERT_EQ(Window().FramesReadBack(), 1u);

    ASSERT_TRUE(layer->MakeGlCurrent());
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_TEXTURE);
    glScaled(2.0, 2.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslated(0.25, 0.0, 0.0);
    frame = KvFramePixels{leftOver.data(), leftOver.size()};
    Window().Update();
    ASSERT_EQ(Window().FramesReadBack(), 2u);
    EXPECT_NE(std::count(clean.begin(), clean.end(), 0), std::ptrdiff_t(clean.size()));  // the logo is there
    EXPECT_TRUE(clean == leftOver);
    // The layer's matrices are as it left them.
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    EXPECT_NEAR(projection[0], 2.0 / 800.0, 1e-7);
    for (GLenum m : {GL_PROJECTION, GL_TEXTURE, GL_MODELVIEW}) {
        glMatrixMode(m);
        glLoadIdentity();
    }
}

// A background that sets up the default camera and light, as a sky does its own.
struct LitBackground : test::FakeClip {
    LitBackground() : FakeClip("sky", KvId::Skybox) {}
    void DrawContent(RenderContext& rc) override {
        FakeClip::DrawContent(rc);
        setup.Apply(rc);
    }
    CSceneSetup setup;
};

// Frames of the software renderer against their golden pictures: the song
// playing with no clips, and a previewed background under the module's own
// logo from its picture file. The clock stands, so both are the same frame
// on every run.
TEST_F(WindowFixture, FramesMatchTheirGoldenPictures) {
    CreateChild(160, 120);
    module->SetParam(KvId::ResourceFile, UniText(KV_ANIMATOR_PICTURES));
    module->RealizeParam();
    std::vector<std::uint8_t> buffer(160 * 120 * 3, 0x55);
    KvFramePixels frame{buffer.data(), buffer.size()};
    SetPixels(&frame);
    const std::string data = KV_ANIMATOR_TEST_DATA;

    module->GetPlayer()->Play(1);
    Window().Update();
    ASSERT_EQ(Window().FramesReadBack(), 1u);
    EXPECT_TRUE(test::FrameNearGolden(data + "/frame_playing.ppm", test::FrameAsPpm(buffer, 160, 120), 8, 0.005));

    module->GetPlayer()->Play(0);
    LitBackground sky;
    module->GetPlayer()->Preview(nullptr, &sky);
    Window().Update();
    ASSERT_EQ(Window().FramesReadBack(), 2u);
    EXPECT_EQ(sky.drawn, 1);
    EXPECT_TRUE(test::FrameNearGolden(data + "/frame_logo.ppm", test::FrameAsPpm(buffer, 160, 120), 8, 0.005));
}

// A small logo of varied colours with clear and half-clear texels, drawn
// magnified over more than four screen pixels a texel at an odd window size,
// so that the quad's edges fall between pixels.
TEST_F(WindowFixture, AMagnifiedLogoMatchesItsGoldenPicture) {
    constexpr int kSide = 16;
    std::vector<std::uint8_t> logo(std::size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* px = &logo[(std::size_t(y) * kSide + std::size_t(x)) * 4];
            px[0] = std::uint8_t(x * 16);
            px[1] = std::uint8_t(y * 16);
            px[2] = std::uint8_t((x ^ y) * 16);
            px[3] = std::uint8_t(x < 2 || y < 3 ? 0 : std::min(255, (x + y) * 12));
        }
    ErfWriter erf;
    erf.Add("LOGO", ErfPicture{kSide, kSide, 32, 1, logo});
    const kv::test::TempFolder folder("animator-logo");
    const std::string pictures = (folder.Path() / "textures.erf").string();
    ASSERT_TRUE(kv::test::WriteFileBytes(pictures, erf.Bytes()));
    CreateChild(161, 121);
    module->SetParam(KvId::ResourceFile, UniText(pictures.c_str()));
    module->RealizeParam();
    ASSERT_EQ(module->Logo()->Width(), kSide);
    std::vector<std::uint8_t> buffer(std::size_t(CPicture::RowSizeFor(161, 3)) * 121, 0x55);
    KvFramePixels frame{buffer.data(), buffer.size()};
    SetPixels(&frame);
    LitBackground sky;
    module->GetPlayer()->Preview(nullptr, &sky);
    const std::string data = KV_ANIMATOR_TEST_DATA;
    // The first frame filters the logo as it draws it; the next ones draw
    // the logo filtered once for the pixels it covers.
    for (std::size_t drawn = 1; drawn <= 3; ++drawn) {
        SCOPED_TRACE(drawn);
        Window().Update();
        ASSERT_EQ(Window().FramesReadBack(), drawn);
        EXPECT_TRUE(
            test::FrameNearGolden(data + "/frame_logo_magnified.ppm", test::FrameAsPpm(buffer, 161, 121), 8, 0.005));
    }
}

// The program's own logo at the benchmark's size, magnified more than three
// times: the first frame filters it as it draws it, the second draws it
// filtered once, over the part of the quad where it shows; both give the
// same pixels within the goldens' tolerance.
TEST_F(WindowFixture, TheLogoFilteredOnceGivesThePixelsOfTheLogoFilteredAsDrawn) {
    constexpr int kW = 1280, kH = 720;
    CreateChild(kW, kH);
    module->SetParam(KvId::ResourceFile, UniText(KV_ANIMATOR_PICTURES));
    module->RealizeParam();
    const std::size_t bytes = std::size_t(CPicture::RowSizeFor(kW, 3)) * kH;
    std::vector<std::uint8_t> filtered(bytes, 0x55), scaled(bytes, 0xAA);
    KvFramePixels frame{filtered.data(), filtered.size()};
    SetPixels(&frame);
    LitBackground sky;
    module->GetPlayer()->Preview(nullptr, &sky);
    Window().Update();
    frame = KvFramePixels{scaled.data(), scaled.size()};
    Window().Update();
    ASSERT_EQ(Window().FramesReadBack(), 2u);
    // Rounding apart (the driver's filter weights have fewer bits), the same.
    int most = 0;
    for (std::size_t i = 0; i < bytes; ++i) most = std::max(most, std::abs(int(filtered[i]) - int(scaled[i])));
    EXPECT_LE(most, 2);
    EXPECT_NE(std::count(scaled.begin(), scaled.end(), 0), std::ptrdiff_t(bytes));  // the logo is there
}

TEST_F(WindowFixture, ViewParametersAreWordsAndThePixelsAPointer) {
    CAnimatorWindow& w = Window();
    EXPECT_EQ(w.GetParamCnt(), 10);
    EXPECT_EQ(w.GetParamType(9), PT_POINTER);
    EXPECT_EQ(w.GetParamType(7), PT_INT);
    EXPECT_STREQ(w.GetParamDescr(7), "FPS anzeigen");
    w.SetParam(KvId::ViewShowFPS, UniInt(1));
    UNIPARAM v = UniInt(0);
    w.GetParam(KvId::ViewShowFPS, v);
    EXPECT_EQ(v.iVal, 1);
    w.SetParam(KvId::View16Bit, UniInt(1));
    w.RealizeParam();
    EXPECT_TRUE(w.Textures().SixteenBit());
}

}  // namespace
}  // namespace kv::animator

namespace kv::animator {
namespace {

// A host window that counts the keys it is sent.
struct Receiver : window::WindowHandler {
    std::vector<int> keys;
    void OnKeyDown(const window::KeyEvent& key) override { keys.push_back(key.keyCode); }
};

struct FullScreenFixture : WindowFixture {
    Receiver receiver;
    window::WindowId receiverId = window::kNoWindow;
    void SetUp() override {
        WindowFixture::SetUp();
        receiverId = layer->Create(window::kNoWindow, window::Rect::FromSize(0, 0, 1, 1), "receiver", 0);
        layer->SetHandler(receiverId, &receiver);
        CreateChild(160, 120);
        Window().SetKeyReceiver(window::HandleOf(layer->Ref(receiverId)), 27);
    }
    void TearDown() override {
        layer->SetHandler(receiverId, nullptr);
        WindowFixture::TearDown();
    }
    window::WindowId Id() { return Window().Window()->id; }
    void Key(int code) {
        window::KeyEvent key;
        key.keyCode = code;
        ASSERT_NE(layer->HandlerOf(Id()), nullptr);
        layer->HandlerOf(Id())->OnKeyDown(key);
    }
};

TEST_F(FullScreenFixture, AStillSceneEndsFullScreenAtOnce) {
    Window().EnterFullScreen(640, 480);
    EXPECT_FALSE(Window().IsFullScreen());
    layer->Pump();
    EXPECT_EQ(receiver.keys, (std::vector<int>{0x41}));
}

TEST_F(FullScreenFixture, EscapeBringsTheWindowBackAndTellsTheHostOnce) {
    module->GetPlayer()->Play(1);
    Window().EnterFullScreen(640, 480);
    ASSERT_TRUE(Window().IsFullScreen());
    EXPECT_EQ(layer->Parent(Id()), window::kNoWindow);
    EXPECT_EQ(layer->GetRect(Id()), window::Rect::FromSize(0, 0, 800, 600));
    Window().EnterFullScreen(640, 480);  // already: nothing
    Key(0x20);                           // other keys do nothing
    EXPECT_TRUE(Window().IsFullScreen());
    Key(0x1B);
    EXPECT_FALSE(Window().IsFullScreen());
    EXPECT_EQ(layer->Parent(Id()), top);
    EXPECT_EQ(layer->GetRect(Id()), window::Rect::FromSize(0, 0, 160, 120));
    Window().LeaveFullScreen();  // again: nothing more
    layer->Pump();
    EXPECT_EQ(receiver.keys, (std::vector<int>{0x41}));
}

TEST_F(FullScreenFixture, TheFocusGoingElsewhereEndsFullScreen) {
    module->GetPlayer()->Play(1);
    Window().EnterFullScreen(640, 480);
    ASSERT_TRUE(Window().IsFullScreen());
    layer->SetFocus(top);
    EXPECT_FALSE(Window().IsFullScreen());
    layer->Pump();
    EXPECT_EQ(receiver.keys.size(), 1u);
}

}  // namespace
}  // namespace kv::animator

namespace kv::animator {
namespace {

TEST_F(WindowFixture, ShownFramesCarryTheFrameRateWhenAskedTo) {
    CreateChild(160, 120);
    Window().SetParam(KvId::ViewShowFPS, UniInt(1));
    module->GetPlayer()->Play(1);
    for (int i = 0; i < 3; ++i) {
        clock.Advance(40);
        Window().Update();
    }
    ASSERT_EQ(Window().FramesDrawn(), 3u);
    const gfx2d::SurfaceView s = layer->GetSurface(Window().Window()->id);
    // White text at the lower left, in the upper rows of a 27-row strip; the
    // scene above it is black.
    int strip = 0, above = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const bool lit = (s.GetPixel(x, y) & 0xFFFFFF) != 0;
            (y >= 120 - 27 && x <= 100 ? strip : above) += lit ? 1 : 0;
        }
    EXPECT_GT(strip, 50);
    EXPECT_EQ(above, 0);
}

}  // namespace
}  // namespace kv::animator
