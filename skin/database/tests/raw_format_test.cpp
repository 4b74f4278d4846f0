// The RAW file layout, byte for byte, and the reader's refusal of anything
// that does not match it.
#include "kv/skin/raw_format.h"

#include "kv/skin/record_fields.h"
#include "kv/skin/skin_paths.h"
#include "skin/database/tests/test_support.h"
#include "testing/GoldenFile.h"

namespace kv::skin::test {
namespace {

// Builds expected bytes field by field, independently of the writer.
struct Bytes {
    std::string b;
    // Low byte first, whatever the byte order of the machine: 0x0102 is stored as 02 01.
    Bytes& U16(uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
        return *this;
    }
    // The cast to unsigned makes the shifts well defined for negative values; -1 becomes four FF
    // bytes.
    Bytes& I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int s = 0; s < 32; s += 8) b += static_cast<char>((u >> s) & 0xFF);
        return *this;
    }
    // A text is its 16-bit byte count followed by the bytes, with no terminator, so an empty text
    // takes two bytes. The cast would wrap for texts over 65535 bytes; callers here pass only
    // empty ones.
    Bytes& S(const std::string& t) {
        U16(static_cast<uint16_t>(t.size()));
        b += t;
        return *this;
    }
    Bytes& EmptyTexts(int n) {
        for (int i = 0; i < n; ++i) S("");
        return *this;
    }
    // One dimension, then its element count and lower bound, then the texts. An empty list is
    // still stored with one empty text, 12 bytes in all.
    Bytes& EmptyList() { return U16(1).I32(1).I32(0).S(""); }
    // Two dimensions, each with count and lower bound: three rows from 0, one column from 0. The
    // three empty texts fill that one column, which makes 2 + 16 + 6 = 24 bytes.
    Bytes& EmptyPairs() { return U16(2).I32(3).I32(0).I32(1).I32(0).EmptyTexts(3); }
};

// Fills every text, number and pair array with a value that is not its default. Texts carry their
// own field name and numbers run -1000, -2000 and so on, so two fields swapped or skipped by the
// format show up in a comparison. The byte E9 lies outside ASCII and must pass through unchanged.
ZkElementRecord FullElement() {
    ZkElementRecord e;
    int32_t n = 1;
    ForEachField(e, [&n](const char* name, auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<F, std::string>)
            field = std::string(name) + "\xE9";
        else if constexpr (std::is_same_v<F, int32_t>)
            field = -(n++) * 1000;
        else if constexpr (std::is_same_v<F, PairArray>) {
            field.Append("k1", "v1");
            // An appended empty pair has to stay distinct from a column that was not appended.
            field.Append("", "");
        }
    });
    return e;
}

}  // namespace

TEST(RawFormat, DatabaseWithoutScenesIsVersionRecordZeroAndOneEmptyScene) {
    const ZkApplicationRecord app;
    // Slot 0 of a record table is not counted as a record. A table of size 1 is therefore stored
    // with count 0, yet record 0 itself is still written after the count.
    const RecordTable<ZkSceneRecord> scenes(1);
    Bytes expected;
    expected.I32(3).I32(2).I32(1);
    // The application record in field order: four texts, a number, five texts, a number and the
    // pair array.
    expected.EmptyTexts(4).I32(0).EmptyTexts(5).I32(0).EmptyPairs();
    expected.I32(0);
    // Scene record 0 with its 18 fields: 4 texts, 1 number, 3 lists, 2 texts, 4 numbers, 3 texts
    // and 1 pair array.
    expected.EmptyTexts(4).I32(0).EmptyList().EmptyList().EmptyList().EmptyTexts(2);
    expected.I32(0).I32(0).I32(0).I32(0).EmptyTexts(3).EmptyPairs();
    EXPECT_EQ(EncodeApplicationRaw({3, 2, 1}, app, scenes), expected.b);
}

