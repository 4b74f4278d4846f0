/*
 * Feeds synthetic sines and the small profile through the checks and the archive writer, then
 * reads the result back. The database text is split into records by a reader written here, and the
 * offsets in those records select chunks of the block. Each chunk picked as a left or mono sound,
 * with its right channel if it has one, is decoded by the codec and again by a second decoder in
 * this file, and the two must agree sample for sample. The last test also compares its build byte
 * for byte with the files in KV_SAMPLE_DIR, so these must have been generated from the small
 * profile beforehand.
 */
#include "content/samples/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "content/AppValues.h"
#include "content/samples/Generate.h"
#include "legacy/codec/ZrkArchive.h"
#include "testing/FileBytes.h"

using namespace kv::content;
using namespace kv::content::samples;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sine of a whole number of cycles per bar at the loops' level.
std::vector<std::int16_t> Sine(std::size_t frames, double cyclesPerBar, double rmsDb, double phase = 0) {
    // The RMS of a sine is its peak divided by the square root of 2, so the peak is raised by that
    // factor: -18 dB gives 0.1259 * 1.4142 * 32768, about 5834.
    const double amp = std::pow(10.0, rmsDb / 20.0) * std::sqrt(2.0) * 32768.0;
    std::vector<std::int16_t> x(frames);
    for (std::size_t i = 0; i < frames; ++i)
        x[i] = static_cast<std::int16_t>(
            std::lround(amp * std::sin(phase + 2 * kPi * cyclesPerBar * static_cast<double>(i) / kBarFrames)));
    return x;
}

// The items of a database file by the reader's rules: separated by commas
// and line ends, optionally quoted, leading spaces dropped.
std::vector<std::string> Items(const std::string& text) {
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::string item;
        if (i < text.size() && text[i] == '"') {
            const std::size_t end = text.find('"', i + 1);
            item = text.substr(i + 1, end - i - 1);
            i = end + 1;
        }
        while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') item += text[i++];
        // Empty items are kept too, so that every later item of a record stays at its position.
        items.push_back(item);
        if (i < text.size() && text[i] == '\r') ++i;
        // A CR was stepped over just before, so CR LF counts as one separator, and a text that
        // ends in CR LF yields no empty item after it.
        ++i;  // the separator
    }
    return items;
}

// A reader of the archive's chunks of its own, from the format alone, that
// decodes to the chunk's end: its steps, its header, its codes (a run of
// five, pair codes and their definitions, the escapes' code tables of 1 to 11
// steps, a single step). Every sample the codes play is kept, so a chunk
// whose codes play past its count shows it.
std::vector<std::int16_t> DecodeToTheEnd(std::span<const std::uint8_t> c) {
    std::array<int, 256> step{};
    double b = 2.2, m = 1.0565;
    // Index 128 is the zero step and 129 to 133 are the steps 1 to 5. Above that each step adds a
    // growing amount to the one before, cut to a whole number. b grows from the first round on, so
    // at i = 6 it is about 2.89 and the step is 5 + 2.89 - 0.52, cut to 7.
    for (int i = 1; i <= 127; ++i) {
        step[static_cast<size_t>(128 + i)] =
            i <= 5 ? i : static_cast<int>(step[static_cast<size_t>(127 + i)] + b - 0.52);
        b *= m;
        m -= 0.00022;
    }
    // The lower half mirrors the upper one with the sign changed, so 127 is the step -1. Index 0
    // has no partner and stays a zero step.
    for (int j = 1; j <= 127; ++j) step[static_cast<size_t>(128 - j)] = -step[static_cast<size_t>(128 + j)];
    // Byte 4 holds a length that shifts all that follows: the start value lies at n + 10, low byte
    // first, and the codes begin at n + 12.
    const size_t n = c[4];
    std::int16_t v = static_cast<std::int16_t>(c[n + 10] | c[n + 11] << 8);
    std::vector<std::int16_t> out;
    // v runs at a quarter of the output scale and wraps at 16 bits. Only the output is clamped: v
    // = 8192 plays as 32767, while the next step still starts from 8192.
    auto emit = [&](int index) {
        v = static_cast<std::int16_t>(static_cast<std::uint16_t>(v + step[static_cast<size_t>(index)]));
        out.push_back(static_cast<std::int16_t>(std::clamp(4 * int(v), -32768, 32767)));
    };
    // The start value is itself the first sample, so a chunk of 75600 samples has codes for 75599
    // steps.
    out.push_back(static_cast<std::int16_t>(std::clamp(4 * int(v), -32768, 32767)));
    std::array<std::vector<int>, 256> table;
    // Until an escape defines it, a pair code plays two zero steps and so holds the value. Entry 0
    // is the run of five.
    table.fill({128, 128});
    table[0] = {128, 128, 128, 128, 128};
    for (size_t i = n + 12; i < c.size();) {
        const int code = c[i++];
        if (code == 255) {
            if (i >= c.size()) break;
            emit(c[i++]);
        } else if (code >= 244) {
            // Codes 244 to 254 define an entry of 1 to 11 steps and play it at once. The bytes
            // 245, 7, 129, 127 set entry 7 to the steps +1 and -1; a later code 7 plays both
            // again.
            const size_t m = static_cast<size_t>(code - 243);
            if (c.size() - i < m + 1) break;  // an escape cut short ends the data
            std::vector<int>& entry = table[c[i++]];
            entry.assign(c.begin() + static_cast<std::ptrdiff_t>(i), c.begin() + static_cast<std::ptrdiff_t>(i + m));
            i += m;
            for (int index : entry) emit(index);
        } else {
            for (int index : table[static_cast<size_t>(code)]) emit(index);
        }
    }
    return out;
}

