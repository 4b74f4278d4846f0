// The arranger look the build wrote into the program folder, read back by
// the arranger's own parser and texture loader: every key there, every
// picture and font loadable, the same settings as the golden dump.
#include "content/arranger/ArrangerLook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "modules/trackview/arrange/LookResources.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/TextureManager.h"
#include "platform/window/OffscreenGlContext.h"

namespace kv::content {
namespace {

namespace fs = std::filesystem;
using kv::trackview::CLookResources;
using kv::trackview::CLookTextureSet;
using kv::trackview::CSkinSettings;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kProgram = KV_PROGRAM_DIR;

TEST(ArrangerLook, SixEqualTextsWithCrLfLineEnds) {
    const std::string first = Slurp(kProgram / kArrangerConstantsNames[0]);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ArrangerConstantsText());
    for (const char* name : kArrangerConstantsNames) EXPECT_EQ(Slurp(kProgram / name), first) << name;
    // Every LF follows a CR (a lone LF would glue two lines into one word),
    // and the last line is ended (the parser drops a word cut off by the end).
    for (size_t i = 0; i < first.size(); ++i) {
        if (first[i] == '\n') {
            ASSERT_TRUE(i > 0 && first[i - 1] == '\r') << "lone LF at " << i;
        }
    }
    EXPECT_EQ(first.substr(first.size() - 2), "\r\n");
}

TEST(ArrangerLook, EveryKeyIsGivenAndTheSettingsMatchTheGolden) {
    CSkinSettings look;
    ASSERT_TRUE(look.Load((kProgram / kArrangerConstantsNames[0]).string(), true));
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

    const std::string golden = std::string(KV_TEST_DATA) + "/ArrangerConstants.dump";
    if (std::getenv("KV_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << look.Dump();
    EXPECT_EQ(look.Dump(), Slurp(golden));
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
