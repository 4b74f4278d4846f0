/*
 * Exercises the sample table behind the shell's sample pool against real files in a temporary
 * folder. A test builds a Rig, writes a small text database and a fake block file, lets
 * ReadSampleDatabase fill the table and its sorted indexes, then inserts, renames, deletes, lists
 * or previews samples. Results are checked in three places: the table itself, the saved user list
 * on disk, and the calls that the recording engine, bridge and player received. Table slots,
 * header items and index entries count from 1, so entry 0 is a placeholder that loops skip.
 * Reading has to come before the other steps, because it creates the header and indexes they work
 * on.
 */
#include "shell/state/allSamples.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/PortRecorders.h"

namespace kv::shell {
namespace {

using test::RecordingBridge;
using test::RecordingEngine;

// A block file of 2000 bytes: a packed-sample magic every 100 bytes, so a
// record at offset 100 k with a length up to 100 is a readable block.
std::string BlockBytes() {
    std::string b(2000, '\0');
    // The bytes between the magics stay zero, so a record at offset 10 lies inside the file and
    // still fails for want of a magic. A record at 1980 with length 50 would end at 2030, past the
    // 2000 bytes.
    for (size_t at = 0; at < b.size(); at += 100) b.replace(at, 4, "tZrK");
    return b;
}

// One sample table with its surroundings. The table works on the engine and bridge next to it, so
// a test can set engine values or read bridge.calls at any time. The sleep callback keeps a
// pointer to this Rig, so a Rig must stay where it was built and not be copied or moved.
struct Rig {
    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The folder therefore exists before the table and outlasts it, and engine and bridge
    // are ready when db is given them.
    kv::test::TempFolder dir{"pool"};
    RecordingEngine engine;
    RecordingBridge bridge;
    allSamples db{engine, bridge};
    std::vector<uint32_t> sleeps;
    Rig() {
        // Needs the closing slash, since Read appends the database name straight to it. The data
        // and cache folders carry none, and the tests add the slash themselves.
        db.folders.sampleFolder = dir.File("ZRK") + "/";
        db.folders.blockFile = dir.File("ZRK/Vimba50D");
        db.folders.dataFolder = dir.File("data");
        db.folders.cacheFolder = dir.File("cache");
        // Must come before the block file is written into it. The data folder is deliberately not
        // created here: a test that saves the list first shows that saving creates it.
        std::filesystem::create_directories(dir.File("ZRK"));
        kv::test::WriteFileBytes(db.folders.blockFile, BlockBytes());
        // Notes the requested wait instead of waiting, which keeps the tests fast and lets them
        // add up the milliseconds.
        db.sleep = [this](uint32_t ms) { sleeps.push_back(ms); };
    }
    void Read(const std::string& records, const std::string& header = "\"Title\",\"1.0\"\r\n3\r\n[SAMPLES]\r\n") {
        kv::test::WriteFileBytes(db.folders.sampleFolder + allSamples::kDatabaseName, header + records);
        db.ReadSampleDatabase();
    }
    // A shipped "Kick" and the user's samples "mine" and "other" (mine.wav, other.wav).
    void KickMineAndOther(bool refresh);
    // display name | harmony | stereo | path | beats, one line per live record.
    std::string Live() const {
        // Goes through the slots in table order, not through an index, so it also shows records
        // that are not listed, such as one with an empty title.
        std::string out;
        for (int32_t i = 1; i <= db.recordCount; ++i) {
            const SampleRecord& r = db.RecordTable[static_cast<size_t>(i)];
            // A deleted record keeps its slot and only has recordNo set to 0, so recordCount can
            // be larger than the number of lines returned.
            if (r.recordNo == 0) continue;
            char beats[16];
            // %g drops trailing zeros: 4 beats print as "4", which keeps the expected texts short.
            std::snprintf(beats, sizeof beats, "%g", static_cast<double>(r.storedLength));
            out += r.displayName + "|" + r.harmony + "|" + std::to_string(r.stereoLeft) + "|" + r.path + "|" + beats +
                   "\n";
        }
        return out;
    }
};

// Builds one database line of twelve fields. A "$" in the file name is followed by the harmony
// letter, and a name without "$" reads as G. Bars turn into beats by a factor of four, so bars = 2
// shows up as 8 in Live(). The default length of 50 fits a block of BlockBytes at any multiple of
// 100 below 2000.
std::string Record(int number, const std::string& file, int offset, const std::string& title, int bars = 1,
                   int category = 1, int length = 50) {
    return std::to_string(number) + ",0,\"" + file + "\"," + std::to_string(offset) + "," + std::to_string(length) +
           ",\"" + title + "\",\"\"," + std::to_string(bars) + "," + std::to_string(category) + ",\"\",0,\"\"\r\n";
}

// One database text and what is left of it after reading. The field live is compared with
// Rig::Live(). The field firstLine is the line, counted from 1 over the whole file including the
// header, where the first damaged record begins, or 0 when none is damaged.
struct ReaderCase {
    const char* what;
    std::string records;
    std::string live;
    int damaged;
    int firstLine;
};

TEST(ReadSampleDatabase, RecordsAreCheckedOneByOne) {
    // Several cases sit right at a limit. 8192 bars would be 32768 beats, one more than a signed
    // 16-bit number holds, and kind 40000 does not fit one either. A title of 1001 characters is
    // refused. A length of 4 covers nothing but the magic and is refused too. Titles that differ
    // only in case count as equal and are numbered in the order read: "Loop", "LOOP (1)", "loop
    // (2)".
    const std::vector<ReaderCase> cases = {
        {"one line each", Record(1, "Kick$A", 0, "Kick") + Record(2, "Bass", 100, "Bass", 2, 3),
         "Kick|A|0||4\nBass|G|0||8\n", 0, 0},
        {"spread over lines", "1,0,\"Hat$C\"\r\n0,50\r\n\"Hat\",\"\",1,15,\"\",0,\"\"\r\n", "Hat|C|0||4\n", 0, 0},
        {"quoted comma", "1,0,\"x$D\",0,50,\"Loop, dry\",\" tail\",2,1,\"\",0,\"\"\r\n", "Loop, dry tail|D|0||8\n", 0,
         0},
        {"kind 10 takes the rest of the line", "1,10,\"w\",0,50,\"Wave\",\"\",1,1,/a,b \"c\".wav\r\n0,\"\"\r\n",
         "Wave|G|0|/a,b \"c\".wav|4\n", 0, 0},
        {"kind 10 path on the next line", "1,10,\"w\",0,50,\"Wave\",\"\",1,1\r\n/p q.wav\r\n0,\"\"\r\n",
         "Wave|G|0|/p q.wav|4\n", 0, 0},
        {"dollar last, second dollar", Record(1, "a$", 0, "A") + Record(2, "b$Ab$C", 100, "B"), "A||0||4\nB|A|0||4\n",
         0, 0},
        {"stereo pair, small letters", Record(1, "Pad(l)$E", 0, "Pad") + Record(2, "Pad(R)$E", 100, "", 1, 0),
         "Pad|E|1||4\n|E|0||4\n", 0, 0},
        {"stereo left last", Record(1, "Pad(L)$E", 0, "Pad"), "Pad|E|0||4\n", 0, 0},
        {"stereo right damaged",
         Record(1, "Pad(L)$E", 0, "Pad") + Record(2, "R", 100, "", 9000) + Record(3, "S", 200, "S"),
         "Pad|E|0||4\nS|G|0||4\n", 1, 5},
        {"case clashes", Record(1, "a", 0, "Loop") + Record(2, "b", 100, "LOOP") + Record(3, "c", 200, "loop"),
         "Loop|G|0||4\nLOOP (1)|G|0||4\nloop (2)|G|0||4\n", 0, 0},
        {"short last record", Record(1, "a", 0, "A") + "2,0,\"b\",100,50\r\n", "A|G|0||4\n", 1, 5},
        {"sample number not a number", Record(1, "a", 0, "A") + "x2,0,\"b\",100,50,\"B\",\"\",1,1,\"\",0,\"\"\r\n",
         "A|G|0||4\n", 1, 5},
        {"kind beyond 16 bits", "1,40000,\"b\",100,50,\"B\",\"\",1,1,\"\",0,\"\"\r\n", "", 1, 4},
        {"bars 8192", Record(1, "a", 0, "A", 8192), "", 1, 4},
        {"bars negative", Record(1, "a", 0, "A", -1), "", 1, 4},
        {"category 150 is kept", Record(1, "a", 0, "A", 1, 150), "A|G|0||4\n", 0, 0},
        {"plus sign", "+1,0,\"a\",0,50,\"A\",\"\",1,1,\"\",0,\"\"\r\n", "", 1, 4},
        {"blank after a number", "1 ,0,\"a\",0,50,\"A\",\"\",1,1,\"\",0,\"\"\r\n", "", 1, 4},
        {"blanks after a text are kept", "1,0,a,0,50,Loop ,\"\",1,1,\"\",0,\"\"\r\n", "Loop |G|0||4\n", 0, 0},
        {"block outside the file", Record(1, "a", 1980, "A"), "", 1, 4},
        {"block without the magic", Record(1, "a", 10, "A"), "", 1, 4},
        {"block too short", Record(1, "a", 0, "A", 1, 1, 4), "", 1, 4},
        {"offset negative", Record(1, "a", -100, "A"), "", 1, 4},
        {"over-long title", Record(1, "a", 0, std::string(1001, 'x')), "", 1, 4},
        {"empty title is not listed", Record(1, "a", 0, ""), "|G|0||4\n", 0, 0},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, so that titles and damage counts of one case cannot affect
        // the next.
        Rig rig;
        rig.Read(c.records);
        EXPECT_EQ(rig.Live(), c.live);
        EXPECT_EQ(rig.db.damagedCount, c.damaged);
        EXPECT_EQ(rig.db.firstDamagedLine, c.firstLine);
    }
}

// The marker is found in any letter case and with text after it, and it is kept as the last header
// item. Quotes are removed and protect a comma, so "My, archive" stays one item, while v2,x gives
// two.
TEST(ReadSampleDatabase, HeaderItemsAndMissingMarker) {
    Rig rig;
    rig.Read(Record(1, "a", 0, "A"), "\"My, archive\"\r\nv2,x\r\n[samples] list\r\n");
    EXPECT_EQ(rig.db.DatabaseHeader, (std::vector<std::string>{"", "My, archive", "v2", "x", "[samples] list"}));
    EXPECT_EQ(rig.db.recordCount, 1);

    // Without the marker nothing counts as a record, even though a valid one follows. The name
    // index still exists and holds just its placeholder, hence size 1.
    Rig none;
    none.Read(Record(1, "a", 0, "A"), "\"no marker\"\r\n");
    EXPECT_EQ(none.db.recordCount, 0);
    EXPECT_EQ(none.db.NameIndex.size(), 1u);
}

// Slot 0 is unused, so 500 records fill a table of 501 entries exactly. Record 501 adds a further
// step of 500, which gives 1001.
TEST(ReadSampleDatabase, TableGrowsInStepsOf500) {
    for (const int n : {500, 501}) {
        Rig rig;
        std::string records;
        for (int i = 1; i <= n; ++i) records += Record(i, "s", 0, "S" + std::to_string(i));
        rig.Read(records);
        EXPECT_EQ(rig.db.recordCount, n);
        EXPECT_EQ(rig.db.RecordTable.size(), n == 500 ? 501u : 1001u);
        EXPECT_EQ(rig.db.CategoryRecordCount[1], n);
    }
}

TEST(ReadSampleDatabase, UserSamplesOfEarlierRunsComeBackWhileTheirFilesExist) {
    Rig rig;
    const std::string wav = rig.dir.File("mine.wav");
    // 76000 stereo frames: the vector holds two values per frame.
    kv::test::WriteWav(wav, std::vector<int16_t>(2 * 76000, 100), 2);
    std::filesystem::create_directories(rig.db.folders.dataFolder);
    // The saved list has its own header and marker and spreads a record over twelve lines, one
    // field each. The two records share the title "Mine", but only 20001 has a file on disk.
    // Record 20002 is dropped, so no "Mine (1)" appears.
    std::string saved = "\"T\"\r\n[SAMPLES]\r\n";
    for (const auto& [number, path] : {std::pair{20001, wav}, std::pair{20002, rig.dir.File("gone.wav")}})
        saved += std::to_string(number) + "\r\n99\r\n\"f\"\r\n0\r\n0\r\n\"Mine\"\r\n\"\"\r\n1\r\n12\r\n\"" + path +
                 "\"\r\n0\r\n\"\"\r\n";
    kv::test::WriteFileBytes(rig.db.folders.dataFolder + "/d_Kuvo5.inf", saved);
    // A shipped user record whose file has gone is dropped too.
    rig.Read(Record(1, "a", 0, "A") + "2,0,\"u\",0,0,\"Old\",\"\",1,12,\"" + rig.dir.File("nothere.wav") +
             "\",0,\"\"\r\n");
    // "Mine" comes back with an empty harmony, although its file field "f" has no "$" and a
    // shipped sample named that way would read as G.
    EXPECT_EQ(rig.Live(), "A|G|0||4\nMine||0|" + wav + "|4\n");
    EXPECT_EQ(rig.db.CategoryRecordCount[12], 1);
    EXPECT_EQ(rig.db.Find("Old"), 0);
    EXPECT_EQ(rig.db.RecordTable[static_cast<size_t>(rig.db.Find("Mine"))].sampleNumber, 20001);
}

// A table that never read a database (no header at all) writes its user
// samples without one instead of reading before the header's start.
TEST(WriteUserList, ATableWithoutADatabaseWritesNoHeader) {
    Rig r;
    EXPECT_EQ(r.db.UserListText(), "");
}

// Saving writes one field per line and keeps the quotes on text fields, while the path of a kind
// 10 record goes out bare, comma included. The lines -3 and "x" are the last two fields of record
// -2, not a record of their own. Negative numbers pass through unchanged.
TEST(WriteUserList, GoldenBytesAndSafeReplace) {
    Rig rig;
    rig.Read(Record(1, "Kick$A", 0, "Kick", 10) + "-2,10,\"w\",100,50,\"Wave\",\"\",1,1,/a,b.wav\r\n-3,\"x\"\r\n",
             "\"Title\",\"1.0\"\r\n3\r\n[SAMPLES]\r\n");
    const std::string golden =
        "\"Title\"\r\n\"1.0\"\r\n3\r\n[SAMPLES]\r\n"
        "1\r\n0\r\n\"Kick$A\"\r\n0\r\n50\r\n\"Kick\"\r\n\"\"\r\n10\r\n1\r\n\"\"\r\n0\r\n\"\"\r\n"
        "-2\r\n10\r\n\"w\"\r\n100\r\n50\r\n\"Wave\"\r\n\"\"\r\n1\r\n1\r\n/a,b.wav\r\n-3\r\n\"x\"\r\n";
    EXPECT_EQ(rig.db.UserListText(), golden);
    ASSERT_TRUE(rig.db.WriteUserList());
    const std::string list = rig.db.folders.dataFolder + "/d_Kuvo5.inf";
    EXPECT_EQ(kv::test::ReadFileText(list), golden);
    // The finished list must be the only thing left in the folder; a leftover temporary file would
    // make this count greater than 0.
    EXPECT_EQ(kv::test::SaveTemporariesIn(rig.db.folders.dataFolder), 0);

    // A folder that cannot be written keeps the old list.
    std::filesystem::permissions(rig.db.folders.dataFolder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Changes the table so that its text no longer equals the golden one. If the next write got
    // through, the file would differ and the comparison below would notice.
    rig.db.RecordTable[1].recordNo = 0;
    // The root user may write regardless of permission bits, so the refusal can only be expected
    // from other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(rig.db.WriteUserList());
        EXPECT_EQ(kv::test::ReadFileText(list), golden);
    }
    // Files in a folder without write permission cannot be deleted, so the permission is given
    // back before the temporary folder goes.
    std::filesystem::permissions(rig.db.folders.dataFolder, std::filesystem::perms::owner_all);
}

// Every index in (key, name) order, ties in table order.
TEST(SortedIndexes, MatchStableSortOnRandomTables) {
    // A fixed seed yields the same tables on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        Rig rig;
        std::string records;
        const int n = 1 + static_cast<int>(random() % 60);
        // Few letters in both cases, one accented pair in Windows-1252 bytes, and some
        // non-letters: short titles from this set clash often, which puts the tie rules to work.
        const std::string letters = "aAbB\xE9\xC9zZ_ 1";
        for (int i = 1; i <= n; ++i) {
            std::string title;
            // The limit is drawn anew at each step. Since it lies between 1 and 4, a title gets at
            // least one letter and at most four.
            for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k) title += letters[random() % letters.size()];
            const char harmony = "ACDEFG"[random() % 6];
            records += Record(i, std::string("s$") + harmony, 0, title, static_cast<int>(random() % 5));
        }
        rig.Read(records);
        const allSamples& db = rig.db;
        std::vector<int32_t> slots(static_cast<size_t>(n));
        std::iota(slots.begin(), slots.end(), 1);
        // An index entry's recordNo is a slot in RecordTable, so it can be looked up directly. The
        // comparisons use the display names the reader assigned, because clashing titles were
        // numbered and differ from the raw ones.
        auto rec = [&](int32_t s) -> const SampleRecord& { return db.RecordTable[static_cast<size_t>(s)]; };
        // Sorts the slots 1 to n with a stable sort as the reference and compares them with the
        // index from entry 1 on. Stability is what states the last rule: records equal in key and
        // name stay in table order.
        auto check = [&](const std::vector<SampleIndexEntry>& index, auto less) {
            std::vector<int32_t> want = slots;
            std::stable_sort(want.begin(), want.end(), less);
            std::vector<int32_t> got;
            for (size_t i = 1; i < index.size(); ++i) got.push_back(index[i].recordNo);
            EXPECT_EQ(got, want);
        };
        check(db.NameIndex,
              [&](int32_t a, int32_t b) { return CompareSampleText(rec(a).displayName, rec(b).displayName) < 0; });
        check(db.SizeIndex, [&](int32_t a, int32_t b) {
            if (rec(a).storedLength != rec(b).storedLength) return rec(a).storedLength < rec(b).storedLength;
            return CompareSampleText(rec(a).displayName, rec(b).displayName) < 0;
        });
        check(db.HarmonyIndex, [&](int32_t a, int32_t b) {
            if (const int c = CompareSampleText(rec(a).harmony, rec(b).harmony); c != 0) return c < 0;
            return CompareSampleText(rec(a).displayName, rec(b).displayName) < 0;
        });
    }
}

