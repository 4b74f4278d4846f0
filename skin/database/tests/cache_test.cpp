// The RAW record cache: read back instead of parsing while it is in step with
// the skin, rebuilt from the XML whenever it is stale, cut short or damaged.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "kv/skin/record_dump.h"
#include "skin/database/tests/test_support.h"

namespace kv::skin::test {
namespace {

void Touch(const fs::path& p) { fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(3)); }

fs::path OnlyFile(const fs::path& folder, const std::string& name) {
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename() == name) return e.path();
    return {};
}

}  // namespace

TEST(RawCache, SecondStartReadsTheCacheAndGetsTheSameRecords) {
    SkinFixture f;
    const auto parsed = f.Load(1280);
    const auto cached = f.Load(1280);
    EXPECT_TRUE(cached->LastLoad().applicationFromRaw);
    EXPECT_TRUE(cached->LastLoad().elementsFromRaw);
    EXPECT_FALSE(cached->LastLoad().applicationFromXml);
    EXPECT_FALSE(cached->LastLoad().scenesFromXml);
    EXPECT_FALSE(cached->LastLoad().cacheWritten);
    EXPECT_EQ(cached->Application(), parsed->Application());
    EXPECT_EQ(cached->Scenes(), parsed->Scenes());
    EXPECT_EQ(cached->Elements(), parsed->Elements());
    EXPECT_EQ(cached->Bitmaps(), parsed->Bitmaps());
    for (const char* name : {"MA_PLAY", "ma_stop", "PO_LIST", "DB_OK"})
        EXPECT_EQ(cached->ElementNames().Find(name), parsed->ElementNames().Find(name)) << name;
    for (const char* name : {"MA_BG_BMP", "PO_ICON", "DB_FRAME"})
        EXPECT_EQ(cached->BitmapNames().Find(name), parsed->BitmapNames().Find(name)) << name;
    EXPECT_EQ(cached->SceneNames().Find("POOL"), 2);
    EXPECT_TRUE(f.messages.empty());
}

TEST(RawCache, EachLevelHasItsOwnCache) {
    SkinFixture f;
    const std::string at1280 = DumpOf(*f.Load(1280));
    const std::string at1024 = DumpOf(*f.Load(1024));
    EXPECT_NE(at1280, at1024);
    EXPECT_EQ(DumpOf(*f.Load(1280)), at1280);
    EXPECT_EQ(DumpOf(*f.Load(1024)), at1024);
}

// Touching one scene file makes the next start parse all scene files, and
// the application file with them: the scenes' layer lists are made by both.
TEST(RawCache, ChangedSceneFileReparsesAllScenes) {
    SkinFixture f;
    const std::string first = DumpOf(*f.Load(1280));
    Touch(f.GetSkin() / "skin" / "pool.xml");
    const auto db = f.Load(1280);
    EXPECT_EQ(DumpOf(*db), first);
    EXPECT_TRUE(db->LastLoad().applicationFromXml);
    EXPECT_TRUE(db->LastLoad().scenesFromXml);
    EXPECT_TRUE(db->LastLoad().cacheWritten);
    EXPECT_TRUE(f.Load(1280)->LastLoad().elementsFromRaw);
}

TEST(RawCache, ChangedApplicationFileReparsesEverything) {
    SkinFixture f;
    f.Load(1280);
    std::string app = ReadFileText(f.GetSkin() / "skin" / "kv1280.xml");
    app.replace(app.find("BPM=\"140\""), 9, "BPM=\"150\"");
    WriteFileBytes(f.GetSkin() / "skin" / "kv1280.xml", app);
    const auto db = f.Load(1280);
    EXPECT_TRUE(db->LastLoad().applicationFromXml);
    EXPECT_TRUE(db->LastLoad().scenesFromXml);
    EXPECT_EQ(db->Application().BPM, 150);
    EXPECT_TRUE(f.messages.empty());
}

// Only the application cache is gone: the application XML is parsed, and with
// it every scene file, because the scenes' layer lists are made by both
// readers together; both files are written again without any complaint.
TEST(RawCache, MissingApplicationCacheRebuildsBothWithoutComplaint) {
    SkinFixture f;
    const std::string first = DumpOf(*f.Load(1280));
    fs::remove(OnlyFile(f.Cache(), "kv1280.raw"));
    const auto db = f.Load(1280);
    EXPECT_TRUE(db->LastLoad().applicationFromXml);
    EXPECT_TRUE(db->LastLoad().scenesFromXml);
    EXPECT_TRUE(db->LastLoad().cacheWritten);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(DumpOf(*db), first);
    EXPECT_TRUE(f.Load(1280)->LastLoad().applicationFromRaw);
}