// The checks below use these items of a record: 0 the number, 2 the file name, 3 and 4 the chunk's
// offset and length, 5 and 6 the display name, 7 the bars and 8 the category.
struct Parsed {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> records;
};

Parsed Parse(const std::string& text) {
    Parsed p;
    const auto items = Items(text);
    std::size_t i = 0;
    for (; i < items.size(); ++i) {
        p.header.push_back(items[i]);
        if (items[i].find("[SAMPLES]") != std::string::npos) break;
    }
    // The first ++i steps over the [SAMPLES] item. If that item is missing, i ends one past the
    // list and the check below fails, as it does for leftover items.
    for (++i; i + 12 <= items.size(); i += 12) p.records.emplace_back(items.begin() + i, items.begin() + i + 12);
    EXPECT_EQ(i, items.size()) << "a record short of twelve items";
    return p;
}

// Checks the database against the block as the program reads them.
void CheckArchive(const std::string& database, const std::vector<std::uint8_t>& block) {
    ASSERT_FALSE(database.empty());
    // CR LF only.
    for (std::size_t i = 0; i < database.size(); ++i) {
        if (database[i] == '\n') {
            ASSERT_TRUE(i > 0 && database[i - 1] == '\r') << i;
        }
    }
    const Parsed p = Parse(database);
    ASSERT_EQ(p.header.size(), 4u);
    std::set<std::string> names, displayNames;
    std::set<long> numbers;
    for (std::size_t r = 0; r < p.records.size(); ++r) {
        const auto& rec = p.records[r];
        SCOPED_TRACE(rec[2]);
        const long number = std::stol(rec[0]);
        EXPECT_GT(number, 0);
        EXPECT_LT(number, kInsertSampleNumber);
        EXPECT_TRUE(numbers.insert(number).second);
        EXPECT_TRUE(names.insert(rec[2]).second);
        // "$" and one key letter, or no "$" at all (harmony "G").
        const std::size_t dollar = rec[2].find('$');
        if (dollar != std::string::npos) {
            // In "bs01(L)$E" the "$" is at 7 of 9 characters, which leaves 2.
            EXPECT_EQ(rec[2].size() - dollar, 2u);
        }
        const int category = std::stoi(rec[8]);
        const int bars = std::stoi(rec[7]);
        const bool left = rec[2].find("(L)") != std::string::npos;
        // Right channels have an empty display name, so the second one would count as a duplicate
        // if they were included.
        if (category != 0) {
            EXPECT_TRUE(displayNames.insert(rec[5] + rec[6]).second) << "display name taken twice";
            EXPECT_FALSE(rec[5].empty());
        }
        // Uses EXPECT because the ASSERT macros return without a value, which a lambda returning a
        // span does not allow.
        auto chunk = [&](const std::vector<std::string>& x) {
            const auto offset = static_cast<std::size_t>(std::stoll(x[3]));
            const auto length = static_cast<std::size_t>(std::stoll(x[4]));
            EXPECT_LE(offset + length, block.size());
            EXPECT_GT(offset, 0u) << "a chunk at offset 0 reads as no packed sound";
            return std::span<const std::uint8_t>(block.data() + offset, length);
        };
        if (category == 0) continue;  // a right channel, read with its left one
        std::span<const std::uint8_t> right;
        if (left) {
            ASSERT_LT(r + 1, p.records.size()) << "stereo left without its right channel";
            const auto& next = p.records[r + 1];
            EXPECT_EQ(next[8], "0");
            EXPECT_EQ(next[5], "");
            EXPECT_EQ(next[6], "");
            EXPECT_EQ(next[2].find("(L)"), std::string::npos);
            right = chunk(next);
            EXPECT_TRUE(IsLoopCategory(category));
        } else {
            EXPECT_FALSE(IsLoopCategory(category)) << "single sounds are mono, loops stereo";
        }
        const std::int32_t n = kv::legacy::ZrkArchiveSamples(chunk(rec));
        ASSERT_EQ(n, bars * kBarFrames);
        std::vector<std::int16_t> out(static_cast<std::size_t>(n) * (left ? 2 : 1));
        // The expected result is 2 * n for a mono sound as well, although out then holds only n
        // values.
        ASSERT_EQ(kv::legacy::ZrkDecodeArchive(chunk(rec), right, out), 2 * n);
        // Read to its end by the second reader: the codes play exactly the
        // chunk's samples, the same ones.
        const size_t channels = left ? 2 : 1;
        for (size_t ch = 0; ch < channels; ++ch) {
            const std::vector<std::int16_t> own = DecodeToTheEnd(ch == 0 ? chunk(rec) : right);
            ASSERT_EQ(own.size(), static_cast<size_t>(n)) << "channel " << ch;
            // A stereo out is interleaved, so sample 10 of the right channel is out[21]. The
            // comparison stops at the first difference to keep one fault from flooding the log.
            for (size_t s = 0; s < own.size(); ++s)
                if (own[s] != out[s * channels + ch]) {
                    ADD_FAILURE() << "channel " << ch << " differs at sample " << s;
                    break;
                }
        }
    }
}

}  // namespace

