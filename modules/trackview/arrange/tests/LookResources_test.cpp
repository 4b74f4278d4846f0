// Loading the look's pictures and fonts from files: everything present, and
// missing or corrupt files falling back to untextured drawing (pictures) or
// no text (fonts), each named, without a crash.
#include "modules/trackview/arrange/LookResources.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackStack.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/TextureManager.h"
#include "platform/window/OffscreenGlContext.h"
#include "testing/trackview/TestFiles.h"

namespace kv::trackview {
namespace {

// Twelve bytes cover 2 x 2 pixels at three bytes each.
std::vector<uint8_t> Picture() { return test::MakeBmp(2, 2, std::vector<uint8_t>(12, 200)); }

// Every glyph 3 wide and 5 high.
std::vector<uint8_t> Font() { return test::MakeSolidFont(3, 5); }

// Writes a complete look, its settings file and every picture and font it names, into a fresh
// temporary folder for each test. A test therefore starts from a set that loads in full and spoils
// only the files it is about.
class LookResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Ok()) << gl.Error();
        // Each test draws in a context of its own, so GL state remembered from the previous test's
        // context must not carry over. TearDown resets again for whatever runs next.
        GLResetCapCache();
        std::string text = "RessourcesFolder = .\\\r\n";
        // The file names count from 1 but the loaded slots count from 0: k05.bmp ends up in
        // crosses[4]. The literal 0 before the number is enough because i stays a single digit.
        for (int i = 1; i <= 9; ++i) {
            const std::string name = "k0" + std::to_string(i) + ".bmp";
            text += "Mix_Crosses_Texture_0" + std::to_string(i) + " = " + name + "\r\n";
            test::WriteFileIn(dir, name, Picture());
        }
        text +=
            "Mix_Track_Font = tracks.fnt\r\nMix_Track_Clip_Font = clips.fnt\r\n"
            "Mix_Track_Clip_Texture_MarkFrame = frame.bmp\r\nMix_Track_Clip_Texture_Left = left.bmp\r\n"
            "Mix_Track_Clip_Texture_Back = body.bmp\r\nMix_Track_Clip_Texture_Rght = right.bmp\r\n"
            "Screen_PlayLine_Texture_Wave = wave.bmp\r\nScreen_PlayLine_Texture_BackAlphaBmp = band.bmp\r\n";
        for (const char* name : {"frame.bmp", "left.bmp", "body.bmp", "right.bmp", "wave.bmp", "band.bmp"})
            test::WriteFileIn(dir, name, Picture());
        test::WriteFileIn(dir, "clips.fnt", Font());
        test::WriteFileIn(dir, "tracks.fnt", Font());
        path = test::WriteFileIn(dir, "ArrangerConstants_a.txt", test::Bytes(text));
    }
    void TearDown() override { GLResetCapCache(); }

    // Declared first and so destroyed last. The test's own resources and managers are locals of
    // the test body and are gone before the context is.
    kv::window::OffscreenGlContext gl{16, 16};
    kv::test::TempFolder dir{"trackfw"};
    std::string path;
};

TEST_F(LookResourcesTest, EveryFilePresentLoadsEveryEntry) {
    CSkinSettings look;
    ASSERT_TRUE(look.Load(path, true));
    CTextureManager manager;
    {
        // The inner scope ends the resources before the manager, so the count after it shows that
        // their destructor gave every texture back.
        CLookResources res;
        EXPECT_TRUE(res.Load(look, manager));
        EXPECT_TRUE(res.Notes().empty());
        for (int i = 0; i < CLookTextureSet::kCount; ++i) EXPECT_NE(res.Set().textures[i], 0u) << i;
        for (int i = 0; i < CLookTextureSet::kCrossCount; ++i) {
            EXPECT_NE(res.Set().crosses[i], 0u) << i;
            EXPECT_EQ(res.Set().Cross(CLookTextureSet::kCrossFirst + i), res.Set().crosses[i]);
        }
        // Numbers on either side of the crosses' range give 0, the same value as a picture that is
        // not there.
        EXPECT_EQ(res.Set().Cross(4), 0u);
        EXPECT_EQ(res.Set().Cross(14), 0u);
        EXPECT_NE(res.Set().waveTexture, 0u);
        EXPECT_NE(res.Set().bandTexture, 0u);
        EXPECT_NE(res.Set().clipFont, nullptr);
        EXPECT_NE(res.Set().trackFont, nullptr);
        // A second load gives the first one's pictures back first.
        const size_t held = manager.TextureCount();
        EXPECT_TRUE(res.Load(look, manager));
        EXPECT_EQ(manager.TextureCount(), held);
    }
    EXPECT_EQ(manager.TextureCount(), 0u);
}