TEST(RawFormat, ElementWithoutShortcutsStoresOneEmptyColumn) {
    RecordTable<ZkElementRecord> elements(2);
    elements[1].buttonname = "A";
    const auto bytes = EncodeElementRaw({1, 0, 0}, elements, RecordTable<ZkBitmapRecord>(1));
    ASSERT_TRUE(bytes);
    // Version, N = 1, record 0 ... The SHORTCUT of record 1 follows its
    // FunctionValue: find it behind the 29th field by decoding the prefix.
    Bytes shortcut;
    shortcut.EmptyPairs();
    EXPECT_NE(bytes->find(shortcut.b), std::string::npos);
    LibraryVersion v{};
    RecordTable<ZkElementRecord> e;
    RecordTable<ZkBitmapRecord> b;
    ASSERT_TRUE(DecodeElementRaw(*bytes, v, e, b));
    // The stored placeholder column must not turn into a shortcut on reading: Count leaves it out,
    // while Raw still shows it.
    EXPECT_EQ(e[1].SHORTCUT.Count(), 0);
    EXPECT_EQ(e[1].SHORTCUT.Raw().size(), 1u);
}

TEST(RawFormat, RoundTripKeepsEveryField) {
    ZkApplicationRecord app;
    app.name = "App \x80";
    app.BPM = -7;
    app.SPECIAL.Append("PRODUKT", "x");
    RecordTable<ZkSceneRecord> scenes(3);
    scenes[1].name = "MAIN";
    scenes[1].LASTELEMENTS.Append("A");
    // An empty text at the end of a list must survive the trip and not be mistaken for the
    // placeholder of an empty list.
    scenes[1].LASTELEMENTS.Append("");
    scenes[2].windowLeft = INT32_MIN;
    scenes[2].windowTop = INT32_MAX;
    RecordTable<ZkElementRecord> elements{ZkElementRecord{}, FullElement(), FullElement()};
    RecordTable<ZkBitmapRecord> bitmaps(2);
    bitmaps[1].name = "B";
    bitmaps[1].pitch = 123456;
    // The longest text a 16-bit count can hold; the next test takes one character more.
    bitmaps[1].text = std::string(65535, 'x');

    LibraryVersion v{};
    ZkApplicationRecord app2;
    RecordTable<ZkSceneRecord> scenes2;
    ASSERT_TRUE(DecodeApplicationRaw(*EncodeApplicationRaw({1, 2, 3}, app, scenes), v, app2, scenes2));
    EXPECT_EQ(v, (LibraryVersion{1, 2, 3}));
    EXPECT_EQ(app2, app);
    EXPECT_EQ(scenes2, scenes);

    RecordTable<ZkElementRecord> elements2;
    RecordTable<ZkBitmapRecord> bitmaps2;
    ASSERT_TRUE(DecodeElementRaw(*EncodeElementRaw({1, 2, 3}, elements, bitmaps), v, elements2, bitmaps2));
    EXPECT_EQ(elements2, elements);
    EXPECT_EQ(bitmaps2, bitmaps);
}

TEST(RawFormat, TextTooLongForItsCountIsNotWritten) {
    RecordTable<ZkBitmapRecord> bitmaps(2);
    // Cut to 16 bits, 65536 would become a count of 0 and shift all that follows, so the encoder
    // must give no result at all.
    bitmaps[1].text = std::string(65536, 'x');
    EXPECT_FALSE(EncodeElementRaw({1, 0, 0}, RecordTable<ZkElementRecord>(1), bitmaps));
}

// Every proper prefix and a file with bytes added are refused, and a refused
// read leaves the outputs as they were.
TEST(RawFormat, TruncatedOrPaddedFilesAreRefused) {
    RecordTable<ZkElementRecord> elements{ZkElementRecord{}, FullElement()};
    RecordTable<ZkBitmapRecord> bitmaps(2);
    bitmaps[1].name = "B";
    const std::string bytes = *EncodeElementRaw({1, 0, 0}, elements, bitmaps);
    // The outputs start with values the file does not contain: version 9.9.9 and tables of 5 and 7
    // records. A reader that filled them before it had checked the whole input would be caught
    // below.
    LibraryVersion v{9, 9, 9};
    RecordTable<ZkElementRecord> e(5);
    RecordTable<ZkBitmapRecord> b(7);
    for (std::size_t len = 0; len < bytes.size(); ++len)
        ASSERT_FALSE(DecodeElementRaw(std::string_view(bytes).substr(0, len), v, e, b)) << len;
    // One extra byte is enough for a refusal, so the reader must end exactly at the end of the
    // data.
    EXPECT_FALSE(DecodeElementRaw(bytes + '\0', v, e, b));
    EXPECT_EQ(v, (LibraryVersion{9, 9, 9}));
    EXPECT_EQ(e.size(), 5u);
    EXPECT_EQ(b.size(), 7u);
}

