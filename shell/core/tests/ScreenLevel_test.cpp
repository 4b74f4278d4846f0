#include "shell/core/ScreenLevel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

// A skin whose MAIN is 1280 x 864 at the 1280 level, with the level markers
// of the given levels.
struct LevelSkin {
    kv::test::TempFolder temp{"kv-screen-level"};
    fs::path root = temp.Path();
    explicit LevelSkin(const std::set<char>& installed) {
        fs::create_directories(root / "skin");
        for (char letter : installed) {
            const fs::path folder = root / "pics" / (std::string("grafik") + letter);
            fs::create_directories(folder);
            std::ofstream(folder / "kuvo.bmp") << "marker";
        }
        std::ofstream(root / "Kuvo_AM.ini") << "\"LEVELS\"\r\n\"pics\\\"\r\n\"skin\\\"\r\n\"kv\"\r\n";
        // One application file per level, all in the skin's own coordinates.
        for (const char* width : {"640", "800", "1024", "1152", "1280", "1600"})
            std::ofstream(root / "skin" / (std::string("kv") + width + ".xml"))
                << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<SKIN>\n  <APPLICATION TITLE=\"Levels\" "
                   "RAWPATH=\"skin\\kv"
                << width
                << ".raw\"/>\n  <SCENES>\n    <MAIN PATH=\"skin\\main.xml\">\n      <WINDOW LEFT=\"0\" TOP=\"0\" "
                   "WIDTH=\"1280\" HEIGHT=\"864\" WINDOWNAME=\"Main\"/>\n    </MAIN>\n  </SCENES>\n</SKIN>\n";
        std::ofstream(root / "skin" / "main.xml")
            << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<MAINSCENE>\n</MAINSCENE>\n";
    }
};

TEST(ScreenLevel, TheScreensLevelUnlessMainWouldBeCut) {
    const std::set<char> all = {'a', 'c', 'e', 'g', 'i', 'k'};
    const struct {
        int32_t width, height;
        std::set<char> installed;
        int32_t forced;  // 0: the level the screen picks
    } cases[] = {
        {1024, 768, all, 0},                            // 1024 x 691 at its level
        {1280, 1024, all, 0},                           // 1280 x 864
        {1920, 1080, all, 0},                           // 1600 x 1080 fills the height
        {1440, 900, all, 0},                            // the 1280 level by the screen's height
        {1600, 1000, all, 1280},                        // 1080 high at the 1600 level
        {1680, 1050, all, 1280},                        //
        {1440, 1000, all, 1280},                        // 1600 wide at the 1600 level
        {1600, 1000, {'a', 'c', 'e', 'g', 'k'}, 1152},  // the 1280 level is not installed
        {600, 400, all, 0},                             // fits nowhere: left as the screen picks
    };
    for (const auto& c : cases) {
        LevelSkin skin(c.installed);
        EXPECT_EQ(FittingLevelWidth(skin.root, "Kuvo_AM.ini", "MAIN", {c.width, c.height}, skin.root / "cache"),
                  c.forced)
            << c.width << "x" << c.height;
    }
}

TEST(ScreenLevel, ASkinThatCannotBeReadLeavesTheChoiceToTheScreen) {
    LevelSkin skin({'a', 'c', 'e', 'g', 'i', 'k'});
    EXPECT_EQ(FittingLevelWidth(skin.root / "nowhere", "Kuvo_AM.ini", "MAIN", {1600, 1000}, skin.root / "cache"), 0);
    EXPECT_EQ(FittingLevelWidth(skin.root, "Kuvo_AM.ini", "NOSCENE", {1600, 1000}, skin.root / "cache"), 0);
}

}  // namespace
}  // namespace kv::shell::test