TEST(SampleCheckTest, GoodSamplesPassAndBadFixturesFail) {
    const auto good = Sine(kBarFrames, 150, -18);
    auto clipped = good;
    clipped[100] = 32767;
    auto loud = Sine(kBarFrames, 150, -1.5);  // the peak of a sine is 3 dB above its RMS
    // The extra 0.3 of a cycle ends the bar near sin(0.6 * pi) = 0.95 of the peak, about 5550,
    // while the loop starts again at 0. Neighbouring samples within the sine differ by 73 at most.
    auto seam = Sine(kBarFrames, 150.3, -18);
    auto dc = good;
    for (auto& s : dc) s = static_cast<std::int16_t>(s + 300);
    const std::vector<std::int16_t> silent(kBarFrames, 0);
    auto quiet = Sine(kBarFrames, 150, -30);
    auto hit = Sine(4000, 189, -6);  // ten whole cycles
    // The sine ends on a whole cycle, so the zeros that fill the bar follow without a jump.
    hit.resize(kBarFrames, 0);
    struct Case {
        const char* name;
        std::vector<std::vector<std::int16_t>> channels;
        int category, bars;
        const char* fault;  // the start of the expected answer; "" passes
    };
    const Case cases[] = {
        {"clean loop", {good}, kBass, 1, ""},
        {"clean stereo loop", {good, good}, kBeats, 1, ""},
        {"clipped", {good, clipped}, kBeats, 1, "full-scale"},
        {"peak above -1 dBFS", {loud}, kKeys, 1, "peak"},
        {"clicking seam", {seam}, kKeys, 1, "seam"},
        {"clicking seam in the right channel", {good, seam}, kKeys, 1, "seam"},
        {"silent", {silent}, kFx, 1, "silent"},
        {"DC offset", {dc}, kFx, 1, "DC"},
        {"loop too quiet", {quiet}, kGuitar, 1, "RMS"},
        {"loop not whole bars", {Sine(kBarFrames - 10, 150, -18)}, kGuitar, 1, "75590 frames"},
        {"loop of two bars given one", {good}, kGuitar, 2, "75600 frames"},
        {"hit", {hit}, kKick, 1, ""},
        {"silent hit", {silent}, kKick, 1, "silent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string why = CheckSample(c.channels, c.category, c.bars);
        // rfind from position 0 tests whether the answer starts with the fault. An empty fault
        // matches any answer, hence the stricter check that follows for samples meant to pass.
        EXPECT_EQ(why.rfind(c.fault, 0), 0u) << why;
        if (c.fault[0] == '\0') {
            EXPECT_EQ(why, "");
        }
    }
}

TEST(ArchiveWriterTest, PacksChannelsAndWritesTheirRecords) {
    auto toFloat = [](const std::vector<std::int16_t>& x) {
        std::vector<float> f(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) f[i] = static_cast<float>(x[i]) / 32768.f;
        return f;
    };
    ArchiveWriter w;
    std::string why;
    const auto loop = toFloat(Sine(2 * kBarFrames, 75, -18));
    ASSERT_TRUE(w.Add("bs01", 'E', "Bass Finger 01", 2, kBass, {loop, loop}, why)) << why;
    auto hit = toFloat(Sine(3000, 252, -6));  // ten whole cycles
    hit.resize(kBarFrames, 0.f);
    ASSERT_TRUE(w.Add("h13_01", 0, "Kick 01", 1, kKick, {hit}, why)) << why;
    // A failing sample adds nothing.
    ASSERT_FALSE(w.Add("bad", 0, "Bad", 1, kBass, {toFloat(Sine(kBarFrames, 150.3, -18))}, why));
    EXPECT_NE(why.find("seam"), std::string::npos);

    ASSERT_EQ(w.Records().size(), 3u);
    EXPECT_EQ(w.Records()[0].fileName, "bs01(L)$E");
    EXPECT_EQ(w.Records()[1].fileName, "bs01(R)$E");
    EXPECT_EQ(w.Records()[2].fileName, "h13_01");
    EXPECT_EQ(w.Count(kBass), 1);
    EXPECT_EQ(w.Count(kKick), 1);
    // The loop's right channel is counted under category 0, not as a second bass.
    EXPECT_EQ(w.Count(0), 1);
    const std::string db = w.Database();
    const std::string first = "1,0,\"bs01(L)$E\",16," + std::to_string(w.Records()[0].length) +
                              ",\"Bass Finger 01\",\"\",2,3,\"\",0,\"\"\r\n";
    // The 11 skips "[SAMPLES]" and its CR LF, which leads to the first record.
    EXPECT_EQ(db.substr(db.find("[SAMPLES]\r\n") + 11, first.size()), first);
    CheckArchive(db, w.Block());
    // The decoded loop comes back at the level it was given.
    std::vector<std::int16_t> out(2 * 2 * kBarFrames);
    const auto& b = w.Block();
    ASSERT_EQ(kv::legacy::ZrkDecodeArchive(
                  {b.data() + w.Records()[0].offset, static_cast<std::size_t>(w.Records()[0].length)},
                  {b.data() + w.Records()[1].offset, static_cast<std::size_t>(w.Records()[1].length)}, out),
              4 * kBarFrames);
    // Index 2 * 1000 is the left channel at frame 1000. The tolerance is there because the codec
    // stores steps from a fixed table and only approximates the input.
    EXPECT_NEAR(out[2 * 1000], loop[1000] * 32768.f, 40);

    // Repeated to a size: new numbers and titles, the same blocks, pairs whole.
    w.RepeatRecords(8);
    ASSERT_EQ(w.Records().size(), 8u);
    EXPECT_EQ(w.Records()[3].title, "Bass Finger 01 2");
    EXPECT_EQ(w.Records()[3].number, 4);
    EXPECT_EQ(w.Records()[4].fileName, "bs01(R)$E");
    EXPECT_EQ(w.Records()[4].offset, w.Records()[1].offset);
    EXPECT_EQ(w.Records()[5].title, "Kick 01 2");
    EXPECT_EQ(w.Count(kBass), 3);
}

TEST(SampleArchiveTest, TheSmallProfileChecksReadsBackAndRepeats) {
    ArchiveWriter w;
    Timing t;
    std::string why;
    ASSERT_TRUE(BuildArchive(Profile::Small(), Sources{}, w, t, why)) << why;
    const Profile small = Profile::Small();
    // The carriers come on top of the wanted spheres, so that category alone holds more than its
    // count.
    for (const auto& [category, wanted] : small.count)
        EXPECT_EQ(w.Count(category), wanted + (category == kSpheres ? small.carriers : 0)) << category;
    // The vocoder's carrier is among the spheres, a C chord of two bars.
    bool carrier = false;
    for (const Record& r : w.Records())
        if (r.title == "Sphere Carrier C") carrier = r.category == kSpheres && r.bars == 2;
    EXPECT_TRUE(carrier);
    CheckArchive(w.Database(), w.Block());

    // The build wrote the same archive in its own run.
    const std::string dir = KV_SAMPLE_DIR;
    const auto block = kv::test::ReadFileBytes(dir + "/" + kBlockName + kBlockSuffix);
    const auto db = kv::test::ReadFileBytes(dir + "/" + kSampleDatabaseName);
    EXPECT_TRUE(block == w.Block());
    EXPECT_EQ(std::string(db.begin(), db.end()), w.Database());
}
