// Loading the test skin from its XML files: the records against golden dumps
// at two resolution levels, and what missing or broken files lead to.
#include <cstdlib>

#include "kv/skin/record_dump.h"
#include "kv/skin/skin_paths.h"
#include "skin/database/tests/test_support.h"
#include "testing/GoldenFile.h"

namespace kv::skin::test {
namespace {

std::vector<std::string> ListTree(const fs::path& root) {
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
        const auto db = f.Load(level.force);
        EXPECT_EQ(f.returned, "TESTSKIN");
        EXPECT_TRUE(f.messages.empty()) << f.messages.front();
        EXPECT_EQ(db->Settings().Factor, level.factor);
        EXPECT_EQ(db->GetGrafikstring(), level.graphics);
        EXPECT_EQ(db->GetPicPath(), "pics\\");
        EXPECT_TRUE(db->LastLoad().applicationFromXml);
        EXPECT_TRUE(db->LastLoad().scenesFromXml);
        EXPECT_TRUE(db->LastLoad().cacheWritten);
        EXPECT_TRUE(kv::test::MatchesGoldenFile(DataDir() / "golden" / level.golden, DumpOf(*db)));
    }
}

TEST(DatabaseLoad, NameCollectionsKeepTheFirstOfANameWhateverItsCase) {
    SkinFixture f;
    const auto db = f.Load(1280);
    EXPECT_EQ(db->SceneNames().Find("main"), 1);
    EXPECT_EQ(db->SceneNames().Find("Dialog"), 3);
    const auto play = db->ElementNames().Find("ma_play");
    ASSERT_TRUE(play);
    EXPECT_EQ(db->Elements()[static_cast<std::size_t>(*play)].Buttonsubtyp, "BUTTON push");
    const auto bg = db->BitmapNames().Find("MA_BG_BMP");
    ASSERT_TRUE(bg);
    EXPECT_EQ(db->Bitmaps()[static_cast<std::size_t>(*bg)].scene, "MAIN");
    EXPECT_FALSE(db->ElementNames().Find("DEFAULT")) << "templates enter no collection";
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
        const auto db = f.Load(0, &only, c.screen);
        EXPECT_EQ(db->Settings().LevelWidth, c.width) << c.screen.width << "x" << c.screen.height;
        EXPECT_EQ(db->GetSceneNumber(), 3);
    }
}

TEST(DatabaseLoad, MissingIniLeavesSettingsEmptyWithoutMessage) {
    SkinFixture f;
    f.ini = "no such.ini";
    const auto db = f.Load(1280);
    EXPECT_EQ(f.returned, "");
    EXPECT_EQ(db->GetPicPath(), "");
    EXPECT_EQ(db->Settings().AppXmlFile, "1280.xml");
    // Without an ini no database file is found: the database is missing.
    EXPECT_EQ(f.messages, (std::vector<std::string>{"DataBase is missing", "Database Error"}));
    EXPECT_EQ(db->GetSceneNumber(), 0);
    EXPECT_EQ(db->GetButtonNumber(), 0);
}

TEST(DatabaseLoad, MissingApplicationXmlSetsUseOnlyRawAndReadsNothingWithoutCache) {
    SkinFixture f;
    fs::remove(f.GetSkin() / "skin" / "kv1280.xml");
    bool only = false;
    const auto db = f.Load(1280, &only);
    EXPECT_TRUE(only);
    EXPECT_EQ(f.messages.front(), "DataBase is missing");
    EXPECT_EQ(db->GetSceneNumber(), 0);
    EXPECT_TRUE(db->DatabaseError());
}

TEST(DatabaseLoad, MissingApplicationXmlReadsTheCacheOfAnEarlierStart) {
    SkinFixture f;
    const std::string first = DumpOf(*f.Load(1280));
    fs::remove(f.GetSkin() / "skin" / "kv1280.xml");
    bool only = false;
    const auto db = f.Load(1280, &only);
    EXPECT_TRUE(only);
    EXPECT_TRUE(db->LastLoad().applicationFromRaw);
    EXPECT_TRUE(db->LastLoad().elementsFromRaw);
    EXPECT_EQ(DumpOf(*db), first);
}

