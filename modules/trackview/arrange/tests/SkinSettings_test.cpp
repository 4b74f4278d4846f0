/*
 * Checks how a settings text becomes the fields of CSkinSettings, from the defaults of a fresh
 * object to the sizes derived from the bar length. Most tests write a short text through Loaded,
 * which loads it from a temporary folder, and then compare public fields and the number of Notes.
 * Loading treats absent keys in two ways: some fields fall back to zero, false or empty, others
 * keep their default. The fixture test compares the whole Dump instead, and the last tests cover
 * how picture names turn into paths on disk.
 */
#include "modules/trackview/arrange/SkinSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "testing/GoldenFile.h"
#include "testing/trackview/TestFiles.h"

namespace kv::trackview {
namespace {

using test::Bytes;

// Loads the text (lines joined with CR LF) into fresh settings.
struct Loaded {
    // getline also returns a last line that has no newline, so each line given ends in CR LF in
    // the file, and an empty string makes an empty file. The caller must look at ok itself, since
    // a failed load does not stop the test here.
    explicit Loaded(const std::string& lines) {
        std::string text;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) text += line + "\r\n";
        path = test::WriteFileIn(dir, "ArrangerConstants_a.txt", Bytes(text));
        ok = settings.Load(path, true);
    }
    // Declared first, so the folder exists before the constructor body writes into it and is
    // destroyed after the settings that were loaded from it.
    kv::test::TempFolder dir{"trackfw"};
    std::string path;
    CSkinSettings settings;
    bool ok = false;
};

TEST(SkinSettings, DefaultsWithoutAText) {
    CSkinSettings s;
    EXPECT_EQ(s.ressourcesFolder, "ArrangerRessources\\");
    EXPECT_EQ(s.barLengthPixel, 60.0f);
    EXPECT_EQ(s.trackHeightPixel, 37.0f);
    EXPECT_EQ(s.crossesColourRgb, 0x0000CD);
    EXPECT_EQ(s.crossesTexture[0], "kreuz_01.bmp");
    EXPECT_EQ(s.crossesTexture[8], "kreuz_09.bmp");
    EXPECT_TRUE(s.markerShowLines);
    EXPECT_EQ(s.backGroundC[5], 1.1f);
    EXPECT_EQ(s.playLineColourAlpha, 1.0f);
    EXPECT_EQ(s.beatsPerBar, 4.0f);
    EXPECT_TRUE(s.clipColours.empty());
    // 4 beats per 60 pixels.
    EXPECT_FLOAT_EQ(s.trackHeight, 37.0f * 4 / 60);
    // 60 pixels are one bar of 4 beats, so 21 pixels make 21 * 4 / 60 = 1.4 beats. The font height
    // gives 1.05 in the same way.
    EXPECT_FLOAT_EQ(s.clipHeight, 21.0f * 4 / 60);
    EXPECT_FLOAT_EQ(s.clipFontHeight, 15.75f * 4 / 60);
    EXPECT_FLOAT_EQ(s.leftSpace, 5.0f * 4 / 60);
    EXPECT_FLOAT_EQ(s.topSpace, 5.0f * 4 / 60);

    kv::test::TempFolder dir{"trackfw"};
    EXPECT_FALSE(s.Load(dir.File("missing.txt"), true));
    // A failed load must leave the object as it was, so its dump still equals that of fresh
    // settings.
    EXPECT_EQ(s.Dump(), CSkinSettings().Dump());
}

// What the complete fixture text makes of the look, against its golden dump
// (KV_UPDATE_GOLDEN=1 writes it anew).
TEST(SkinSettings, FixtureTextMatchesGoldenDump) {
    CSkinSettings s;
    ASSERT_TRUE(s.Load(std::string(KV_TEST_DATA) + "/ArrangerConstants_fixture.txt", true));
    // No notes means that no value in the fixture had to be replaced or was unreadable.
    EXPECT_TRUE(s.Notes().empty());
    EXPECT_TRUE(kv::test::MatchesGoldenFile(std::string(KV_TEST_DATA) + "/ArrangerConstants_fixture.dump", s.Dump()));
    // The two keys the scene reads straight from the text.
    EXPECT_EQ(s.Text().GetFloat("Screen_PlayLine_BackColourAlpha"), 0.4f);
    EXPECT_EQ(s.Text().GetString("Screen_PlayLine_AnotherLineBmp"), "line.bmp");
}

// The two keys in the text are there because their absence would add notes. All other keys are
// missing, which separates the fields that are emptied (crossesColourRgb goes from 0x0000CD to 0)
// from those that keep their default, such as markerAlpha.
TEST(SkinSettings, MissingKeysReadEmptyButKeptKeysKeepDefaults) {
    Loaded l("Mix_Track_BarLengthPixel = 60\nMix_Track_HeightPixel = 37\n");
    ASSERT_TRUE(l.ok);
    const CSkinSettings& s = l.settings;
    EXPECT_EQ(s.spaceLeftPixel, 0.0f);
    EXPECT_EQ(s.clipHeightPixel, 0.0f);
    EXPECT_EQ(s.crossesColourRgb, 0);
    EXPECT_FALSE(s.playLineAnotherLineOnTop);
    EXPECT_EQ(s.trackFont, "");
    EXPECT_EQ(s.ressourcesFolder, "");
    EXPECT_EQ(s.markerPicture, "vimba5logo2.bmp");
    EXPECT_EQ(s.markerColour, 0xFFFFFF);
    EXPECT_EQ(s.markerAlpha, 0.25f);
    EXPECT_TRUE(s.markerShowLines);
    EXPECT_FALSE(s.clipAlwaysRenderGlow);
    EXPECT_TRUE(s.Notes().empty());
}

TEST(SkinSettings, KeptColourForms) {
    struct Case {
        const char* value;
        // 0xFFFFFF is the default of markerColour, so it marks the forms that are not read as a
        // colour: hex digits need a "#" or "0x" in front.
        int32_t colour;
    } cases[] = {{"#12AB9F", 0x12AB9F}, {"0x12AB9F", 0x12AB9F}, {"12AB9F", 0xFFFFFF}, {"none", 0xFFFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Loaded l(std::string("Screen_Marker_Colour = ") + c.value + "\n");
        EXPECT_EQ(l.settings.markerColour, c.colour);
    }
}

TEST(SkinSettings, FlagsAreTrueOnlyForTrue) {
    for (const char* v : {"True", "1", "TRUE", "yes"}) {
        SCOPED_TRACE(v);
        // The two flags start from opposite rules: a missing ShowLines would stay true, so reading
        // false for it proves that the unrecognised word was taken as a value and not skipped.
        Loaded l(std::string("Mix_Track_ShowNumber = ") + v + "\nScreen_Marker_ShowLines = " + v + "\n");
        EXPECT_FALSE(l.settings.trackShowNumber);
        EXPECT_FALSE(l.settings.markerShowLines);  // kept, but present: false
    }
    Loaded l("Mix_Track_ShowNumber = true\n");
    EXPECT_TRUE(l.settings.trackShowNumber);
}

// The bar length divides every world size and the track height spaces the
// stack: a value there that is missing or not positive keeps the default.
TEST(SkinSettings, UnusableBarLengthOrTrackHeightKeepsTheDefault) {
    struct Case {
        const char* text;
        float bar, height;
        // One note is expected for each of the two values that fell back to its default: a height
        // of 20 beside a bar length of 0 gives one note, and an empty text gives two.
        size_t notes;
    } cases[] = {
        {"", 60, 37, 2},
        {"Mix_Track_BarLengthPixel = 0\nMix_Track_HeightPixel = 20\n", 60, 20, 1},
        {"Mix_Track_BarLengthPixel = -30\nMix_Track_HeightPixel = 0\n", 60, 37, 2},
        {"Mix_Track_BarLengthPixel = nan\nMix_Track_HeightPixel = -1\n", 60, 37, 2},
        {"Mix_Track_BarLengthPixel = inf\nMix_Track_HeightPixel = x\n", 60, 37, 2},
        {"Mix_Track_BarLengthPixel = 30\nMix_Track_HeightPixel = 40\n", 30, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Loaded l(c.text);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.settings.barLengthPixel, c.bar);
        EXPECT_EQ(l.settings.trackHeightPixel, c.height);
        EXPECT_EQ(l.settings.Notes().size(), c.notes);
        EXPECT_TRUE(std::isfinite(l.settings.trackHeight));
        EXPECT_GT(l.settings.trackHeight, 0.0f);
    }
}

TEST(SkinSettings, HalfTheBarLengthDoublesEveryDerivedSize) {
    const std::string common =
        "Mix_Track_HeightPixel = 37\nMix_Track_Clip_HeightPixel = 21\nMix_Track_Clip_FontHeightPixel = 15.75\n"
        "Mix_SpaceLeftPixel = 5\nMix_SpaceTopPixel = 5\n";
    // For example, the track height is 37 * 4 / 60 = 2.47 beats in the first text and 37 * 4 / 30
    // = 4.93 in the second.
    Loaded a(common + "Mix_Track_BarLengthPixel = 60\n");
    Loaded b(common + "Mix_Track_BarLengthPixel = 30\n");
    EXPECT_FLOAT_EQ(b.settings.trackHeight, 2 * a.settings.trackHeight);
    EXPECT_FLOAT_EQ(b.settings.clipHeight, 2 * a.settings.clipHeight);
    EXPECT_FLOAT_EQ(b.settings.clipFontHeight, 2 * a.settings.clipFontHeight);
    EXPECT_FLOAT_EQ(b.settings.leftSpace, 2 * a.settings.leftSpace);
    EXPECT_FLOAT_EQ(b.settings.topSpace, 2 * a.settings.topSpace);

    // Asked directly, a bar length of 0 changes nothing and throws nothing.
    CSkinSettings s;
    const float before = s.trackHeight;
    // The field is public, so a zero can get here without passing the check made on loading.
    // ComputeDerived has to refuse it before it divides.
    s.barLengthPixel = 0;
    EXPECT_FALSE(s.ComputeDerived());
    EXPECT_EQ(s.trackHeight, before);
}

TEST(SkinSettings, ClipColoursInKeyOrderAppendedPerLoad) {
    Loaded l(
        "Mix_Track_BarLengthPixel = 60\n#begin_ Mix_Track_Clip_Colours\nb = #00FF00\na = #FF0000\nc = 0x0000FF\n"
        "d = blue\n#end\n");
    // The text lists b before a, but the colours come out sorted by key. The unreadable "blue"
    // still takes a place as 0, so the later indexes do not shift.
    EXPECT_EQ(l.settings.clipColours, (std::vector<int32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0}));
    EXPECT_EQ(l.settings.Notes().size(), 2u);  // the track height and "blue"
    // A second load into the same object adds its four colours to the four already there, so a
    // caller who wants only the new ones needs fresh settings.
    ASSERT_TRUE(l.settings.Load(l.path, true));
    EXPECT_EQ(l.settings.clipColours.size(), 8u);
}

TEST(SkinSettings, BackgroundPictureTakesTheFolderInFront) {
    // Only the background picture is stored with the folder in front. The fade-out texture stays a
    // bare name, so code that opens it must add the folder through ResourcePath.
    Loaded l("RessourcesFolder = Res\\\nScreen_BackGround_Texture_BackPic = pool.bmp\nScreen_FadeOutTex = fade.bmp\n");
    EXPECT_EQ(l.settings.backPic, "Res\\pool.bmp");
    EXPECT_EQ(l.settings.fadeOutTex, "fade.bmp");
}

TEST(SkinSettings, ResourcePathsStartAtTheTextsFolderIgnoringCase) {
    Loaded l("RessourcesFolder = ArrangerRessources\\\n");
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(l.path).parent_path();
    // Folder and file are made after the load and spelled differently from the text, so the lookup
    // has to search the disk when it is called and return the spelling found there.
    fs::create_directories(folder / "arrangerressources");
    test::WriteFileIn(l.dir, "arrangerressources/Kreuz_01.BMP", Bytes("x"));

    EXPECT_EQ(l.settings.ResourcePath("kreuz_01.bmp"), (folder / "arrangerressources" / "Kreuz_01.BMP").string());
    // A name that is not there at all comes back as asked, for the caller's
    // open to fail on.
    EXPECT_EQ(l.settings.ResourcePath("none.bmp"), (folder / "ArrangerRessources" / "none.bmp").string());
    // An absolute path is not placed under the folder of the text; only its backslashes become
    // slashes.
    EXPECT_EQ(l.settings.ResolvePath("/abs\\x.bmp"), "/abs/x.bmp");
    // ResolvePath expects the resources folder to be part of the name already, while ResourcePath
    // adds it. Both lead to the same file.
    EXPECT_EQ(l.settings.ResolvePath(l.settings.ressourcesFolder + "KREUZ_01.bmp"),
              (folder / "arrangerressources" / "Kreuz_01.BMP").string());
}

}  // namespace
}  // namespace kv::trackview
