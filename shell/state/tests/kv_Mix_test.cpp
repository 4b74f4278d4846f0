/*
 * Checks the song container and the saving and loading built around it: bytes are compared at
 * fixed offsets, and song files are written, read back, damaged and interrupted in a temporary
 * folder. The wave embedding and cleaning libraries are replaced by plain functions reached
 * through a name table. Most of them log into toolCalls, and the extraction stub answers from
 * chunks; both are shared by the tests and emptied in SetUp. A load has to parse the container
 * before the engine data goes to the bridge, and a save has to leave the old song alone until the
 * new one is complete.
 */
#include "shell/state/kv_Mix.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "shell/state/tests/MixFiles.h"
#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;

// ---- the wave embedding and cleaning libraries as tables

std::vector<std::string> toolCalls;
// One prepared answer of CreateNextWaveFile: the three texts it copies out and its return value,
// -1 unless a test sets another.
struct Chunk {
    std::string name, path, result;
    int answer = -1;
};
std::deque<Chunk> chunks;  // what fnCreateNextWaveFile finds, in order

// Answers -1 for a file that exists and 0 for one that does not, so the work file must be on disk
// before the library is opened. Only the file name is logged, because the temporary folder differs
// from run to run.
int OpenMixFile(const char* path) {
    toolCalls.push_back(std::string("open ") + fs::path(path).filename().string());
    return fs::exists(path) ? -1 : 0;
}
int WriteWaveList() {
    toolCalls.push_back("list");
    return 1;
}
// A path containing "broken" answers 0, which lets one wave fail between others that go in. Only
// the text of the path is looked at, so the waves need not exist.
int WriteNextWave(const char* name, const char* path) {
    toolCalls.push_back(std::string("wave ") + name + " " + path);
    return std::string(path).find("broken") == std::string::npos ? -1 : 0;
}
int CloseMixFile() {
    toolCalls.push_back("close");
    return -1;
}
int SetDefaultDestination(const char* folder) {
    toolCalls.push_back(std::string("destination ") + fs::path(folder).filename().string());
    return -1;
}
int ReadWaveList() {
    toolCalls.push_back("read list");
    return -1;
}
// Each text is cut to 1023 characters plus the terminator, so the caller must hand in buffers of
// 1024 bytes. An empty queue answers 0 and leaves the buffers as they were. Nothing is logged
// here, so the expected call lists show no line per extracted wave.
int CreateNextWaveFile(char* name, char* path, char* result) {
    if (chunks.empty()) return 0;
    const Chunk c = chunks.front();
    chunks.pop_front();
    std::snprintf(name, 1024, "%s", c.name.c_str());
    std::snprintf(path, 1024, "%s", c.path.c_str());
    std::snprintf(result, 1024, "%s", c.result.c_str());
    return c.answer;
}
// The cleaner writes its own bytes, so the test sees which file was stored.
int CleanMixFile(const char*, const char* target, const char*, int) {
    Spit(target, "CLEANED");
    return -1;
}

// The map is captured by value, so the lookup still works after the table passed in is gone. A
// name not in it gives nullptr; an empty table thus acts as a library that offers nothing.
LateLibrary::Lookup TableOf(std::map<std::string, void*> exports) {
    return [exports](const std::string& name) -> void* {
        const auto it = exports.find(name);
        return it == exports.end() ? nullptr : it->second;
    };
}