std::string Names(const std::vector<SampleIndexEntry>& index) {
    std::string out;
    for (size_t i = 1; i < index.size(); ++i) out += index[i].displayName + " ";
    return out;
}

// Reading sorts the harmony index, an insertion does not. The sample "h" has no "$" and therefore
// stands with the G group, behind g2. The inserted "b" has no harmony and goes to the very end,
// although it is placed by name in the name index and by length, then name, in the size index.
TEST(SortedIndexes, GroupsInNameOrderAndInsertionsAtTheHarmonyEnd) {
    Rig rig;
    rig.Read(Record(1, "s$G", 0, "g2", 4) + Record(2, "s$A", 0, "a2", 1) + Record(3, "s$C", 0, "c1", 2) +
             Record(4, "s$A", 0, "A1", 2) + Record(5, "s$G", 0, "G1", 2) + Record(6, "s", 0, "h", 1) +
             Record(7, "s$C", 0, "d", 4));
    EXPECT_EQ(Names(rig.db.SizeIndex), "a2 h A1 c1 G1 d g2 ");
    EXPECT_EQ(Names(rig.db.HarmonyIndex), "A1 a2 c1 d G1 g2 h ");
    EXPECT_EQ(Names(rig.db.NameIndex), "A1 a2 c1 d G1 g2 h ");

    const std::string wav = rig.dir.File("b.wav");
    // 75600 frames make one bar, so "b" joins the one-bar samples and lands between a2 and h in
    // the size index.
    kv::test::WriteWav(wav, std::vector<int16_t>(2 * 75600, 1), 2);
    ASSERT_NE(rig.db.InsertSample(wav, true, "b"), 0);
    EXPECT_EQ(Names(rig.db.NameIndex), "A1 a2 b c1 d G1 g2 h ");
    EXPECT_EQ(Names(rig.db.SizeIndex), "a2 b h A1 c1 G1 d g2 ");
    EXPECT_EQ(Names(rig.db.HarmonyIndex), "A1 a2 c1 d G1 g2 h b ");
}