TEST(RawCache, DamagedCachesAreRebuiltFromTheXml) {
    struct Case {
        const char* label;
        const char* file;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"element cache deleted", "kv1280e.raw", [](const fs::path& p) { fs::remove(p); }},
        {"element cache truncated", "kv1280e.raw", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"application cache truncated", "kv1280.raw",
         [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 1); }},
        {"element cache garbage", "kv1280e.raw",
         [](const fs::path& p) { WriteFileBytes(p, std::string(4096, '\xFF')); }},
        {"one byte changed, size kept", "kv1280e.raw",
         [](const fs::path& p) {
             std::string b = ReadFileText(p);
             b[b.size() / 2] ^= 0x01;
             WriteFileBytes(p, b);
         }},
        {"stamp deleted", "cache.stamp", [](const fs::path& p) { fs::remove(p); }},
        {"stamp garbage", "cache.stamp", [](const fs::path& p) { WriteFileBytes(p, "nonsense\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SkinFixture f;
        const std::string expected = DumpOf(*f.Load(1280));
        const fs::path victim = OnlyFile(f.Cache(), c.file);
        ASSERT_FALSE(victim.empty());
        c.damage(victim);
        const auto db = f.Load(1280);
        EXPECT_TRUE(db->LastLoad().scenesFromXml);
        EXPECT_TRUE(db->LastLoad().cacheWritten);
        EXPECT_EQ(DumpOf(*db), expected);
        EXPECT_TRUE(f.messages.empty());
        EXPECT_TRUE(f.Load(1280)->LastLoad().elementsFromRaw) << "the rebuilt cache is used";
    }
}

TEST(RawCache, CacheOfAnotherLibraryVersionIsRebuilt) {
    SkinFixture f;
    f.Load(1280);
    f.version = {1, 1, 0};
    const auto db = f.Load(1280);
    EXPECT_TRUE(db->LastLoad().applicationFromXml);
    EXPECT_TRUE(db->LastLoad().scenesFromXml);
}

TEST(RawCache, UseOnlyRawReadsAStaleCache) {
    SkinFixture f;
    const std::string first = DumpOf(*f.Load(1280));
    std::string app = ReadFileText(f.GetSkin() / "skin" / "kv1280.xml");
    app.replace(app.find("BPM=\"140\""), 9, "BPM=\"150\"");
    WriteFileBytes(f.GetSkin() / "skin" / "kv1280.xml", app);
    bool only = true;
    const auto db = f.Load(1280, &only);
    EXPECT_TRUE(db->LastLoad().applicationFromRaw);
    EXPECT_TRUE(db->LastLoad().elementsFromRaw);
    EXPECT_EQ(db->Application().BPM, 140);
    EXPECT_EQ(DumpOf(*db), first);
}

// A cache that cannot be written (here: its folder is a file) is reported
// once; the skin still loads from its XML every time.
TEST(RawCache, UnwritableCacheIsReportedOnce) {
    SkinFixture f;
    const fs::path levelFolder = [&] {
        auto db = f.Load(1280);
        return db->CacheFolder();
    }();
    fs::remove_all(levelFolder);
    WriteFileBytes(levelFolder, "in the way");
    f.messages.clear();
    auto db = f.Load(1280);
    EXPECT_EQ(f.messages, std::vector<std::string>{"could not write RawFiles"});
    EXPECT_EQ(db->GetSceneNumber(), 3);
    f.messages.clear();
    db = f.Load(1280);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(db->GetButtonNumber(), f.Load(1280)->GetButtonNumber());
}

// The shipped RAW files of a skin without XML files are read from the skin.
TEST(RawCache, ShippedRawFilesWithoutXmlAreRead) {
    SkinFixture f;
    const auto parsed = f.Load(1280);
    fs::copy_file(OnlyFile(f.Cache(), "kv1280.raw"), f.GetSkin() / "skin" / "kv1280.raw");
    fs::copy_file(OnlyFile(f.Cache(), "kv1280e.raw"), f.GetSkin() / "skin" / "kv1280e.raw");
    fs::remove_all(f.Cache());
    for (const char* xml : {"kv1280.xml", "Main.XML", "pool.xml", "dialog.xml"}) fs::remove(f.GetSkin() / "skin" / xml);
    bool only = false;
    const auto db = f.Load(1280, &only);
    EXPECT_TRUE(only);
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(DumpOf(*db), DumpOf(*parsed));
}

}  // namespace kv::skin::test

