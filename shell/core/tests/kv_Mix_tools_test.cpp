// The container with the real wave embedding and cleaning libraries: waves
// embedded on saving come back into the waves folder on loading once their
// files are gone, and the song's clips follow them.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "shell/core/MixServices.h"
#include "shell/state/allSamples.h"
#include "shell/state/kv_Mix.h"
#include "shell/state/tests/MixFiles.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

// A sample database with no shipped samples, its user list in that folder.
struct UserSamples {
    RecordingEngine engine;
    RecordingBridge bridge;
    allSamples samples{engine, bridge};
    explicit UserSamples(const std::string& folder) {
        samples.folders.sampleFolder = folder + "/";
        samples.folders.dataFolder = folder;
        samples.ReadSampleDatabase();
    }
};

TEST(MixWithTools, EmbeddedWavesSurviveTheirDeletion) {
    const kv::test::TempFolder tmp("kv-mixtools");
    const fs::path& dir = tmp.Path();
    for (const char* sub : {"work", "MIXWAVES", "user"}) fs::create_directories(dir / sub);
    std::string kick(5000, '\0'), snare(4096 * 2, '\0');
    for (size_t i = 0; i < kick.size(); ++i) kick[i] = static_cast<char>(i * 7);
    for (size_t i = 0; i < snare.size(); ++i) snare[i] = static_cast<char>(i * 13 + 1);
    const fs::path kickPath = dir / "user" / "kick.wav", snarePath = dir / "user" / "snare.wav";
    Spit(kickPath, kick);
    Spit(snarePath, snare);

    Program p;
    p.database = {
        {"Kick", {1, kv_Mix::kUserWaves, "Kick", kickPath.string()}},
        {"Snare", {2, kv_Mix::kUserWaves, "Snare", snarePath.string()}},
    };
    p.imports = {"Kick", "Snare"};
    p.saveImports = true;
    const std::vector<std::string>& edits = p.edits;
    MixServices s = p.Services();
    const auto imported = [&p] { return p.LastValue(5, "ImportSamples"); };

    LateLibrary mixpack(KV_MIXPACK_LIBRARY), songscrub(KV_SONGSCRUB_LIBRARY);
    kv_Mix mix(s, (dir / "work").string(), (dir / "MIXWAVES").string(), mixpack, songscrub);
    const fs::path file = dir / "song.mix";
    ASSERT_EQ(mix.SaveFinalMix(file.string(), "A", "T", 1), MixStatus::Ok);
    EXPECT_EQ(imported(), "Kick$#$" + kickPath.string() + "$%$Snare$#$" + snarePath.string() + "$%$");

    fs::remove(kickPath);
    fs::remove(snarePath);
    ASSERT_EQ(mix.ReadPersistenz(file.string(), false), MixStatus::Ok);
    const fs::path kickBack = dir / "MIXWAVES" / "kick.wav", snareBack = dir / "MIXWAVES" / "snare.wav";
    EXPECT_EQ(ReadFileText(kickBack), kick);
    EXPECT_EQ(ReadFileText(snareBack), snare);
    const std::vector<std::string> expected = {"text Kick>kick", "path kick>" + kickBack.string(), "text Snare>snare",
                                               "path snare>" + snareBack.string()};
    EXPECT_EQ(edits, expected);
    EXPECT_EQ(imported(), "kick$#$" + kickBack.string() + "$%$snare$#$" + snareBack.string() + "$%$");
    // Neither the save's nor the load's work files stay in the cache.
    EXPECT_TRUE(fs::is_empty(dir / "work"));
}