// Each broken file costs only its own entry; the rest loads.
TEST_F(LookResourcesTest, MissingOrCorruptFilesFallBackAndAreNamed) {
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;  // empty: the file is removed
        // Text the note must contain beside the file name.
        const char* noted;
    };
    // Pictures tell a missing file from an unreadable one. Fonts get the same kind of note for
    // both: tracks.fnt is cut to four bytes, clips.fnt is removed.
    const Case cases[] = {
        {"k05.bmp", {}, "missing picture"},
        {"body.bmp", test::Bytes("not a bitmap, just some words standing where pixels should be"), "unreadable"},
        {"left.bmp", test::MakeBmp(2, 2, std::vector<uint8_t>(12, 1), 32), "unreadable"},
        {"tracks.fnt", {0, 0, 3, 0}, "font"},
        {"clips.fnt", {}, "font"},
        {"band.bmp", {}, "missing picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // SetUp has already written a good file here, so it goes first; an entry without bytes
        // then stays missing.
        std::filesystem::remove(dir.File(c.file));
        if (!c.bytes.empty()) test::WriteFileIn(dir, c.file, c.bytes);
    }
    CSkinSettings look;
    ASSERT_TRUE(look.Load(path, true));
    CTextureManager manager;
    CLookResources res;
    EXPECT_FALSE(res.Load(look, manager));
    // Exactly one note for each broken file: an intact file that was noted as well would fail
    // here.
    ASSERT_EQ(res.Notes().size(), std::size(cases));
    for (const Case& c : cases) {
        bool named = false;
        for (const std::string& note : res.Notes()) {
            // Both texts must stand in the same note, so a reason given for another file does not
            // count.
            named = named || (note.find(c.file) != std::string::npos && note.find(c.noted) != std::string::npos);
        }
        EXPECT_TRUE(named) << c.file;
    }
    const CLookTextureSet& set = res.Set();
    // k05.bmp is the broken one. Its neighbour k04.bmp still sits in crosses[3], so a failed load
    // leaves its slot at 0 and does not shift the others.
    EXPECT_EQ(set.crosses[4], 0u);
    EXPECT_NE(set.crosses[3], 0u);
    EXPECT_EQ(set.textures[CLookTextureSet::kBody], 0u);
    EXPECT_EQ(set.textures[CLookTextureSet::kLeftCap], 0u);
    EXPECT_NE(set.textures[CLookTextureSet::kRightCap], 0u);
    EXPECT_NE(set.textures[CLookTextureSet::kGlow], 0u);
    EXPECT_NE(set.waveTexture, 0u);
    EXPECT_EQ(set.bandTexture, 0u);
    EXPECT_EQ(set.clipFont, nullptr);
    EXPECT_EQ(set.trackFont, nullptr);

    // A clip drawn with what is there: untextured parts, no title, no error.
    CTrackStack stack(&look);
    stack.SetTextures(&set);
    CTrack track(TrackType::Audio);
    stack.InsertTrack(&track, 0);
    std::unique_ptr<CGeneratorClip> clip(CreateClip(ClipType::Audio));
    clip->SetText("title");
    track.InsertArrangeObj(clip.get(), 0, 4, 0);
    stack.UpdateVisible({0, 0, 16, 16});
    stack.Draw();
    // GL keeps an error until it is read, so this also catches one raised earlier in the test,
    // while the broken files were loading.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The test owns the clip and the track, and locals are destroyed in reverse order: clip,
    // track, stack. Both are taken out first so that neither parent still lists a child that is
    // already gone.
    track.RemoveAllChildren();
    stack.RemoveTrack(CArrangeObj::EntryOf(&track));
}

}  // namespace
}  // namespace kv::trackview
