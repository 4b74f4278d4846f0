// The 3DS model clip: its parameters, where it finds its model, the texture
// slots of the textured materials, the beat-locked motions and its drawing.
#include "modules/animator/clips/3dsClip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/TextureProp.h"
#include "modules/animator/clips/ModelPath.h"
#include "modules/animator/models/3dsWriter.h"
#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

namespace fs = std::filesystem;

// A model of one triangle whose first `textured` materials have texture maps.
std::vector<std::uint8_t> ModelWithMaterials(int materials, int textured) {
    C3dsWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x3D3D);
    for (int i = 0; i < materials; ++i) {
        w.Begin(0xAFFF);
        w.Begin(0xA000);
        w.String("MAT" + std::to_string(i));
        w.End();
        // The textured materials are the leading ones, so the tests can foretell the slot names:
        // MAT0, MAT1 and so on.
        if (i < textured) {
            w.Begin(0xA200);
            w.Begin(0xA300);
            w.String("m.bmp");
            w.End();
            w.End();
        }
        w.End();
    }
    w.Begin(0x4000);
    w.String("tri");
    w.Begin(0x4100);
    w.Begin(0x4110);
    w.U16(3);
    for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) w.F32(f);
    w.End();
    w.Begin(0x4120);
    w.U16(1);
    // Corners 0, 1, 2 and flags 6, the value with which the reader keeps the corner order.
    for (std::uint16_t v : {0, 1, 2, 6}) w.U16(v);
    // The material's face list is nested inside the faces chunk, after the faces themselves,
    // because the reader looks for sub-chunks there. It puts face 0 into MAT0, so callers ask for
    // at least one material.
    w.Begin(0x4130);
    w.String("MAT0");
    w.U16(1);
    w.U16(0);
    w.End();
    w.End();
    w.End();
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

// An objects folder of its own, gone with the test.
class ObjectsFolder {
public:
    // The process id keeps test processes running side by side apart, and the counter keeps
    // several folders within one process apart. "Sub" is made here, so Write can put files into
    // it.
    ObjectsFolder() {
        dir_ = fs::temp_directory_path() /
               ("animator-objects-" + std::to_string(getpid()) + "-" + std::to_string(next_++));
        fs::create_directories(dir_ / "Sub");
    }
    ~ObjectsFolder() { fs::remove_all(dir_); }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string Path() const { return dir_.string(); }
    // The lambda holds its own copy of the path and does not refer back to this object.
    C3dsClip::FolderSource Source() const {
        return [p = Path()] { return p; };
    }

private:
    static inline int next_ = 0;
    fs::path dir_;
};

// Setting the name is followed by RealizeParam, as the tests look at the model after both steps.
void Load(C3dsClip& clip, const char* name) {
    clip.SetParam(KvId::Filename, UniText(name));
    clip.RealizeParam();
}