// Folding pairs the accented letters, including those whose two cases are not 0x20 apart, such as
// 0xFF and 0x9F. The signs 0xF7 and 0xD7 are 0x20 apart but are no letters and must stay
// different. CompareSampleText falls back to the bytes when the folded texts are equal, which puts
// "ABC" before "abc". Bytes count as unsigned: 0xE9 is 233 and comes after "Z".
TEST(SampleText, FoldsWindows1252LettersThenBytes) {
    EXPECT_EQ(cp1252::CompareNoCase("\xE9t\xE9", "\xC9T\xC9"), 0);
    EXPECT_EQ(cp1252::CompareNoCase("\x9A", "\x8A"), 0);
    EXPECT_EQ(cp1252::CompareNoCase("\xFF", "\x9F"), 0);
    EXPECT_NE(cp1252::CompareNoCase("\xF7", "\xD7"), 0);
    EXPECT_LT(CompareSampleText("ABC", "abc"), 0);
    EXPECT_LT(CompareSampleText("abc", "abd"), 0);
    EXPECT_LT(CompareSampleText("Z", "\xE9"), 0);
    EXPECT_TRUE(cp1252::ContainsNoCase("Pad(l)$E", "(L)"));
}

// ---- insertion, renaming, deletion

std::vector<uint8_t> Wave(uint32_t frames, uint16_t channels, uint16_t tag = 1, uint16_t align = 0, bool list = false) {
    // Builds a 16-bit wave at 44100 Hz. An align of 0 stands for the matching value, 2 bytes per
    // channel, so a file with a true zero there has to be patched afterwards.
    kv::test::WavBytes w;
    w.Riff().Fmt(tag, channels, 44100, 16, align ? align : static_cast<uint16_t>(2 * channels));
    // An extra chunk ahead of the data, so the data no longer starts at a fixed position. Its 26
    // bytes are an even count and need no padding byte.
    if (list) w.Id("LIST").U32(26).Raw(26, 'x');
    w.Id("data").U32(frames * channels * 2).Raw(static_cast<size_t>(frames) * channels * 2);
    return w.Done();
}