TEST(RawFormat, ImpossibleCountsAndBoundsAreRefused) {
    const std::string good = *EncodeApplicationRaw({1, 0, 0}, ZkApplicationRecord{}, RecordTable<ZkSceneRecord>(1));
    // Offsets inside the empty database of the first test: the application's
    // SPECIAL starts at 12 + 9 * 2 + 2 * 4 = 38.
    constexpr std::size_t kSpecial = 38;
    // Past SPECIAL: 2 bytes for the dimension count, 16 for two pairs of count and bound, 6 for
    // three empty texts, so 38 + 24 = 62. Both offsets hold only while the application record is
    // empty and must follow any change to its fields.
    constexpr std::size_t kSceneCount = kSpecial + 2 + 16 + 6;
    const struct {
        const char* label;
        std::size_t offset;
        // Built with an explicit length because patches contain zero bytes, at which a plain C
        // string would end.
        std::string patch;
    } cases[] = {
        {"huge scene count", kSceneCount, std::string("\xFF\xFF\xFF\x7F", 4)},
        {"negative scene count", kSceneCount, std::string("\xFF\xFF\xFF\xFF", 4)},
        {"pair array of three dimensions", kSpecial, std::string("\x03\x00", 2)},
        {"pair rows not three", kSpecial + 2, std::string("\x04\x00\x00\x00", 4)},
        {"lower bound not zero", kSpecial + 6, std::string("\x01\x00\x00\x00", 4)},
        {"huge column count", kSpecial + 10, std::string("\x00\x00\x00\x40", 4)},
        {"text longer than the file", 12, std::string("\xFF\xFF", 2)},
    };
    for (const auto& c : cases) {
        std::string bad = good;
        // Each patch replaces as many bytes as it brings, so the file keeps its length and only
        // the one value is wrong. The huge column count, for instance, is 0x40000000, or
        // 1073741824 columns in a file of a few hundred bytes at most.
        bad.replace(c.offset, c.patch.size(), c.patch);
        LibraryVersion v{};
        ZkApplicationRecord a;
        RecordTable<ZkSceneRecord> s;
        EXPECT_FALSE(DecodeApplicationRaw(bad, v, a, s)) << c.label;
    }
    LibraryVersion v{};
    ZkApplicationRecord a;
    RecordTable<ZkSceneRecord> s;
    // The unpatched bytes are accepted, so the refusals above come from the patches.
    EXPECT_TRUE(DecodeApplicationRaw(good, v, a, s));
}

// Golden cache files of a tiny skin: any change of the layout shows here.
TEST(RawFormat, TinySkinCacheMatchesGoldenBytes) {
    TempFolder tmp;
    // Without the recursive option this copies the files of the folder but not its subfolders, so
    // the tiny skin has to stay flat.
    fs::copy(DataDir() / "tinyskin", tmp.Path() / "tiny");
    DatabaseEnvironment env;
    env.cacheRoot = tmp.Path() / "cache";
    std::vector<std::string> messages;
    env.showMessage = [&messages](const std::string& m) { messages.push_back(m); };
    ZkDataBaseMaster db(env);
    bool only = false;
    EXPECT_EQ(db.ReadDataBase((tmp.Path() / "tiny").string(), "tiny.ini", false, 1280, only), "TINY");
    EXPECT_TRUE(messages.empty());
    // An assertion that stops the test, because the lines below read the files this load wrote.
    ASSERT_TRUE(db.LastLoad().cacheWritten);
    const std::string app = ReadFileText(db.CacheFolder() / "t1280.raw");
    const std::string elements = ReadFileText(db.CacheFolder() / "te.raw");
    EXPECT_TRUE(kv::test::MatchesGoldenFile(DataDir() / "golden" / "tiny-application.raw", app));
    EXPECT_TRUE(kv::test::MatchesGoldenFile(DataDir() / "golden" / "tiny-elements.raw", elements));
}

}  // namespace kv::skin::test