// A missing scene file: one message for it, however many passes and scenes
// read it; the other scenes load, and no cache is written; the failure to
// write it is reported once, not at every start.
TEST(DatabaseLoad, MissingSceneXmlIsReportedOnceAndWriteFailureOnce) {
    SkinFixture f;
    fs::remove(f.GetSkin() / "skin" / "pool.xml");
    // A second scene naming the same file is the same fault.
    std::string app = ReadFileText(f.GetSkin() / "skin" / "kv1280.xml");
    app.replace(app.find("</SCENES>"), 9, "<POOL2 PATH=\"skin\\pool.xml\"/></SCENES>");
    WriteFileBytes(f.GetSkin() / "skin" / "kv1280.xml", app);
    const auto db = f.Load(1280);
    const std::string expected =
        "XML-DataBase missing or RAW-FileTimes inconsistent: " + (f.GetSkin().string() + "\\skin\\pool.xml");
    EXPECT_EQ(f.messages, (std::vector<std::string>{expected, "could not write RawFiles"}));
    EXPECT_TRUE(db->DatabaseError());
    EXPECT_FALSE(db->LastLoad().cacheWritten);
    EXPECT_TRUE(db->ElementNames().Find("MA_PLAY"));
    EXPECT_TRUE(db->ElementNames().Find("DB_OK"));
    EXPECT_FALSE(db->ElementNames().Find("PO_LIST"));

    f.messages.clear();
    f.Load(1280);
    EXPECT_EQ(f.messages, std::vector<std::string>{expected}) << "the write failure is not reported again";

    // Once the skin is whole again the cache is written and the note forgotten.
    fs::copy_file(DataDir() / "testskin" / "skin" / "pool.xml", f.GetSkin() / "skin" / "pool.xml");
    f.messages.clear();
    EXPECT_TRUE(f.Load(1280)->LastLoad().cacheWritten);
    EXPECT_TRUE(f.messages.empty());
}

TEST(DatabaseLoad, MissingBitmapFileIsKeptAsNamed) {
    SkinFixture f;
    const auto db = f.Load(1280);
    const auto i = db->BitmapNames().Find("MA_HAND_CUR");
    ASSERT_TRUE(i);
    EXPECT_EQ(db->Bitmaps()[static_cast<std::size_t>(*i)].Path, "grafiki\\hand.bmp");
    EXPECT_FALSE(fs::exists(f.GetSkin() / "pics" / "grafiki" / "hand.bmp"));
    EXPECT_TRUE(f.messages.empty());
}

