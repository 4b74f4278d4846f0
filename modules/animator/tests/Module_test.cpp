// The module object: its parameters, its tracks, the objects it makes, the
// resource file and the logo, and the texture property.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/ErfWriter.h"
#include "modules/animator/TextureProp.h"
#include "modules/animator/tests/DefaultCamera.h"
#include "modules/animator/tests/FakeClip.h"
#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

namespace fs = std::filesystem;

// A resource file in a folder of its own, gone with the test.
class TempErf {
public:
    explicit TempErf(const ErfWriter& w) {
        dir_ = fs::temp_directory_path() / ("animator-" + std::to_string(getpid()) + "-" + std::to_string(next_++));
        fs::create_directories(dir_);
        std::ofstream(Path(), std::ios::binary)
            .write(reinterpret_cast<const char*>(w.Bytes().data()), std::streamsize(w.Bytes().size()));
    }
    ~TempErf() { fs::remove_all(dir_); }
    std::string Path() const { return (dir_ / "textures.erf").string(); }

private:
    static inline int next_ = 0;
    fs::path dir_;
};

ErfWriter LogoAndWood() {
    ErfWriter w;
    std::vector<std::uint8_t> logo(4 * 4 * 4, 0x80), wood(8 * 8 * 3, 0x40);
    w.Add("LOGO", ErfPicture{4, 4, 32, 1, logo});
    w.Add("WOOD", ErfPicture{8, 8, 24, 1, wood});
    return w;
}

int IntParam(IModule& m, int index) {
    UNIPARAM v = UniInt(-999);
    m.GetParamByIndex(index, v);
    return v.iVal;
}

TEST(AnimatorModule, ListsEightParametersWithTheirDefaults) {
    CAnimatorPlugin m;
    EXPECT_EQ(m.GetParamCnt(), 8);
    EXPECT_EQ(IntParam(m, 2), 51);
    EXPECT_EQ(IntParam(m, 5), 178);
    EXPECT_EQ(m.GetParamType(1), PT_STRING);
    EXPECT_EQ(m.GetParamType(2), PT_INT);
    EXPECT_EQ(m.GetParamType(9), PT_INT);
    EXPECT_STREQ(m.GetParamDescr(0), "Bitmap Resource Datei");
    KVGUID id{};
    m.GetParamGUID(7, id);
    EXPECT_EQ(id, KvId::AmbientDiffuseBlue);
    EXPECT_EQ(IntParam(m, 8), -999);  // untouched
}

TEST(AnimatorModule, ColourComponentsAreClampedAndReadBackUnchanged) {
    struct Case {
        int written, read;
    };
    const Case cases[] = {{300, 255}, {-5, 0}, {64, 64}, {0, 0}, {255, 255}, {1, 1}, {254, 254}};
    CAnimatorPlugin m;
    for (const Case& c : cases) {
        m.SetParam(KvId::AmbientGreen, UniInt(c.written));
        EXPECT_EQ(IntParam(m, 3), c.read) << c.written;
    }
    for (int v = 0; v <= 255; ++v) {
        m.SetParamByIndex(6, UniInt(v));
        ASSERT_EQ(IntParam(m, 6), v);
    }
}

TEST(AnimatorModule, TextParametersAreCopiedAndNullIsEmpty) {
    CAnimatorPlugin m;
    std::string path = "/tmp/x/textures.erf";
    m.SetParam(KvId::ResourceFile, UniText(path.c_str()));
    path.clear();
    UNIPARAM v{};
    m.GetParam(KvId::ResourceFile, v);
    EXPECT_STREQ(v.szVal, "/tmp/x/textures.erf");
    m.SetParamByIndex(0, UniText(nullptr));
    m.GetParamByIndex(0, v);
    EXPECT_STREQ(v.szVal, "");
}

