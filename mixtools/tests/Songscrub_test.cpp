/*
 * Runs fnCleanMixFile, which writes a copy of a song without the objects nothing uses, and a log
 * on request. The fixture's source is SmallSong with one unused wave in front, so a correct result
 * is exactly SmallSong. The tests check the answer (-1 for done, 0 for refused) and also that the
 * source, an older target and the folders around them stay as they were after a refusal.
 */
#include "mixtools/Songscrub.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "mixtools/FileSupport.h"
#include "mixtools/tests/MixFixtures.h"

namespace kv::mixtools::test {
namespace {

namespace fs = std::filesystem;

class CleanExport : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        songs_ = Folder("songs");
        logs_ = Folder("logs");
        source_ = songs_ + "/a.mix";
        // SmallSong's clip uses wave 7 and nothing refers to wave 1, so cleaning has to drop the
        // first chunk.
        WriteFileBytes(source_, Join({PropObj(1), SmallSong()}));
    }
    std::string songs_;
    std::string logs_;
    std::string source_;
};

TEST_F(CleanExport, ArgumentTable) {
    const Bytes cleaned = SmallSong();
    const Bytes oldTarget{'o', 'l', 'd'};
    struct Case {
        const char* what;
        std::string source;
        // Without a value the call gets a null pointer, which selects the default: a.mix is
        // written to a_corr.mix beside the source.
        std::optional<std::string> target;
        // Null and "" both mean the source's folder.
        std::optional<std::string> logFolder;
        // Only -1 turns the log on; 1 leaves it off.
        int logSwitch;
        int result;
        std::string written;  // the corrected file, or "" for none
        std::string log;      // the log file, or "" for none
    };
    const std::string songs = songs_;
    const std::string logs = logs_;
    // A log folder that is given has to exist even with the log off. The ending must be .mix in
    // lower case. The source is refused as its own target under whatever name the table tries: the
    // same path, a path with dots in it, or a hard link.
    const Case cases[] = {
        {"defaults, no log", source_, {}, {}, 0, -1, songs + "/a_corr.mix", ""},
        {"log in the source's folder", source_, {}, {}, -1, -1, songs + "/a_corr.mix", songs + "/a.txt"},
        {"empty log folder with the log on", source_, {}, "", -1, -1, songs + "/a_corr.mix", songs + "/a.txt"},
        {"empty log folder with the log off", source_, {}, "", 0, -1, songs + "/a_corr.mix", ""},
        {"log folder with a trailing slash", source_, {}, logs + "/", -1, -1, songs + "/a_corr.mix", logs + "/a.txt"},
        {"log switch other than -1", source_, {}, logs, 1, -1, songs + "/a_corr.mix", ""},
        {"given target", source_, logs + "/b.mix", {}, 0, -1, logs + "/b.mix", ""},
        {"log folder missing", source_, {}, songs + "/none", 0, 0, "", ""},
        {"log folder missing, log on", source_, {}, songs + "/none", -1, 0, "", ""},
        {"log folder is a file", source_, {}, source_, 0, 0, "", ""},
        {"upper-case ending", songs + "/a.MIX", {}, {}, 0, 0, "", ""},
        {"missing source", songs + "/b.mix", {}, {}, 0, 0, "", ""},
        {"empty source text", "", {}, {}, 0, 0, "", ""},
        {"source is a folder", songs + "/d.mix", {}, {}, 0, 0, "", ""},
        {"target not ending in .mix", source_, songs + "/c.txt", {}, 0, 0, "", ""},
        {"target in a missing folder", source_, songs + "/none/c.mix", {}, 0, 0, "", ""},
        {"target without a folder", source_, "c.mix", {}, 0, 0, "", ""},
        {"target names the source", source_, source_, {}, 0, 0, "", ""},
        {"target names the source another way", source_, songs + "/../songs/./a.mix", {}, 0, 0, "", ""},
        {"target is a link to the source", source_, songs + "/hard.mix", {}, 0, 0, "", ""},
    };
    fs::create_directories(songs + "/d.mix");
    // A good song, so the refusal can only come from the upper-case ending.
    WriteFileBytes(songs + "/a.MIX", SmallSong());
    // The link has another name but is the same file. Comparing path texts would miss it, and
    // writing the target would destroy the source.
    ASSERT_EQ(::link(source_.c_str(), (songs + "/hard.mix").c_str()), 0);
    const Bytes sourceBytes = ReadFileBytes(source_);
    for (const Case& c : cases) {
        // An old corrected file stays as it is when the call is refused.
        WriteFileBytes(songs + "/a_corr.mix", oldTarget);
        const int result = fnCleanMixFile(c.source.c_str(), c.target ? c.target->c_str() : nullptr,
                                          c.logFolder ? c.logFolder->c_str() : nullptr, c.logSwitch);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(ReadFileBytes(source_), sourceBytes) << c.what;
        if (!c.written.empty()) {
            EXPECT_EQ(ReadFileBytes(c.written), cleaned) << c.what;
        }
        // Covers the refused calls and those with a target of their own: neither may touch the
        // default target.
        if (c.written != songs + "/a_corr.mix") {
            EXPECT_EQ(ReadFileBytes(songs + "/a_corr.mix"), oldTarget) << c.what;
        }
        for (const std::string& log : {songs + "/a.txt", logs + "/a.txt"}) {
            // Both folders are checked, so a log in the wrong one fails as well. An empty c.log
            // matches neither path, meaning no log may exist.
            EXPECT_EQ(fs::exists(log), log == c.log) << c.what << ": " << log;
            fs::remove(log);
        }
        // Nothing else appeared: no temporary file stays behind.
        for (const auto& entry : fs::directory_iterator(songs)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "a.mix" || name == "a_corr.mix" || name == "a.MIX" || name == "d.mix" ||
                        name == "hard.mix")
                << c.what << ": " << name;
        }
        fs::remove(logs + "/b.mix");
    }
}