// No folder source is needed, since no model is loaded.
TEST(ModelClip, ANewClipHasTheDefaults) {
    C3dsClip clip(nullptr);
    ASSERT_EQ(clip.GetParamCnt(), 6);
    const char* descr[] = {"Dateiname",         "Skalierung", "Face culling",
                           "Two side lighting", "Funktion",   "Geschwindigkeit"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(clip.GetParamDescr(i), descr[i]);
    // One UNIPARAM serves all reads; the member to look at depends on the parameter: szVal for the
    // name, dVal for scale and speed, iVal for the rest.
    UNIPARAM v{};
    clip.GetParamByIndex(0, v);
    EXPECT_STREQ(v.szVal, "");
    clip.GetParamByIndex(1, v);
    EXPECT_EQ(v.dVal, 1.0);
    clip.GetParamByIndex(2, v);
    EXPECT_EQ(v.iVal, 1);
    clip.GetParamByIndex(3, v);
    EXPECT_EQ(v.iVal, 0);
    clip.GetParamByIndex(4, v);
    EXPECT_EQ(v.iVal, 0);
    clip.GetParamByIndex(5, v);
    EXPECT_EQ(v.dVal, 1.0);
    ASSERT_EQ(clip.GetPropertySlotCnt(), 6);
    // "<leer>" is the text of a slot that no textured material claims.
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(clip.GetPropertySlotDescr(i), "<leer>");
    KVGUID type{};
    clip.GetGUID(type);
    EXPECT_EQ(type, KvId::_3DSClip);
}

TEST(ModelClip, FunctionIsClampedAndScaleIsSinglePrecision) {
    C3dsClip clip(nullptr);
    // Function numbers run from 0 to 4: -3 is raised to 0, 7 is lowered to 4 and 2 passes
    // unchanged.
    for (const auto& [set, stored] : {std::pair{-3, 0}, std::pair{7, 4}, std::pair{2, 2}}) {
        clip.SetParam(KvId::FunctionNo, UniInt(set));
        EXPECT_EQ(clip.FunctionNo(), stored);
    }
    clip.SetParam(KvId::ScaleFactor, UniDouble(0.1));
    UNIPARAM v{};
    clip.GetParam(KvId::ScaleFactor, v);
    // The scale goes through a float, so 0.1 comes back as about 0.1000000015. The exact
    // comparison is meant: a clip that kept the double would fail here.
    EXPECT_EQ(v.dVal, double(0.1f));
}

TEST(ModelPath, NamesStayInsideTheObjectsFolder) {
    ObjectsFolder folder;
    // One byte is enough, because the files are looked up and not parsed.
    folder.Write("Cube.3ds", {1});
    folder.Write("Sub/inner.3ds", {1});
    folder.Write("boot", {1});
    struct Case {
        const char* name;
        const char* found;  // below the folder, or null for nothing
    };
    // The names cover letter case, both separators, "." and ".." steps, absolute paths and drive
    // letters. Names that lead outside still find a file of that name in the folder itself, and
    // "boot.3ds" finds "boot" without its extension.
    const Case cases[] = {
        {"Cube.3ds", "Cube.3ds"},
        {"CUBE.3DS", "Cube.3ds"},
        {"sub\\INNER.3ds", "Sub/inner.3ds"},
        {"Sub/./inner.3ds", "Sub/inner.3ds"},
        {"Sub\\..\\cube.3ds", "Cube.3ds"},
        {"..\\..\\etc\\cube.3ds", "Cube.3ds"},
        {"/etc/cube.3ds", "Cube.3ds"},
        {"C:\\x\\boot.3ds", "boot"},
        {"missing.3ds", nullptr},
        {"..\\..", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto got = FindModelFile(folder.Path(), c.name);
        if (c.found == nullptr) {
            EXPECT_FALSE(got) << c.name;
        } else {
            ASSERT_TRUE(got) << c.name;
            // Compares the files and not the spelling, so the path found may be written
            // differently.
            EXPECT_TRUE(fs::equivalent(*got, fs::path(folder.Path()) / c.found)) << c.name;
        }
    }
}

TEST(ModelClip, SlotsNameTheTexturedMaterials) {
    ObjectsFolder folder;
    // Three materials, two with maps: the third must not claim a slot. The model with eight has
    // more textured materials than the six slots, so the last two get none.
    folder.Write("two.3ds", ModelWithMaterials(3, 2));
    folder.Write("eight.3ds", ModelWithMaterials(8, 8));
    C3dsClip clip(folder.Source());
    Load(clip, "two.3ds");
    ASSERT_EQ(clip.Model().Meshes().size(), 1u);
    const char* two[] = {"MAT0", "MAT1", "<leer>", "<leer>", "<leer>", "<leer>"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(clip.GetPropertySlotDescr(i), two[i]);
    Load(clip, "eight.3ds");
    // The std::string on the right makes this compare the text, not the pointers.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(clip.GetPropertySlotDescr(i), "MAT" + std::to_string(i));
}

TEST(ModelClip, AMissingOrBrokenModelLeavesAnEmptyClip) {
    ObjectsFolder folder;
    auto broken = ModelWithMaterials(1, 1);
    // With 10 bytes gone the outermost chunk claims more than the file holds, so the reader gives
    // up at the first header.
    broken.resize(broken.size() - 10);
    folder.Write("broken.3ds", broken);
    folder.Write("two.3ds", ModelWithMaterials(2, 2));
    C3dsClip clip(folder.Source());
    // A good model goes in first, so the empty mesh list after the missing file shows that the old
    // model was dropped and not merely that nothing was loaded.
    Load(clip, "two.3ds");
    Load(clip, "missing.3ds");
    EXPECT_TRUE(clip.Model().Meshes().empty());
    Load(clip, "broken.3ds");
    EXPECT_TRUE(clip.Model().Meshes().empty());
    EXPECT_TRUE(clip.Model().Materials().empty());
}

TEST(ModelClip, TexturesBindToTheirMaterialBeforeAndAfterLoading) {
    ObjectsFolder folder;
    folder.Write("two.3ds", ModelWithMaterials(2, 2));
    CAnimatorPlugin module;
    IPropertyObj* early = module.CreatePropertyObj(KvId::Texture, "A");
    IPropertyObj* late = module.CreatePropertyObj(KvId::Texture, "B");
    IPropertyObj* spare = module.CreatePropertyObj(KvId::Texture, "C");
    C3dsClip clip(folder.Source());
    // Texture2 is the slot with index 1. It is filled before there is a model, so loading has to
    // bind it to the second textured material.
    clip.SetPropertyObj(KvId::Texture2, early);
    Load(clip, "two.3ds");
    clip.SetPropertyObjByIndex(0, late);
    clip.SetPropertyObjByIndex(3, spare);    // no fourth textured material
    clip.SetPropertyObjByIndex(1, nullptr);  // never empties a slot
    EXPECT_EQ(clip.GetPropertyObjByIndex(1), early);
    EXPECT_EQ(clip.GetPropertyObjByIndex(3), spare);
    const auto& mats = clip.Model().Materials();
    // Slot 0, set after loading, reaches the first material; slot 1, set before, reaches the
    // second and has survived the null passed in above.
    EXPECT_EQ(mats.front().texture.Get(), dynamic_cast<CTextureProp&>(*late).Node().Get());
    EXPECT_EQ(mats.back().texture.Get(), dynamic_cast<CTextureProp&>(*early).Node().Get());

    // The material holds its own use: the property may go before the clip
    // draws.
    CTextureNode* node = mats.front().texture.Get();
    // The raw node pointer stays usable because the material still counts as a user; the use count
    // and the drawing below rely on that.
    module.DestroyPropertyObj(late);
    EXPECT_GE(node->UseCount(), 1);
    test::RecordingGl gl;
    RenderContext rc;
    rc.gl = &gl;
    clip.Draw(rc);
    EXPECT_TRUE(gl.Has("Begin 4"));
    module.DestroyPropertyObj(early);
    module.DestroyPropertyObj(spare);
}

TEST(ModelClip, OnlyThisModulesTexturesFillASlot) {
    // Reports the GUIDs of a texture and of this module, yet is another class. The slot must stay
    // empty, so matching GUIDs alone do not get an object in. It lives on the stack, so its
    // reference counting does nothing.
    class OtherTexture final : public IPropertyObj {
    public:
        void GetGUID(KVGUID& out) override { out = KvId::Texture; }
        void GetModuleGUID(KVGUID& out) override { out = KvId::AnimatorModule; }
        int AddRef() override { return 1; }
        int Release() override { return 0; }
        void SetFilePath(const char*) override {}
        const char* GetFilePath() override { return ""; }
    } other;
    C3dsClip clip(nullptr);
    clip.SetPropertyObjByIndex(0, &other);
    EXPECT_EQ(clip.GetPropertyObjByIndex(0), nullptr);
}

TEST(ModelMotion, PulseOnTheBeatAndBounceBetween) {
    COrientedFrame frame;
    RenderContext rc;
    rc.time = 3.0;
    // Time 3.0 is a whole beat, where motion 1 peaks: the up and direction vectors grow to 1.3
    // times their length. The motion object is gone after this line, but the frame keeps the
    // result.
    CModelMotion::Make(1, frame)->Apply(rc);
    EXPECT_NEAR(frame.up.y, 1.3, 1e-12);
    EXPECT_NEAR(frame.direction.z, -1.3, 1e-12);
    rc.time = 0.5;
    CModelMotion::Make(4, frame)->Apply(rc);
    // Half way between two beats motion 4 is at its height of 10.
    EXPECT_NEAR(frame.position.y, 10.0, 1e-12);
    EXPECT_EQ(frame.up.y, 1.0);  // put at rest by the new motion
    rc.time = 0.5;
    CModelMotion::Make(2, frame)->Apply(rc);
    // Motion 2 turns the direction sideways: sin(0.4 * pi) is about 0.951. The height of 10 left
    // by motion 4 must be back at 0.
    EXPECT_NEAR(frame.direction.x, std::sin(0.4 * M_PI), 1e-12);
    EXPECT_EQ(frame.position.y, 0.0);
}

TEST(ModelClip, DrawsAtSpeedTimesBeatsAndWhiteAfterTheSecondPass) {
    ObjectsFolder folder;
    folder.Write("two.3ds", ModelWithMaterials(1, 0));
    C3dsClip clip(folder.Source());
    Load(clip, "two.3ds");
    clip.SetParam(KvId::_3DSCullFace, UniInt(0));
    // A nonzero value other than 1, to show that it reaches GL as 1.
    clip.SetParam(KvId::_3DSTwoSide, UniInt(5));
    test::RecordingGl gl;
    RenderContext rc;
    rc.gl = &gl;
    clip.Draw(rc);
    // The first calls are checked by position: the attributes must be saved before culling and
    // lighting are changed.
    EXPECT_EQ(gl.calls[0], "PushAttrib 2040");
    EXPECT_EQ(gl.calls[1], "Disable b44");
    EXPECT_EQ(gl.calls[2], "LightModeli b52 1");
    EXPECT_TRUE(gl.Has("Begin 4"));
    // Cleared so that the second pass is judged by its own calls.
    gl.calls.clear();
    clip.DrawBlended(rc);
    EXPECT_FALSE(gl.Has("Begin 4"));  // nothing additive in this model
    EXPECT_EQ(gl.calls.back(), "Color3ub 255 255 255");
}

TEST(ModelClip, TheModuleMakesAndDestroysClipsAndClones) {
    ObjectsFolder folder;
    folder.Write("two.3ds", ModelWithMaterials(2, 2));
    CAnimatorPlugin module;
    // Clips made by the module look for their models in this folder, so it is set before the first
    // clip is created.
    module.SetParam(KvId::ObjectPathname, UniText(folder.Path().c_str()));
    module.RealizeParam();
    IArrangeObj* clip = module.CreateArrangeObj(KvId::_3DSClip);
    ASSERT_NE(clip, nullptr);
    clip->SetParam(KvId::Filename, UniText("two.3ds"));
    clip->SetParam(KvId::_3DSSpeed, UniDouble(4.0));
    clip->RealizeParam();
    IArrangeObj* copy = clip->Clone();
    ASSERT_NE(copy, nullptr);
    // The copy gets no RealizeParam call of its own; the slot name shows that it has the model's
    // materials, and the speed below that it has the parameters.
    EXPECT_STREQ(copy->GetPropertySlotDescr(1), "MAT1");
    UNIPARAM v{};
    copy->GetParam(KvId::_3DSSpeed, v);
    EXPECT_EQ(v.dVal, 4.0);
    // Clones go back through the module just like the clips it created.
    module.DestroyArrangeObj(copy);
    module.DestroyArrangeObj(clip);
}

}  // namespace
}  // namespace kv::animator