TEST(AnimatorModule, RootObjectsAreTheBackgroundThenTheObjectTracks) {
    CAnimatorPlugin m;
    EXPECT_EQ(m.GetRootObjCnt(), 1);
    IArrangeObj* defaultBackground = m.GetRootObj(0);
    ASSERT_NE(defaultBackground, nullptr);
    EXPECT_EQ(m.GetRootObj(1), nullptr);

    IArrangeObj* t1 = m.CreateArrangeObj(KvId::ObjectTrack);
    IArrangeObj* t2 = m.CreateArrangeObj(KvId::ObjectTrack);
    void* e1 = m.InsertArrangeObj(t1, -1);
    void* e2 = m.InsertArrangeObj(t2, -1);
    EXPECT_EQ(m.GetRootObjCnt(), 3);
    EXPECT_EQ(m.GetRootObj(1), t1);
    EXPECT_EQ(m.GetRootObj(2), t2);
    EXPECT_EQ(m.GetRootObj(7), t2);
    EXPECT_EQ(m.GetRootObj(-1), t2);
    EXPECT_EQ(m.GetPosition(e1), -1);
    EXPECT_EQ(m.GetPosition(e2), -1);

    IArrangeObj* t0 = m.CreateArrangeObj(KvId::ObjectTrack);
    m.InsertArrangeObj(t0, 0);
    EXPECT_EQ(m.GetRootObj(1), t0);

    IArrangeObj* bg = m.CreateArrangeObj(KvId::BackgroundTrack);
    m.InsertArrangeObj(bg, 5);
    EXPECT_EQ(m.GetRootObj(0), bg);
    m.RemoveArrangeObj(bg);
    EXPECT_EQ(m.GetRootObj(0), defaultBackground);

    m.EmptyAll();
    EXPECT_EQ(m.GetRootObjCnt(), 4);
    m.RemoveArrangeObj(e1);
    EXPECT_EQ(m.GetRootObjCnt(), 3);
    m.RemoveArrangeObj(e1);  // not in the list any more
    EXPECT_EQ(m.GetRootObjCnt(), 3);
    for (IArrangeObj* t : {t0, t1, t2, bg}) m.DestroyArrangeObj(t);
    EXPECT_EQ(m.GetRootObjCnt(), 1);
}

// Emptying the song frees the clips this module made (and their clones)
// that are still placed: the document forgets them without handing them
// back. A clip made elsewhere stays its maker's. The leak checker reports
// the made clips if they are not freed.
TEST(AnimatorModule, EmptyingFreesThePlacedClipsItMade) {
    CAnimatorPlugin m;
    IArrangeObj* track = m.CreateArrangeObj(KvId::ObjectTrack);
    m.InsertArrangeObj(track, -1);
    IArrangeObj* background = m.CreateArrangeObj(KvId::BackgroundTrack);
    m.InsertArrangeObj(background, 0);
    IArrangeObj* stars = m.CreateArrangeObj(KvId::VezezeVazev);
    IArrangeObj* copy = stars->Clone();
    ASSERT_NE(copy, nullptr);
    test::FakeClip other("other");
    EXPECT_NE(track->InsertArrangeObj(stars, 0.0, 4.0, 0.0), nullptr);
    EXPECT_NE(track->InsertArrangeObj(copy, 4.0, 4.0, 0.0), nullptr);
    EXPECT_NE(track->InsertArrangeObj(&other, 8.0, 4.0, 0.0), nullptr);
    EXPECT_NE(background->InsertArrangeObj(m.CreateArrangeObj(KvId::Skybox), 0.0, 8.0, 0.0), nullptr);
    m.GetPlayer()->Preview(nullptr, stars);

    m.EmptyAll();
    EXPECT_EQ(track->GetChildCnt(), 0);
    EXPECT_EQ(background->GetChildCnt(), 0);
    EXPECT_FALSE(m.IsPreviewing());
    EXPECT_EQ(other.drawn, 0);  // untouched, and freed by its own maker (this test)
    m.DestroyArrangeObj(track);
    m.DestroyArrangeObj(background);
}

TEST(AnimatorModule, ObjectsOfOtherKindsAreNotInserted) {
    CAnimatorPlugin m;
    test::FakeClip clip("A");
    EXPECT_EQ(m.InsertArrangeObj(&clip, -1), nullptr);
    m.RemoveArrangeObj(&clip);
    EXPECT_EQ(m.GetRootObjCnt(), 1);
}

TEST(AnimatorModule, TheLengthIsTheLongestTrack) {
    CAnimatorPlugin m;
    EXPECT_DOUBLE_EQ(m.GetLength(), 0.0);
    IArrangeObj* t = m.CreateArrangeObj(KvId::ObjectTrack);
    m.InsertArrangeObj(t, -1);
    test::FakeClip a("A");
    t->InsertArrangeObj(&a, 60.0, 4.0, 0.0);
    EXPECT_DOUBLE_EQ(m.GetLength(), 64.0);
    t->RemoveAllChildren();
    m.DestroyArrangeObj(t);
}