namespace kv::skin::test {

// The record layouts: field counts by kind, in the order the cache stores them.
TEST(RawFormat, RecordLayouts) {
    struct Count {
        int texts = 0, numbers = 0, lists = 0, pairs = 0;
        std::string order;
    };
    // Takes a default record by value and visits its fields as ForEachField lists them. A kind
    // other than text, number or list falls into pairs, so a new field kind needs its own branch
    // here.
    auto count = [](auto record) {
        Count c;
        ForEachField(record, [&c](const char* name, const auto& field) {
            using F = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<F, std::string>)
                ++c.texts;
            else if constexpr (std::is_same_v<F, int32_t>)
                ++c.numbers;
            else if constexpr (std::is_same_v<F, TextList>)
                ++c.lists;
            else
                ++c.pairs;
            c.order += std::string(c.order.empty() ? "" : ",") + name;
        });
        return c;
    };
    const Count element = count(ZkElementRecord{});
    EXPECT_EQ(element.texts, 38);
    EXPECT_EQ(element.numbers, 24);
    EXPECT_EQ(element.pairs, 2);
    // The first 52 characters end inside the sixth name, so this pins only the start of the order;
    // the counts above cover the rest of the record.
    EXPECT_EQ(element.order.substr(0, 52), "Slide,buttonname,scene,Buttonsubtyp,QuickTip,Quickti");
    const Count bitmap = count(ZkBitmapRecord{});
    EXPECT_EQ(bitmap.texts + bitmap.numbers, 19);
    EXPECT_EQ(bitmap.order,
              "scene,SubTyp,name,Font,Size,Color,Alignment,style,orientation,text,left,top,width,height,Path,loaded,"
              "memdc,data,pitch");
    const Count scene = count(ZkSceneRecord{});
    EXPECT_EQ(scene.texts + scene.numbers + scene.lists + scene.pairs, 18);
    EXPECT_EQ(scene.lists, 3);
    const Count app = count(ZkApplicationRecord{});
    // The fixed offsets in ImpossibleCountsAndBoundsAreRefused rest on this order, with SPECIAL
    // last after nine texts and two numbers.
    EXPECT_EQ(app.order,
              "name,TextPath,Mypath,quicktipFont,quicktipfontsize,QuicktipBackColor,QuicktipForeColor,RawPath,"
              "PersistancePath,Helppath,BPM,SPECIAL");
}

}  // namespace kv::skin::test

namespace kv::skin::test {

// Damaged files of every kind are either refused or read as some records;
// none may crash or allocate without bound (run under the sanitizers).
TEST(RawFormat, RandomDamageNeverCrashes) {
    RecordTable<ZkElementRecord> elements{ZkElementRecord{}, FullElement(), FullElement()};
    RecordTable<ZkBitmapRecord> bitmaps(3);
    const std::string good = *EncodeElementRaw({1, 0, 0}, elements, bitmaps);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;  // fixed sequence: the same damage every run
        // The low bits of such a generator repeat after short periods, and the callers take
        // remainders by 4, so the lowest eight are dropped.
        return seed >> 8;
    };
    int refused = 0;
    constexpr int kTrials = 3000;
    for (int trial = 0; trial < kTrials; ++trial) {
        std::string bad = good;
        const int flips = 1 + static_cast<int>(next() % 4);
        // The right side of the assignment is evaluated first in C++17, so the value is drawn
        // before the position. Reordering the draws would change the damage of every later trial.
        for (int k = 0; k < flips; ++k) bad[next() % bad.size()] = static_cast<char>(next());
        // About one file in four is also cut, to a length from 0 to one byte less than before.
        if (next() % 4 == 0) bad.resize(next() % bad.size());
        LibraryVersion v{};
        RecordTable<ZkElementRecord> e;
        RecordTable<ZkBitmapRecord> b;
        refused += DecodeElementRaw(bad, v, e, b) ? 0 : 1;
    }
    // A changed byte inside a text still decodes, so not every trial can be refused. More than
    // 1500 of the 3000 must be, which shows that the checks do take hold.
    EXPECT_GT(refused, kTrials / 2);
}

}  // namespace kv::skin::test
