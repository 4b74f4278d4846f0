// The shared services on their own: the persistence sets and their file, the
// tool box's path and colour helpers and the text table's list of keys.
#include <IL/il.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "skin/engine/SharedServices.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::skin {
namespace {
namespace fs = std::filesystem;

struct Scratch {
    // Must stay above dir, which is bound to this folder's path: members are initialised in the
    // order they are declared.
    kv::test::TempFolder folder{"kv_services"};
    const fs::path& dir = folder.Path();
};

// One value in every set, keyed by the set's name.
ZkPersistanceMaster2 TenSets() {
    ZkPersistanceMaster2 p;
    const char* names[] = {"Preset",  "Globale", "Mix",   "PresetSpecial", "Gruppe1",
                           "Gruppe2", "Gruppe3", "Hyper", "User1",         "User2"};
    for (const char* n : names) {
        // The number comes from the name, not from the position in the list. "Mix" is set 3, so it
        // stores MixKey with "value 3".
        const int32_t set = ZkPersistanceMaster2::CPersistenz(n);
        EXPECT_TRUE(p.SetPersistantValue(set, std::string(n) + "Key", "value " + std::to_string(set)));
    }
    // Gives set 2 a second record, with a mixed-case key and backslashes in the value, which must
    // pass through the file unchanged.
    p.SetPersistantValue(2, "HinBild", "C:\\pics\\back.bmp");
    return p;
}

TEST(Persistence, TenSetsAreWrittenAsTheGoldenFile) {
    Scratch s;
    const fs::path file = s.dir / "kvpersist.ini";
    ASSERT_EQ(TenSets().WriteIni(file), 1);
    // The texts are compared whole, so the order of the sets, quotes and line ends count as well
    // as the values.
    EXPECT_EQ(kv::test::ReadFileText(file), kv::test::ReadFileText("data/golden/persist_ten_sets.ini"));
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST(Persistence, TheGoldenFileReadsBackToTheSameSets) {
    ZkPersistanceMaster2 p;
    ASSERT_EQ(p.ReadIni(fs::absolute("data/golden/persist_ten_sets.ini").string()), 1);
    const ZkPersistanceMaster2 expected = TenSets();
    // Sets are numbered from 1, and kSets itself is a valid number.
    for (int32_t set = 1; set <= ZkPersistanceMaster2::kSets; ++set)
        EXPECT_EQ(p.GetPersistanceString(set), expected.GetPersistanceString(set)) << set;
    // Keys are found regardless of case: the record was stored as HinBild.
    EXPECT_EQ(p.GetPersistantValue("hinbild", 2), "C:\\pics\\back.bmp");
    EXPECT_EQ(p.GetPersistantValue("MIXKEY", 3), "value 3");

    Scratch s;
    // Written from what was read, not from TenSets(), so a loss in either direction would show
    // here.
    ASSERT_EQ(p.WriteIni(s.dir / "again.ini"), 1);
    EXPECT_EQ(kv::test::ReadFileText(s.dir / "again.ini"), kv::test::ReadFileText("data/golden/persist_ten_sets.ini"));
}

TEST(Persistence, SetNamesGiveTheirNumbers) {
    // Case is ignored but the whole name has to match: a trailing space or an unknown name gives
    // 0, which is no valid set.
    const struct {
        const char* name;
        int32_t set;
    } cases[] = {{"Preset", 1}, {"globale", 2}, {"MIX", 3}, {"PresetSpecial", 4}, {"Gruppe3", 7},
                 {"Hyper", 8},  {"User2", 10},  {"", 0},    {"User3", 0},         {"Preset ", 0}};
    for (const auto& c : cases) EXPECT_EQ(ZkPersistanceMaster2::CPersistenz(c.name), c.set) << c.name;
}

TEST(Persistence, ValuesAreStoredMovedAndLeftAlone) {
    ZkPersistanceMaster2 p;
    ASSERT_TRUE(p.SetPersistantValue(2, "a", "1"));
    ASSERT_TRUE(p.SetPersistantValue(2, "b", "two"));
    // A set is one text: key, the mark #\xB0_#, value, the end mark %\xB0_%, with the records
    // joined directly. The literals are split where they are because a hex escape would swallow
    // hex digits that follow it.
    EXPECT_EQ(p.GetPersistanceString(2), "a#\xB0_#1%\xB0_%b#\xB0_#two%\xB0_%");
    // The same value in another case is not rewritten: the record stays first.
    ASSERT_TRUE(p.SetPersistantValue(2, "A", "1"));
    ASSERT_TRUE(p.SetPersistantValue(2, "b", "TWO"));
    EXPECT_EQ(p.GetPersistanceString(2), "a#\xB0_#1%\xB0_%b#\xB0_#two%\xB0_%");
    // A new value moves the record to the end.
    ASSERT_TRUE(p.SetPersistantValue(2, "A", "3"));
    // The old record a=1 is taken out and A=3 is appended, so b now stands first and the key takes
    // the spelling of the latest call.
    EXPECT_EQ(p.GetPersistanceString(2), "b#\xB0_#two%\xB0_%A#\xB0_#3%\xB0_%");
    EXPECT_EQ(p.GetPersistantValue("a", 2), "3");
    // A missing key and a key in another set both read as the empty string, without an error.
    EXPECT_EQ(p.GetPersistantValue("c", 2), "");
    EXPECT_EQ(p.GetPersistantValue("a", 1), "");
    // An empty value is a value.
    ASSERT_TRUE(p.SetPersistantValue(2, "b", ""));
    // This answer alone cannot tell an empty value from a missing key; the set's text below shows
    // that the record exists.
    EXPECT_EQ(p.GetPersistantValue("b", 2), "");
    EXPECT_EQ(p.GetPersistanceString(2), "A#\xB0_#3%\xB0_%b#\xB0_#%\xB0_%");
}

TEST(Persistence, RawSetTextsAreKeptAsGiven) {
    ZkPersistanceMaster2 p;
    // A set text whose last record lacks its end mark, as a mix file may hold.
    ASSERT_TRUE(p.SetPersistanceString(5, "x#\xB0_#1%\xB0_%y#\xB0_#2"));
    // The end of the text closes the last record when its mark is lacking.
    EXPECT_EQ(p.GetPersistantValue("y", 5), "2");
    // Before z is appended, y gets its end mark; without it the new record would run into the
    // value of y.
    ASSERT_TRUE(p.SetPersistantValue(5, "z", "3"));
    EXPECT_EQ(p.GetPersistanceString(5), "x#\xB0_#1%\xB0_%y#\xB0_#2%\xB0_%z#\xB0_#3%\xB0_%");
    ASSERT_TRUE(p.SetPersistantValue(5, "y", "4"));
    EXPECT_EQ(p.GetPersistanceString(5), "x#\xB0_#1%\xB0_%z#\xB0_#3%\xB0_%y#\xB0_#4%\xB0_%");
    p.UnloadAll();
    EXPECT_EQ(p.GetPersistanceString(5), "");
}

TEST(Persistence, TextThatWouldBreakTheFileIsRefused) {
    // A set is stored as one quoted line, so quotes and line breaks are refused in keys and
    // values, as are the marks themselves. Example for the ends: "50%\xB0_" followed by %\xB0_%
    // reads as 50%\xB0_%\xB0_%, where the first end mark already starts at the value's own percent
    // sign. The value would come back as 50, and the rest would stick to the next key.
    const struct {
        int32_t set;
        const char* key;
        const char* value;
    } cases[] = {
        {0, "k", "v"},
        {11, "k", "v"},
        {1, "k", "say \"hi\""},
        {1, "k", "two\r\nlines"},
        {1, "k", "line\nfeed"},
        {1, "k\r", "v"},
        {1, "k\"", "v"},
        {1, "k", "a%\xB0_%b"},
        {1, "k#\xB0_#x", "v"},
        {1, "k", "a#\xB0_#b"},
        // Ends that run into the mark after them: read back, the record would
        // end early and the next one be lost.
        {1, "k", "50%\xB0_"},
        {1, "k#\xB0_", "v"},
    };
    for (const auto& c : cases) {
        ZkPersistanceMaster2 p;
        // Each row starts with one good record; a refusal must leave the set exactly as it was.
        ASSERT_TRUE(p.SetPersistantValue(1, "keep", "me"));
        EXPECT_FALSE(p.SetPersistantValue(c.set, c.key, c.value)) << c.set << " " << c.key << " " << c.value;
        EXPECT_EQ(p.GetPersistanceString(1), "keep#\xB0_#me%\xB0_%") << c.value;
    }
    // Ends that only look like a mark's start are kept and read back.
    for (const char* value : {"50%", "50%\xB0", "x#\xB0", "\xB0_%", "_#"}) {
        ZkPersistanceMaster2 kept;
        ASSERT_TRUE(kept.SetPersistantValue(1, "k", value)) << value;
        // A second record follows, because a misread end would damage the one after it, not only
        // the value itself.
        ASSERT_TRUE(kept.SetPersistantValue(1, "next", "v")) << value;
        EXPECT_EQ(kept.GetPersistantValue("k", 1), value);
        EXPECT_EQ(kept.GetPersistantValue("next", 1), "v") << value;
    }
    ZkPersistanceMaster2 p;
    // Raw set texts go through the quote and line-break checks too, and set 0 is refused here as
    // well.
    EXPECT_FALSE(p.SetPersistanceString(3, "a\"b"));
    EXPECT_FALSE(p.SetPersistanceString(3, "a\nb"));
    EXPECT_FALSE(p.SetPersistanceString(0, "ab"));
    EXPECT_EQ(p.GetPersistanceString(3), "");
}

TEST(Persistence, AFailedWriteAnswersZeroAndKeepsTheOldFile) {
    Scratch s;
    const fs::path file = s.dir / "kvpersist.ini";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before WriteIni runs.
    std::ofstream(file, std::ios::binary) << "old";
    const ZkPersistanceMaster2 p = TenSets();
    // The temporary file cannot be made (its name, longer than the target's,
    // is longer than the file system allows).
    const fs::path longName = s.dir / std::string(250, 'p');
    std::ofstream(longName, std::ios::binary) << "old";
    EXPECT_EQ(p.WriteIni(longName), 0);
    EXPECT_EQ(kv::test::ReadFileText(longName), "old");
    // The folder cannot be made (a file stands in its place).
    EXPECT_EQ(p.WriteIni(file / "sub.ini"), 0);
    EXPECT_EQ(kv::test::ReadFileText(file), "old");
    // The target is a folder: the rename fails and the temporary file goes.
    fs::create_directories(s.dir / "isadir" / "full");
    EXPECT_EQ(p.WriteIni(s.dir / "isadir"), 0);
    // One look at the folder covers the failed writes above: none may leave a temporary file
    // behind.
    EXPECT_EQ(kv::test::SaveTemporariesIn(s.dir), 0);
}

TEST(Persistence, AMissingFileGivesEmptySets) {
    ZkPersistanceMaster2 p;
    // Something has to be in memory first, to show that a failed read replaces old values with
    // empty sets instead of keeping them.
    ASSERT_TRUE(p.SetPersistantValue(1, "a", "1"));
    EXPECT_EQ(p.ReadIni("/nonexistent/kvpersist.ini"), -1);
    EXPECT_EQ(p.GetPersistanceString(1), "");
}

TEST(Persistence, ShortAndForeignFilesRead) {
    Scratch s;
    const fs::path file = s.dir / "p.ini";
    // Two lines only, one without quotes, no CR; a line with a stray quote.
    std::ofstream(file, std::ios::binary) << "\"a#\xB0_#1%\xB0_%\"\nb#\xB0_#2%\xB0_%\n\"x\"y\"\r\n";
    ZkPersistanceMaster2 p;
    ASSERT_EQ(p.ReadIni(file.string()), 1);
    EXPECT_EQ(p.GetPersistantValue("a", 1), "1");
    EXPECT_EQ(p.GetPersistantValue("b", 2), "2");
    // The line with the stray quote leaves its set empty but does not make the read fail. Sets
    // beyond the end of the file are empty too.
    EXPECT_EQ(p.GetPersistanceString(3), "");
    EXPECT_EQ(p.GetPersistanceString(10), "");
    EXPECT_EQ(p.WriteIni(s.dir / "out.ini"), 1);
}

TEST(ToolBox, PathAndColourHelpers) {
    // The cut comes after the last separator of either kind, and the separator stays with the
    // path. Path and file name joined give the input back.
    const struct {
        const char* in;
        const char* findPath;
        const char* findFile;
    } paths[] = {
        {"C:\\skin\\main.xml", "C:\\skin\\", "main.xml"},
        {"skin/pics/a.bmp", "skin/pics/", "a.bmp"},
        {"skin\\pics/a.bmp", "skin\\pics/", "a.bmp"},
        {"a.bmp", "", "a.bmp"},
        {"folder\\", "folder\\", ""},
        {"", "", ""},
    };
    for (const auto& c : paths) {
        EXPECT_EQ(ZkToolBox2::FindPath(c.in), c.findPath) << c.in;
        EXPECT_EQ(ZkToolBox2::FindFile(c.in), c.findFile) << c.in;
    }
    // Exactly one backslash ends up between the parts, whether one side brings it or neither does.
    // Empty parts get one too.
    const struct {
        const char* first;
        const char* second;
        const char* joined;
    } joins[] = {
        {"C:\\app", "\\kvpersist.ini", "C:\\app\\kvpersist.ini"},
        {"C:\\app\\", "kvpersist.ini", "C:\\app\\kvpersist.ini"},
        {"", "a", "\\a"},
        {"a", "", "a\\"},
    };
    for (const auto& c : joins) EXPECT_EQ(ZkToolBox2::AddPaths(c.first, c.second), c.joined) << c.first;
    // A leading &H or 0x is taken off, the digits are filled with zeros on the left to six, and &H
    // goes in front: 0xff00 becomes ff00, then 00ff00. Longer values are not cut, and letters keep
    // their case.
    const struct {
        const char* in;
        const char* out;
    } colours[] = {
        {"&HFFFFE1", "&HFFFFE1"}, {"0xff00", "&H00ff00"},   {"&h1", "&H000001"}, {"", "&H000000"},
        {"123", "&H000123"},      {"1234567", "&H1234567"}, {"&H", "&H000000"},  {"FF&H00", "&H00&H00"},
    };
    for (const auto& c : colours) EXPECT_EQ(ZkToolBox2::RGBHexen(c.in), c.out) << c.in;
    // The step back removes b, and the result ends with a backslash although the input had none.
    EXPECT_EQ(ZkToolBox2::NormalizePath("C:\\a\\b\\..\\c"), "C:\\a\\c\\");
    // Positions count from 1, so the last ".bmp" in a.BMP.bmp is at 6, and 0 is free to mean not
    // found.
    EXPECT_EQ(ZkToolBox2::FindLast("a.BMP.bmp", ".bmp"), 6);
    EXPECT_EQ(ZkToolBox2::FindLast("abc", "x"), 0);
}

TEST(ToolBox, FilesAndFolders) {
    Scratch s;
    std::ofstream(s.dir / "File.txt") << "x";
    // The name differs in case from the file on disk, so the check cannot rely on the file system
    // for the match.
    EXPECT_TRUE(ZkToolBox2::CheckFile((s.dir / "file.TXT").string()));
    EXPECT_FALSE(ZkToolBox2::CheckFile(s.dir.string()));
    EXPECT_TRUE(ZkToolBox2::CheckDir(s.dir.string()));
    EXPECT_FALSE(ZkToolBox2::CheckDir((s.dir / "File.txt").string()));
    EXPECT_FALSE(ZkToolBox2::CheckDir(""));
}

TEST(ToolBox, FileTimesAreSetAndCompared) {
    Scratch s;
    const std::string a = (s.dir / "a.txt").string(), b = (s.dir / "b.txt").string();
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    const auto moment = std::chrono::system_clock::from_time_t(1700000000);
    // The two files get 100 and 900 milliseconds within the same second, which must compare as
    // equal.
    ASSERT_TRUE(ZkToolBox2::SetFileTimeTo(a, moment, 100));
    ASSERT_TRUE(ZkToolBox2::SetFileTimeTo(b, moment, 900));
    // Milliseconds do not count.
    EXPECT_EQ(ZkToolBox2::CompareFileTimes(a, b), 0);
    // One second later is enough to make b the newer file: -1 means the first file is older, 1
    // that it is newer.
    ASSERT_TRUE(ZkToolBox2::SetFileTimeTo(b, moment + std::chrono::seconds(1), 5000));
    EXPECT_EQ(ZkToolBox2::CompareFileTimes(a, b), -1);
    EXPECT_EQ(ZkToolBox2::CompareFileTimes(b, a), 1);
    // Whatever is passed as milliseconds, here 5000, the stored time has no fraction of a second.
    EXPECT_EQ(fs::last_write_time(b).time_since_epoch() % std::chrono::seconds(1),
              decltype(fs::last_write_time(b).time_since_epoch())::zero());
    // A missing file also answers 0, so a caller cannot tell it from equal times by this result.
    EXPECT_EQ(ZkToolBox2::CompareFileTimes(a, (s.dir / "none").string()), 0);
    EXPECT_FALSE(ZkToolBox2::SetFileTimeTo((s.dir / "none").string(), moment, 0));
}

TEST(ToolBox, WaitKillDeletesFiles) {
    Scratch s;
    const std::string file = (s.dir / "gone.txt").string();
    std::ofstream(file) << "x";
    EXPECT_TRUE(ZkToolBox2::WaitKill(file));
    EXPECT_FALSE(fs::exists(file));
    // Success means that no such file is there afterwards, so a second call on the deleted file
    // succeeds too.
    EXPECT_TRUE(ZkToolBox2::WaitKill(file));
    // A folder is not a file: nothing to delete.
    fs::create_directories(s.dir / "folder" / "inner");
    EXPECT_TRUE(ZkToolBox2::WaitKill((s.dir / "folder").string()));
    EXPECT_TRUE(fs::exists(s.dir / "folder" / "inner"));
}

// A JPEG of the given size, one colour, written through the image library.
void WriteJpeg(const fs::path& file, int w, int h) {
    // Must come before the other image library calls.
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // Three bytes per pixel, without padding: 12 x 7 pixels take 252 bytes.
    std::vector<ILubyte> rgb(size_t(w) * size_t(h) * 3, 200);
    // A failed ASSERT leaves this function only; the calling test goes on and fails at its own
    // checks.
    ASSERT_EQ(ilTexImage(ILuint(w), ILuint(h), 1, 3, IL_RGB, IL_UNSIGNED_BYTE, rgb.data()), IL_TRUE);
    // Without this the library refuses to save over an existing file.
    ilEnable(IL_FILE_OVERWRITE);
    ASSERT_EQ(ilSave(IL_JPG, file.c_str()), IL_TRUE);
    ilDeleteImages(1, &image);
}

TEST(Sources, BmpAndJpegPicturesLoadThroughAddSource) {
    Scratch s;
    fs::create_directories(s.dir / "pics");
    fs::copy_file("data/engineskin/pics/grafiki/kuvo.bmp", s.dir / "pics" / "kuvo.bmp");
    WriteJpeg(s.dir / "pics" / "photo.jpg", 12, 7);
    ZkSourceMaster m;
    m.SetAppPath(s.dir.string());
    m.SetPicPath("\\pics");
    // The file on disk is kuvo.bmp, so the lookup ignores case. Entries are numbered from 1.
    const int32_t bmp = m.AddSource("KUVO.BMP", false);
    ASSERT_EQ(bmp, 1);
    EXPECT_TRUE(m.GetState(bmp));
    EXPECT_GT(m.GetWidth(bmp), 0);
    EXPECT_GT(m.GetHeight(bmp), 0);
    // Rows hold three bytes per pixel and may be padded, so the pitch is checked as a lower bound:
    // at least 36 for the picture 12 wide.
    EXPECT_GE(m.GetPitch(bmp), m.GetWidth(bmp) * 3);
    EXPECT_NE(m.GetData(bmp), nullptr);
    const int32_t jpg = m.AddSource("photo.jpg", false);
    ASSERT_EQ(jpg, 2);
    EXPECT_EQ(m.GetWidth(jpg), 12);
    EXPECT_EQ(m.GetHeight(jpg), 7);
    EXPECT_GE(m.GetPitch(jpg), 36);
    // Asked again: the same entry; exclusive: a new one, not found later.
    EXPECT_EQ(m.AddSource("kuvo.bmp", false), bmp);
    EXPECT_EQ(m.AddSource("kuvo.bmp", true), 3);
    // After the exclusive entry 3 was made, a shared request must still find entry 1.
    EXPECT_EQ(m.AddSource("kuvo.bmp", false), bmp);
    // A file that does not exist gets no entry: the count stays at 3.
    EXPECT_EQ(m.AddSource("missing.bmp", false), -1);
    EXPECT_EQ(m.SourceCount(), 3);
    // The numbers just outside 1 to 3 and a negative one, such as the -1 of a failed AddSource,
    // give empty answers.
    for (int32_t outside : {0, 4, -1}) {
        EXPECT_FALSE(m.GetState(outside));
        EXPECT_EQ(m.GetWidth(outside), 0);
        EXPECT_EQ(m.GetData(outside), nullptr);
    }
    ASSERT_TRUE(m.PrintBmpListe(s.dir / "list.txt"));
    // The list keeps the spelling of each entry's first request, so KUVO.BMP and kuvo.bmp both
    // appear though they come from one file.
    EXPECT_EQ(kv::test::ReadFileText(s.dir / "list.txt"), s.dir.string() + "\\pics\\KUVO.BMP\r\n" + s.dir.string() +
                                                              "\\pics\\photo.jpg\r\n" + s.dir.string() +
                                                              "\\pics\\kuvo.bmp\r\n");
    // This drops the pictures but keeps the entries and their numbers; UnloadAll below removes the
    // entries as well, and numbering starts again at 1.
    m.DeLoadAll();
    EXPECT_FALSE(m.GetState(bmp));
    EXPECT_EQ(m.SourceCount(), 3);
    m.UnloadAll();
    EXPECT_EQ(m.SourceCount(), 0);
    // After the unload a path makes the first entry again.
    EXPECT_EQ(m.AddSource("photo.jpg", false), 1);
    EXPECT_EQ(m.GetWidth(1), 12);
}

TEST(Sources, AFileThatIsNoPictureMakesAnUnloadedEntry) {
    Scratch s;
    std::ofstream(s.dir / "bad.bmp") << "not a picture";
    ZkSourceMaster m;
    m.SetAppPath(s.dir.string());
    // Here the file exists but cannot be decoded. It still gets a number, so callers have to ask
    // GetState and not rely on a positive index.
    const int32_t i = m.AddSource("bad.bmp", false);
    ASSERT_EQ(i, 1);
    EXPECT_FALSE(m.GetState(i));
    EXPECT_EQ(m.GetWidth(i), 0);
    // With a graphics block, a missing file still gets its entry.
    m.BMPBlockbearbeitung(true, s.dir.string());
    // Without the block this call would answer -1, as a missing file does in the test above.
    EXPECT_EQ(m.AddSource("inblock.bmp", false), 2);
    EXPECT_FALSE(m.GetState(2));
}

TEST(Texts, RequestedKeysAreListedOnceInOrder) {
    Scratch s;
    // A_ONE has a text of two lines and appears a second time at the end.
    std::ofstream(s.dir / "texts.txt", std::ios::binary)
        << "A_ONE\r\nfirst\r\nline two\r\nB_TWO\r\nsecond\r\nA_ONE\r\nagain\r\n";
    ZkTextMaster t;
    // Two different keys are counted; the repeated A_ONE neither adds to the number nor replaces
    // the first text.
    ASSERT_EQ(t.ReadTexte((s.dir / "texts.txt").string()), 2);
    // Lines within a text stay joined by CR LF, while the line end before the next key is not part
    // of it.
    EXPECT_EQ(t.GetText("a_one"), "first\r\nline two");
    // An unknown key comes back as its own text, and the request is still recorded.
    EXPECT_EQ(t.GetText("X_MISSING"), "X_MISSING");
    EXPECT_EQ(t.GetText("A_ONE"), "first\r\nline two");
    EXPECT_EQ(t.GetText("B_TWO"), "second");
    // A_ONE was asked for after a_one and counts as the same key, so the list keeps the spelling
    // of the first request.
    EXPECT_EQ(t.RequestedKeys(), (std::vector<std::string>{"a_one", "X_MISSING", "B_TWO"}));
    ASSERT_TRUE(t.WriteKonstListe(s.dir / "keys.txt"));
    EXPECT_EQ(kv::test::ReadFileText(s.dir / "keys.txt"), "a_one\r\nX_MISSING\r\nB_TWO\r\n");
    t.UnloadAll();
    // The unload clears the texts along with the list, which is why B_TWO now answers with its own
    // name.
    EXPECT_TRUE(t.RequestedKeys().empty());
    EXPECT_EQ(t.GetText("B_TWO"), "B_TWO");
    EXPECT_EQ(t.ReadTexte((s.dir / "none.txt").string()), -1);
}

}  // namespace
}  // namespace kv::skin
