// The tag element on an engine: its specials, the host's tag calls with the
// lettering control over a fixture font, export, and visibility.
#include "skin/widgets/ZkTaggenerator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "activex/tag/TagControl.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/widgets/ControlLibraries.h"
#include "skin/widgets/tests/WidgetsFixture.h"
#include "testing/BmpFile.h"

namespace kv::skin::test {
namespace {

namespace fs = std::filesystem;

// With bars in columns 1 and 2, this colour fills columns 0 and 3 of every fixture letter, so
// neighbouring bars stay apart.
constexpr uint32_t kKey = 0x021A1B;  // the default transparent colour, red first

// SetUp installs the maker for the lettering control before a test builds its elements, and
// TearDown empties it again. Persistence is loaded here because the visibility test reads a stored
// value back.
struct TagFixture : WidgetsFixture {
    void SetUp() override {
        WidgetsFixture::SetUp();
        SetTagMaker([] { return std::make_unique<kv::tag::TagControl>(); });
        engine->LoadPersistence();
        // Five letters of 4 x 10: a white bar in the middle columns.
        for (char c : std::string("VIMBA"))
            kv::test::WriteBmp(scratch / "font" / (std::string(1, c) + ".bmp"), 4, 10,
                               [](int32_t x, int32_t) { return x == 1 || x == 2 ? 0xFFFFFFu : kKey; });
    }
    void TearDown() override {
        WidgetsFixture::TearDown();
        SetTagMaker({});
    }
    // Only fills records, so it has to run before Build or Show. The 40 x 10 size decides the size
    // of the exported picture, and "User1" is the persistence slot that the visibility test
    // queries.
    int32_t AddTag(const std::vector<std::pair<std::string, std::string>>& specials = {}) {
        const int32_t i = AddElement("MA_TAG", "TAGEDIT", "MAIN", "", specials);
        GetRecord(i).width = 40;
        GetRecord(i).height = 10;
        GetRecord(i).Persistent = "User1";
        return i;
    }
    ZkTaggenerator& Tag(int32_t i) { return Widget<ZkTaggenerator>(i); }
    // Add all records first, since building comes first here. Scene 1 is then set and painted
    // before the layer pumps its messages, and its window is the parent the lettering test
    // expects.
    void Show() {
        Build();
        engine->SetScene(1, {});
        engine->PaintScene(1);
        layer->Pump();
    }
    // A surface pixel takes four bytes, blue first. The result is put together red first, so it
    // compares directly with kKey, and the fourth byte is ignored. Nothing checks x and y against
    // the window's size.
    uint32_t WindowPixel(window::WindowId w, int x, int y) {
        const gfx2d::SurfaceView s = layer->GetSurface(w);
        const uint8_t* p = s.GetRow(y) + 4 * x;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

TEST_F(TagFixture, SpecialsSetTheFormsColoursAndLimit) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> specials;
        std::string outside;
        uint32_t outsideRgb;
        int32_t maxLetters;
    };
    // The special is written blue first and the form's value is red first, so "&HFF0000" becomes
    // 0x0000FF. A bare "FF" is filled up to "&H0000FF", which is red. A limit that is no number,
    // such as "x", leaves 20.
    const Case cases[] = {
        {{}, "&HFF0000", 0x0000FF, 20},
        {{{"MARKOUTSIDE", "FF"}, {"MAXLETTERS", "x"}}, "&H0000FF", 0xFF0000, 20},
        {{{"MARKOUTSIDE", "&HFF0000"}, {"MAXLETTERS", "7"}}, "&HFF0000", 0x0000FF, 7},
    };
    for (const Case& c : cases) {
        // Each case ends the running fixture and starts another. The calls stay paired, because
        // the framework's own TearDown closes the last one.
        TearDown();
        SetUp();
        AddScene("MAIN");
        const int32_t i = AddTag(c.specials);
        Build();
        EXPECT_EQ(Tag(i).MarkOutside(), c.outside);
        EXPECT_EQ(Tag(i).FormSetup().frameOutside, c.outsideRgb);
        EXPECT_EQ(Tag(i).FormSetup().frameInside, 0x8AC8D7u);  // &HD7C88A: red 138, green 200, blue 215
        EXPECT_EQ(Tag(i).FormSetup().transparentColor, kKey);
        EXPECT_EQ(Tag(i).FormSetup().maxLetters, c.maxLetters);
    }
}

TEST_F(TagFixture, TypedTextShowsAsLetteringAndExports) {
    AddScene("MAIN");
    const int32_t i = AddTag();
    const int32_t other = AddElement("MA_OTHER", "COMMON");
    Show();
    engine->Tag_ChangeFontPath(i, (scratch / "font").string() + "/");
    // This green reads the same red first or blue first, so the pixel checks below do not depend
    // on the byte order of the call.
    engine->Tag_ChangeTagColor(i, 0x00C000);
    // Each call hands over the whole text so far, not the added letter. The new text replaces the
    // old one, so the form ends with "VIMBA".
    for (const char* typed : {"V", "VI", "VIM", "VIMB", "VIMBA"}) engine->Tag_Change_TextDirect(i, typed);
    EXPECT_EQ(Tag(i).Form()->Text(), "VIMBA");
    const window::WindowId w = Tag(i).Window();
    ASSERT_NE(w, window::kNoWindow);
    EXPECT_EQ(layer->Parent(w), engine->SceneWindows[1]->hwnd());
    EXPECT_TRUE(layer->IsVisible(w));
    // Five letters of 4 columns, each with its bar in the tag colour.
    for (int letter = 0; letter < 5; ++letter) {
        // The letter with index 2 starts at column 8, so its bar is read at column 9 and its
        // background at column 8. White pixels of the font take the tag colour and key pixels
        // stay.
        EXPECT_EQ(WindowPixel(w, 4 * letter + 1, 5), 0x00C000u) << letter;
        EXPECT_EQ(WindowPixel(w, 4 * letter, 5), kKey) << letter;
    }
    const fs::path out = scratch / "tag.bmp";
    engine->Tag_ExportTagAsBmp(i, out.string());
    ASSERT_TRUE(fs::exists(out));
    // A bitmap has 54 bytes of headers. A row of 40 pixels at three bytes is 120 bytes, already a
    // multiple of four, so no padding is added. The width is the element's 40, not the 20 columns
    // of lettering.
    EXPECT_EQ(fs::file_size(out), 54u + 120u * 10u);
    // Calls on an element that is no tag do nothing.
    engine->Tag_Change_TextDirect(other, "X");
    EXPECT_EQ(engine->Tag_LoadTag(other, out.string()), "");
    // Saved and loaded back.
    engine->Tag_SaveTag(i, (scratch / "t.tag").string(), "id");
    // Clearing first proves that the bar seen after loading comes from the saved file and is not
    // left over from the typing.
    engine->Tag_ClearTag(i);
    EXPECT_EQ(WindowPixel(w, 1, 5), kKey);
    EXPECT_EQ(engine->Tag_LoadTag(i, (scratch / "t.tag").string()), "VIMBA");
    EXPECT_EQ(WindowPixel(w, 1, 5), 0x00C000u);
}

TEST_F(TagFixture, AnInvisibleTagHidesItsLettering) {
    AddScene("MAIN");
    const int32_t i = AddTag();
    Show();
    Tag(i).SetElementVisible(false);
    EXPECT_EQ(Tag(i).BStatus, ZkTaggenerator::kInvisible);
    EXPECT_FALSE(layer->IsVisible(Tag(i).Window()));
    // Hiding also stores the state, under the element's name and the slot set in AddTag.
    EXPECT_EQ(engine->PersistanceMaster()->GetPersistantValue("MA_TAG", ZkPersistanceMaster2::CPersistenz("User1")),
              "invisible");
    Tag(i).SetElementVisible(true);
    EXPECT_EQ(Tag(i).BStatus, 0);
    EXPECT_TRUE(layer->IsVisible(Tag(i).Window()));
    // The same state again, without force: no command.
    host.calls.clear();
    int32_t same = 0;
    Tag(i).SetElementStateLoud(same, false);
    EXPECT_TRUE(host.calls.empty());
    int32_t active = 2;
    Tag(i).SetElementStateLoud(active, false);
    EXPECT_EQ(host.calls.size(), 1u);
}

}  // namespace
}  // namespace kv::skin::test
