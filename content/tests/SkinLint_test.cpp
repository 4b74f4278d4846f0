// Lint of the generated default skin through the real skin database, at every
// resolution level: it loads without a message or an error, every record it
// names exists, every picture has the size the database scaled its record to,
// every text key it uses is defined, and each scene holds the element names
// its program module looks up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/AppValues.h"
#include "content/skin/Scene.h"
#include "content/skin/Writer.h"
#include "content/tests/TextTable.h"
#include "kv/skin/database.h"
#include "kv/skin/skin_paths.h"
#include "kv/skin/text_rules.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::content {
namespace {
namespace fs = std::filesystem;

struct BmpInfo {
    bool ok = false;
    int32_t width = 0, height = 0, bits = 0;
};

BmpInfo ReadBmpHeader(const fs::path& p) {
    const std::string b = kv::test::ReadFileText(p);
    BmpInfo info;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return info;
    auto u32 = [&](std::size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
    };
    info.width = static_cast<int32_t>(u32(18));
    info.height = static_cast<int32_t>(u32(22));
    info.bits = static_cast<int32_t>(static_cast<uint8_t>(b[28]) | static_cast<uint8_t>(b[29]) << 8);
    const uint32_t row = (static_cast<uint32_t>(info.width) * 3 + 3) & ~3u;
    info.ok = u32(10) == 54 && b.size() == 54 + static_cast<std::size_t>(row) * static_cast<uint32_t>(info.height);
    return info;
}

using test::ReadTexts;

fs::path ProgramDir() { return KV_PROGRAM_DIR; }

struct Loaded {
    std::unique_ptr<kv::skin::ZkDataBaseMaster> db;
    std::vector<std::string> messages;
    std::string returned;
};

Loaded Load(const fs::path& folder, int32_t width, const fs::path& cache) {
    Loaded l;
    kv::skin::DatabaseEnvironment env;
    env.showMessage = [&l](const std::string& m) { l.messages.push_back(m); };
    env.screenSize = [] { return kv::skin::ScreenSize{1920, 1200}; };
    env.cacheRoot = cache;
    l.db = std::make_unique<kv::skin::ZkDataBaseMaster>(env);
    bool onlyRaw = false;
    l.returned = l.db->ReadDataBase(folder.string(), "Kuvo_AM.ini", false, width, onlyRaw);
    return l;
}

// Loads the skin in folder at a level and checks it is whole: no message, no
// error, every record resolves, every picture has its record's size.
void LintSkin(const fs::path& folder, int levelNumber, const std::vector<Scene>& scenes) {
    const auto& level = kv::skin::ResolutionLevels()[static_cast<std::size_t>(levelNumber - 1)];
    kv::test::TempFolder cache("kv-content");
    Loaded l = Load(folder, level.width, cache.Path());
    auto& db = *l.db;
    EXPECT_TRUE(l.messages.empty()) << l.messages.front();
    EXPECT_FALSE(db.DatabaseError());
    EXPECT_EQ(l.returned, "VIMBA5");
    ASSERT_EQ(db.Settings().LevelWidth, level.width);
    EXPECT_TRUE(db.LastLoad().scenesFromXml);
    ASSERT_EQ(db.GetSceneNumber(), static_cast<int32_t>(scenes.size()));
    std::size_t declared = 0;
    for (const Scene& s : scenes) declared += s.elements.size();
    ASSERT_EQ(static_cast<std::size_t>(db.GetButtonNumber()), declared);
    ASSERT_GT(db.GetBitmapNumber(), 0);

    // The application specials the program reads at start-up.
    std::map<std::string, std::string> specials;
    for (int32_t i = 1; i <= db.Application().SPECIAL.Count(); ++i)
        specials[db.Application().SPECIAL.GetName(i)] = db.Application().SPECIAL.GetValue(i);
    EXPECT_EQ(specials["PRODUKT"], "Vimba5");
    EXPECT_EQ(specials["BPMBASE"], "140");
    EXPECT_EQ(specials["BLOCK"], kv::content::kBlockName);
    EXPECT_EQ(specials["INSERT_SAMPLE_NUMMER"], std::to_string(kv::content::kInsertSampleNumber));
    // The context menus' look under the names the engine reads.
    EXPECT_EQ(specials["contextBgColor"], "&H2A2826");
    EXPECT_FALSE(specials["contextForeColor"].empty());

    // The level marker the level choice looks for.
    EXPECT_TRUE(kv::skin::ResolveInside(folder / "pics", level.marker).has_value() &&
                kv::skin::IsFile(*kv::skin::ResolveInside(folder / "pics", level.marker)))
        << level.marker;

    // Every bitmap's picture exists as a 24-bit BMP of the record's size.
    const fs::path picRoot = folder;
    for (int32_t i = 1; i <= db.GetBitmapNumber(); ++i) {
        const auto& b = db.Bitmaps()[static_cast<std::size_t>(i)];
        const auto path = kv::skin::ResolveInside(picRoot, kv::skin::AddPaths(db.GetPicPath(), b.Path));
        ASSERT_TRUE(path && kv::skin::IsFile(*path)) << b.name << " " << b.Path;
        const BmpInfo info = ReadBmpHeader(*path);
        EXPECT_TRUE(info.ok) << b.Path;
        EXPECT_EQ(info.bits, 24) << b.Path;
        EXPECT_EQ(info.width, b.width) << b.name << " " << b.Path;
        if (b.height != 0) {
            EXPECT_EQ(info.height, b.height) << b.name << " " << b.Path;
        }
    }

    // A strip of phases holds each phase at exactly the element's height, so
    // no phase shows a row of its neighbour at any level.
    for (int32_t i = 1; i <= db.GetButtonNumber(); ++i) {
        const auto& e = db.Elements()[static_cast<std::size_t>(i)];
        if (e.Phases <= 1 || e.Passive.empty()) continue;
        const auto index = db.BitmapNames().Find(e.Passive);
        ASSERT_TRUE(index.has_value()) << e.buttonname;
        const auto& b = db.Bitmaps()[static_cast<std::size_t>(*index)];
        const auto path = kv::skin::ResolveInside(picRoot, kv::skin::AddPaths(db.GetPicPath(), b.Path));
        ASSERT_TRUE(path.has_value()) << b.Path;
        const BmpInfo info = ReadBmpHeader(*path);
        const int32_t shown = b.height != 0 ? b.height : info.height;
        EXPECT_EQ(shown, e.Phases * e.height) << e.buttonname << " " << b.Path;
    }

    // Every picture an element names is a bitmap record of the skin.
    for (int32_t i = 1; i <= db.GetButtonNumber(); ++i) {
        const auto& e = db.Elements()[static_cast<std::size_t>(i)];
        for (const std::string* field : {&e.Passive, &e.PassiveRollover, &e.Active, &e.ActiveRollover, &e.Invisible,
                                         &e.ScrollerBackground, &e.ScrollerHead, &e.ClickMaskPath})
            if (!field->empty()) {
                EXPECT_TRUE(db.BitmapNames().Contains(*field)) << e.buttonname << " " << *field;
            }
        EXPECT_GT(e.width, 0) << e.buttonname;
        EXPECT_GT(e.height, 0) << e.buttonname;
    }

    // Each scene holds the names asked of it.
    for (const Scene& s : scenes) {
        ASSERT_TRUE(db.SceneNames().Contains(s.name)) << s.name;
        for (const std::string& name : s.requiredNames) {
            const auto index = db.ElementNames().Find(name);
            ASSERT_TRUE(index.has_value()) << s.name << " lacks " << name;
            EXPECT_EQ(db.Elements()[static_cast<std::size_t>(*index)].scene, s.name) << name;
        }
    }

    // Each scene window lies inside the level's screen; a mask has the
    // window's size.
    for (int32_t i = 1; i <= db.GetSceneNumber(); ++i) {
        const auto& s = db.Scenes()[static_cast<std::size_t>(i)];
        EXPECT_LE(s.windowLeft + s.windowWidth, level.width) << s.name;
        EXPECT_LE(s.windowTop + s.windowHeight, level.heightBound) << s.name;
        if (s.windowMask.empty()) continue;
        const auto mask = kv::skin::ResolveInside(
            picRoot, kv::skin::AddPaths(kv::skin::AddPaths(db.GetPicPath(), db.GetGrafikstring()), s.windowMask));
        ASSERT_TRUE(mask && kv::skin::IsFile(*mask)) << s.windowMask;
        const BmpInfo info = ReadBmpHeader(*mask);
        EXPECT_EQ(info.width, s.windowWidth) << s.name;
        EXPECT_EQ(info.height, s.windowHeight) << s.name;
    }
}

class SkinLevel : public ::testing::TestWithParam<int> {};

TEST_P(SkinLevel, LoadsCleanAndEveryRecordResolves) { LintSkin(ProgramDir(), GetParam(), AllScenes()); }

TEST_P(SkinLevel, GalleryLoadsCleanAndEveryRecordResolves) { LintSkin(KV_GALLERY_DIR, GetParam(), GalleryScenes()); }

TEST_P(SkinLevel, EveryTextKeyIsDefined) {
    const auto& level = kv::skin::ResolutionLevels()[static_cast<std::size_t>(GetParam() - 1)];
    kv::test::TempFolder cache("kv-content");
    Loaded l = Load(ProgramDir(), level.width, cache.Path());
    const auto texts = ReadTexts(kv::test::ReadFileText(ProgramDir() / "skin" / "texts.txt"));
    auto& db = *l.db;
    for (int32_t i = 1; i <= db.GetButtonNumber(); ++i) {
        const auto& e = db.Elements()[static_cast<std::size_t>(i)];
        if (!e.QuickTip.empty()) {
            EXPECT_TRUE(texts.count(e.QuickTip)) << e.buttonname << " " << e.QuickTip;
        }
    }
    for (int32_t i = 1; i <= db.GetBitmapNumber(); ++i) {
        const auto& b = db.Bitmaps()[static_cast<std::size_t>(i)];
        if (b.text.empty()) continue;
        ASSERT_TRUE(texts.count(b.text)) << b.name << " " << b.text;
        EXPECT_FALSE(texts.at(b.text).empty()) << b.text << ": an empty text would leave the picture without caption";
    }
}

TEST_P(SkinLevel, MenuKeysNameContextMenuRecordsWhoseEntriesHaveTexts) {
    const auto& level = kv::skin::ResolutionLevels()[static_cast<std::size_t>(GetParam() - 1)];
    kv::test::TempFolder cache("kv-content");
    Loaded l = Load(ProgramDir(), level.width, cache.Path());
    const auto texts = ReadTexts(kv::test::ReadFileText(ProgramDir() / "skin" / "texts.txt"));
    auto& db = *l.db;
    auto special = [](const auto& record, const std::string& name) {
        for (int32_t k = 1; k <= record.SPECIAL.Count(); ++k)
            if (record.SPECIAL.GetName(k) == name) return record.SPECIAL.GetValue(k);
        return std::string();
    };
    int32_t opened = 0, numberedMenus = 0;
    for (int32_t i = 1; i <= db.GetButtonNumber(); ++i) {
        const auto& e = db.Elements()[static_cast<std::size_t>(i)];
        // The button's own menu, and its numbered menus up to the first gap
        // (found by name in any scene).
        std::vector<std::string> menus;
        if (const std::string own = special(e, "CONTEXTMENU"); !own.empty()) {
            menus.push_back(own);
            const auto index = db.ElementNames().Find(own);
            ASSERT_TRUE(index.has_value()) << e.buttonname << " names " << own;
            EXPECT_EQ(db.Elements()[static_cast<std::size_t>(*index)].scene, e.scene) << own;
        }
        for (int32_t n = 1; n <= 100; ++n) {
            const std::string numbered = special(e, std::to_string(n) + "CONTEXTMENU");
            if (numbered.empty()) break;
            menus.push_back(numbered);
            ++numberedMenus;
            // A key's numbered menus lie in its own scene.
            const auto index = db.ElementNames().Find(numbered);
            ASSERT_TRUE(index.has_value()) << e.buttonname << " names " << numbered;
            EXPECT_EQ(db.Elements()[static_cast<std::size_t>(*index)].scene, e.scene) << numbered;
        }
        for (const std::string& menu : menus) {
            ++opened;
            const auto index = db.ElementNames().Find(menu);
            ASSERT_TRUE(index.has_value()) << e.buttonname << " names " << menu;
            const auto& m = db.Elements()[static_cast<std::size_t>(*index)];
            EXPECT_EQ(m.Buttonsubtyp, "CONTEXTMENU") << menu;
            int32_t entries = 0;
            for (int32_t n = 1; n <= 10; ++n) {
                const std::string key = special(m, (n < 10 ? "context0" : "context") + std::to_string(n));
                if (key.empty()) continue;
                ++entries;
                EXPECT_TRUE(texts.count(key)) << menu << " " << key;
            }
            EXPECT_GT(entries, 0) << menu;
        }
    }
    EXPECT_GE(opened, 1);
    // MAIN's menu key numbers the ten scene menus, the web key its two.
    EXPECT_EQ(numberedMenus, 12);
}

// The pool's sample window is the pool element, holding its two menus.
TEST_P(SkinLevel, ThePoolsSampleWindowHoldsItsTwoMenus) {
    const auto& level = kv::skin::ResolutionLevels()[static_cast<std::size_t>(GetParam() - 1)];
    kv::test::TempFolder cache("kv-content");
    Loaded l = Load(ProgramDir(), level.width, cache.Path());
    auto& db = *l.db;
    auto element = [&](const std::string& name) -> const auto& {
        const auto index = db.ElementNames().Find(name);
        EXPECT_TRUE(index.has_value()) << name;
        return db.Elements()[static_cast<std::size_t>(index.value_or(0))];
    };
    auto special = [](const auto& record, const std::string& name) {
        for (int32_t k = 1; k <= record.SPECIAL.Count(); ++k)
            if (record.SPECIAL.GetName(k) == name) return record.SPECIAL.GetValue(k);
        return std::string();
    };
    const auto& window = element("SP_SAMPLE_WINDOW");
    EXPECT_EQ(window.Buttonsubtyp, "SAMPLEPOOL");
    for (const auto& [opener, menu] :
         {std::pair{"CONTEXTMENU", "SP_NORMAL_KONTEXT"}, {"CONTEXTMENU2", "SP_IMPORT_KONTEXT"}}) {
        EXPECT_EQ(special(window, opener), menu);
        const auto& m = element(menu);
        EXPECT_EQ(m.Buttonsubtyp, "CONTEXTMENU") << menu;
        EXPECT_EQ(m.scene, window.scene) << menu;
    }
    // The import menu adds renaming and deleting to the sort orders.
    EXPECT_EQ(special(element("SP_IMPORT_KONTEXT"), "context05"), "M_RENAME_SAMPLE");
    EXPECT_EQ(special(element("SP_IMPORT_KONTEXT"), "context06"), "M_DELETE_SAMPLE");
}

// The bar ruler's cells start numbered: cell k shows bar k (the song view
// starts at bar 1), in each of its pictures that carries a caption.
TEST_P(SkinLevel, RulerCellsShowTheirBarNumbers) {
    const auto& level = kv::skin::ResolutionLevels()[static_cast<std::size_t>(GetParam() - 1)];
    kv::test::TempFolder cache("kv-content");
    Loaded l = Load(ProgramDir(), level.width, cache.Path());
    const auto texts = ReadTexts(kv::test::ReadFileText(ProgramDir() / "skin" / "texts.txt"));
    auto& db = *l.db;
    for (int k = 1; k <= 20; ++k) {
        const std::string name = std::string("MA_TAKT_") + (k < 10 ? "0" : "") + std::to_string(k);
        const auto e = db.ElementNames().Find(name);
        ASSERT_TRUE(e) << name;
        const auto& record = db.Elements()[static_cast<std::size_t>(*e)];
        const auto b = db.BitmapNames().Find(record.Passive);
        ASSERT_TRUE(b) << name;
        const std::string& key = db.Bitmaps()[static_cast<std::size_t>(*b)].text;
        ASSERT_TRUE(texts.count(key)) << name << " " << key;
        EXPECT_EQ(texts.at(key), std::to_string(k)) << name;
    }
}

// The file chooser's pictures and icons lie in every level's picture folder.
TEST_P(SkinLevel, TheFileChoosersPicturesAreThere) {
    const auto& level = kv::skin::ResolutionLevels()[static_cast<std::size_t>(GetParam() - 1)];
    std::string graphics = level.graphicsFolder;
    graphics.pop_back();  // its "\\"
    for (const char* name :
         {"frame", "caption", "button", "field", "list", "scrolltrack", "scrollhead", "folder", "file", "parent"}) {
        const BmpInfo b = ReadBmpHeader(ProgramDir() / "pics" / graphics / "unidialog" / (std::string(name) + ".bmp"));
        EXPECT_TRUE(b.ok) << name;
        EXPECT_EQ(b.bits, 24) << name;
        EXPECT_GE(b.width, 9) << name;
        EXPECT_GE(b.height, 9) << name;
    }
}

// The modal boxes' pictures lie once in each skin's picture folder: the boxes
// keep their design size on every level. Each is large enough for its nine
// slices.
TEST(SkinPictures, TheModalBoxesPicturesAreThere) {
    for (const fs::path& skin : {ProgramDir(), fs::path(KV_GALLERY_DIR)})
        for (const char* name : {"face", "button", "button_pointed", "check", "check_ticked", "field"}) {
            const BmpInfo b = ReadBmpHeader(skin / "pics" / "modalboxes" / (std::string(name) + ".bmp"));
            EXPECT_TRUE(b.ok) << skin << " " << name;
            EXPECT_EQ(b.bits, 24) << name;
            EXPECT_GE(b.width, 16) << name;
            EXPECT_GE(b.height, 16) << name;
        }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, SkinLevel, ::testing::Range(1, 7), [](const auto& info) {
    return std::to_string(kv::skin::ResolutionLevels()[static_cast<std::size_t>(info.param - 1)].width);
});

TEST(SkinTexts, FileIsWindows1252WithCrLfAndEveryKeyOnce) {
    const std::string bytes = kv::test::ReadFileText(ProgramDir() / "skin" / "texts.txt");
    test::ExpectWindows1252WithCrLf(bytes);
    // Every declared text comes back under its own key, whole: no text line
    // is taken for a key.
    const auto table = ReadTexts(bytes);
    const auto declared = EnglishTexts();
    EXPECT_EQ(table.size(), declared.size());
    std::set<std::string> keys;
    for (const Pair& t : declared) {
        EXPECT_TRUE(keys.insert(t.name).second) << "twice: " << t.name;
        ASSERT_TRUE(table.count(t.name)) << t.name;
        EXPECT_EQ(table.at(t.name), t.value) << t.name;
    }
    for (const char* key : {"M_TITLE", "M_YES", "M_NO", "M_OK", "M_QUIT", "M_CLOSE", "M_KILLMIX", "M_ENDPROGRAM",
                            "M_SAMPLE_NAME", "M_CHANGE_SAMPLE_NAME_1", "M_CHANGE_SAMPLE_NAME_2", "T_TAKTTEXT"})
        EXPECT_TRUE(table.count(key)) << key;
    // The main scene's track names start as the labels the mixer gives the
    // tracks: their numbers.
    for (int k = 1; k <= 17; ++k) {
        const std::string key = (k < 10 ? "T_TRACK0" : "T_TRACK") + std::to_string(k);
        ASSERT_TRUE(table.count(key)) << key;
        EXPECT_EQ(table.at(key), std::to_string(k)) << key;
    }
}

// A button the mouse reaches and that has rollover pictures must say so in
// its type words, or the engine never shows them. (Window movers have five
// pictures too, but only the program sets their state.)
TEST(SkinScenes, EveryTouchableButtonWithRolloverPicturesRollsOver) {
    for (const Scene& s : AllScenes())
        for (const Element& e : s.elements) {
            if (e.kind != "BUTTON" || e.pictures != Pictures::FiveStates || e.subtyp == "WINDOWMOVER") continue;
            if (e.subtyp.find("notouch") != std::string::npos) continue;
            EXPECT_NE(e.subtyp.find("rollover"), std::string::npos) << s.name << " " << e.name << ": " << e.subtyp;
        }
}

// The boxes' title movers show a picture of the mover look for each state
// the program may set.
TEST(SkinScenes, WindowMoversHaveAPictureForEachState) {
    int32_t movers = 0;
    for (const Scene& s : AllScenes())
        for (const Element& e : s.elements) {
            if (e.subtyp != "WINDOWMOVER") continue;
            ++movers;
            EXPECT_EQ(e.pictures, Pictures::FiveStates) << e.name;
            EXPECT_EQ(e.look, Look::Mover) << e.name;
        }
    EXPECT_GE(movers, 2);  // the message box's and the progress box's
}

// Texts the program fills with CR LF line breaks must be drawn on several
// lines, or the breaks show as boxes inside one line.
TEST(SkinScenes, TextsWrittenOnSeveralLinesAreMultiline) {
    const std::pair<const char*, const char*> fields[] = {{"VIDEOEXPORT", "VE_TEXT"}};
    const std::vector<Scene> scenes = AllScenes();
    for (const auto& [scene, name] : fields) {
        const Element* found = nullptr;
        for (const Scene& s : scenes)
            if (s.name == scene)
                for (const Element& e : s.elements)
                    if (e.name == name) found = &e;
        ASSERT_NE(found, nullptr) << scene << " " << name;
        bool multiline = false;
        for (const auto& special : found->specials)
            if (special.name == "multiLineText" && special.value == "TRUE") multiline = true;
        EXPECT_TRUE(multiline) << scene << " " << name;
    }
}

TEST(SkinLevels, MainFitsTheScreensEachLevelIsChosenFor) {
    const Scene main = AllScenes().front();
    ASSERT_EQ(main.name, "MAIN");
    const kv::skin::ScreenSize screens[] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864}, {1280, 960},
                                            {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900}, {1600, 1200},
                                            {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}};
    for (const auto& screen : screens) {
        const int level = kv::skin::ChooseResolutionLevel(0, screen, [](int) { return true; });
        const auto factor = kv::skin::ResolutionLevels()[static_cast<std::size_t>(level - 1)].factor;
        EXPECT_LE(*kv::skin::ScaleCoordinate(main.window.width, factor), screen.width) << screen.width;
        EXPECT_LE(*kv::skin::ScaleCoordinate(main.window.height, factor), screen.height) << screen.height;
    }
}

}  // namespace
}  // namespace kv::content