// A file that does not parse is reported, with where it broke, and its empty
// result is never cached: the next start reads the XML again and, once the
// file is mended, gets its records.
TEST(DatabaseLoad, BrokenXmlIsReportedAndNotCached) {
    const struct {
        const char* file;
        const char* element;  // a record of the file
    } cases[] = {{"pool.xml", "PO_LIST"}, {"kv1280.xml", "MA_PLAY"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SkinFixture f;
        const std::string good = ReadFileText(f.GetSkin() / "skin" / c.file);
        WriteFileBytes(f.GetSkin() / "skin" / c.file, "<POOLSCENE><BITMAP><PO_ICON></BITMAP>");
        const auto db = f.Load(1280);
        ASSERT_EQ(f.messages.size(), 2u);
        EXPECT_EQ(f.messages[0].find("XML-DataBase not readable: " + f.GetSkin().string() + "\\skin\\" + c.file +
                                     " is not well-formed XML"),
                  0u)
            << f.messages[0];
        EXPECT_EQ(f.messages[1], "could not write RawFiles");
        EXPECT_TRUE(db->DatabaseError());
        EXPECT_FALSE(db->LastLoad().cacheWritten);
        EXPECT_FALSE(db->ElementNames().Find(c.element));

        WriteFileBytes(f.GetSkin() / "skin" / c.file, good);
        f.messages.clear();
        const auto mended = f.Load(1280);
        EXPECT_TRUE(f.messages.empty());
        EXPECT_TRUE(mended->LastLoad().scenesFromXml);
        EXPECT_TRUE(mended->ElementNames().Find(c.element));
        EXPECT_TRUE(mended->LastLoad().cacheWritten);
    }
}

// An attribute too long for the cache's 16-bit text counts is left out with a
// message naming it; the rest of the skin is read and cached.
TEST(DatabaseLoad, OverLongAttributeIsLeftOutAndTheCacheWritten) {
    SkinFixture f;
    std::string pool = ReadFileText(f.GetSkin() / "skin" / "pool.xml");
    const auto at = pool.find("<PO_LIST");
    ASSERT_NE(at, std::string::npos);
    pool.insert(at + 8, " QUICKTIP=\"" + std::string(kMaxTextChars + 1, 'q') + "\"");
    WriteFileBytes(f.GetSkin() / "skin" / "pool.xml", pool);
    const auto db = f.Load(1280);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "XML-DataBase text longer than 65535 characters, left out: " + f.GetSkin().string() +
                                 "\\skin\\pool.xml: attribute QUICKTIP of PO_LIST");
    const auto list = db->ElementNames().Find("PO_LIST");
    ASSERT_TRUE(list);
    EXPECT_EQ(db->Elements()[static_cast<std::size_t>(*list)].QuickTip, "");
    EXPECT_TRUE(db->LastLoad().cacheWritten);
    EXPECT_FALSE(db->DatabaseError());
}

// The skin folder may be read-only: loading writes nothing into it.
TEST(DatabaseLoad, SkinFolderIsNeverWritten) {
    SkinFixture f;
    const auto before = ListTree(f.GetSkin());
    fs::permissions(f.GetSkin() / "skin", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    f.Load(1280);
    f.Load(1280);
    fs::permissions(f.GetSkin() / "skin", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ListTree(f.GetSkin()), before);
    EXPECT_TRUE(f.messages.empty());
}

// Paths named by the skin stay inside the skin folder.
TEST(DatabaseLoad, SkinPathsCannotLeaveTheSkinFolder) {
    SkinFixture f;
    WriteFileBytes(f.GetSkin().parent_path() / "outside.xml", "<X><BUTTON><EVIL SUBTYP=\"BUTTON\"/></BUTTON></X>");
    std::string app = ReadFileText(f.GetSkin() / "skin" / "kv1280.xml");
    app.replace(app.find("skin\\pool.xml"), 13, "..\\outside.xml");
    app.replace(app.find("skin\\kv1280e.raw"), 16, "..\\..\\evil.raw");
    WriteFileBytes(f.GetSkin() / "skin" / "kv1280.xml", app);
    const auto db = f.Load(1280);
    EXPECT_FALSE(db->ElementNames().Find("EVIL"));
    ASSERT_EQ(f.messages.size(), 2u);
    EXPECT_EQ(db->Scenes()[2].XMLpath, "\\..\\outside.xml");
    EXPECT_FALSE(fs::exists(f.GetSkin().parent_path().parent_path() / "evil.raw"));
}

}  // namespace kv::skin::test

