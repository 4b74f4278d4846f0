// The arranger look the build wrote into the modules folder, read back by
// the arranger's own parser and texture loader: every key there, every
// picture and font loadable, the same settings as the golden dump.
#include "content/arranger/ArrangerLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/skin/Scene.h"
#include "kv/skin/text_rules.h"
#include "modules/trackview/ArrangerCamera.h"
#include "modules/trackview/arrange/LookResources.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/TextureManager.h"
#include "platform/window/OffscreenGlContext.h"
#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"

namespace kv::content {
namespace {

namespace fs = std::filesystem;
using kv::trackview::CLookResources;
using kv::trackview::CLookTextureSet;
using kv::trackview::CSkinSettings;

// Where the build wrote the look: the modules folder the audio side reads it from.
const fs::path kProgram = KV_MODULES_DIR;

TEST(ArrangerLook, EachLevelsTextsWithCrLfLineEnds) {
    for (size_t level = 0; level < 6; ++level) {
        const std::pair<const char*, std::string> texts[] = {
            {kArrangerConstantsNames[level], ArrangerConstantsText(kArrangerLevelFactors[level])},
            {kArchiveConstantsNames[level], ArchiveConstantsText(kArrangerLevelFactors[level])},
        };
        for (const auto& [name, text] : texts) {
            const std::string written = kv::test::ReadFileText(kProgram / name);
            ASSERT_FALSE(written.empty()) << name;
            EXPECT_EQ(written, text) << name;
            // Every LF follows a CR (a lone LF would glue two lines into one
            // word), and the last line is ended (the parser drops a word cut
            // off by the end).
            for (size_t i = 0; i < written.size(); ++i) {
                if (written[i] == '\n') {
                    ASSERT_TRUE(i > 0 && written[i - 1] == '\r') << name << ": lone LF at " << i;
                }
            }
            EXPECT_EQ(written.substr(written.size() - 2), "\r\n") << name;
        }
    }
}

// Where an element of MAIN lies on the screen at a level, as the skin
// database scales it.
Rect Scaled(const Rect& r, int32_t factor) {
    auto scale = [&](int32_t v) { return kv::skin::ScaleCoordinate(v, factor).value_or(-1); };
    return {scale(r.left), scale(r.top), scale(r.width), scale(r.height)};
}

// The song view's tracks lie beside MAIN's track names and its bars under
// the ruler's cells at every level, as the view's camera shows them from its
// start; the archive view starts at its corner on the pool's bar.
TEST(ArrangerLook, TracksAndBarsLieOnMainsRowsAndRulerAtEveryLevel) {
    const std::vector<Scene> scenes = AllScenes();
    const auto main = std::find_if(scenes.begin(), scenes.end(), [](const Scene& s) { return s.name == "MAIN"; });
    ASSERT_NE(main, scenes.end());
    auto rect = [&](const std::string& name) {
        for (const Element& e : main->elements)
            if (e.name == name) return e.rect;
        ADD_FAILURE() << "no " << name;
        return Rect{};
    };
    auto two = [](int k) {
        char text[4];
        std::snprintf(text, sizeof text, "%02d", k);
        return std::string(text);
    };
    for (size_t level = 0; level < 6; ++level) {
        const int32_t factor = kArrangerLevelFactors[level];
        SCOPED_TRACE(factor);
        CSkinSettings look;
        ASSERT_TRUE(look.Load((kProgram / kArrangerConstantsNames[level]).string(), true));
        const Rect view = Scaled(rect("MA_TRACKWINDOW"), factor);
        kv::trackview::CArrangerCamera camera(&look);
        camera.SetViewport(view.width, view.height);
        camera.SetTrackCount(17);
        const float scale = camera.Scale();
        for (int k = 1; k <= 17; ++k) {
            const Rect row = Scaled(rect("MA_TEXT_TRACK" + two(k)), factor);
            const float top = view.top + (float(k - 1) * look.trackHeight - camera.Top()) / scale;
            const float bottom = top + look.trackHeight / scale;
            EXPECT_NEAR(top, row.top, 1.0) << "track " << k;
            // The name's row and the gap under it, to the next name.
            if (k < 17) {
                EXPECT_NEAR(bottom, Scaled(rect("MA_TEXT_TRACK" + two(k + 1)), factor).top, 1.0) << k;
            }
        }
        for (int k = 1; k <= 20; ++k) {
            const Rect cell = Scaled(rect("MA_TAKT_" + two(k)), factor);
            const float left = view.left + (float(k - 1) * look.beatsPerBar - camera.Left()) / scale;
            EXPECT_NEAR(left, cell.left, 1.0) << "bar " << k;
        }
        // A clip's grab area stays inside its row.
        EXPECT_LE(look.clipHeight * look.clipBigger4Grab, look.trackHeight);

        CSkinSettings archive;
        ASSERT_TRUE(archive.Load((kProgram / kArchiveConstantsNames[level]).string(), true));
        EXPECT_EQ(archive.leftSpace, 0.0f);
        EXPECT_EQ(archive.topSpace, 0.0f);
        EXPECT_FLOAT_EQ(archive.barLengthPixel, 60.0f * float(factor) / 40.0f);
        EXPECT_FLOAT_EQ(archive.trackHeight / archive.clipHeight, look.trackHeight / look.clipHeight);
    }
}

TEST(ArrangerLook, EveryKeyIsGivenAndTheSettingsMatchTheGolden) {
    CSkinSettings look;
    // The 1280 level, whose sizes are the skin's own.
    ASSERT_TRUE(look.Load((kProgram / kArrangerConstantsNames[4]).string(), true));
    EXPECT_TRUE(look.Notes().empty());
    // Each setting the view reads, and the two the scene reads itself, is
    // written out (none falls back to a default or an empty value).
    std::istringstream dump(look.Dump());
    int keys = 0;
    for (std::string line; std::getline(dump, line);) {
        const std::string key = line.substr(0, line.find(" = "));
        if (key.find('[') != std::string::npos || key.find('_') == std::string::npos) continue;
        EXPECT_EQ(look.Text().Keys().count(key), 1u) << key;
        ++keys;
    }
    EXPECT_GT(keys, 80);
    for (const char* key : {"RessourcesFolder", "Screen_PlayLine_BackColourAlpha", "Screen_PlayLine_AnotherLineBmp"})
        EXPECT_EQ(look.Text().Keys().count(key), 1u) << key;
    EXPECT_EQ(look.clipColours.size(), 16u);
    EXPECT_EQ(look.clipColours, ArrangerClipColours());

    EXPECT_TRUE(kv::test::MatchesGoldenFile(std::string(KV_TEST_DATA) + "/ArrangerConstants.dump", look.Dump()));
}

// The view draws a glyph one pixel short of its cell: the font keeps every
// glyph's last row clear, and the underscore shows (a row higher).
TEST(ArrangerLook, NoGlyphInksItsLastRowAndTheUnderscoreShows) {
    const std::string font = ArrangerFontFile();
    ASSERT_GE(font.size(), 2u);
    const auto byte = [&](size_t i) { return uint8_t(font[i]); };
    const size_t height = byte(0) | size_t(byte(1)) << 8;
    int code = 33;
    bool underscoreInked = false;
    for (size_t at = 2; at + 2 <= font.size(); ++code) {
        const size_t width = byte(at) | size_t(byte(at + 1)) << 8, cells = at + 2;
        ASSERT_LE(cells + width * height, font.size());
        for (size_t x = 0; x < width; ++x) EXPECT_EQ(byte(cells + (height - 1) * width + x), 0) << "code " << code;
        if (code == '_')
            for (size_t i = 0; i < width * height; ++i) underscoreInked = underscoreInked || byte(cells + i) != 0;
        at = cells + width * height;
    }
    EXPECT_TRUE(underscoreInked);
}

TEST(ArrangerLook, EveryPictureAndFontLoads) {
    CSkinSettings look;
    ASSERT_TRUE(look.Load((kProgram / kArrangerConstantsNames[0]).string(), true));
    kv::window::OffscreenGlContext gl(8, 8);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    kv::trackview::GLResetCapCache();
    kv::trackview::CTextureManager manager;
    {
        CLookResources resources;
        EXPECT_TRUE(resources.Load(look, manager));
        for (const std::string& note : resources.Notes()) ADD_FAILURE() << note;
        const CLookTextureSet& set = resources.Set();
        for (int i = 0; i < CLookTextureSet::kCount; ++i) EXPECT_NE(set.textures[i], 0u) << i;
        for (int i = 0; i < CLookTextureSet::kCrossCount; ++i) EXPECT_NE(set.crosses[i], 0u) << i;
        EXPECT_NE(set.waveTexture, 0u);
        EXPECT_NE(set.bandTexture, 0u);
        ASSERT_NE(set.clipFont, nullptr);
        ASSERT_NE(set.trackFont, nullptr);
        ASSERT_NE(resources.ClipFont(), nullptr);
        EXPECT_EQ(resources.ClipFont()->glyphHeight, kArrangerFontHeight);
        // Every file the text names is in the resource folder, the other
        // pictures of the play line and background too.
        for (const std::string& name :
             {look.markerPicture, look.playLineWaveTexture, look.playLineBackAlphaBmp, look.fadeOutTex,
              look.clipTextureFront, look.Text().GetString("Screen_PlayLine_AnotherLineBmp")})
            EXPECT_TRUE(fs::is_regular_file(look.ResourcePath(name))) << name;
        EXPECT_TRUE(fs::is_regular_file(look.ResolvePath(look.backPic))) << look.backPic;
    }
    EXPECT_EQ(manager.TextureCount(), 0u);
    kv::trackview::GLResetCapCache();
}

}  // namespace
}  // namespace kv::content
