/*
 * Takes the engine through its startup and checks what each stage leaves behind. init gets the
 * name of an ini file and a folder; the ini leads to the skin's XML, from which scenes, texts,
 * persistent values and element records are loaded before windows and elements are made from them.
 * Tests of odd skins write a small one below `scratch` and call init on it, the others use
 * InitSkin. MakeEngine stands for a new run of the program, while files in `scratch` live on
 * between runs of one test. The plain tests near the end check path and name rules without an
 * engine.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/CaseFolding.h"
#include "skin/engine/tests/EngineFixture.h"
#include "testing/FileBytes.h"

using namespace kv::skin;
using namespace kv::skin::test;

TEST_F(EngineFixture, SetFlagsCountsTheWordsItFindsAnywhereIgnoringCase) {
    // The count and the switches are separate results. NoLoadBreakEvents is switched on but counts
    // 0, while useNoSkin is counted, making 2 with useContextList, though its switch still reads
    // false.
    const struct {
        const char* flags;
        int32_t count;
        bool nointro, useRaw, noLoadBreak, useNoSkin, useContextList;
    } cases[] = {
        {"", 0, false, false, false, false, false},
        {"NOINTRO useraw", 2, true, true, false, false, false},
        {"NoLoadBreakEvents", 0, false, false, true, false, false},
        {"useNoSkin,useContextList", 2, false, false, false, false, true},
        {"xxNointroxx", 1, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        // A new engine for each row, since a switch set by one row would still be on in the next.
        auto e = MakeEngine();
        EXPECT_EQ(e->SetFlags(c.flags), c.count) << c.flags;
        EXPECT_EQ(e->Nointro, c.nointro) << c.flags;
        EXPECT_EQ(e->UseRaw, c.useRaw) << c.flags;
        EXPECT_EQ(e->SourceMaster()->NoLoadBreakEvents, c.noLoadBreak) << c.flags;
        EXPECT_EQ(e->InterfaceObject()->useNoSkin, c.useNoSkin) << c.flags;
        EXPECT_EQ(e->InterfaceObject()->useContextList, c.useContextList) << c.flags;
    }
}

TEST_F(EngineFixture, VersionIsThreeFourDigitNumbers) {
    const std::string v = engine->GetVersion();
    // Three groups of four digits and two separators make 14 characters. The test has to stop here
    // on another length, because the next lines index up to 9.
    ASSERT_EQ(v.size(), 14u);
    EXPECT_EQ(v[4], '_');
    EXPECT_EQ(v[9], '_');
    EXPECT_EQ(v, "0001_0000_0000");
}

TEST_F(EngineFixture, MissingApplicationIniFailsVisiblyAndBuildsNothing) {
    // The reference is taken before init and read after it, so the engine must keep the same
    // collection object and not put another in its place.
    auto& names = engine->GetNameIndexCollection();
    EXPECT_EQ(engine->init("Missing.ini", "App", SkinFolder()), ZkAppMaster2::kInitNoApplicationIni);
    EXPECT_EQ(engine->GetSceneNumber(), 0);
    EXPECT_EQ(engine->GetElementNumber(), 0);
    EXPECT_EQ(engine->GetBitmapNumber(), 0);
    EXPECT_TRUE(names.Empty());
    EXPECT_TRUE(messages.empty());  // the message is for spy mode only
}

TEST_F(EngineFixture, SpyModeReportsAMissingIniAndLogsTheApplicationPath) {
    // An empty file named spy in the lib folder is enough to turn spy mode on. It has to be there
    // before MakeEngine, since the engine already reports Spy before init is called.
    std::ofstream(scratch / "lib" / "spy") << "";
    engine = MakeEngine();
    EXPECT_TRUE(engine->Spy);
    engine->init("Missing.ini", "App", SkinFolder());
    EXPECT_EQ(messages, std::vector<std::string>{"ApplicationIni not found: Missing.ini"});
    // Stops the test when nothing was logged, as the next line reads the first entry.
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines[0], "applicationpath: " + SkinFolder() + "\\");
}

TEST_F(EngineFixture, ApplicationPathGetsOneTrailingSeparator) {
    engine->SetApplicationPath("/opt/app");
    // The separator added is a backslash, even after a path written with forward slashes. A path
    // that already ends in one is left alone, so setting it twice doesn't double it.
    EXPECT_EQ(engine->ApplicationPath, "/opt/app\\");
    engine->SetApplicationPath("/opt/app\\");
    EXPECT_EQ(engine->ApplicationPath, "/opt/app\\");
    // The interface object holds the path too and has to follow each change.
    EXPECT_EQ(engine->InterfaceObject()->appPath, "/opt/app\\");
}

TEST_F(EngineFixture, InitFillsTheTablesInOrder) {
    auto& names = engine->GetNameIndexCollection();  // live: fetched before init
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    // The order matters: the windows are made from the scene records and the elements from the
    // element records, so the loads come first, and the lists of active elements come last.
    EXPECT_EQ(engine->StartupSteps(),
              (std::vector<std::string>{"ReadApplicationSpecials", "LoadScenes", "LoadTexts", "LoadPersistence",
                                        "LoadButtons", "LoadBitmaps", "CreateSceneWindows", "CreateElements",
                                        "BuildActiveElementLists"}));
    EXPECT_EQ(engine->GetSceneNumber(), 5);
    EXPECT_EQ(engine->GetBitmapNumber(), 0);
    ASSERT_GE(engine->GetElementNumber(), 6);
    // 0 is the answer for a name that isn't there, which is why slot 0 of the tables stays unused
    // and indices start at 1.
    EXPECT_GT(names.Get("ma_play"), 0);
    EXPECT_EQ(engine->ElementRecords[names.Get("MA_PLAY")]->buttonname, "MA_PLAY");
    // A repeated name keeps the first record's index; the later record keeps its slot.
    const int32_t ok = names.Get("DB_OK");
    // An index of 0 must stop the test here, before it is used on the record table.
    ASSERT_GT(ok, 0);
    EXPECT_EQ(engine->ElementRecords[ok]->buttonname, "DB_OK");
    EXPECT_EQ(engine->SceneIndexByName.Get("dialog"), 4);
    // Init makes the scenes but shows none and nests none; that is left to SetScene.
    for (int32_t i = 1; i <= 5; ++i) {
        EXPECT_FALSE(engine->SceneStates[i].visible);
        EXPECT_EQ(engine->SceneStates[i].parentIndex, 0);
    }
    // The keyword table makes an element for every record.
    ASSERT_EQ(engine->Elements.size(), engine->ElementRecords.size());
    for (size_t i = 1; i < engine->Elements.size(); ++i) EXPECT_NE(engine->Elements[i], nullptr) << i;
    EXPECT_EQ(engine->GetKonstante("T_QT_PLAY"), "Play");
    // A text of several lines comes back as one string joined by carriage return and line feed.
    EXPECT_EQ(engine->GetKonstante("M_TWO"), "first line\r\nsecond line");
    // A key without a text comes back as itself.
    EXPECT_EQ(engine->GetKonstante("T_NONE"), "T_NONE");
    // The value is looked up by name, ignoring case, in set number 2.
    EXPECT_EQ(engine->PersistanceMaster()->GetPersistantValue("volume", 2), "80");
    // The window title is UTF-8: the bytes C3 84 are one letter, a capital A with diaeresis.
    EXPECT_EQ(layer->GetTitle(engine->Background().hWnd()), "Engine \xC3\x84pp");
    EXPECT_EQ(engine->InterfaceObject()->GrafikPath, SkinFolder() + "\\pics\\grafiki\\");
}

TEST_F(EngineFixture, SkinFontsInstallOnceAndSetTheContextMenuLook) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    // The list of files the skin names and the list of those registered each hold the font once.
    EXPECT_EQ(engine->FontFiles, (std::vector<std::string>{"fonts\\DejaVuSansMono.ttf"}));
    EXPECT_EQ(engine->RegisteredFonts, (std::vector<std::string>{"fonts\\DejaVuSansMono.ttf"}));
    const ZkInterface& i = *engine->InterfaceObject();
    EXPECT_EQ(i.contextFontName, "DejaVu Sans Mono");
    // The skin's own settings win here: without them the size is 10 and the font is not bold, as
    // the next test shows.
    EXPECT_EQ(i.contextFontSize, 12);
    EXPECT_TRUE(i.contextFontBold);
    EXPECT_FALSE(i.contextFontItalic);
    EXPECT_EQ(i.contextBgColor, "&HFFFFFF");
    EXPECT_EQ(i.contextForeColor, "&H0000FF");
    // The skin's quick-tip font is not installed: the fallback font stands in.
    EXPECT_EQ(engine->ApplicationRecord.quicktipFont, i.NotSchrift);
    // Stops the test if the value is absent, because the next line reads through it.
    ASSERT_TRUE(engine->Background().QT.has_value());
    EXPECT_EQ(engine->Background().QT->size, 8);
    // Shutdown removes what the skin installed.
    engine->UnloadAll();
    EXPECT_TRUE(engine->RegisteredFonts.empty());
}

TEST_F(EngineFixture, ContextMenuDefaultsWithoutSpecials) {
    // Set by hand because init is not run here. The menu font falls back to this name when the
    // application record has none.
    engine->InterfaceObject()->NotSchrift = "Fallback";
    engine->ReadApplicationSpecials();  // no database: an empty application record
    const ZkInterface& i = *engine->InterfaceObject();
    EXPECT_EQ(i.contextBgColor, "&HFFFFFF");
    EXPECT_EQ(i.contextForeColor, "&H000000");
    EXPECT_EQ(i.contextFontName, "Fallback");
    EXPECT_EQ(i.contextFontSize, 10);
    EXPECT_FALSE(i.contextFontBold);
}

TEST_F(EngineFixture, CheckFontRemembersItsVerdicts) {
    ZkInterface& i = *engine->InterfaceObject();
    // The collection of installed families is filled before the first question is asked of it.
    i.FillFontCollection();
    EXPECT_TRUE(i.CheckFont("DejaVu Sans"));
    EXPECT_FALSE(i.CheckFont("No Such Family 42"));
    // This differs from the first question only in case, so it must find the stored verdict: the
    // list of working fonts below still holds one entry, in its first spelling.
    EXPECT_TRUE(i.CheckFont("DEJAVU SANS"));
    EXPECT_EQ(i.WorkingFonts(), "DejaVu Sans");
    EXPECT_EQ(i.FailingFonts(), "No Such Family 42");
}

TEST_F(EngineFixture, AnIniWithoutASkinReportsThatThereIsNothingToShow) {
    const auto app = scratch / "app";
    // Only the application folder is made. The ini names a skin folder that doesn't exist, so init
    // finds the ini but no scenes, an answer of its own beside the one for a missing ini.
    std::filesystem::create_directories(app);
    std::ofstream(app / "Kuvo_AM.ini") << "\"EMPTY\"\n\"pics\\\"\n\"skin\\\"\n\"kv\"\n";
    EXPECT_EQ(engine->init("Kuvo_AM.ini", "App", app.string(), "", true, "", false, 1280), ZkAppMaster2::kInitNoScenes);
    EXPECT_EQ(engine->GetSceneNumber(), 0);
    EXPECT_EQ(engine->GetElementNumber(), 0);
    EXPECT_FALSE(messages.empty());  // the database says so itself
}

TEST_F(EngineFixture, ApplyWindowMaskStretchesARegionFileToTheWindow) {
    const auto file = scratch / "shape.msk";
    {
        // The three corners 0,0 10,0 and 0,10 make a triangle. The stream lives in its own block
        // so that the file is closed, and thus complete, before the mask is read.
        std::ofstream out(file, std::ios::binary);
        for (int32_t v : {0, 0, 10, 0, 0, 10}) out.write(reinterpret_cast<const char*>(&v), 4);
    }
    const auto w = layer->Create(kv::window::kNoWindow, kv::gfx2d::Rect::FromSize(0, 0, 40, 20), "w");
    // The size is given in twips, so 600 x 300 stands for the window's 40 x 20 pixels. The
    // triangle is stretched by 4 across and by 2 down, and its long side runs from 40,0 to 0,20.
    engine->ApplyWindowMask(w, file.string(), 40 * 15, 20 * 15);
    ASSERT_NE(layer->Shape(w), nullptr);
    EXPECT_TRUE(layer->Covers(w, 1, 1));
    // A point is inside while x / 40 + y / 20 stays below 1: 1,1 gives 0.075, but 38,18 gives 0.95
    // + 0.9 = 1.85.
    EXPECT_FALSE(layer->Covers(w, 38, 18));  // beyond the diagonal of the stretched triangle
    engine->ApplyWindowMask(w, (scratch / "missing.msk").string(), 600, 300);
    EXPECT_NE(layer->Shape(w), nullptr);  // a missing file changes nothing
}

TEST_F(EngineFixture, SceneWindowNumbersBeyondAnyScreenAreHeldInRange) {
    const auto app = scratch / "app";
    std::filesystem::create_directories(app / "skin");
    std::ofstream(app / "Kuvo_AM.ini") << "\"HUGE\"\n\"pics\\\"\n\"skin\\\"\n\"kv\"\n";
    // Numbers too large to scale are kept as written; twips of them overflow.
    std::ofstream(app / "skin" / "kv1280.xml")
        << "<SKIN><APPLICATION TITLE=\"Huge\"/><SCENES>"
           "<MAIN PATH=\"skin\\main.xml\"><WINDOW LEFT=\"2147483000\" TOP=\"-2147483000\" WIDTH=\"2147483647\" "
           "HEIGHT=\"2147483647\" WINDOWNAME=\"Main\"/></MAIN>"
           "<SIDE PATH=\"skin\\main.xml\"><WINDOW LEFT=\"-2147483648\" TOP=\"2147483647\" WIDTH=\"-2147483648\" "
           "HEIGHT=\"300000000\" WINDOWNAME=\"Side\"/></SIDE>"
           "</SCENES></SKIN>";
    std::ofstream(app / "skin" / "main.xml") << "<MAINSCENE/>";
    // Twips are 15 times the pixels, so a 32-bit number holds them only up to 143165576 pixels.
    // Even the height of 300000000 is beyond that, and init still has to finish.
    ASSERT_EQ(engine->init("Kuvo_AM.ini", "App", app.string(), "", false, "", false, 1280), ZkAppMaster2::kInitDone);
    engine->SetScene(1, {2});
    layer->Pump();
    // Both are shown; windows wider than a surface can be get no picture.
    for (int32_t i = 1; i <= 2; ++i) {
        const auto w = engine->SceneWindows[i]->hwnd();
        EXPECT_TRUE(layer->IsVisible(w)) << i;
        EXPECT_EQ(layer->GetSurface(w).data, nullptr) << i;
    }
}

TEST_F(EngineFixture, FilesTheSkinNamesOutsideItsFolderAreNotRead) {
    const auto app = scratch / "app";
    std::filesystem::create_directories(app / "skin");
    // The outside files really exist, one folder above the application's. If the engine followed
    // the paths it would find them, so an empty result can't come from a missing file.
    std::ofstream(scratch / "outside.txt") << "A_KEY\r\nfrom outside\r\n";
    std::ofstream(scratch / "outside.ini") << "\"key#\xB0_#from outside%\xB0_%\"\r\n";
    std::ofstream(app / "inside.txt") << "A_KEY\r\nfrom inside\r\n";
    std::ofstream(app / "Kuvo_AM.ini") << "\"OUT\"\n\"pics\\\"\n\"skin\\\"\n\"kv\"\n";
    // The expected text A_KEY is the key itself, which is what GetKonstante gives when no text was
    // loaded. The last row also contains a step up, but from skin back to the application folder,
    // so its file must be read.
    const struct {
        std::string textPath, iniPath, expectText, expectKey;
    } cases[] = {
        {"..\\outside.txt", "..\\outside.ini", "A_KEY", ""},
        {"skin\\..\\..\\outside.txt", "\\..\\outside.ini", "A_KEY", ""},
        {"skin\\..\\inside.txt", "", "from inside", ""},
    };
    for (const auto& c : cases) {
        std::ofstream(app / "skin" / "kv1280.xml")
            << "<SKIN><APPLICATION TITLE=\"Out\" TEXTPATH=\"" << c.textPath << "\" INIPATH=\"" << c.iniPath
            << "\"/><SCENES><MAIN PATH=\"skin\\main.xml\"><WINDOW LEFT=\"0\" TOP=\"0\" WIDTH=\"64\" HEIGHT=\"48\"/>"
               "</MAIN></SCENES></SKIN>";
        std::ofstream(app / "skin" / "main.xml") << "<MAINSCENE/>";
        // Each row rewrites the skin's XML and needs a new engine to load it, or texts of an
        // earlier row could answer.
        engine = MakeEngine();
        ASSERT_EQ(engine->init("Kuvo_AM.ini", "App", app.string(), "", false, "", false, 1280),
                  ZkAppMaster2::kInitDone);
        EXPECT_EQ(engine->GetKonstante("A_KEY"), c.expectText) << c.textPath;
        EXPECT_EQ(engine->PersistanceMaster()->GetPersistantValue("key", 1), c.expectKey) << c.iniPath;
    }
}

TEST_F(EngineFixture, PersistenceIsReadFromTheUsersCopyAndWrittenThere) {
    const auto appCopy = std::filesystem::path(SkinFolder()) / "persist.ini";
    const auto userCopy = scratch / "config" / "persist.ini";
    // The bytes are taken before the first init, so a write to the skin's file at any later point
    // in the run would show.
    const std::string appBytes = kv::test::ReadFileText(appCopy);
    // The first run has only the skin's file.
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    EXPECT_EQ(engine->UserPersistencePath(), userCopy);
    ZkPersistanceMaster2* sets = engine->GetPersistenzmaster();
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->GetPersistantValue("Volume", 2), "80");
    // Setting takes the set number first and then the name; reading takes them the other way
    // round. The change stays in memory until PersistenzSchreiben writes it.
    ASSERT_TRUE(sets->SetPersistantValue(2, "Volume", "65"));
    EXPECT_EQ(engine->PersistenzSchreiben(), 1);
    ASSERT_TRUE(std::filesystem::exists(userCopy));
    // The skin's own file is left as shipped.
    EXPECT_EQ(kv::test::ReadFileText(appCopy), appBytes);
    // The next run reads the user's copy.
    engine = MakeEngine();
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    EXPECT_EQ(engine->GetPersistenzmaster()->GetPersistantValue("volume", 2), "65");
    // A user's copy that cannot be read falls back to the skin's file.
    std::filesystem::remove(userCopy);
    // A folder under the file's name makes a path that exists but can be neither read nor replaced
    // as a file, which serves both checks below.
    std::filesystem::create_directories(userCopy);
    engine = MakeEngine();
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    EXPECT_EQ(engine->GetPersistenzmaster()->GetPersistantValue("volume", 2), "80");
    // ... and a write that cannot replace it answers 0.
    EXPECT_EQ(engine->PersistenzSchreiben(), 0);
}

TEST_F(EngineFixture, NoPersistenceFileMeansNothingIsWritten) {
    // Before init there are no sets.
    EXPECT_EQ(engine->PersistenzSchreiben(), 0);
    const auto app = scratch / "app";
    std::filesystem::create_directories(app / "skin");
    std::ofstream(app / "Kuvo_AM.ini") << "\"OUT\"\n\"pics\\\"\n\"skin\\\"\n\"kv\"\n";
    // The APPLICATION entry has no INIPATH, so the skin names no persistence file at all.
    std::ofstream(app / "skin" / "kv1280.xml")
        << "<SKIN><APPLICATION TITLE=\"Out\"/><SCENES><MAIN PATH=\"skin\\main.xml\"><WINDOW LEFT=\"0\" TOP=\"0\" "
           "WIDTH=\"64\" HEIGHT=\"48\"/></MAIN></SCENES></SKIN>";
    std::ofstream(app / "skin" / "main.xml") << "<MAINSCENE/>";
    ASSERT_EQ(engine->init("Kuvo_AM.ini", "App", app.string(), "", false, "", false, 1280), ZkAppMaster2::kInitDone);
    // Without a file named by the skin there is no user's copy either: the path is empty, the
    // write answers 0, and not even the config folder is made.
    EXPECT_EQ(engine->UserPersistencePath(), std::filesystem::path());
    EXPECT_EQ(engine->PersistenzSchreiben(), 0);
    EXPECT_FALSE(std::filesystem::exists(scratch / "config"));
}

TEST(SkinFolder, PathsThatLeadOutOfItAreTold) {
    // What counts is whether the path climbs above its start at some step, with both kinds of
    // slash as separators. skin\..\texts.txt goes one down and one up and stays inside;
    // pics\.\..\..\mask goes one down, ignores the dot and then climbs two, so it leaves. A
    // leading backslash still counts from the skin folder, but a drive letter leads out.
    const struct {
        const char* path;
        bool inside;
    } cases[] = {
        {"fonts\\a.ttf", true},
        {"\\persist.ini", true},
        {"skin\\..\\texts.txt", true},
        {"", true},
        {"..\\a.ttf", false},
        {"skin/../../a.ttf", false},
        {"\\..\\persist.ini", false},
        {"C:\\fonts\\a.ttf", false},
        {"pics\\.\\..\\..\\mask", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StaysInSkinFolder(c.path), c.inside) << c.path;
}

// The engine's name collections fold case as the skin database does,
// Windows-1252 letters included: what is one name there is one name here.
TEST(EngineNames, CaseFoldsAsInTheSkinDatabase) {
    // A fixed distance between capital and small letters is not enough. DC and FC are 20 hex
    // apart, as are C9 and E9, but 8A and 9A only 10, and 9F goes to FF. D7 and F7 are 20 apart as
    // well and yet must stay two names. DF is one letter and never equals the two letters ss.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"GR\xDCN_KNOPF", "gr\xFCn_knopf", true},        // U diaeresis
        {"\xC9T\xC9", "\xE9t\xE9", true},                // E acute
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},  // S caron, OE, Z caron, Y diaeresis
        {"MA_PLAY", "ma_play", true},
        {"\xD7", "\xF7", false},  // multiplication and division signs are no letters
        {"\xDF", "ss", false},
    };
    // Both collections and both string functions have to give the same verdict, or a name found by
    // the database could be missed by the engine.
    for (const auto& c : cases) {
        NameIndex<int32_t> engineNames;
        NameCollection databaseNames;
        engineNames.Add(c.a, 1);
        databaseNames.Add(c.a, 1);
        EXPECT_EQ(engineNames.Has(c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(databaseNames.Contains(c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(kv::cp1252::EqualNoCase(std::string(c.a), std::string(c.b)), c.same) << c.a << " / " << c.b;
        // The name is wrapped in x and y so that the match has to be found inside a longer text.
        EXPECT_EQ(kv::cp1252::ContainsNoCase(std::string("x") + c.a + "y", std::string(c.b)), c.same)
            << c.a << " / " << c.b;
    }
}

// When the database falls back to the RAW files (here: the application XML is
// gone), the engine's UseRaw says so.
TEST_F(EngineFixture, UseRawComesBackFromTheDatabase) {
    const std::filesystem::path skin = scratch / "skin";
    // The test deletes a file of the skin, so it works on a copy and leaves the shared one whole.
    std::filesystem::copy(SkinFolder(), skin, std::filesystem::copy_options::recursive);
    ASSERT_EQ(engine->init("Kuvo_AM.ini", "A", skin.string(), "", true, "", false, 1280), ZkAppMaster2::kInitDone);
    EXPECT_FALSE(engine->UseRaw);
    const int32_t scenes = engine->GetSceneNumber();
    // The first engine is gone before the file is removed, so the second starts with nothing
    // loaded.
    engine.reset();
    std::filesystem::remove(skin / "skin" / "kv1280.xml");
    engine = MakeEngine();
    ASSERT_EQ(engine->init("Kuvo_AM.ini", "A", skin.string(), "", true, "", false, 1280), ZkAppMaster2::kInitDone);
    EXPECT_TRUE(engine->UseRaw);
    // The RAW files describe the same skin, so the fallback must give as many scenes as the XML
    // did.
    EXPECT_EQ(engine->GetSceneNumber(), scenes);
    EXPECT_TRUE(engine->DataBase()->LastLoad().applicationFromRaw);
}

// One version number: the engine reports the one the database stamps its
// caches with, so changing it rebuilds them.
TEST_F(EngineFixture, VersionIsTheDatabaseVersion) {
    // A default environment has to carry the engine's own number without being told.
    EXPECT_EQ(DatabaseEnvironment{}.libraryVersion, kLibraryVersion);
    // Room for 14 characters and the closing zero. %04d fills up with zeros, so 1, 0, 0 becomes
    // 0001_0000_0000, the text VersionIsThreeFourDigitNumbers spells out; a new version number
    // needs that test changed too.
    char expected[16];
    std::snprintf(expected, sizeof expected, "%04d_%04d_%04d", kLibraryVersion[0], kLibraryVersion[1],
                  kLibraryVersion[2]);
    EXPECT_EQ(engine->GetVersion(), expected);
}