namespace kv::skin::test {

TEST(DatabaseLoad, NoResizeKeepsTheLevelFilesButNotItsScale) {
    SkinFixture f;
    f.noResize = true;
    const auto db = f.Load(0, nullptr, {1024, 768});
    EXPECT_EQ(db->Settings().AppXmlFile, "skin\\kv1024.xml");
    EXPECT_EQ(db->Settings().Factor, 40);
    EXPECT_EQ(db->GetGrafikstring(), "grafiki\\");
    EXPECT_EQ(db->Scenes()[1].windowWidth, 1280);
    EXPECT_EQ(db->CalcCoordinate(100), 100);
    EXPECT_EQ(db->CalcCoordinate(100, 800), 62);
}

// A skin without scenes has no element tables to read: its first start parses
// and caches it without complaint, and later starts read the cache.
TEST(DatabaseLoad, SkinWithoutScenes) {
    SkinFixture f;
    WriteFileBytes(f.GetSkin() / "skin" / "kv1280.xml", "<S><APPLICATION TITLE=\"Empty\"/></S>");
    const auto first = f.Load(1280);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(first->GetSceneNumber(), 0);
    EXPECT_TRUE(first->LastLoad().cacheWritten);
    const auto second = f.Load(1280);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_TRUE(second->LastLoad().applicationFromRaw);
    EXPECT_TRUE(second->LastLoad().elementsFromRaw);
    EXPECT_EQ(second->Application().name, "Empty");
}

TEST(DatabaseLoad, DamagedShippedRawWithoutXmlIsADatabaseError) {
    SkinFixture f;
    for (const char* xml : {"kv1280.xml", "Main.XML", "pool.xml", "dialog.xml"}) fs::remove(f.GetSkin() / "skin" / xml);
    WriteFileBytes(f.GetSkin() / "skin" / "kv1280.raw", std::string(100, '\x7F'));
    WriteFileBytes(f.GetSkin() / "skin" / "kv1280e.raw", "short");
    bool only = false;
    const auto db = f.Load(1280, &only);
    EXPECT_TRUE(only);
    EXPECT_EQ(db->GetSceneNumber(), 0);
    EXPECT_EQ(db->GetButtonNumber(), 0);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages.back(), "Database Error");
    EXPECT_TRUE(db->DatabaseError());
}

}  // namespace kv::skin::test

namespace kv::skin::test {

// The skin folder may be named in UTF-8 (as the file system gives it) or in
// Windows-1252 (as skin text is).
TEST(DatabaseLoad, FolderNamedInEitherEncoding) {
    TempFolder tmp;
    const fs::path folder = tmp.Path() / "sk\xC3\xADn";  // UTF-8 on disk
    fs::copy(DataDir() / "testskin", folder, fs::copy_options::recursive);
    for (const std::string& name : {folder.string(), (tmp.Path() / "sk\xEDn").string()}) {
        DatabaseEnvironment env;
        env.cacheRoot = tmp.Path() / "cache";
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
        WriteFileBytes(f.GetSkin() / "Kuvo_AM.ini", c.text);
        const auto db = f.Load(1280);
        EXPECT_EQ(f.returned, c.item);
        EXPECT_EQ(db->GetPicPath(), c.picPath);
        EXPECT_EQ(db->Settings().AppXmlFile, c.xmlFile);
        EXPECT_EQ(db->Settings().FilePrefix, c.prefix);
    }
}

}  // namespace kv::skin::test

