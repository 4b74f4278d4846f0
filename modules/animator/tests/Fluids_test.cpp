// The fluids background: the size of its feedback texture, the cleared first
// frame, the frame copy and the flow effects.
#include "modules/animator/clips/Fluids.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/Scene.h"
#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

// A side that is already a power of two is kept, 640 grows to 1024, and 3000 is cut to the limit
// of 2048. The result need not be the smallest power that fits: 3 gives 8.
TEST(Fluids, TheTextureHoldsTheViewportInAPowerOfTwo) {
    struct Case {
        int side, max, texture;
    };
    const Case cases[] = {{640, 2048, 1024}, {480, 2048, 512}, {1024, 2048, 1024}, {512, 2048, 512},
                          {3, 2048, 8},      {0, 2048, 1},     {3000, 2048, 2048}, {2048, 2048, 2048}};
    for (const Case& c : cases) EXPECT_EQ(CFluids::TextureSide(c.side, c.max), c.texture) << c.side;
}

// The render context points at the members beside it, so a frame must not be copied: the copy's
// context would still point into the first one.
struct FluidsFrame {
    test::RecordingGl gl;
    CSceneCamera camera;
    CSceneLight light;
    RenderContext rc;
    FluidsFrame(int w, int h) {
        rc.gl = &gl;
        rc.camera = &camera;
        rc.light = &light;
        rc.viewWidth = w;
        rc.viewHeight = h;
        rc.ambient = {0.2f, 0.2f, 0.2f, 0.2f};
    }
};

TEST(Fluids, TheFirstFrameIsClearedThenTheLastFrameFlows) {
    CTextureCache cache;
    CFluids fluids;
    fluids.Attach(cache);
    ASSERT_NE(fluids.Node(), nullptr);
    EXPECT_EQ(fluids.Node()->UseCount(), 1);
    FluidsFrame f(640, 480);
    fluids.DrawContent(f.rc);
    // No earlier frame exists to flow yet, so the first draw clears and puts down no strips.
    EXPECT_TRUE(f.gl.Has("Clear 4000"));
    EXPECT_FALSE(f.gl.Has("Begin 8"));
    fluids.DrawBlended(f.rc);
    EXPECT_EQ(fluids.TextureWidth(), 1024);
    EXPECT_EQ(fluids.TextureHeight(), 512);
    // The share of the texture that the viewport covers: 640 / 1024 and 480 / 512.
    EXPECT_DOUBLE_EQ(fluids.WidthRatio(), 0.625);
    EXPECT_DOUBLE_EQ(fluids.HeightRatio(), 0.9375);
    EXPECT_TRUE(f.gl.Has("TexImage2D de1 0 8051 1024 512 0 1909 1401"));
    EXPECT_TRUE(f.gl.Has("CopyTexSubImage2D de1 0 0 0 0 0 640 480"));

    FluidsFrame next(640, 480);
    // The new recorder has not seen the first frame's calls, so it is given the size of the
    // texture made there. Without it the clip could not be expected to go on using that texture.
    next.gl.textureWidth = 1024;
    next.gl.textureHeight = 512;
    fluids.DrawContent(next.rc);
    EXPECT_FALSE(next.gl.Has("Clear 4000"));
    // The flow grid has 24 points along its first index, 0 to 23, and one strip lies between each
    // two neighbours.
    EXPECT_EQ(std::count(next.gl.calls.begin(), next.gl.calls.end(), std::string("Begin 8")), 23);
    EXPECT_TRUE(next.gl.Has("Scale 0.625 0.9375 1"));
    EXPECT_TRUE(next.gl.Has("Color4f 0.95 0.95 0.95 1"));  // fades 5 % a frame
    next.gl.calls.clear();
    fluids.DrawBlended(next.rc);  // still valid: no new texture
    EXPECT_FALSE(next.gl.Has("TexImage2D de1 0 8051 1024 512 0 1909 1401"));

    FluidsFrame resized(800, 600);
    resized.gl.textureWidth = 1024;
    resized.gl.textureHeight = 512;
    fluids.DrawContent(resized.rc);
    // 600 rows do not fit into the 512 of the kept texture, so the feedback starts over with a
    // clear.
    EXPECT_TRUE(resized.gl.Has("Clear 4000"));
}