std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Leaves "Kick" in slot 1, "mine" in slot 2 and "other" in slot 3. Both user samples have 80000
// frames and come out as two bars. Tests that compare the list file on disk pass refresh as true.
void Rig::KickMineAndOther(bool refresh) {
    Read(Record(1, "k", 0, "Kick"));
    for (const char* name : {"mine", "other"}) {
        const std::string path = dir.File(std::string(name) + ".wav");
        kv::test::WriteFileBytes(path, Text(Wave(80000, 1)));
        db.InsertSample(path, refresh, name);
    }
}

TEST(InsertSample, LengthFromTheWalkedChunks) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool inserted;
        float beats;
    };
    // A bar is 75600 frames, and up to 3000 frames over a full bar are ignored. 154200 frames stay
    // at two bars, or 8 beats, while 154201 start a third and give 12. The smallest size is judged
    // in bytes, not frames: 1500 mono frames are 3000 bytes and are refused, but 3000 stereo
    // frames are 12000 bytes and go in, with a length of 0 beats.
    const std::vector<Case> cases = {
        {"two bars stereo", Wave(151200, 2), true, 8},
        {"tolerance 3000 frames", Wave(151200 + 3000, 2), true, 8},
        {"3001 frames more", Wave(151200 + 3001, 2), true, 12},
        {"part of a bar", Wave(3001, 1), true, 4},
        {"3000 frames but more bytes", Wave(3000, 2), true, 0},
        {"3000 data bytes", Wave(1500, 1), false, 0},
        {"LIST before data", Wave(151200, 1, 1, 0, true), true, 8},
        {"not PCM", Wave(151200, 2, 3), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.Read("");
        const std::string path = rig.dir.File("in.wav");
        kv::test::WriteFileBytes(path, Text(c.bytes));
        // Without a name argument the sample is called after its file, extension included. The
        // answer is the new slot, and 0 means nothing was inserted.
        const int32_t slot = rig.db.InsertSample(path, false);
        EXPECT_EQ(slot != 0, c.inserted);
        if (slot != 0) {
            const SampleRecord& r = rig.db.RecordTable[static_cast<size_t>(slot)];
            EXPECT_EQ(r.storedLength, c.beats);
            EXPECT_EQ(r.archiveLength, c.beats);
            EXPECT_EQ(r.category, 12);
            EXPECT_EQ(r.kind, 99);
            EXPECT_EQ(r.displayName, "in.wav");
        }
    }
}