namespace kv::skin::test {
namespace {

// An application XML of `scenes` scenes that all name one scene file of
// `elements` buttons and one bitmap.
void WriteSharedSkin(const fs::path& root, int scenes, int elements) {
    WriteFileBytes(root / "Kuvo_AM.ini", "\"S\"\r\n\"pics\\\"\r\n\"skin\\\"\r\n\"kv\"\r\n");
    std::string app = "<SKIN><APPLICATION RAWPATH=\"skin\\e.raw\"/><SCENES>";
    for (int s = 0; s < scenes; ++s) app += "<S" + std::to_string(s) + " PATH=\"skin\\shared.xml\"/>";
    WriteFileBytes(root / "skin" / "kv1280.xml", app + "</SCENES></SKIN>");
    std::string scene = "<SCENE><BITMAP><BMP/></BITMAP><BUTTON>";
    for (int e = 0; e < elements; ++e)
        scene += "<E" + std::to_string(e) + " SUBTYP=\"BUTTON\"><POSITION LEFT=\"1\"/></E" + std::to_string(e) + ">";
    WriteFileBytes(root / "skin" / "shared.xml", scene + "</BUTTON></SCENE>");
}

}  // namespace

// Scenes that share a scene file each get its records, from one reading.
TEST(DatabaseLoad, SceneFileSharedByManyScenesIsReadOnce) {
    SkinFixture f;
    WriteSharedSkin(f.GetSkin(), 1000, 20);
    const auto db = f.Load(1280);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(db->LastLoad().sceneFilesRead, 1);
    ASSERT_EQ(db->GetButtonNumber(), 20000);
    EXPECT_EQ(db->GetBitmapNumber(), 1000);
    EXPECT_EQ(db->Elements()[1].scene, "S0");
    EXPECT_EQ(db->Elements()[20000].scene, "S999");
    EXPECT_EQ(db->Elements()[20000].buttonname, "E19");
    EXPECT_EQ(db->Bitmaps()[1000].scene, "S999");
    EXPECT_EQ(db->ElementNames().Find("e19"), 20);
    EXPECT_EQ(db->Scenes()[1000].LASTELEMENTS.Count(), 20);
    EXPECT_EQ(db->Scenes()[1000].LASTELEMENTS.At(20), "E19");
    EXPECT_TRUE(db->LastLoad().cacheWritten);
}

// Beyond the record limit the skin is refused with one message before its
// records are made: nothing of it is read, nothing cached, nothing thrown.
TEST(DatabaseLoad, SkinBeyondTheRecordLimitIsRefused) {
    SkinFixture f;
    WriteSharedSkin(f.GetSkin(), 3000, 100);
    const auto db = f.Load(1280);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages[0], "Skin too large: 300000 elements and 3000 bitmaps, at most " +
                                 std::to_string(kMaxRecords) + " of each are read");
    EXPECT_TRUE(db->DatabaseError());
    EXPECT_EQ(db->GetButtonNumber(), 0);
    EXPECT_EQ(db->GetBitmapNumber(), 0);
    EXPECT_FALSE(db->LastLoad().cacheWritten);
}

// Records are counted as the scene files are read: the read stops at the
// limit instead of making every record of a huge file first.
TEST(DatabaseLoad, SceneFileBeyondTheRecordLimitStopsTheReadAtTheLimit) {
    SkinFixture f;
    WriteSharedSkin(f.GetSkin(), 1, static_cast<int>(kMaxRecords) + 1);
    const auto db = f.Load(1280);
    ASSERT_FALSE(f.messages.empty());
    EXPECT_EQ(f.messages[0], "Skin too large: more than " + std::to_string(kMaxRecords) +
                                 " elements in its scene files, at most " + std::to_string(kMaxRecords) +
                                 " of each are read");
    EXPECT_TRUE(db->DatabaseError());
    EXPECT_EQ(db->GetButtonNumber(), 0);
    EXPECT_FALSE(db->LastLoad().cacheWritten);
}

// An allocation that fails while the skin is read is the database's error:
// reported, the tables left empty, the caller going on.
TEST(DatabaseLoad, AllocationFailureIsADatabaseError) {
    SkinFixture f;
    DatabaseEnvironment env;
    env.showMessage = [&f](const std::string& m) { f.messages.push_back(m); };
    env.screenSize = []() -> ScreenSize { throw std::bad_alloc(); };
    env.cacheRoot = f.Cache();
    ZkDataBaseMaster db(env);
    bool only = false;
    EXPECT_NO_THROW(db.ReadDataBase(f.GetSkin().string(), "Kuvo_AM.ini", false, 0, only));
    EXPECT_EQ(f.messages, std::vector<std::string>{"Database Error: not enough memory to read the skin"});
    EXPECT_TRUE(db.DatabaseError());
    EXPECT_EQ(db.GetSceneNumber(), 0);
    EXPECT_EQ(db.GetButtonNumber(), 0);
}