namespace kv::content {
namespace {

// MAIN's file dialogs: each a dialog element whose filter, title and extra
// controls have texts, with the controls the program asks for by name; the
// help page the skin names is in the program folder.
TEST(SkinDialogs, MainDialogsCarryTheirControlsAndTexts) {
    const auto& level = kv::skin::ResolutionLevels()[0];
    kv::test::TempFolder cache("kv-content");
    Loaded l = Load(ProgramDir(), level.width, cache.Path());
    const auto texts = ReadTexts(kv::test::ReadFileText(ProgramDir() / "skin" / "texts.txt"));
    auto& db = *l.db;
    const std::map<std::string, std::vector<std::string>> dialogs = {
        {"MA_UNIDLG_LOADMIX", {"STATIC_LM_TYPETEXT", "STATIC_LM_TITLETEXT", "STATIC_LM_AUTHORTEXT"}},
        {"MA_UNIDLG_SAVEMIX", {"EDIT_SM_TITLE", "EDIT_SM_AUTHOR", "CHECKBOX_SM_IMPORTS"}},
        {"MA_UNIDLG_SAMPLEIMPORT", {"CHECKBOX_AUTOPLAY", "BUTTON_SPIEL", "BUTTON_IMPORTALL"}},
        {"MA_UNIDLG_SAMPLEIMPORT_FX", {"CHECKBOX_AUTOPLAY", "BUTTON_SPIEL", "BUTTON_IMPORTALL"}},
        {"MA_UNIDLG_WAVEXPORT", {"STATIC_DISKINFO", "STATIC_FILESIZE"}},
        {"MA_UNIDLG_AVIEXPORT", {}},
        {"MA_UNIDLG_BMPLOAD", {}},
        {"MA_UNIDLG_LOADTEXT", {}},
        {"MA_UNIDLG_SAVETEXT", {}},
    };
    for (const auto& [name, controls] : dialogs) {
        const auto index = db.ElementNames().Find(name);
        ASSERT_TRUE(index.has_value()) << name;
        const auto& e = db.Elements()[static_cast<std::size_t>(*index)];
        EXPECT_EQ(e.Buttonsubtyp, "kv_unidialog") << name;
        EXPECT_EQ(e.scene, "MAIN") << name;
        std::map<std::string, std::string> specials;
        for (int32_t k = 1; k <= e.SPECIAL.Count(); ++k) specials[e.SPECIAL.GetName(k)] = e.SPECIAL.GetValue(k);
        for (const char* key : {"FILTER", "TITEL"}) {
            ASSERT_TRUE(texts.count(specials[key])) << name << " " << key;
            EXPECT_FALSE(texts.at(specials[key]).empty()) << name << " " << key;
        }
        for (const std::string& control : controls) {
            ASSERT_TRUE(specials.count(control)) << name << " " << control;
            std::vector<std::string> fields;
            std::stringstream value(specials[control]);
            for (std::string f; std::getline(value, f, '%');) fields.push_back(f);
            ASSERT_EQ(fields.size(), 8u) << name << " " << control << " " << specials[control];
            if (fields[7] != "NONE") {
                EXPECT_TRUE(texts.count(fields[7])) << name << " " << control;
            }
        }
    }
    EXPECT_NE(texts.at("D_DISKINFO").find("##freeDiskSpace##"), std::string::npos);
    EXPECT_NE(texts.at("D_FILESIZE").find("##fileSize##"), std::string::npos);
    // The wave export writes the compressed types its name ends in, the
    // video export the containers of its profiles: the filters offer them.
    for (const char* type : {"*.wav", "*.mp3", "*.ogg", "*.flac", "*.opus"})
        EXPECT_NE(texts.at("D_FILTER_WAV").find(type), std::string::npos) << type;
    for (const char* type : {"*.avi", "*.mp4", "*.webm", "*.wmv"})
        EXPECT_NE(texts.at("D_FILTER_AVI").find(type), std::string::npos) << type;
    for (const char* key : {"M_ESC_MIXEXPORT_TITLE", "M_ESC_MIXEXPORT_TEXT", "M_EXPORT_FAILED", "M_HELPFILE_TEXT",
                            "M_QUICKTIPS_TEXT", "M_MIX_UNREADABLE", "M_MIX_DAMAGED", "M_MIX_SAVE_FAILED",
                            "M_HELPFILE_BUTTON", "M_QUICKTIPS_CHECK", "M_CLOSE"})
        EXPECT_TRUE(texts.count(key)) << key;

    std::string helpFile;
    for (int32_t i = 1; i <= db.Application().SPECIAL.Count(); ++i)
        if (db.Application().SPECIAL.GetName(i) == "HELPFILE") {
            helpFile = db.Application().SPECIAL.GetValue(i);
        }
    ASSERT_FALSE(helpFile.empty());
    const std::string page = kv::test::ReadFileText(ProgramDir() / helpFile);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("Ctrl</kbd>+<kbd>S"), std::string::npos);
    // A newcomer learns the loops' tempo from the help and the pool's title.
    const std::string tempo = std::to_string(kBaseBeatsPerMinute) + " BPM";
    EXPECT_NE(page.find("loops of the sample pool are " + tempo), std::string::npos);
    EXPECT_NE(texts.at("T_SP_TITLE").find(tempo), std::string::npos);
}

// The echo and reverb types are lit one at a time: each five form a radio
// group, made after its members so that it binds them.
TEST(SkinScenes, EffectTypesFormRadioGroups) {
    const auto& level = kv::skin::ResolutionLevels()[0];
    kv::test::TempFolder cache("kv-content");
    Loaded l = Load(ProgramDir(), level.width, cache.Path());
    auto& db = *l.db;
    for (const std::string effect : {"ECHO", "REVERB"}) {
        const auto group = db.ElementNames().Find("MX_" + effect + "TYPES");
        ASSERT_TRUE(group.has_value()) << effect;
        const auto& g = db.Elements()[static_cast<std::size_t>(*group)];
        EXPECT_EQ(g.Buttonsubtyp, "RADIOGROUP") << effect;
        ASSERT_EQ(g.SPECIAL.Count(), 5) << effect;
        const char* numbers[] = {"EINS", "ZWEI", "DREI", "VIER", "FUENF"};
        for (int32_t k = 1; k <= 5; ++k) {
            EXPECT_EQ(g.SPECIAL.GetName(k), "member0" + std::to_string(k)) << effect;
            const std::string member = "MX_" + effect + "_" + numbers[k - 1];
            EXPECT_EQ(g.SPECIAL.GetValue(k), member) << effect;
            const auto m = db.ElementNames().Find(member);
            ASSERT_TRUE(m.has_value()) << member;
            EXPECT_LT(*m, *group) << member << " comes after its group";
        }
    }
}

}  // namespace
}  // namespace kv::content