TEST(InsertSample, BlockAlignZeroAndMissingFilesAnswerZeroAfterAShortWait) {
    Rig rig;
    rig.Read("");
    auto bytes = Wave(151200, 2);
    // Bytes 32 and 33 hold the block align in this plain header. The frame count comes from
    // dividing by it, so a zero must be turned away first.
    bytes[32] = bytes[33] = 0;
    const std::string path = rig.dir.File("zero.wav");
    kv::test::WriteFileBytes(path, Text(bytes));
    EXPECT_EQ(rig.db.InsertSample(path, false), 0);
    EXPECT_EQ(rig.db.InsertSample(rig.dir.File("missing.wav"), false), 0);
    // Adds up the waits of both failed insertions. There has to be some wait, but the two together
    // may ask for no more than 200 ms.
    uint32_t waited = 0;
    for (uint32_t ms : rig.sleeps) waited += ms;
    EXPECT_LE(waited, 200u);
    EXPECT_GT(waited, 0u);
    EXPECT_EQ(rig.db.recordCount, 0);
}

// The new number is one above the larger of the engine's INSERT_SAMPLE_NUMMER and the highest
// number in the table: 5000 against 4200 gives 5001, 5000 against 6000 gives 6001, and an empty
// setting with 10 gives 11. An empty name argument works like a missing one.
TEST(InsertSample, NumbersNamesAndRefresh) {
    struct Case {
        std::string special;
        int lastNumber;
        int first;
    };
    for (const Case& c : {Case{"5000", 4200, 5001}, Case{"5000", 6000, 6001}, Case{"", 10, 11}}) {
        Rig rig;
        rig.engine.appSpecials["INSERT_SAMPLE_NUMMER"] = c.special;
        rig.Read(Record(c.lastNumber, "a", 0, "in.wav"));
        const std::string path = rig.dir.File("in.wav");
        kv::test::WriteFileBytes(path, Text(Wave(80000, 1)));
        int32_t refreshed = 0;
        int32_t shown = 12;
        rig.db.refreshPool = [&] { ++refreshed; };
        rig.db.shownCategory = [&] { return shown; };
        const int32_t a = rig.db.InsertSample(path, true);
        // Category 12 holds the user samples. With another category on display the second
        // insertion has nothing to redraw, so refreshed stays at 1.
        shown = 3;
        const int32_t b = rig.db.InsertSample(path, true, "");
        EXPECT_EQ(rig.db.RecordTable[static_cast<size_t>(a)].sampleNumber, c.first);
        EXPECT_EQ(rig.db.RecordTable[static_cast<size_t>(b)].sampleNumber, c.first + 1);
        EXPECT_EQ(rig.db.RecordTable[static_cast<size_t>(a)].displayName, "in.wav (1)");
        EXPECT_EQ(rig.db.RecordTable[static_cast<size_t>(b)].displayName, "in.wav (2)");
        EXPECT_EQ(refreshed, 1);
        // The list stores the title without its added number: "in.wav", not "in.wav (1)". The
        // shipped record of that title has 1 bar and category 1, so this text can only come from
        // an inserted sample.
        EXPECT_NE(kv::test::ReadFileText(rig.db.folders.dataFolder + "/d_Kuvo5.inf")
                      .find("\"in.wav\"\r\n\"\"\r\n2\r\n12\r\n"),
                  std::string::npos);
    }
}

// Names a file system allows, through the saved list and a fresh start:
// each sample and every one saved after it comes back as it was.
TEST(WriteUserList, AnyNameComesBackAtTheNextStart) {
    struct Case {
        const char* what;
        std::string name;  // the sample's file name (without ".wav") and its display name
        bool twice;        // the same file inserted a second time
    };
    const std::vector<Case> cases = {
        {"quote and comma", "12\" mix, take 2", false},
        {"lone quote", "a\"b", false},
        {"quote comma blank", "\", ", false},
        {"quote first and last", "\"x\"", false},
        {"doubled quote", "q\"\"q", false},
        {"comma", "a,b", false},
        {"carriage return", "cr\rhere", false},
        {"line feed", "lf\nhere", false},
        {"line break at the end", "end\r\n", false},
        {"leading blanks", "  lead", false},
        {"same file twice", "twice", true},
    };
    // The odd name is inserted between "a" and "e". If a quote or line break in it were read back
    // wrongly, the fields after it would shift and "e" would be lost or damaged as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.Read(Record(1, "k", 0, "Kick"));
        auto insert = [&](const std::string& name) {
            const std::string path = rig.dir.File(name + ".wav");
            kv::test::WriteFileBytes(path, Text(Wave(80000, 1)));
            // ASSERT_NE leaves only this lambda, not the test, so after a failure the later steps
            // still run.
            ASSERT_NE(rig.db.InsertSample(path, true, name), 0);
        };
        insert("a");
        insert(c.name);
        if (c.twice) {
            ASSERT_NE(rig.db.InsertSample(rig.dir.File(c.name + ".wav"), true, c.name), 0);
        }
        insert("e");
        Rig next;
        // The second Rig has its own temporary folder but reads from the first one's folders,
        // which stands for the next program start. The first Rig must stay alive until then.
        next.db.folders = rig.db.folders;
        next.db.ReadSampleDatabase();
        EXPECT_EQ(next.Live(), rig.Live());
        EXPECT_EQ(next.db.damagedCount, 0);
        EXPECT_NE(next.db.Find(c.name), 0);
        if (c.twice) {
            EXPECT_NE(next.db.Find(c.name + " (1)"), 0);
        }
    }
}

// Many samples of one title count on from the last number; a number freed
// by a deletion is given again, as counting from 1 does.
TEST(InsertSample, EqualTitlesTakeTheSmallestFreeNumber) {
    Rig rig;
    // The second title differs only in case and has already become "KICK.WAV (1)", so the first
    // insertion starts at (2). After (3) is deleted the next insertion takes 3, and the one after
    // it takes 6, since 4 and 5 are still in use.
    rig.Read(Record(1, "a", 0, "kick.wav") + Record(2, "b", 100, "KICK.WAV"));
    const std::string path = rig.dir.File("kick.wav");
    kv::test::WriteFileBytes(path, Text(Wave(80000, 1)));
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
        names.push_back(rig.db.RecordTable[static_cast<size_t>(rig.db.InsertSample(path, false))].displayName);
    EXPECT_EQ(names, (std::vector<std::string>{"kick.wav (2)", "kick.wav (3)", "kick.wav (4)", "kick.wav (5)"}));
    rig.db.DeleteSample("kick.wav (3)", false);
    EXPECT_EQ(rig.db.RecordTable[static_cast<size_t>(rig.db.InsertSample(path, false))].displayName, "kick.wav (3)");
    EXPECT_EQ(rig.db.RecordTable[static_cast<size_t>(rig.db.InsertSample(path, false))].displayName, "kick.wav (6)");
}