// Files beyond their stated limits are refused before they are read (sparse
// files here: they take no room on disk).
TEST(DatabaseLoad, FilesBeyondTheirLimitsAreRefusedWithAMessage) {
    const struct {
        const char* label;
        const char* file;
        std::uintmax_t size;
        const char* message;
        bool removeXml;
    } cases[] = {
        {"ini", "Kuvo_AM.ini", std::uintmax_t{3} << 30, "Application ini too large: ", false},
        {"ini just over", "Kuvo_AM.ini", kMaxIniBytes + 1, "Application ini too large: ", false},
        {"application XML", "skin/kv1280.xml", std::uintmax_t{3} << 30, "XML-DataBase not readable: ", false},
        {"scene XML", "skin/pool.xml", std::uintmax_t{3} << 30, "XML-DataBase not readable: ", false},
        {"shipped RAW", "skin/kv1280.raw", std::uintmax_t{3} << 30, "RAW file too large: ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SkinFixture f;
        if (c.removeXml) fs::remove(f.GetSkin() / "skin" / "kv1280.xml");
        const fs::path victim = f.GetSkin() / c.file;
        if (!fs::exists(victim)) WriteFileBytes(victim, "");
        fs::resize_file(victim, c.size);
        const auto db = f.Load(1280);
        ASSERT_FALSE(f.messages.empty());
        EXPECT_EQ(f.messages[0].find(c.message), 0u) << f.messages[0];
        EXPECT_NE(f.messages[0].find(std::to_string(c.size)), std::string::npos) << f.messages[0];
    }
}

}  // namespace kv::skin::test

namespace kv::skin::test {

// Links inside the skin folder to files outside it read nothing from there:
// an ini link leaves the settings empty, a scene-file link and a folder link
// count as missing files. A link that stays inside still works.
TEST(DatabaseLoad, LinksOutOfTheSkinFolderAreNotFollowed) {
    SkinFixture f;
    const fs::path outside = f.GetSkin().parent_path() / "outside";
    fs::copy(f.GetSkin(), outside, fs::copy_options::recursive);
    WriteFileBytes(outside / "skin" / "evil.xml", "<X><BUTTON><EVIL SUBTYP=\"BUTTON\"/></BUTTON></X>");
    std::string app = ReadFileText(f.GetSkin() / "skin" / "kv1280.xml");
    app.replace(app.find("skin\\pool.xml"), 13, "skin\\link.xml");
    app.replace(app.find("skin\\dialog.xml"), 15, "outdir\\evil.xml");
    WriteFileBytes(f.GetSkin() / "skin" / "kv1280.xml", app);
    fs::create_symlink(outside / "skin" / "evil.xml", f.GetSkin() / "skin" / "link.xml");
    fs::create_directory_symlink(outside / "skin", f.GetSkin() / "outdir");
    fs::create_symlink(f.GetSkin() / "skin" / "Main.XML", f.GetSkin() / "skin" / "main link.xml");
    std::string withInnerLink = ReadFileText(f.GetSkin() / "skin" / "kv1280.xml");
    withInnerLink.replace(withInnerLink.find("skin\\main.xml"), 13, "skin\\main link.xml");
    WriteFileBytes(f.GetSkin() / "skin" / "kv1280.xml", withInnerLink);

    const auto db = f.Load(1280);
    EXPECT_FALSE(db->ElementNames().Find("EVIL"));
    EXPECT_TRUE(db->ElementNames().Find("MA_PLAY")) << "a link inside the folder is followed";
    ASSERT_EQ(f.messages.size(), 3u);
    EXPECT_NE(f.messages[0].find("link.xml"), std::string::npos) << f.messages[0];
    EXPECT_NE(f.messages[1].find("evil.xml"), std::string::npos) << f.messages[1];

    fs::remove(f.GetSkin() / "Kuvo_AM.ini");
    fs::create_symlink(outside / "Kuvo_AM.ini", f.GetSkin() / "Kuvo_AM.ini");
    f.messages.clear();
    const auto viaIniLink = f.Load(1280);
    EXPECT_EQ(f.returned, "");
    EXPECT_EQ(viaIniLink->GetPicPath(), "");
}

}  // namespace kv::skin::test
