/*
 * Checks the chord voicing by worked cases, then the default patterns as a set, one of them
 * against stored golden files, and finally the pattern files on disk. Each pattern test generates
 * the patterns afresh, so they share no state. The last one reads from KV_PATTERN_DIR, so the
 * generator must have filled that folder before the tests run.
 */
#include "content/patterns/ChordPatterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "shell/scenes/generators/PatternFile.h"
#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"

using namespace kv::content;
using kv::shell::ChordArrays;

namespace {
// The strokes as text, one a line: key, position, length.
std::string Dump(const std::vector<kv::shell::ChordStroke>& strokes) {
    std::ostringstream out;
    for (const auto& s : strokes) out << s.key << ' ' << s.position << ' ' << s.length << '\n';
    return out.str();
}
}  // namespace

TEST(ChordPatterns, ChordsAreVoicedWithinTheGridsTwoOctaves) {
    struct Case {
        Chord chord;
        std::vector<int32_t> notes;
    };
    // Notes keep the order of the intervals and are not sorted. Root 11 with 0, 3, 6, 10 gives 11,
    // 14, 17, 21, and each one above 12 drops an octave: 11, 2, 5, 9. The limits 12 and -12
    // themselves stay unfolded.
    const Case cases[] = {
        {{0, {0, 4, 7}}, {0, 4, 7}},
        {{9, {0, 3, 7}}, {9, 12, 4}},           // A minor above the tonic: E folds down an octave
        {{-5, {0, 4, 7, 10}}, {-5, -1, 2, 5}},  // a seventh below the tonic
        {{11, {0, 3, 6, 10}}, {11, 2, 5, 9}},
        {{-12, {0, 4, 7}}, {-12, -8, -5}},
    };
    for (const Case& c : cases) EXPECT_EQ(VoiceChord(c.chord), c.notes);
    EXPECT_EQ(RowOfSemitone(0), 13);
    EXPECT_EQ(RowOfSemitone(12), 1);
    EXPECT_EQ(RowOfSemitone(-12), 25);
}

TEST(ChordPatterns, EveryPatternPlaysWhatItsRhythmMeant) {
    const std::vector<ChordPattern> patterns = DefaultChordPatterns();
    EXPECT_GE(patterns.size(), 24u);
    std::set<std::string> names;
    std::set<int32_t> bars;
    for (const ChordPattern& p : patterns) {
        SCOPED_TRACE(p.FileName());
        // The name leaves out the bar count, so two patterns differing only in bars would collide
        // here.
        EXPECT_TRUE(names.insert(p.name).second) << "display names must differ";
        // FileName() puts "_" between name and bars, so a name holding one would blur where it
        // ends.
        EXPECT_EQ(p.name.find('_'), std::string::npos);
        bars.insert(p.bars);
        EXPECT_FALSE(p.strokes.empty());
        // The grid's ties, turned into lengths as the chord scene turns them,
        // give exactly the strokes the rhythm placed.
        ChordArrays again = p.arrays;
        // Make() has already run this pass on the grid, so a second one must change nothing.
        kv::shell::MakeANiceArray(again);
        EXPECT_EQ(again, p.arrays);
        // The order counts as well: Make() sorts its strokes by bar, key and step to match.
        EXPECT_EQ(kv::shell::StrokesOf(p.arrays), p.strokes);
        for (const auto& s : p.strokes) {
            EXPECT_GE(s.key, 0);
            EXPECT_LE(s.key, 24);
            // Positions count from the start of the pattern, not of the bar: in two bars the
            // fourth chord starts at step 24 and must end by 32.
            EXPECT_LE(s.position + s.length, p.bars * 16);
        }
        // Nothing beyond the pattern's bars.
        EXPECT_EQ(kv::shell::StrokesOf(p.arrays, p.bars), p.strokes);
    }
    EXPECT_EQ(bars, (std::set<int32_t>{1, 2, 4}));
}

TEST(ChordPatterns, OneGeneratedPatternMatchesItsGoldens) {
    const std::vector<ChordPattern> patterns = DefaultChordPatterns();
    // Index 1 is the first progression with the second rhythm, and the second bar choice, 2.
    // Reordering those tables moves it, which the name check below catches before the goldens are
    // compared.
    const ChordPattern& p = patterns[1];  // two bars, off-beat
    ASSERT_EQ(p.FileName(), "PopOffbeat_2.pat");
    const std::string image = kv::shell::EncodePattern(p.arrays);
    EXPECT_TRUE(kv::test::MatchesGoldenFile(std::string(KV_TEST_DATA) + "/PopOffbeat_2.pat", image));
    EXPECT_TRUE(kv::test::MatchesGoldenFile(std::string(KV_TEST_DATA) + "/PopOffbeat_2.strokes", Dump(p.strokes)));
}

TEST(ChordPatterns, TheBuildWroteEveryPatternIntoTheSampleFolder) {
    for (const ChordPattern& p : DefaultChordPatterns()) {
        SCOPED_TRACE(p.FileName());
        ChordArrays read;
        ASSERT_TRUE(kv::shell::ReadPatternFile((std::filesystem::path(KV_PATTERN_DIR) / p.FileName()).string(), read));
        EXPECT_EQ(read, p.arrays);
    }
}