TEST_F(CleanExport, DamagedSourceKeepsTheOldTarget) {
    const Bytes song = SmallSong();
    // Five bytes less ends the file inside its last chunk, the loop.
    const Bytes cut(song.begin(), song.end() - 5);
    WriteFileBytes(source_, cut);
    WriteFileBytes(songs_ + "/a_corr.mix", Bytes{'o', 'l', 'd'});
    EXPECT_EQ(fnCleanMixFile(source_.c_str(), nullptr, nullptr, 0), 0);
    EXPECT_EQ(ReadFileBytes(songs_ + "/a_corr.mix"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(ReadFileBytes(source_), cut);

    // A source without any bytes is refused like a damaged one and does not empty the old target.
    WriteFileBytes(source_, Bytes{});
    EXPECT_EQ(fnCleanMixFile(source_.c_str(), nullptr, nullptr, 0), 0);
    EXPECT_EQ(ReadFileBytes(songs_ + "/a_corr.mix"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(CleanExport, RelativeSourcesLieInTheProgramFolder) {
    const std::string program = ProgramFolder();
    ASSERT_FALSE(program.empty());
    // A folder of this test's own below the program folder, named relative to it.
    const kv::test::TempFolder folder("kvscrub", program);
    // The folder's bare name, without the program folder in front, is what makes the sources below
    // relative.
    const std::string own = folder.Path().filename().string();
    WriteFileBytes(program + "/" + own + "/r.mix", SmallSong());
    // A single leading backslash does not make a path absolute here: both spellings lead to the
    // same file.
    for (const std::string& source : {own + "/r.mix", "\\" + own + "/r.mix"}) {
        EXPECT_EQ(fnCleanMixFile(source.c_str(), nullptr, nullptr, 0), -1) << source;
        EXPECT_EQ(ReadFileBytes(program + "/" + own + "/r_corr.mix"), SmallSong()) << source;
        // Removed so the second spelling has to write the file itself.
        fs::remove(program + "/" + own + "/r_corr.mix");
    }
}

}  // namespace
}  // namespace kv::mixtools::test