TEST(InsertSample, Record501GrowsTheTable) {
    Rig rig;
    std::string records;
    for (int i = 1; i <= 500; ++i) records += Record(i, "s", 0, "S" + std::to_string(i));
    rig.Read(records);
    const std::string path = rig.dir.File("x.wav");
    kv::test::WriteFileBytes(path, Text(Wave(80000, 1)));
    // The insertion itself has to enlarge the full table. The name index then holds 501 samples
    // and its placeholder, 502 entries in all.
    EXPECT_EQ(rig.db.InsertSample(path, false), 501);
    EXPECT_EQ(rig.db.RecordTable.size(), 1001u);
    EXPECT_EQ(rig.db.NameIndex.size(), 502u);
}

// A file written over keeps its one record with the length it has now; a
// file no record lists, a shipped sample or one that is no wave any more
// finds none.
TEST(RelistSample, AFileWrittenOverKeepsItsOneRecord) {
    Rig rig;
    rig.KickMineAndOther(false);
    const std::string mine = rig.dir.File("mine.wav");
    const int32_t slot = rig.db.Find("mine");
    ASSERT_NE(slot, 0);
    // The file grows from two bars to four: 302400 frames divided by 75600 are 4 bars, or 16
    // beats.
    kv::test::WriteFileBytes(mine, Text(Wave(302400, 2)));
    int32_t refreshed = 0;
    rig.db.refreshPool = [&] { ++refreshed; };
    rig.db.shownCategory = [] { return 12; };
    EXPECT_EQ(rig.db.RelistSample(mine, true), slot);
    EXPECT_EQ(rig.db.RecordTable[static_cast<size_t>(slot)].storedLength, 16);
    EXPECT_EQ(rig.db.CategoryRecordCount[12], 2);
    EXPECT_EQ(refreshed, 1);
    // An index entry carries its own copy of the length, so relisting must update the size index
    // as well as the record.
    const auto size = std::find_if(rig.db.SizeIndex.begin(), rig.db.SizeIndex.end(),
                                   [&](const SampleIndexEntry& e) { return e.recordNo == slot; });
    ASSERT_NE(size, rig.db.SizeIndex.end());
    EXPECT_EQ(size->storedLength, 16);
    const std::string list = kv::test::ReadFileText(rig.db.folders.dataFolder + "/d_Kuvo5.inf");
    ASSERT_NE(list.find(mine), std::string::npos);
    EXPECT_EQ(list.find(mine), list.rfind(mine)) << "listed once";

    const std::string loose = rig.dir.File("loose.wav");
    kv::test::WriteFileBytes(loose, Text(Wave(75600, 2)));
    EXPECT_EQ(rig.db.RelistSample(loose, true), 0);
    // Shipped samples such as "Kick" have an empty path, so an empty argument must not be matched
    // against them.
    EXPECT_EQ(rig.db.RelistSample("", false), 0);
    kv::test::WriteFileBytes(mine, std::string_view("no wave"));
    // A file that is no longer a wave is answered with 0, but its record stays, as the unchanged
    // category count shows.
    EXPECT_EQ(rig.db.RelistSample(mine, false), 0);
    EXPECT_EQ(rig.db.CategoryRecordCount[12], 2);
}

// A rename reaches the song only when the table really changed. The bridge is told the name that
// was finally given, so renaming to the taken "other" reports 'other (1)'. A change of case alone
// does not clash with the sample's own old name and gets no number.
TEST(RenameAndDelete, OnlyUserSamplesAndTheSongFollows) {
    struct Case {
        const char* what;
        std::string oldName, newName;
        bool removeFile;
        std::string names;  // live display names afterwards
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"plain rename", "mine", "yours", false, "Kick other yours ", {"ReplaceText 'mine' 'yours'"}},
        {"to a taken name", "mine", "other", false, "Kick other other (1) ", {"ReplaceText 'mine' 'other (1)'"}},
        {"only the case", "mine", "MINE", false, "Kick MINE other ", {"ReplaceText 'mine' 'MINE'"}},
        {"shipped sample", "Kick", "Snare", false, "Kick mine other ", {}},
        {"unknown name", "nobody", "x", false, "Kick mine other ", {}},
        {"file gone: the old record stays", "mine", "yours", true, "Kick mine other ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.KickMineAndOther(false);
        if (c.removeFile) std::filesystem::remove(rig.dir.File("mine.wav"));
        rig.db.RenameSample(c.oldName, c.newName);
        EXPECT_EQ(rig.bridge.calls, c.calls);
        std::string names;
        for (const auto& [name, slot] : rig.db.SampleNames) names += name + " ";
        EXPECT_EQ(names, c.names);
        // Two user samples before and after: a renamed sample replaces its old record and is not
        // counted twice.
        EXPECT_EQ(rig.db.CategoryRecordCount[12], 2);
    }
}

TEST(RenameAndDelete, DeleteRemovesUserSamplesOnly) {
    Rig rig;
    rig.Read(Record(1, "k", 0, "Kick"));
    const std::string path = rig.dir.File("mine.wav");
    kv::test::WriteFileBytes(path, Text(Wave(80000, 1)));
    const int32_t slot = rig.db.InsertSample(path, false, "mine");
    int refreshed = 0;
    rig.db.refreshPool = [&] { ++refreshed; };
    rig.db.DeleteSample("Kick", true);
    // The name is found in any letter case, while the song is told the stored spelling, 'mine'.
    rig.db.DeleteSample("MINE", false);
    EXPECT_EQ(refreshed, 0);
    rig.db.DeleteSample("nobody", true);
    EXPECT_EQ(rig.bridge.calls, std::vector<std::string>{"DeleteSound 'mine'"});
    EXPECT_EQ(rig.db.RecordTable[static_cast<size_t>(slot)].recordNo, 0);
    EXPECT_EQ(rig.db.Find("mine"), 0);
    EXPECT_EQ(rig.db.CategoryRecordCount[12], 0);
    // Deleting takes the sample out of the table and the song; the wave file stays on disk.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(rig.db.UserListText().find("mine"), std::string::npos);
}