// Gives each test its own folder with the work and MIXWAVES folders inside. Both are entries of
// dir, so a folder holding one saved song counts 3.
class Mix : public ::testing::Test {
protected:
    void SetUp() override {
        // These are variables of the file and not of the fixture; uncleared, they would carry
        // calls and chunks from one test into the next.
        toolCalls.clear();
        chunks.clear();
        fs::create_directories(dir / "work");
        fs::create_directories(dir / "MIXWAVES");
    }
    // Builds a new object over the same folders and libraries. Tests use this to imitate a
    // restart: what carries over is on disk, in the Program or in the libraries.
    kv_Mix Make(Program& p) {
        return kv_Mix(p.Services(), (dir / "work").string(), (dir / "MIXWAVES").string(), mixpack, songscrub);
    }
    kv::test::TempFolder tmp{"kv-mix"};
    // Initialised from tmp, so it has to stay declared after it: members are built in the order of
    // declaration.
    const fs::path dir = tmp.Path();
    LateLibrary mixpack{TableOf({{"fnOpenMixFile", reinterpret_cast<void*>(&OpenMixFile)},
                                 {"fnWriteWaveList", reinterpret_cast<void*>(&WriteWaveList)},
                                 {"fnWriteNextWave", reinterpret_cast<void*>(&WriteNextWave)},
                                 {"fnCloseMixFile", reinterpret_cast<void*>(&CloseMixFile)},
                                 {"fnSetDefaultDestination", reinterpret_cast<void*>(&SetDefaultDestination)},
                                 {"fnReadWaveList", reinterpret_cast<void*>(&ReadWaveList)},
                                 {"fnCreateNextWaveFile", reinterpret_cast<void*>(&CreateNextWaveFile)}})};
    // No cleaner unless a test puts one in.
    LateLibrary songscrub{TableOf({})};
};

TEST(MixContainer, GoldenBytes) {
    // Empty sets: the engine data at 548, and 548 in the offset field.
    const std::string empty = kv_Mix::BuildContainer("", "", "", "", "", "AB");
    // With empty sets the layout is: texts from 16, the lengths of the three sets at 516, 524 and
    // 532, and N at 540. Each of these four fields takes 8 bytes, which ends the header at 548.
    std::string expected(548, '\0');
    // Numbers are stored low byte first: F1 0D is 0x0DF1, the format id 3569, and 24 02 is 0x0224,
    // or 548.
    expected[0] = '\xF1';
    expected[1] = '\x0D';
    expected[2] = '\x24';
    expected[3] = '\x02';
    // The mark between author and title starts with a zero byte, so its length of 4 is given; read
    // as a plain C string it would be empty.
    expected.replace(16, 4, std::string("\0\x01s\x01", 4));
    // N is the size of the engine data less one, so "AB" gives 1.
    expected[540] = 1;  // N: two bytes of engine data
    EXPECT_EQ(empty, expected + "AB");

    // A 0xB0 byte in a set is stored as it is; lengths and offsets follow.
    const std::string set5 = "Pitch#\xB0_#1%\xB0_%";
    const std::string b = kv_Mix::BuildContainer("Ann", "Song", set5, "x", "", "Z");
    // Set 5 is 14 bytes long here. The file is then 548 + 14 + 1 + 1 = 564 bytes, and the engine
    // data starts at 563, whose low byte 51 stands at offset 2.
    const size_t l5 = set5.size();
    EXPECT_EQ(b.size(), 548 + l5 + 1 + 1);
    EXPECT_EQ(static_cast<unsigned char>(b[2]), (548 + l5 + 1) & 0xff);
    EXPECT_EQ(b.substr(16, 13), std::string("Ann\0\x01s\x01Song\0\0", 13));
    EXPECT_EQ(static_cast<size_t>(b[516]), l5);
    EXPECT_EQ(b.substr(524, l5), set5);
    // What follows set 5 moves up by its length: the length of set 6 from 524 to 524 + l5, and its
    // text from 532 to 532 + l5.
    EXPECT_EQ(b[524 + l5], 1);
    EXPECT_EQ(b[532 + l5], 'x');
    EXPECT_EQ(b.back(), 'Z');
    kv_Mix::Parsed p;
    ASSERT_TRUE(kv_Mix::ParseContainer(b, p));
    EXPECT_EQ(p.set5, set5);
    EXPECT_EQ(p.set6, "x");
    EXPECT_EQ(p.set7, "");
    EXPECT_EQ(p.engineData, "Z");

    // Author and title together keep to 494 characters, the title giving way.
    const std::string cut = kv_Mix::BuildContainer(std::string(300, 'a'), std::string(300, 't'), "", "", "", "Z");
    // The author keeps its 300 characters and the title gets 494 - 300 = 194. With the 4-byte mark
    // the texts end at offset 513, so they stay clear of the length of set 5 at 516.
    EXPECT_EQ(cut.size(), 549u);
    EXPECT_EQ(cut.substr(16 + 300, 4), std::string("\0\x01s\x01", 4));
    EXPECT_EQ(cut[16 + 304 + 194 - 1], 't');
    EXPECT_EQ(cut[16 + 304 + 194], '\0');
}