// Names and paths that the list's marks or the persistence file would break:
// saved with the mix, deleted, loaded, each wave comes back and its clips
// follow it; a list of plain names is written as it always was.
TEST(MixWithTools, AnyNameOrPathComesBackFromTheMix) {
    const struct {
        const char* what;
        std::string name;  // the sample's name and its file's stem
        bool escaped;      // the list needs its escapes
    } cases[] = {
        {"plain", "kick", false},
        {"percent and hash", "100% #1", false},
        {"quote", "12\" mix, take 2", true},
        {"line feed", "line\nbreak", true},
        {"carriage return", "cr\rhere", true},
        {"name mark", "a$#$b", true},
        {"entry mark", "a$%$b", true},
        {"record mark", "a%\xB0_%b", true},
        {"key mark", "a#\xB0_#b", true},
        {"escape look-alike", "%22", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kv::test::TempFolder tmp("kv-mixnames");
        const fs::path& dir = tmp.Path();
        for (const char* sub : {"work", "MIXWAVES", "user"}) fs::create_directories(dir / sub);
        const std::string wave(3000, '\x5A');
        const fs::path path = dir / "user" / (c.name + ".wav");
        Spit(path, wave);

        Program p;
        p.database = {{c.name, {1, kv_Mix::kUserWaves, c.name, path.string()}}};
        p.imports = {c.name};
        p.saveImports = true;
        LateLibrary mixpack(KV_MIXPACK_LIBRARY), songscrub(KV_SONGSCRUB_LIBRARY);
        kv_Mix mix(p.Services(), (dir / "work").string(), (dir / "MIXWAVES").string(), mixpack, songscrub);
        const fs::path file = dir / "song.mix";
        ASSERT_EQ(mix.SaveFinalMix(file.string(), "A", "T", 1), MixStatus::Ok);
        EXPECT_EQ(p.LastValue(5, "ImportSamplesEscaped"), c.escaped ? "1" : "");
        if (!c.escaped) {
            EXPECT_EQ(p.LastValue(5, "ImportSamples"), c.name + "$#$" + path.string() + "$%$");
        }

        fs::remove(path);
        p.database.clear();
        ASSERT_EQ(mix.ReadPersistenz(file.string(), false), MixStatus::Ok);
        // The tools write a line break of a file name as "_"; the database
        // names the sample after its file.
        std::string stem = c.name;
        std::replace_if(
            stem.begin(), stem.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, '_');
        const fs::path back = dir / "MIXWAVES" / (stem + ".wav");
        EXPECT_EQ(ReadFileText(back), wave);
        std::vector<std::string> edits;
        if (stem != c.name) edits.push_back("text " + c.name + ">" + stem);
        edits.push_back("path " + stem + ">" + back.string());
        EXPECT_EQ(p.edits, edits);
        // The list names the wave where it is now, and reads back the same.
        const bool escapedNow = !p.LastValue(5, "ImportSamplesEscaped").empty();
        const std::vector<ImportEntry> now = SplitImports(p.LastValue(5, "ImportSamples"), escapedNow);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0].name, stem);
        EXPECT_EQ(now[0].path, back.string());
    }
}