TEST(AnimatorModule, DescribesItsTypes) {
    CAnimatorPlugin m;
    EXPECT_EQ(m.GetArrangeObjCnt(), 9);
    KVGUID id{};
    m.GetArrangeObjGUID(8, id);
    EXPECT_EQ(id, KvId::BackgroundTrack);
    EXPECT_STREQ(m.GetGUIDDescription(KvId::BackgroundTrack), "Hintergrund Track");
    EXPECT_STREQ(m.GetGUIDDescription(KvId::VezezeVazev), "Sterne");
    EXPECT_STREQ(m.GetGUIDDescription(KvId::Texture), "Textur");
    EXPECT_EQ(m.GetGUIDDescription(KvId::AnimatorModule), nullptr);
    EXPECT_EQ(m.GetPropertyCnt(), 1);
    m.GetPropertyGUID(3, id);
    EXPECT_EQ(id, KvId::Texture);
}

TEST(AnimatorModule, MakesTracksAndTexturesOnly) {
    CAnimatorPlugin m;
    EXPECT_EQ(m.CreateArrangeObj(KvId::Texture), nullptr);
    EXPECT_EQ(m.CreatePropertyObj(KvId::Skybox, "LOGO"), nullptr);
    IArrangeObj* b1 = m.CreateArrangeObj(KvId::BackgroundTrack);
    IArrangeObj* b2 = m.CreateArrangeObj(KvId::BackgroundTrack);
    ASSERT_NE(b1, nullptr);
    EXPECT_NE(b1, b2);
    auto& c1 = dynamic_cast<CAnimBackgroundTrack&>(*b1).ClipCamera();
    auto& c2 = dynamic_cast<CAnimBackgroundTrack&>(*b2).ClipCamera();
    EXPECT_NE(&c1, &c2);
    m.DestroyArrangeObj(b1);
    m.DestroyArrangeObj(b2);
}

TEST(AnimatorModule, RealisingReadsTheIndexAndTheLogo) {
    TempErf erf(LogoAndWood());
    CAnimatorPlugin m;
    m.SetParam(KvId::ResourceFile, UniText(erf.Path().c_str()));
    m.RealizeParam();
    EXPECT_TRUE(m.LastRealizeOk());
    EXPECT_EQ(m.Index().Count(), 2u);
    ASSERT_NE(m.Logo(), nullptr);
    EXPECT_EQ(m.Logo()->Width(), 4);
    EXPECT_EQ(m.Logo()->BytesPerPixel(), 4);
    EXPECT_EQ(m.Logo()->Options(), (TextureOptions{1, 1, 1, 1, 1}));
    CTextureNode* logo = m.Logo();
    m.RealizeParam();  // the same node again
    EXPECT_EQ(m.Logo(), logo);
}