// Saves killed half-way (a crash during Ctrl+S) leave their temporary beside
// the song; the next save removes them, so kills and restarts do not pile
// files up there.
TEST_F(Mix, SavesKilledHalfWayLeaveNothingBesideTheSongOnceItIsSavedAgain) {
    Program p;
    p.engineData = std::string(std::size_t{8} << 20, 'e');  // long enough to be killed while written
    const fs::path file = dir / "song.mix";
    {
        kv_Mix first = Make(p);
        ASSERT_EQ(first.SaveFinalMix(file.string(), "Ann", "Song", 1), MixStatus::Ok);
    }
    // A finished save replaces the song under the same name and leaves this count alone; a
    // temporary beside the song raises it.
    const auto entries = [&] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };
    const auto settled = entries();  // the song, the work and the waves folders
    // The counter hides the function of the same name, which is why the signal below is sent with
    // ::kill.
    for (int kill = 0; kill < 5; ++kill) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child must not return from here, or it would run the remaining tests a second
            // time; the endless loop leaves the signal as its only way out.
            kv_Mix mix = Make(p);
            for (;;) mix.SaveFinalMix(file.string(), "Ann", "Song", 1);
        }
        ASSERT_GT(child, 0);
        // Killed while a save of it is under way: its temporary lies beside the song.
        while (entries() == settled) std::this_thread::yield();
        ::kill(child, SIGKILL);
        // Waits until the child is really gone, so no writer from an earlier round is still at
        // work when the next one starts or the entries are counted.
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    }
    kv_Mix restarted = Make(p);
    // This single save has to clear what the killed rounds left and still store the 8 MiB of
    // engine data whole.
    ASSERT_EQ(restarted.SaveFinalMix(file.string(), "Ann", "Song", 1), MixStatus::Ok);
    EXPECT_EQ(entries(), settled);
    kv_Mix::Parsed parsed;
    ASSERT_TRUE(kv_Mix::ParseContainer(ReadFileText(file), parsed));
    EXPECT_EQ(parsed.engineData, p.engineData);
}

TEST_F(Mix, SaveAndLoadRoundTripByteForByte) {
    Program p;
    // A set holds a key, the mark #\xB0_#, the value and the end mark %\xB0_%. A lone 0xB0 is not
    // valid UTF-8, so a text conversion on the way could show up as changed bytes.
    p.sets[0] = "Pitch#\xB0_#0.5%\xB0_%";
    p.sets[1] = "Mixer#\xB0_#1;2;3%\xB0_%";
    p.sets[2] = "";
    // Zero bytes at both ends show that the data is carried by length; the size 8 is given for the
    // same reason.
    p.engineData = std::string("\x00\xA2\x08\x00\x00\x00\xFF\x00", 8);
    kv_Mix mix = Make(p);
    const fs::path file = dir / "song.mix";
    ASSERT_EQ(mix.SaveFinalMix(file.string(), "Ann", "Song", 1), MixStatus::Ok);
    const std::string saved = ReadFileText(file);
    EXPECT_EQ(saved, kv_Mix::BuildContainer("Ann", "Song", p.sets[0], p.sets[1], "", p.engineData));
    // No work file stays behind, nor a temporary beside the mix.
    EXPECT_TRUE(fs::is_empty(dir / "work"));
    // The three entries are song.mix, work and MIXWAVES.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

    Program q;
    // Differs from the saved text, so the comparison below fails if the load leaves set 5 alone.
    q.sets[0] = "other";
    kv_Mix load = Make(q);
    ASSERT_EQ(load.ReadPersistenz(file.string(), false), MixStatus::Ok);
    EXPECT_EQ(q.sets[0], p.sets[0]);
    EXPECT_EQ(q.sets[1], p.sets[1]);
    EXPECT_EQ(q.sets[2], "");
    EXPECT_EQ(q.loaded, std::vector<std::string>{p.engineData});
    // The work file the bridge read from is gone with the load.
    EXPECT_TRUE(fs::is_empty(dir / "work"));
    // Saved again, the same bytes.
    q.engineData = q.loaded[0];
    ASSERT_EQ(load.SaveFinalMix(file.string(), "Ann", "Song", 1), MixStatus::Ok);
    EXPECT_EQ(ReadFileText(file), saved);
    EXPECT_TRUE(fs::is_empty(dir / "work"));

    // noLoading: the sets, but nothing for the bridge.
    Program r;
    kv_Mix peek = Make(r);
    ASSERT_EQ(peek.ReadPersistenz(file.string(), true), MixStatus::Ok);
    EXPECT_EQ(r.sets[1], p.sets[1]);
    EXPECT_TRUE(r.loaded.empty());
    EXPECT_TRUE(fs::is_empty(dir / "work"));
}