namespace kv::skin::test {

TEST(RawCache, ChecksumAndStampFile) {
    EXPECT_EQ(cache::Crc32(""), 0u);
    EXPECT_EQ(cache::Crc32("123456789"), 0xCBF43926u);
    std::string long_(1000, '\0');
    for (std::size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<char>(i * 7);
    // Any split of the input gives the same result as the byte-wise definition.
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : long_) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    EXPECT_EQ(cache::Crc32(long_), c ^ 0xFFFFFFFFu);

    cache::Stamp s;
    s.version = {1, 2, 3};
    s.applicationRaw = {"kv1280.raw", 310, 0xDEADBEEF};
    s.elementRaw = {"kv 1280e.raw", 625, 0x00000001};
    s.sources["/skin folder/skin/Main.XML"] = {2614, 1765900000123456789};
    const auto back = cache::ParseStamp(cache::Serialize(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, s.version);
    EXPECT_EQ(back->applicationRaw, s.applicationRaw);
    EXPECT_EQ(back->elementRaw, s.elementRaw);
    EXPECT_EQ(back->sources, s.sources);
    std::string cut = cache::Serialize(s);
    cut.resize(cut.size() - 4);  // the closing line is missing: a half-written stamp
    EXPECT_FALSE(cache::ParseStamp(cut));
    EXPECT_FALSE(cache::ParseStamp(""));
}

}  // namespace kv::skin::test

namespace kv::skin::test {
namespace {

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace

// Temporaries of killed writers are removed when the cache is next written;
// one of a writer that is still alive, and files of other names, stay.
TEST(RawCache, StaleTemporariesAreRemovedWhenTheCacheIsNextWritten) {
    SkinFixture f;
    const fs::path folder = f.Load(1280)->CacheFolder();
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(::getppid());
    WriteFileBytes(folder / ("kv1280.raw.kvsave-" + dead + "-0"), "half");
    WriteFileBytes(folder / ("cache.stamp.kvsave-" + dead + "-1"), "half");
    WriteFileBytes(folder.parent_path() / (folder.filename().string() + ".write-failed.kvsave-" + dead + "-2"), "half");
    WriteFileBytes(folder / ("kv1280e.raw.kvsave-" + alive + "-3"), "being written");
    WriteFileBytes(folder / "notes.kvsave-x", "not ours");
    const fs::path oldOfLive = folder / ("old.raw.kvsave-" + alive + "-4");
    WriteFileBytes(oldOfLive, "left by an earlier process of a reused id");
    fs::last_write_time(oldOfLive, fs::file_time_type::clock::now() - std::chrono::hours(48));

    fs::last_write_time(f.GetSkin() / "skin" / "pool.xml",
                        fs::last_write_time(f.GetSkin() / "skin" / "pool.xml") + std::chrono::seconds(3));
    ASSERT_TRUE(f.Load(1280)->LastLoad().cacheWritten);
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"cache.stamp", "kv1280.raw", "kv1280e.raw",
                                                         "kv1280e.raw.kvsave-" + alive + "-3", "notes.kvsave-x"}));
    for (const auto& name : NamesIn(folder.parent_path())) EXPECT_EQ(name.find(".kvsave-"), std::string::npos) << name;
}

// A cache write that fails half-way leaves neither a temporary nor the files
// it did write: only what a good stamp vouches for stays.
TEST(RawCache, FailedWriteLeavesNoPartialFiles) {
    SkinFixture f;
    const fs::path folder = f.Load(1280)->CacheFolder();
    fs::remove_all(folder);
    fs::create_directories(folder / "kv1280e.raw" / "in the way");
    f.messages.clear();
    const auto db = f.Load(1280);
    EXPECT_EQ(f.messages, std::vector<std::string>{"could not write RawFiles"});
    EXPECT_FALSE(db->LastLoad().cacheWritten);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"kv1280e.raw"});
}

// The cache holds records scaled for one way of reading the skin: a noResize
// load at a level keeps its own cache beside the scaled one.
TEST(RawCache, NoResizeAndScaledLoadsOfOneLevelKeepSeparateCaches) {
    SkinFixture f;
    const std::string scaled = DumpOf(*f.Load(1024));
    f.noResize = true;
    const auto unscaled = f.Load(1024);
    EXPECT_TRUE(unscaled->LastLoad().scenesFromXml) << "records scaled for the other setting are not read";
    EXPECT_EQ(unscaled->Scenes()[1].windowWidth, 1280);
    EXPECT_EQ(unscaled->GetGrafikstring(), "grafiki\\");
    const std::string unscaledDump = DumpOf(*unscaled);
    EXPECT_NE(unscaledDump, scaled);
    const auto again = f.Load(1024);
    EXPECT_TRUE(again->LastLoad().elementsFromRaw);
    EXPECT_EQ(DumpOf(*again), unscaledDump);
    f.noResize = false;
    const auto scaledAgain = f.Load(1024);
    EXPECT_TRUE(scaledAgain->LastLoad().elementsFromRaw);
    EXPECT_EQ(DumpOf(*scaledAgain), scaled);
    EXPECT_TRUE(f.messages.empty());
}

}  // namespace kv::skin::test
