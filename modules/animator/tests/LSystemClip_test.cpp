// The L-system clip: its two parameters, its texture slot, cloning, and
// what it draws.
#include "modules/animator/clips/LSystemClip.h"

#include <gtest/gtest.h>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/TextureProp.h"
#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

// The three 1s closing the rule make each side face take rule 1 again, so the front triangles
// triple with every level. The polygon after the star is one triangle that starts with the same
// rule.
constexpr const char* kSelfNamedPyramid = "#(3,0,0,0,300,0,0,0,1000,0,0,0,1,1,1)*(1,0,0,0,3,0,0,0,10,0,0,5,10,0)";

TEST(LSystemClip, DepthIsClampedAndANullDescriptionIsEmpty) {
    CLSystem clip;
    UNIPARAM v{};
    clip.GetParamByIndex(1, v);
    EXPECT_EQ(v.iVal, 7);
    // Depth starts at 7 and is held to 1 to 20 when set.
    for (const auto& [set, stored] : {std::pair{0, 1}, std::pair{-4, 1}, std::pair{25, 20}, std::pair{4, 4}}) {
        clip.SetParam(KvId::VimbarLSysDepth, UniInt(set));
        clip.GetParam(KvId::VimbarLSysDepth, v);
        EXPECT_EQ(v.iVal, stored) << set;
    }
    // A real description goes in first, so the empty string read back shows that null replaced it.
    clip.SetParamByIndex(0, UniText(kSelfNamedPyramid));
    clip.SetParamByIndex(0, UniText(nullptr));
    clip.GetParamByIndex(0, v);
    EXPECT_STREQ(v.szVal, "");
    EXPECT_EQ(clip.GetParamType(0), PT_STRING);
    EXPECT_EQ(clip.GetParamType(5), PT_INT);
    EXPECT_STREQ(clip.GetParamDescr(0), "Description");
    EXPECT_STREQ(clip.GetPropertySlotDescr(0), "Textur");
}

TEST(LSystemClip, RealisingBuildsACloneBuildsTheSameWithoutTexture) {
    CAnimatorPlugin module;
    IPropertyObj* metal = module.CreatePropertyObj(KvId::Texture, "METAL");
    IArrangeObj* obj = module.CreateArrangeObj(KvId::VimbarLSystem);
    ASSERT_NE(obj, nullptr);
    auto& clip = dynamic_cast<CLSystem&>(*obj);
    clip.SetParam(KvId::FunctionNo, UniText(kSelfNamedPyramid));
    clip.SetParam(KvId::VimbarLSysDepth, UniInt(3));
    EXPECT_TRUE(clip.Mesh().Triangles().empty());  // not before realising
    // Setting parameters only stores them; the mesh is built here. Depth 3 gives 3 x 3 x 3 = 27
    // front triangles and one back face, 28 in all.
    clip.RealizeParam();
    EXPECT_EQ(clip.Mesh().Triangles().size(), 28u);
    EXPECT_EQ(clip.AcceptsPropertyObj(KvId::Texture1, metal), 1);
    clip.SetPropertyObjByIndex(0, metal);
    EXPECT_EQ(clip.GetPropertyObjByIndex(0), metal);

    IArrangeObj* copy = clip.Clone();
    auto& twin = dynamic_cast<CLSystem&>(*copy);
    // The clone has its mesh without a RealizeParam call of its own, but its texture slot starts
    // empty.
    EXPECT_EQ(twin.Mesh().Triangles().size(), 28u);
    EXPECT_EQ(twin.Texture(), nullptr);

    // The clip holds its own use of the texture: the property may go first.
    CTextureNode* node = clip.Texture();
    module.DestroyPropertyObj(metal);
    ASSERT_NE(clip.Texture(), nullptr);
    EXPECT_GE(node->UseCount(), 1);
    test::RecordingGl gl;
    RenderContext rc;
    rc.gl = &gl;
    clip.Draw(rc);
    EXPECT_EQ(gl.calls[0], "Color3ub 255 255 255");
    EXPECT_TRUE(gl.Has("BindTexture de1 " + std::to_string(node->GlName())));
    // All 28 triangles go out in a single batch.
    EXPECT_EQ(std::count(gl.calls.begin(), gl.calls.end(), std::string("Begin 4")), 1);
    EXPECT_EQ(gl.calls.back(), "PopAttrib");
    test::RecordingGl plain;
    rc.gl = &plain;
    twin.Draw(rc);
    // Without a texture the clip turns texturing off itself instead of relying on the state it
    // finds.
    EXPECT_TRUE(plain.Has("Disable de1"));
    module.DestroyArrangeObj(copy);
    module.DestroyArrangeObj(obj);
}

}  // namespace
}  // namespace kv::animator