// Drawn straight into the buffer of the window it lies in, the frame starts
// where the viewport does, not at the buffer's corner.
TEST(Fluids, TheFrameIsCopiedFromWhereTheViewportLies) {
    CTextureCache cache;
    CFluids fluids;
    fluids.Attach(cache);
    FluidsFrame f(320, 240);
    // The copy takes its origin from the GL viewport, but its size from the render context.
    f.gl.viewport[0] = 30;
    f.gl.viewport[1] = 40;
    fluids.DrawBlended(f.rc);
    EXPECT_TRUE(f.gl.Has("CopyTexSubImage2D de1 0 0 0 30 40 320 240"));
}

TEST(Fluids, FunctionIsClampedAndEachClipHasItsOwnNode) {
    CAnimatorPlugin module;
    IArrangeObj* a = module.CreateArrangeObj(KvId::AniFluids);
    IArrangeObj* b = module.CreateArrangeObj(KvId::AniFluids);
    ASSERT_NE(a, nullptr);
    auto& fa = dynamic_cast<CFluids&>(*a);
    auto& fb = dynamic_cast<CFluids&>(*b);
    EXPECT_NE(fa.Node(), fb.Node());
    // Function numbers are held to 0 to 9 when set, so -1 is stored as 0 and 12 as 9.
    for (const auto& [set, stored] : {std::pair{-1, 0}, std::pair{12, 9}, std::pair{4, 4}}) {
        fa.SetParam(KvId::FunctionNo, UniInt(set));
        EXPECT_EQ(fa.FunctionNo(), stored);
    }
    EXPECT_EQ(fa.GetParamCnt(), 6);
    IArrangeObj* copy = fa.Clone();
    auto& fc = dynamic_cast<CFluids&>(*copy);
    EXPECT_EQ(fc.FunctionNo(), 4);
    // The clone takes over the function number but not the node: with a shared feedback texture,
    // each clip would copy its frame over the other's.
    EXPECT_NE(fc.Node(), fa.Node());
    for (IArrangeObj* o : {copy, b, a}) module.DestroyArrangeObj(o);
}

TEST(FlowEffect, KindsAtCreationAndOverTime) {
    auto fade = CFlowEffect::Make(0);
    EXPECT_FLOAT_EQ(fade->At(0, 0).brightness, 0.95f);
    EXPECT_DOUBLE_EQ(fade->At(23, 31).u, 1.0);
    auto noise = CFlowEffect::Make(7);
    const double u = noise->At(3, 4).u;
    RenderContext rc;
    rc.time = 5.0;
    noise->Apply(rc);
    // Compared exactly, since Apply must leave the noise grid untouched however much time has
    // passed.
    EXPECT_EQ(noise->At(3, 4).u, u);  // the same until made again
    EXPECT_FLOAT_EQ(noise->At(3, 4).brightness, 0.5f);
    auto twist = CFlowEffect::Make(2);
    rc.time = 2.0;  // cos(pi / 2) = 0: no turn
    twist->Apply(rc);
    EXPECT_NEAR(twist->At(0, 0).u, 0.5 - 0.98 * 0.5, 1e-12);
    auto lens = CFlowEffect::Make(8);
    // At the corner the factor is 0.4 x 0.25 + 0.9 = 1, so the corner keeps u = 0.
    EXPECT_NEAR(lens->At(0, 0).u, 0.5 - 0.5 * (0.4 * 0.25 + 0.9), 1e-12);
    EXPECT_FLOAT_EQ(CFlowEffect::Make(9)->At(0, 0).brightness, 0.9f);
    // A number without a kind of its own gets the brightness of kind 0.
    EXPECT_FLOAT_EQ(CFlowEffect::Make(42)->At(0, 0).brightness, 0.95f);
}

}  // namespace
}  // namespace kv::animator