// Checks the order of work: the list has to be saved before the song is touched. If saving fails,
// the table, indexes, counts and song stay as they were, the call answers false and one report is
// made.
TEST(RenameAndDelete, AListThatCannotBeWrittenChangesNothing) {
    for (const bool rename : {true, false}) {
        SCOPED_TRACE(rename ? "rename" : "delete");
        Rig rig;
        rig.KickMineAndOther(true);
        std::vector<std::string> reports;
        rig.db.report = [&](const std::string& key) { reports.push_back(key); };
        const std::string list = rig.db.folders.dataFolder + "/d_Kuvo5.inf", saved = kv::test::ReadFileText(list);
        const std::string before = rig.Live();
        rig.bridge.calls.clear();
        // A folder where the list is renamed to stops the write, for any user.
        const std::string aside = list + ".aside";
        std::filesystem::rename(list, aside);
        // The folder is given content so that it cannot be replaced by a file. Unlike permission
        // bits, this stops the root user too.
        std::filesystem::create_directories(list + "/x");
        const bool done = rename ? rig.db.RenameSample("mine", "yours") : rig.db.DeleteUserSamples({"mine", "other"});
        std::filesystem::remove_all(list);
        std::filesystem::rename(aside, list);
        EXPECT_FALSE(done);
        EXPECT_EQ(reports, std::vector<std::string>{"M_SAMPLE_LIST_UNWRITABLE"});
        EXPECT_TRUE(rig.bridge.calls.empty()) << "the song changed";
        EXPECT_EQ(rig.Live(), before);
        EXPECT_NE(rig.db.Find("mine"), 0);
        EXPECT_EQ(rig.db.Find("yours"), 0);
        EXPECT_EQ(rig.db.CategoryRecordCount[12], 2);
        EXPECT_EQ(kv::test::ReadFileText(list), saved);

        // Writable again: the same change goes through and is saved.
        EXPECT_TRUE(rename ? rig.db.RenameSample("mine", "yours") : rig.db.DeleteUserSamples({"mine", "other"}));
        EXPECT_EQ(kv::test::ReadFileText(list), rig.db.UserListText());
        // The search includes the quotes because a renamed sample still has mine.wav in its path;
        // only the title "mine" must be gone.
        EXPECT_EQ(kv::test::ReadFileText(list).find("\"mine\""), std::string::npos);
    }
}

TEST(RenameAndDelete, DeletingSelectedSamplesSavesTheListThenClearsTheSong) {
    Rig rig;
    rig.KickMineAndOther(true);
    // Shipped samples, unknown names and a name given twice are passed over.
    EXPECT_TRUE(rig.db.DeleteUserSamples({"Kick", "MINE", "nobody", "mine"}));
    EXPECT_EQ(rig.bridge.calls, std::vector<std::string>{"DeleteSound 'mine'"});
    EXPECT_EQ(rig.db.CategoryRecordCount[12], 1);
    EXPECT_NE(rig.db.Find("Kick"), 0);
    EXPECT_TRUE(std::filesystem::exists(rig.dir.File("mine.wav")));
    // What the next start reads back: "other" only.
    allSamples next{rig.engine, rig.bridge};
    // Another table on the same folders sees only what was saved, so this proves the deletion
    // reached the disk and not just memory.
    next.folders = rig.db.folders;
    next.ReadSampleDatabase();
    EXPECT_EQ(next.Find("mine"), 0);
    EXPECT_NE(next.Find("other"), 0);
}

// ---- archive filling

std::string Log(const std::vector<std::string>& calls) {
    std::string out;
    for (const auto& c : calls) out += c + "\n";
    return out;
}