// The previewed logo skips the work that cannot change its pixels: a
// picture of one colour is sampled at the nearest texel (and filtered again
// after), one without alpha is not blended.
TEST(AnimatorModule, TheLogoIsFilteredAndBlendedOnlyWhereItsPictureNeedsIt) {
    struct Case {
        const char* what;
        int bitsPerPixel;  // 0: no picture file, the default picture
        bool nearest, blended;
    };
    const Case cases[] = {
        {"default picture", 0, true, false}, {"24-bit picture", 24, false, false}, {"32-bit picture", 32, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> pixels(4 * 4 * 4, 0x80);
        ErfWriter w;
        if (c.bitsPerPixel != 0) w.Add("LOGO", ErfPicture{4, 4, c.bitsPerPixel, 1, pixels});
        TempErf erf(w);
        CAnimatorPlugin m;
        m.SetParam(KvId::ResourceFile, UniText(erf.Path().c_str()));
        m.RealizeParam();
        test::FakeClip sky("sky", KvId::Skybox);
        m.GetPlayer()->Preview(nullptr, &sky);
        test::RecordingGl gl;
        m.DrawFrame(gl);
        ASSERT_TRUE(gl.Has("Vertex3d -60 -60 0"));
        EXPECT_EQ(gl.Has("TexParameteri de1 2800 2600"), c.nearest);
        EXPECT_EQ(gl.Has("TexParameteri de1 2801 2600"), c.nearest);
        if (c.nearest) {
            EXPECT_TRUE(gl.Has("TexParameteri de1 2800 2601"));  // filtered again after
        }
        EXPECT_EQ(gl.Has("Enable be2"), c.blended);
    }
}

// A module previewing a background under its 4 x 4 logo, its textures given
// names by a counting uploader, drawn through one recording GL with the
// default camera at a window size.
struct MagnifiedLogo : ::testing::Test {
    struct Names : TextureUploader {
        unsigned next = 10;
        unsigned Upload(const CTextureNode&, bool, bool& twoD) override {
            twoD = true;
            return next++;
        }
        void Delete(unsigned) override {}
    } names;
    TempErf erf{LogoAndWood()};
    CAnimatorPlugin m;
    test::FakeClip sky{"sky", KvId::Skybox};
    test::RecordingGl gl;
    unsigned scaled = 0;  // the name the scaled picture was made in

    void SetUp() override {
        m.SetParam(KvId::ResourceFile, UniText(erf.Path().c_str()));
        m.RealizeParam();
        m.Window().Textures().Realise(names);
        m.GetPlayer()->Preview(nullptr, &sky);
        gl.textureWidth = gl.textureHeight = 4;  // the logo's texture
        gl.texImage.assign(4 * 4 * 4, 0x80);
    }
    void Frame(int width, int height) {
        const ProjectionRecord r = test::DefaultCamera(width, height);
        std::copy(std::begin(r.projection), std::end(r.projection), gl.projection);
        std::copy(std::begin(r.modelview), std::end(r.modelview), gl.modelview);
        std::copy(std::begin(r.viewport), std::end(r.viewport), gl.viewport);
        gl.calls.clear();
        m.DrawFrame(gl);
        for (std::size_t i = 0; i + 1 < gl.calls.size(); ++i)
            if (gl.calls[i + 1].starts_with("TexImage2D")) scaled = unsigned(std::stoul(gl.calls[i].substr(15)));
    }
    bool Filtered() const { return gl.Has("TexParameteri de1 2801 2601"); }
    bool Made(int w, int h) const {
        return gl.Has("GetTexImage de1 0 80e1 1401") &&
               gl.Has("TexImage2D de1 0 8058 " + std::to_string(w) + " " + std::to_string(h) + " 0 80e1 1401");
    }
    bool DrawnDirectly() const { return gl.Has("Begin 7") && gl.Has("Vertex3d -60 -60 0"); }
    // Over the pixels the logo shows in: all of them here, from 44 to 117
    // (a pixel's edge at 44 lies 0.2 / 72.6 of the quad's side outside it).
    bool DrawnScaled() const {
        return scaled != 0 && gl.Has("BindTexture de1 " + std::to_string(scaled)) && gl.Has("Begin 6") &&
               gl.Has("TexCoord2d 0 0") && gl.Has("Vertex3d -60.3306 -60.3306 0") && gl.Has("TexCoord2d 1 1") &&
               gl.Has("Vertex3d 60.3306 60.3306 0") && !Filtered();
    }
};

// Made on the second frame in one place, drawn at the nearest texel from then
// on; a new place draws the logo filtered for a frame and makes it again.
TEST_F(MagnifiedLogo, IsFilteredOnceForThePixelsItCovers) {
    Frame(161, 121);  // corners at 44.2 and 116.8, over the 73 pixels from 44
    EXPECT_TRUE(Filtered());
    EXPECT_TRUE(DrawnDirectly());
    EXPECT_FALSE(gl.Has("GetTexImage de1 0 80e1 1401"));
    Frame(161, 121);
    EXPECT_TRUE(Made(73, 73));
    EXPECT_NE(scaled, m.Logo()->GlName());
    for (const char* nearest : {"TexParameteri de1 2801 2600", "TexParameteri de1 2800 2600"})
        EXPECT_TRUE(gl.Has(nearest)) << nearest;
    EXPECT_TRUE(DrawnScaled());
    EXPECT_FALSE(gl.Has("Begin 7"));
    Frame(161, 121);
    EXPECT_FALSE(Made(73, 73));
    EXPECT_TRUE(DrawnScaled());

    Frame(1280, 720);
    EXPECT_TRUE(Filtered());
    EXPECT_FALSE(gl.Has("GetTexImage de1 0 80e1 1401"));
    Frame(1280, 720);
    EXPECT_TRUE(Made(432, 432));
    EXPECT_TRUE(gl.Has("Vertex3d 60 60 0"));  // corners on pixel edges
}

// Where the logo is clear it draws nothing: clear everywhere, not at all.
TEST_F(MagnifiedLogo, DrawsOnlyWhereItShows) {
    gl.texImage.assign(4 * 4 * 4, 0);
    Frame(161, 121);
    EXPECT_TRUE(DrawnDirectly());
    Frame(161, 121);
    EXPECT_TRUE(Made(73, 73));
    EXPECT_FALSE(gl.Has("Begin 6"));
    EXPECT_FALSE(gl.Has("Begin 7"));
}

// A new picture, or the scaled texture made anew by the texture cache, makes
// it again.
TEST_F(MagnifiedLogo, IsMadeAgainForANewPictureOrTexture) {
    Frame(161, 121);
    Frame(161, 121);
    ASSERT_TRUE(DrawnScaled());
    m.RealizeParam();  // the picture read again
    Frame(161, 121);
    EXPECT_TRUE(Filtered());
    Frame(161, 121);
    EXPECT_TRUE(Made(73, 73));
    EXPECT_TRUE(DrawnScaled());

    gl.sizes[scaled] = {1, 1};  // what a new upload of its blank node leaves
    Frame(161, 121);
    EXPECT_TRUE(Made(73, 73));
    EXPECT_TRUE(DrawnScaled());
}

TEST(AnimatorModule, AMissingResourceFileFailsTheRealisation) {
    CAnimatorPlugin m;
    m.RealizeParam();  // empty path
    EXPECT_FALSE(m.LastRealizeOk());
    ASSERT_NE(m.Logo(), nullptr);
    EXPECT_EQ(m.Logo()->Width(), 1);  // the default picture
    m.SetParam(KvId::ResourceFile, UniText("/nonexistent/textures.erf"));
    m.RealizeParam();
    EXPECT_FALSE(m.LastRealizeOk());
}

TEST(AnimatorModule, AnEmptyResourceFileIsEnough) {
    TempErf erf{ErfWriter{}};
    CAnimatorPlugin m;
    m.SetParam(KvId::ResourceFile, UniText(erf.Path().c_str()));
    m.RealizeParam();
    EXPECT_TRUE(m.LastRealizeOk());
    EXPECT_EQ(m.Logo()->Width(), 1);
}

TEST(TextureProperty, LoadsItsPictureAndKeepsTheDefaultForUnknownNames) {
    TempErf erf(LogoAndWood());
    CAnimatorPlugin m;
    m.SetParam(KvId::ResourceFile, UniText(erf.Path().c_str()));
    m.RealizeParam();
    IPropertyObj* wood = m.CreatePropertyObj(KvId::Texture, "WOOD");
    IPropertyObj* none = m.CreatePropertyObj(KvId::Texture, "NONE");
    IPropertyObj* blank = m.CreatePropertyObj(KvId::Texture, nullptr);
    ASSERT_NE(wood, nullptr);
    auto& w = dynamic_cast<CTextureProp&>(*wood);
    EXPECT_EQ(w.Node()->Width(), 8);
    EXPECT_EQ(dynamic_cast<CTextureProp&>(*none).Node()->Width(), 1);
    EXPECT_STREQ(blank->GetFilePath(), "");
    KVGUID type{};
    wood->GetGUID(type);
    EXPECT_EQ(type, KvId::Texture);
    for (IPropertyObj* p : {wood, none, blank}) m.DestroyPropertyObj(p);
}

TEST(TextureProperty, TileAndClampSetBothAxes) {
    CAnimatorPlugin m;
    IPropertyObj* p = m.CreatePropertyObj(KvId::Texture, "x");
    auto& prop = dynamic_cast<CTextureProp&>(*p);
    EXPECT_STREQ(p->GetParamDescr(0), "Kacheln");
    p->SetParam(KvId::TextureTile, UniInt(0));
    p->SetParam(KvId::TextureClamp, UniInt(1));
    p->SetParam(KvId::TextureMipmap, UniInt(2));
    EXPECT_EQ(prop.Node()->Options(), (TextureOptions{2, 0, 0, 1, 1}));
    UNIPARAM v = UniInt(-1);
    p->GetParamByIndex(3, v);
    EXPECT_EQ(v.iVal, -1);
    m.DestroyPropertyObj(p);
}

TEST(TextureProperty, UsesFollowTheDocumentAndAClipOutlivesTheProperty) {
    CAnimatorPlugin m;
    IPropertyObj* p = m.CreatePropertyObj(KvId::Texture, "x");
    auto& prop = dynamic_cast<CTextureProp&>(*p);
    TextureRef bound = prop.Node();  // a clip binds it
    CTextureNode* node = bound.Get();
    EXPECT_EQ(node->UseCount(), 2);  // the property's own and the clip's
    EXPECT_EQ(p->AddRef(), 1);
    EXPECT_EQ(node->UseCount(), 3);
    EXPECT_EQ(p->Release(), 0);
    EXPECT_EQ(p->Release(), -1);
    p->AddRef();  // a use the document never gives back
    m.DestroyPropertyObj(p);
    EXPECT_EQ(node->UseCount(), 1);
    class NoGl : public TextureUploader {
        unsigned Upload(const CTextureNode&, bool, bool&) override { return 7; }
        void Delete(unsigned) override {}
    } up;
    m.Window().Textures().Realise(up);
    EXPECT_EQ(node->GlName(), 7u);  // still there for the clip to draw
}

}  // namespace
}  // namespace kv::animator