// As the program runs it: the imported waves are the user samples of the
// sample database. Saved with the mix, deleted, loaded: they come back into
// the waves folder, the database gets them there and the clips follow.
TEST(MixWithTools, TheProgramsSampleDatabaseCarriesTheImportedWaves) {
    kv::test::TempFolder dir("mixtools-db");
    for (const char* sub : {"work", "MIXWAVES", "user", "data"}) fs::create_directories(dir.Path() / sub);
    const std::string kickPath = dir.File("user/kick.wav"), snarePath = dir.File("user/snare.wav");
    kv::test::WriteWav(kickPath, std::vector<int16_t>(4000, 3), 2);
    kv::test::WriteWav(snarePath, std::vector<int16_t>(6000, -5), 2);
    const std::string kick = ReadFileText(kickPath), snare = ReadFileText(snarePath);

    UserSamples users(dir.File("data"));
    allSamples& samples = users.samples;
    const int32_t kickSlot = samples.InsertSample(kickPath, false);
    const int32_t snareSlot = samples.InsertSample(snarePath, false);
    ASSERT_NE(kickSlot, 0);
    ASSERT_NE(snareSlot, 0);
    const std::string kickName = samples.RecordTable[size_t(kickSlot)].displayName;
    const std::string snareName = samples.RecordTable[size_t(snareSlot)].displayName;

    Program p;
    p.imports = {kickName, snareName};
    p.saveImports = true;
    const std::vector<std::string>& edits = p.edits;
    MixServices s = p.Services();
    const auto imported = [&p] { return p.LastValue(5, "ImportSamples"); };
    allSamples* database = &samples;
    UseSampleDatabase(s, database);

    LateLibrary mixpack(KV_MIXPACK_LIBRARY), songscrub(KV_SONGSCRUB_LIBRARY);
    kv_Mix mix(s, dir.File("work"), dir.File("MIXWAVES"), mixpack, songscrub);
    const std::string file = dir.File("song.mix");
    ASSERT_EQ(mix.SaveFinalMix(file, "A", "T", 1), MixStatus::Ok);
    EXPECT_EQ(imported(), kickName + "$#$" + kickPath + "$%$" + snareName + "$#$" + snarePath + "$%$");

    fs::remove(kickPath);
    fs::remove(snarePath);
    ASSERT_EQ(mix.ReadPersistenz(file, false), MixStatus::Ok);
    const std::string kickBack = dir.File("MIXWAVES/kick.wav"), snareBack = dir.File("MIXWAVES/snare.wav");
    EXPECT_EQ(ReadFileText(kickBack), kick);
    EXPECT_EQ(ReadFileText(snareBack), snare);
    // The database holds the waves where they are now, and the song's clips
    // were pointed at them.
    for (const auto& [wave, back] : {std::pair{kickName, kickBack}, std::pair{snareName, snareBack}}) {
        const std::string now = samples.RecordTable[size_t(samples.Find(wave))].path;
        bool found = false;
        for (const auto& [name, slot] : samples.SampleNames)
            if (samples.RecordTable[size_t(slot)].path == back) {
                found = true;
                EXPECT_NE(std::find(edits.begin(), edits.end(), "path " + name + ">" + back), edits.end()) << name;
            }
        EXPECT_TRUE(found) << back << " (" << wave << " at " << now << ")";
    }
}

// Before a mix loads, the folders of the user's own samples are handed on, so
// that a wave the mix misses is looked for there too.
TEST(MixWithTools, ALoadHandsOnTheFoldersOfTheUsersSamples) {
    kv::test::TempFolder dir("mixtools-folders");
    for (const char* sub : {"loops", "drums", "data"}) fs::create_directories(dir.Path() / sub);
    for (const char* wave : {"loops/a.wav", "drums/b.wav", "loops/c.wav"})
        kv::test::WriteWav(dir.File(wave), std::vector<int16_t>(4000, 3), 2);
    UserSamples users(dir.File("data"));
    allSamples& samples = users.samples;
    for (const char* wave : {"loops/a.wav", "drums/b.wav", "loops/c.wav"})
        ASSERT_NE(samples.InsertSample(dir.File(wave), false), 0);

    std::vector<std::string> calls;
    MixServices s;
    bool loads = true;
    s.loadMix = [&](const std::string& path) {
        calls.push_back("load " + path);
        return loads;
    };
    allSamples* database = nullptr;
    UseSampleDatabase(s, database, [&](const std::vector<std::string>& folders) {
        std::string line = "folders";
        for (const std::string& f : folders) line += " " + f;
        calls.push_back(line);
    });
    EXPECT_TRUE(s.loadMix("x.mix"));  // no database yet: no folders
    database = &samples;
    loads = false;
    EXPECT_FALSE(s.loadMix("y.mix"));  // the bridge's refusal comes through
    EXPECT_EQ(calls,
              (std::vector<std::string>{"folders", "load x.mix",
                                        "folders " + dir.File("loops") + " " + dir.File("drums"), "load y.mix"}));
}

}  // namespace
}  // namespace kv::shell::test