// With a width of 44 and an edge of 2 on both sides, 40 beats are usable. Ten clips of 4 beats
// fill a track from 2 to 42, and the eleventh moves to a new track, centred at (44 - 4) / 2 = 20.
// A clip of 48 beats starts at the edge and is cut to 40. In the log the start is followed by the
// full length and the shown length.
TEST(FillArchive, GoldenCallLogs) {
    struct Case {
        const char* what;
        std::string records;
        int32_t category;
        std::string mode;
        std::string log;
        int32_t tracks;
        float gap = 0;
    };
    auto many = [](int n, int bars) {
        std::string r;
        // Numbering from S11 keeps all names at two digits, so order by name equals order in the
        // table; S10 would otherwise come before S2.
        for (int i = 1; i <= n; ++i) r += Record(i, "s", 100, "S" + std::to_string(i + 10), bars, 5);
        return r;
    };
    const std::string track = "Track\n";
    // Empty tracks fill the archive up to six. As "Track\n" is 6 characters long, substr(6) leaves
    // five and substr(12) leaves four. An empty category logs seven, because the track it opened
    // is not counted.
    std::string six;
    for (int i = 0; i < 6; ++i) six += track;
    const std::vector<Case> cases = {
        {"empty category", many(2, 1), 9, "NO", "ClearArchive\n" + track + six, 0},
        {"one entry centred", many(1, 2), 5, "ALPHA",
         "ClearArchive\nTrack\nClip 0 0 'S11' 'Vimba50D' 18 8 8 4 100 50 0 0 1\n" + six.substr(6), 1},
        {"eleven entries", many(11, 1), 5, "NO",
         "ClearArchive\nTrack\n"
         "Clip 0 0 'S11' 'Vimba50D' 2 4 4 4 100 50 0 0 1\nClip 0 0 'S12' 'Vimba50D' 6 4 4 4 100 50 0 0 1\n"
         "Clip 0 0 'S13' 'Vimba50D' 10 4 4 4 100 50 0 0 1\nClip 0 0 'S14' 'Vimba50D' 14 4 4 4 100 50 0 0 1\n"
         "Clip 0 0 'S15' 'Vimba50D' 18 4 4 4 100 50 0 0 1\nClip 0 0 'S16' 'Vimba50D' 22 4 4 4 100 50 0 0 1\n"
         "Clip 0 0 'S17' 'Vimba50D' 26 4 4 4 100 50 0 0 1\nClip 0 0 'S18' 'Vimba50D' 30 4 4 4 100 50 0 0 1\n"
         "Clip 0 0 'S19' 'Vimba50D' 34 4 4 4 100 50 0 0 1\nClip 0 0 'S20' 'Vimba50D' 38 4 4 4 100 50 0 0 1\n"
         "Track\nClip 0 0 'S21' 'Vimba50D' 20 4 4 4 100 50 0 0 1\n" +
             six.substr(12),
         2},
        {"too long: alone and cut", many(1, 12), 5, "SIZE",
         "ClearArchive\nTrack\nClip 0 0 'S11' 'Vimba50D' 2 48 40 4 100 50 0 0 1\n" + six.substr(6), 1},
        {"unknown sort mode", many(3, 1), 5, "BY COLOUR", "ClearArchive\n" + six, 0},
        // A one-shot shows 8 beats; alone on its track, its own length decides the cut.
        {"long one-shot: alone and cut", Record(1, "h", 100, "Hit", 12, 13), 13, "NO",
         "ClearArchive\nTrack\nClip 0 0 'Hit' 'Vimba50D' 2 48 40 12 100 50 0 0 1\n" + six.substr(6), 1, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.Read(c.records);
        rig.db.ArchiveWidth = 44;
        rig.db.ArchiveEdge = 2;
        rig.db.ArchiveGap = c.gap;
        rig.bridge.calls.clear();
        rig.db.FillArchive(c.mode, c.category);
        EXPECT_EQ(Log(rig.bridge.calls), c.log);
        // Only tracks that hold clips are counted, not the empty ones added at the end.
        EXPECT_EQ(rig.db.CategoryTrackCount[static_cast<size_t>(c.category)], c.tracks);
    }
}

TEST(FillArchive, ClipKindsOfUserSamplesStereoPairsAndPatterns) {
    Rig rig;
    std::filesystem::create_directories(rig.dir.File("ZRK/PATTERNS"));
    kv::test::WriteFileBytes(rig.dir.File("ZRK/PATTERNS/Basic_4.pat"), "p");
    std::filesystem::create_directories(rig.dir.File("ZRK/OBJECTS/OB1"));
    kv::test::WriteFileBytes(rig.dir.File("ZRK/OBJECTS/OB1/ring.v2.mix"), "m");
    // The right half has category 0 and an empty title, so it gets no clip of its own; its offset
    // and length travel in the clip of the left half as 100 50.
    rig.Read(Record(1, "Pad(L)$E", 0, "Pad", 1, 6) + Record(2, "Pad(R)$E", 100, "", 1, 0));
    const std::string path = rig.dir.File("mine.wav");
    kv::test::WriteFileBytes(path, Text(Wave(80000, 1)));
    rig.db.InsertSample(path, false, "mine");
    // Clips are centred in 40 beats: 4 beats start at 18, 8 at 16 and 16 at 12. The pattern's
    // length comes from its file name, where _4 means 4 bars, or 16 beats, and is cut from the
    // shown name. The name "ring" ends at the first dot of ring.v2.mix. Clips that are files of
    // their own carry a path and zeros in place of block offsets.
    rig.db.ArchiveWidth = 40;
    rig.bridge.calls.clear();
    for (const int32_t category : {6, 12, 22, 28}) rig.db.FillArchive("HARMONY", category);
    auto clips = [&] {
        std::string out;
        for (const auto& c : rig.bridge.calls)
            if (c.rfind("Clip", 0) == 0) out += c + "\n";
        return out;
    };
    EXPECT_EQ(clips(),
              "Clip 0 0 'Pad' 'Vimba50D' 18 4 4 5 0 50 100 50 1\n"
              "Clip 1 0 'mine' '" +
                  path +
                  "' 16 8 8 11 0 0 0 0 -1\n"
                  "Clip 0 0 'Basic' '" +
                  rig.dir.File("ZRK/PATTERNS/Basic_4.pat") +
                  "' 12 16 16 21 0 0 0 0 -1\n"
                  "Clip 0 1 'ring' '" +
                  rig.dir.File("ZRK/OBJECTS/OB1/ring.v2.mix") + "' 16 8 8 27 1 0 0 0 -1\n");
}

TEST(PreviewSample, UnpacksPackedSamplesAndSaysWhenOneIsDamaged) {
    // Notes starts and stops in one list, so that their order can be checked as well.
    struct Player : PreviewPlayer {
        std::vector<std::string> log;
        void PlayerStart(const std::string& p) override { log.push_back("Start " + p); }
        void PlayerStop() override { log.push_back("Stop"); }
    } player;
    Rig rig;
    rig.Read(Record(1, "Pad(L)$E", 0, "Pad", 2, 6) + Record(2, "Pad(R)$E", 100, "", 2, 0) +
             Record(3, "Mono", 200, "Mono", 2, 6));
    std::vector<std::string> unpacked, reports;
    int32_t answer = 1;
    rig.db.player = &player;
    rig.db.report = [&](const std::string& key) { reports.push_back(key); };
    rig.db.unpack = [&](const std::string& block, int32_t o1, int32_t s1, int32_t o2, int32_t s2, int32_t bytes,
                        const std::string& target) {
        unpacked.push_back(block + " " + std::to_string(o1) + " " + std::to_string(s1) + " " + std::to_string(o2) +
                           " " + std::to_string(s2) + " " + std::to_string(bytes));
        // Writes the target only on success. The answer -1 stands for a damaged block, after which
        // nothing may be played.
        if (answer == 1) kv::test::WriteFileBytes(target, "RIFF");
        return answer;
    };
    rig.db.PreviewSample("Pad");
    rig.db.PreviewSample("Mono");
    answer = -1;
    rig.db.PreviewSample("Mono");
    rig.db.PreviewSample("nobody");
    const std::string target = rig.dir.File("cache") + "/zrkTemp.wav";
    // The sixth value is the size of the unpacked sound in bytes: 2 bars of 75600 frames with 2
    // bytes per channel make 302400 for mono and 604800 for the pair. A mono sample passes 0 0 for
    // the second block.
    EXPECT_EQ(unpacked, (std::vector<std::string>{rig.db.folders.blockFile + " 0 50 100 50 604800",
                                                  rig.db.folders.blockFile + " 200 50 0 0 302400",
                                                  rig.db.folders.blockFile + " 200 50 0 0 302400"}));
    // The running preview is stopped first in all four calls, even for the damaged sample and the
    // unknown name, and only the two successful ones start a new one. The unknown name makes no
    // report.
    EXPECT_EQ(player.log,
              (std::vector<std::string>{"Stop", "Start " + target, "Stop", "Start " + target, "Stop", "Stop"}));
    EXPECT_EQ(reports, std::vector<std::string>{"M_SAMPLE_DAMAGED"});
}

}  // namespace
}  // namespace kv::shell