// The id is the first two bytes, low byte first, as a signed number: 89 08 is 2185 and 00 80 is
// -32768. A single byte is too short and gives -1, as a missing file does.
TEST_F(Mix, PreviewTexts) {
    // id: the format id the dialogs read (signed; -1 for a file too short).
    struct Case {
        std::string bytes, label, author, title;
        int32_t id;
    };
    // With an empty author the expected texts are "" and "-", even though a title was stored. Id
    // 3568 has a label but no texts.
    const Case cases[] = {
        {kv_Mix::BuildContainer("Ann", "Song", "", "", "", "Z"), "Vimba Kuvo5", "Ann", "Song", 3569},
        {kv_Mix::BuildContainer("", "Song", "", "", "", "Z"), "Vimba Kuvo5", "", "-", 3569},
        {std::string("\xF0\x0D", 2), "Vimba Kuvo5", "-", "-", 3568},
        {std::string("\x89\x08", 2) + std::string(14, '\0') + "Old", "Marvik/Selmo Kuvo2", "-", "-", 2185},
        {std::string("\x01\x00", 2), "-", "-", "-", 1},
        {std::string("\x00\x80", 2), "-", "-", "-", -32768},
        {"\xF1", "-", "-", "-", -1},
        {"", "-", "-", "-", -1},
    };
    for (const Case& c : cases) {
        const fs::path f = dir / "preview.mix";
        Spit(f, c.bytes);
        EXPECT_EQ(kv_Mix::FormatIdOf(f.string()), c.id) << c.label;
        EXPECT_EQ(kv_Mix::MixErkennung(f.string()), c.label);
        EXPECT_EQ(kv_Mix::ReadAutor(f.string()), c.author);
        EXPECT_EQ(kv_Mix::ReadTitel(f.string()), c.title);
    }
    EXPECT_EQ(kv_Mix::FormatIdOf((dir / "missing.mix").string()), -1);
    EXPECT_EQ(kv_Mix::MixErkennung((dir / "missing.mix").string()), "-");
    EXPECT_EQ(kv_Mix::ReadAutor((dir / "missing.mix").string()), "-");
    // An empty path gives an empty text, while a path to a missing file gives "-".
    EXPECT_EQ(kv_Mix::ReadTitel(""), "");
}

