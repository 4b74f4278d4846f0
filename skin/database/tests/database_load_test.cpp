// Loading the test skin from its XML files: the records against golden dumps
// at two resolution levels, and what missing or broken files lead to.
#include <cstdlib>

#include "kv/skin/record_dump.h"
#include "kv/skin/skin_paths.h"
#include "test_support.h"

namespace kv::skin::test {
namespace {

std::string dumpOf(const ZkDataBaseMaster& db) {
    return dumpRecords(db.application(), db.scenes(), db.elements(), db.bitmaps());
}

// Set KV_UPDATE_GOLDEN=1 to rewrite a golden file after a deliberate change.
void expectGolden(const std::string& actual, const std::string& name) {
    const fs::path golden = dataDir() / "golden" / name;
    if (const char* update = std::getenv("KV_UPDATE_GOLDEN"); update && std::string(update) == "1")
        writeFile(golden, actual);
    EXPECT_EQ(actual, readFile(golden)) << "differs from " << golden;
}

std::vector<std::string> listTree(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.push_back(fs::relative(e.path(), root).string() + " " +
                      std::to_string(e.is_regular_file() ? fs::file_size(e.path()) : 0));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(DatabaseLoad, RecordsMatchGoldenDumpAtTwoLevels) {
    const struct {
        int32_t force;
        const char* golden;
        int32_t factor;
        const char* graphics;
    } levels[] = {{1280, "testskin-1280.txt", 40, "grafiki\\"}, {1024, "testskin-1024.txt", 32, "grafike\\"}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.golden);
        SkinFixture f;
        const auto db = f.load(level.force);
        EXPECT_EQ(f.returned, "TESTSKIN");
        EXPECT_TRUE(f.messages.empty()) << f.messages.front();
        EXPECT_EQ(db->settings().Factor, level.factor);
        EXPECT_EQ(db->GetGrafikstring(), level.graphics);
        EXPECT_EQ(db->GetPicPath(), "pics\\");
        EXPECT_TRUE(db->lastLoad().applicationFromXml);
        EXPECT_TRUE(db->lastLoad().scenesFromXml);
        EXPECT_TRUE(db->lastLoad().cacheWritten);
        expectGolden(dumpOf(*db), level.golden);
    }
}

TEST(DatabaseLoad, NameCollectionsKeepTheFirstOfANameWhateverItsCase) {
    SkinFixture f;
    const auto db = f.load(1280);
    EXPECT_EQ(db->sceneNames().find("main"), 1);
    EXPECT_EQ(db->sceneNames().find("Dialog"), 3);
    const auto play = db->elementNames().find("ma_play");
    ASSERT_TRUE(play);
    EXPECT_EQ(db->elements()[static_cast<std::size_t>(*play)].Buttonsubtyp, "BUTTON push");
    const auto bg = db->bitmapNames().find("MA_BG_BMP");
    ASSERT_TRUE(bg);
    EXPECT_EQ(db->bitmaps()[static_cast<std::size_t>(*bg)].scene, "MAIN");
    EXPECT_FALSE(db->elementNames().find("DEFAULT")) << "templates enter no collection";
}

// The screen decides the level from the markers that are installed; the
// marker names differ in case from the folders on disk.
TEST(DatabaseLoad, LevelFromScreenAndMarkersFoundWithoutCase) {
    const struct {
        ScreenSize screen;
        int32_t width;
    } cases[] = {{{1280, 1024}, 1280}, {{1024, 768}, 1024}, {{1152, 864}, 1024}, {{2560, 1440}, 1280}};
    for (const auto& c : cases) {
        SkinFixture f;
        bool only = false;
        const auto db = f.load(0, &only, c.screen);
        EXPECT_EQ(db->settings().LevelWidth, c.width) << c.screen.width << "x" << c.screen.height;
        EXPECT_EQ(db->GetSceneNumber(), 3);
    }
}

TEST(DatabaseLoad, MissingIniLeavesSettingsEmptyWithoutMessage) {
    SkinFixture f;
    f.ini = "no such.ini";
    const auto db = f.load(1280);
    EXPECT_EQ(f.returned, "");
    EXPECT_EQ(db->GetPicPath(), "");
    EXPECT_EQ(db->settings().AppXmlFile, "1280.xml");
    // Without an ini no database file is found: the database is missing.
    EXPECT_EQ(f.messages, (std::vector<std::string>{"DataBase is missing", "Database Error"}));
    EXPECT_EQ(db->GetSceneNumber(), 0);
    EXPECT_EQ(db->GetButtonNumber(), 0);
}

TEST(DatabaseLoad, MissingApplicationXmlSetsUseOnlyRawAndReadsNothingWithoutCache) {
    SkinFixture f;
    fs::remove(f.skin() / "skin" / "kv1280.xml");
    bool only = false;
    const auto db = f.load(1280, &only);
    EXPECT_TRUE(only);
    EXPECT_EQ(f.messages.front(), "DataBase is missing");
    EXPECT_EQ(db->GetSceneNumber(), 0);
    EXPECT_TRUE(db->databaseError());
}

TEST(DatabaseLoad, MissingApplicationXmlReadsTheCacheOfAnEarlierStart) {
    SkinFixture f;
    const std::string first = dumpOf(*f.load(1280));
    fs::remove(f.skin() / "skin" / "kv1280.xml");
    bool only = false;
    const auto db = f.load(1280, &only);
    EXPECT_TRUE(only);
    EXPECT_TRUE(db->lastLoad().applicationFromRaw);
    EXPECT_TRUE(db->lastLoad().elementsFromRaw);
    EXPECT_EQ(dumpOf(*db), first);
}

// A missing scene file: one message per pass over it (six bitmap and ten
// element passes), the other scenes load, and no cache is written; the
// failure to write it is reported once, not at every start.
TEST(DatabaseLoad, MissingSceneXmlReportsEachPassAndWriteFailureOnce) {
    SkinFixture f;
    fs::remove(f.skin() / "skin" / "pool.xml");
    const auto db = f.load(1280);
    const std::string expected =
        "XML-DataBase missing or RAW-FileTimes inconsistent: " + (f.skin().string() + "\\skin\\pool.xml");
    ASSERT_EQ(f.messages.size(), 17u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(f.messages[i], expected);
    EXPECT_EQ(f.messages[16], "could not write RawFiles");
    EXPECT_TRUE(db->databaseError());
    EXPECT_FALSE(db->lastLoad().cacheWritten);
    EXPECT_TRUE(db->elementNames().find("MA_PLAY"));
    EXPECT_TRUE(db->elementNames().find("DB_OK"));
    EXPECT_FALSE(db->elementNames().find("PO_LIST"));

    f.messages.clear();
    f.load(1280);
    EXPECT_EQ(f.messages.size(), 16u) << "the write failure is not reported again";

    // Once the skin is whole again the cache is written and the note forgotten.
    fs::copy_file(dataDir() / "testskin" / "skin" / "pool.xml", f.skin() / "skin" / "pool.xml");
    f.messages.clear();
    EXPECT_TRUE(f.load(1280)->lastLoad().cacheWritten);
    EXPECT_TRUE(f.messages.empty());
}

TEST(DatabaseLoad, MissingBitmapFileIsKeptAsNamed) {
    SkinFixture f;
    const auto db = f.load(1280);
    const auto i = db->bitmapNames().find("MA_HAND_CUR");
    ASSERT_TRUE(i);
    EXPECT_EQ(db->bitmaps()[static_cast<std::size_t>(*i)].Path, "grafiki\\hand.bmp");
    EXPECT_FALSE(fs::exists(f.skin() / "pics" / "grafiki" / "hand.bmp"));
    EXPECT_TRUE(f.messages.empty());
}

TEST(DatabaseLoad, BrokenSceneXmlGivesNoRecordsAndNoMessage) {
    SkinFixture f;
    writeFile(f.skin() / "skin" / "pool.xml", "<POOLSCENE><BITMAP><PO_ICON></BITMAP>");
    const auto db = f.load(1280);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_FALSE(db->bitmapNames().find("PO_ICON"));
    EXPECT_TRUE(db->lastLoad().cacheWritten);
}

// The skin folder may be read-only: loading writes nothing into it.
TEST(DatabaseLoad, SkinFolderIsNeverWritten) {
    SkinFixture f;
    const auto before = listTree(f.skin());
    fs::permissions(f.skin() / "skin", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    f.load(1280);
    f.load(1280);
    fs::permissions(f.skin() / "skin", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(listTree(f.skin()), before);
    EXPECT_TRUE(f.messages.empty());
}

// Paths named by the skin stay inside the skin folder.
TEST(DatabaseLoad, SkinPathsCannotLeaveTheSkinFolder) {
    SkinFixture f;
    writeFile(f.skin().parent_path() / "outside.xml", "<X><BUTTON><EVIL SUBTYP=\"BUTTON\"/></BUTTON></X>");
    std::string app = readFile(f.skin() / "skin" / "kv1280.xml");
    app.replace(app.find("skin\\pool.xml"), 13, "..\\outside.xml");
    app.replace(app.find("skin\\kv1280e.raw"), 16, "..\\..\\evil.raw");
    writeFile(f.skin() / "skin" / "kv1280.xml", app);
    const auto db = f.load(1280);
    EXPECT_FALSE(db->elementNames().find("EVIL"));
    ASSERT_EQ(f.messages.size(), 17u);
    EXPECT_EQ(db->scenes()[2].XMLpath, "\\..\\outside.xml");
    EXPECT_FALSE(fs::exists(f.skin().parent_path().parent_path() / "evil.raw"));
}

}  // namespace kv::skin::test

namespace kv::skin::test {

TEST(DatabaseLoad, NoResizeKeepsTheLevelFilesButNotItsScale) {
    SkinFixture f;
    f.noResize = true;
    const auto db = f.load(0, nullptr, {1024, 768});
    EXPECT_EQ(db->settings().AppXmlFile, "skin\\kv1024.xml");
    EXPECT_EQ(db->settings().Factor, 40);
    EXPECT_EQ(db->GetGrafikstring(), "grafiki\\");
    EXPECT_EQ(db->scenes()[1].windowWidth, 1280);
    EXPECT_EQ(db->CalcCoordinate(100), 100);
    EXPECT_EQ(db->CalcCoordinate(100, 800), 62);
}

// A skin without scenes has no element tables to read: its first start parses
// and caches it without complaint, and later starts read the cache.
TEST(DatabaseLoad, SkinWithoutScenes) {
    SkinFixture f;
    writeFile(f.skin() / "skin" / "kv1280.xml", "<S><APPLICATION TITLE=\"Empty\"/></S>");
    const auto first = f.load(1280);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(first->GetSceneNumber(), 0);
    EXPECT_TRUE(first->lastLoad().cacheWritten);
    const auto second = f.load(1280);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_TRUE(second->lastLoad().applicationFromRaw);
    EXPECT_TRUE(second->lastLoad().elementsFromRaw);
    EXPECT_EQ(second->application().name, "Empty");
}

TEST(DatabaseLoad, DamagedShippedRawWithoutXmlIsADatabaseError) {
    SkinFixture f;
    for (const char* xml : {"kv1280.xml", "Main.XML", "pool.xml", "dialog.xml"}) fs::remove(f.skin() / "skin" / xml);
    writeFile(f.skin() / "skin" / "kv1280.raw", std::string(100, '\x7F'));
    writeFile(f.skin() / "skin" / "kv1280e.raw", "short");
    bool only = false;
    const auto db = f.load(1280, &only);
    EXPECT_TRUE(only);
    EXPECT_EQ(db->GetSceneNumber(), 0);
    EXPECT_EQ(db->GetButtonNumber(), 0);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages.back(), "Database Error");
    EXPECT_TRUE(db->databaseError());
}

}  // namespace kv::skin::test

namespace kv::skin::test {

// The skin folder may be named in UTF-8 (as the file system gives it) or in
// Windows-1252 (as skin text is).
TEST(DatabaseLoad, FolderNamedInEitherEncoding) {
    TempDir tmp;
    const fs::path folder = tmp.path() / "sk\xC3\xADn";  // UTF-8 on disk
    fs::copy(dataDir() / "testskin", folder, fs::copy_options::recursive);
    for (const std::string& name : {folder.string(), (tmp.path() / "sk\xEDn").string()}) {
        DatabaseEnvironment env;
        env.cacheRoot = tmp.path() / "cache";
        ZkDataBaseMaster db(env);
        bool only = false;
        EXPECT_EQ(db.ReadDataBase(name, "kuvo_am.ini", false, 1280, only), "TESTSKIN") << name;
        EXPECT_EQ(db.GetSceneNumber(), 3);
    }
}

}  // namespace kv::skin::test

namespace kv::skin::test {

TEST(DatabaseLoad, ApplicationIniFields) {
    const struct {
        const char* text;
        const char* item;
        const char* picPath;
        const char* xmlFile;
        const char* prefix;
    } cases[] = {
        {"\"A\"\r\n\"pics\\\"\r\n\"skin\\\"\r\n\"kv\"\r\n", "A", "pics\\", "skin\\kv1280.xml", "kv"},
        {"A,pics,skin,kv\n", "A", "pics\\", "skin\\kv1280.xml", "kv"},
        {"  \"A, B\" , pics\\..\\pix\n skin \n\tkv", "A, B", "\\pix\\", "skin\\kv1280.xml", "kv"},
        {"\"A\"\n\"pics\\\"", "A", "pics\\", "\\1280.xml", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SkinFixture f;
        writeFile(f.skin() / "Kuvo_AM.ini", c.text);
        const auto db = f.load(1280);
        EXPECT_EQ(f.returned, c.item);
        EXPECT_EQ(db->GetPicPath(), c.picPath);
        EXPECT_EQ(db->settings().AppXmlFile, c.xmlFile);
        EXPECT_EQ(db->settings().FilePrefix, c.prefix);
    }
}

}  // namespace kv::skin::test