TEST_F(Mix, HostileFilesAreRefusedWithTheSongAndSetsUntouched) {
    // With three sets of 2 bytes the lengths stand at 516, 526 and 536, N at 546 and the engine
    // data at 554, 558 bytes in all.
    const std::string good = kv_Mix::BuildContainer("A", "T", "s5", "s6", "s7", "DATA");
    // Overwrites bytes in place and keeps the file's length, so a case built with it differs from
    // the good file only in the bytes given.
    auto with = [&](size_t at, std::string bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const size_t n = 548 + 6 - 8;  // the N field
    // The bytes 00 00 01 00 claim 65536 bytes for set 5, and F0 claims 240 for set 7, whose text
    // starts at 544 of 558. The right N for "DATA" is 3; -1 would mean no data, and 4 would mean
    // five bytes where four are left.
    const struct {
        const char* what;
        std::string bytes;
        bool refuse = false;  // the bridge refuses the engine data
    } cases[] = {
        {"the bridge refuses the song", good, true},
        {"empty", ""},
        {"header cut short", good.substr(0, 547)},
        {"another format", with(0, std::string("\x89\x08", 2))},
        {"set 5 length negative", with(516, std::string("\xFF\xFF\xFF\xFF", 4))},
        {"set 5 past the end", with(516, std::string("\x00\x00\x01\x00", 4))},
        {"set 7 past the end", with(532 + 4, std::string("\xF0\x00\x00\x00", 4))},
        {"no engine data", with(n, std::string("\xFF\xFF\xFF\xFF", 4))},
        {"engine data past the end", with(n, std::string("\x04\x00\x00\x00", 4))},
        {"bytes after the engine data", good + "junk"},
        {"engine data cut short", good.substr(0, good.size() - 1)},
        {"a set that breaks the settings file", with(524, "\"5")},
    };
    for (const auto& c : cases) {
        Program p;
        p.sets[0] = "mine5";
        p.sets[1] = "mine6";
        p.sets[2] = "mine7";
        p.refuseLoad = c.refuse;
        kv_Mix mix = Make(p);
        // Shows how far a load got: a refused container must leave this file as it was, while a
        // load that reached the bridge has used the name and removed it.
        Spit(dir / "work" / "mix4.tmp", "earlier");
        const fs::path f = dir / "hostile.mix";
        Spit(f, c.bytes);
        EXPECT_EQ(mix.ReadPersistenz(f.string(), false), c.refuse ? MixStatus::EngineRefused : MixStatus::NotAMix)
            << c.what;
        EXPECT_EQ(p.sets[0], "mine5") << c.what;
        EXPECT_EQ(p.sets[1], "mine6") << c.what;
        EXPECT_EQ(p.sets[2], "mine7") << c.what;
        // The bridge is asked once for the good container and not at all for the others. Even
        // after its refusal the three sets must read as before.
        EXPECT_EQ(p.loaded.size(), c.refuse ? 1u : 0u) << c.what;
        if (c.refuse)
            EXPECT_FALSE(fs::exists(dir / "work" / "mix4.tmp")) << c.what;
        else
            EXPECT_EQ(ReadFileText(dir / "work" / "mix4.tmp"), "earlier") << c.what;
        EXPECT_EQ(ReadFileText(f), c.bytes) << c.what;
    }
    Program p;
    kv_Mix mix = Make(p);
    EXPECT_EQ(mix.ReadPersistenz((dir / "missing.mix").string(), false), MixStatus::CannotRead);
    EXPECT_EQ(mix.ReadPersistenz("", false), MixStatus::EmptyPath);
}

TEST_F(Mix, AFailedSaveKeepsTheOldMix) {
    const fs::path file = dir / "song.mix";
    Spit(file, "old mix");
    {
        Program p;
        p.engineData.clear();  // the bridge wrote nothing
        kv_Mix mix = Make(p);
        EXPECT_EQ(mix.SaveFinalMix(file.string(), "A", "T", 1), MixStatus::NoEngineData);
    }
    {
        Program p;
        kv_Mix mix = Make(p);
        // The missing folder is not created for the save: the count of 4 below covers song.mix,
        // work, MIXWAVES and taken.mix.
        EXPECT_EQ(mix.SaveFinalMix((dir / "no folder" / "x.mix").string(), "A", "T", 1), MixStatus::WriteFailed);
        // A folder where the mix should go cannot be replaced.
        fs::create_directories(dir / "taken.mix");
        EXPECT_EQ(mix.SaveFinalMix((dir / "taken.mix").string(), "A", "T", 1), MixStatus::WriteFailed);
        EXPECT_TRUE(fs::is_directory(dir / "taken.mix"));
        EXPECT_EQ(mix.SaveFinalMix("", "A", "T", 1), MixStatus::EmptyPath);
    }
    EXPECT_EQ(ReadFileText(file), "old mix");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
    EXPECT_TRUE(fs::is_empty(dir / "work"));
}

TEST_F(Mix, TheCleanedDataIsStoredAndOnlyWavesWrittenAreListed) {
    LateLibrary cleaner(TableOf({{"fnCleanMixFile", reinterpret_cast<void*>(&CleanMixFile)}}));
    Program p;
    p.saveImports = true;
    // A and C are embedded, Broken is tried and fails, Unknown has no database entry and Pooled
    // has a category other than kUserWaves. Three waves are therefore tried and two listed.
    p.imports = {"A", "Broken", "Unknown", "Pooled", "C"};
    p.database["A"] = {1, kv_Mix::kUserWaves, "A", "/w/a.wav"};
    p.database["Broken"] = {2, kv_Mix::kUserWaves, "Broken", "/w/broken.wav"};
    p.database["Pooled"] = {3, 5, "Pooled", "/w/p.wav"};
    p.database["C"] = {4, kv_Mix::kUserWaves, "C", "/w/c.wav"};
    kv_Mix mix(p.Services(), (dir / "work").string(), (dir / "MIXWAVES").string(), mixpack, cleaner);
    const fs::path file = dir / "song.mix";
    ASSERT_EQ(mix.SaveFinalMix(file.string(), "A", "T", 1), MixStatus::Ok);
    const std::vector<std::string> expected = {
        "open mix5.mix", "list", "wave A /w/a.wav", "wave Broken /w/broken.wav", "wave C /w/c.wav", "close"};
    EXPECT_EQ(toolCalls, expected);
    // Each entry is the name, $#$, the path and $%$. Broken is absent because its write answered
    // 0.
    const std::string list = "A$#$/w/a.wav$%$C$#$/w/c.wav$%$";
    EXPECT_EQ(p.sets[0], "ImportSamples#\xB0_#" + list + "%\xB0_%");
    kv_Mix::Parsed parsed;
    ASSERT_TRUE(kv_Mix::ParseContainer(ReadFileText(file), parsed));
    EXPECT_EQ(parsed.engineData, "CLEANED");
    // The stored set already holds the new list, so the set must be updated before the container
    // is built.
    EXPECT_EQ(parsed.set5, p.sets[0]);
}

TEST_F(Mix, ExtractedWavesFollowTheirEntriesAndAForeignChunkIsSkipped) {
    Program saver;
    saver.sets[0] = std::string("ImportSamples#\xB0_#") + "Kick$#$/gone/kick.wav$%$Snare$#$/gone/snare.wav$%$" +
                    "Hat$#$/here/hat.wav$%$%\xB0_%";
    kv_Mix save = Make(saver);
    const fs::path file = dir / "song.mix";
    ASSERT_EQ(save.SaveFinalMix(file.string(), "A", "T", 1), MixStatus::Ok);

    // The stub only names this path as its result; it writes no file there.
    const std::string extracted = (dir / "MIXWAVES" / "kick.wav").string();
    // The chunks run alongside the list entries. Kick comes back with a new path. Other does not
    // match Snare, so Snare drops out of the list. Hat's result equals its old path and its sample
    // is known, so it stays without an edit.
    chunks = {{"Kick", "/gone/kick.wav", extracted, -1},
              {"Other", "/elsewhere/other.wav", "", -1},  // not the Snare entry's wave
              {"Hat", "/here/hat.wav", "/here/hat.wav", -1}};
    Program p;
    p.database["Hat"] = {7, kv_Mix::kUserWaves, "Hat", "/here/hat.wav"};
    kv_Mix mix = Make(p);
    ASSERT_EQ(mix.ReadPersistenz(file.string(), false), MixStatus::Ok);
    // The log was not cleared after the save above, so an exact match also shows that saving
    // without embedding called none of the logging stubs.
    const std::vector<std::string> calls = {"open mix4.tmp", "destination MIXWAVES", "read list", "close"};
    EXPECT_EQ(toolCalls, calls);
    // The extracted kick is a new user sample; its clips are renamed and moved.
    const std::vector<std::string> edits = {"text Kick>kick", "path kick>" + extracted};
    EXPECT_EQ(p.edits, edits);
    // The new name is the file name without its ending, so Kick becomes kick.
    EXPECT_EQ(p.sets[0], "ImportSamples#\xB0_#kick$#$" + extracted + "$%$Hat$#$/here/hat.wav$%$%\xB0_%");
    EXPECT_EQ(p.poolChanges, 1);
}

}  // namespace
}  // namespace kv::shell::test
