/*
 * Compares the summaries a source keeps of its samples, peak pyramids and coverage columns, with
 * plain scans of the same samples. Seeded noise is written to wave files and opened through the
 * fixture's store or document. CPeakReader then answers for ranges of a segment list, while the
 * pyramid and the coverage are read straight from the source. Coverage has to be built for a row
 * count before its columns are read.
 */
#include <gtest/gtest.h>

#include <random>

#include "activex/waveeditor/wave/PeakReader.h"
#include "activex/waveeditor/wave/tests/EditFixture.h"

namespace kv::waveeditor {
namespace {

using test::EditFixture;
using test::Flatten;

// n counts samples, so stereo callers pass twice the frames. The standard leaves the
// distribution's algorithm open, so values may differ between libraries; tests must derive their
// extremes from the returned samples.
std::vector<std::int16_t> Noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::vector<std::int16_t> s(n);
    for (auto& v : s) v = static_cast<std::int16_t>(d(rng));
    return s;
}

class PeaksTest : public EditFixture {};

TEST_F(PeaksTest, PyramidLevels) {
    struct Case {
        std::size_t frames;
        std::vector<std::size_t> pairs;  // per level
    };
    // A level has one pair for each full hundred entries below it, and a shorter tail gets none:
    // 12345 frames give 123 pairs, those give 1, and 99 frames give no level.
    for (const Case& c : {Case{99, {}}, Case{100, {1}}, Case{10000, {100, 1}}, Case{12345, {123, 1}}}) {
        const auto s = Noise(c.frames, 1);
        const int index = store_.OpenByName(Wave("p" + std::to_string(c.frames) + ".wav", s));
        ASSERT_GE(index, 0);
        const SourceRef src = store_.SourceAt(index);
        const PeakPyramid& p = src->Pyramid();
        ASSERT_EQ(static_cast<std::size_t>(p.Levels(0)), c.pairs.size()) << c.frames;
        for (std::size_t k = 0; k < c.pairs.size(); ++k)
            EXPECT_EQ(p.Level(0, static_cast<int>(k) + 1).size(), c.pairs[k]) << c.frames;
        if (!c.pairs.empty()) {
            const auto first = std::minmax_element(s.begin(), s.begin() + 100);
            EXPECT_EQ(p.Level(0, 1)[0].min, *first.first);
            EXPECT_EQ(p.Level(0, 1)[0].max, *first.second);
        }
        // Whole-wave peaks equal the samples' extremes, levels or not.
        CWaveEditList list;
        ASSERT_TRUE(list.LoadFile(store_, dir_.File("p" + std::to_string(c.frames) + ".wav"), true));
        const ChannelPeaks peaks = CPeakReader(&list).Peaks(0, list.Length());
        const auto all = std::minmax_element(s.begin(), s.end());
        EXPECT_EQ(peaks.leftMin, *all.first);
        EXPECT_EQ(peaks.leftMax, *all.second);
        EXPECT_EQ(peaks.rightMax, 0);
    }
}

// Peaks over three segments of two stereo sources equal a brute-force scan,
// for random ranges; coarse answers never leave the true bounds.
TEST_F(PeaksTest, AcrossSegmentsEqualsBruteForce) {
    const auto a = Wave("a.wav", Noise(2 * 30000, 2), 2);
    const auto b = Wave("b.wav", Noise(2 * 7000, 3), 2);
    ASSERT_TRUE(doc_.Load(a));
    // The insert splits a.wav into runs of 12345 and 17655 frames, so the second run starts in the
    // middle of a hundred and whole pyramid pairs alone cannot answer for it.
    ASSERT_TRUE(doc_.InsertWave({12345, -1}, b));
    ASSERT_EQ(list_.Count(), 3);
    const auto flat = Flatten(list_);
    CPeakReader reader(&list_);
    std::mt19937 rng(4);
    for (int i = 0; i < 300; ++i) {
        const std::int64_t start = std::uniform_int_distribution<std::int64_t>(0, list_.Length() - 1)(rng);
        const std::int64_t length = std::uniform_int_distribution<std::int64_t>(1, list_.Length() - start)(rng);
        MinMax want[2];
        for (std::int64_t f = start; f < start + length; ++f)
            for (int c = 0; c < 2; ++c) want[c].Add(flat[static_cast<std::size_t>(2 * f + c)]);
        const ChannelPeaks got = reader.Peaks(start, length, true);
        ASSERT_EQ(got.leftMin, want[0].min) << start << "+" << length;
        ASSERT_EQ(got.leftMax, want[0].max) << start << "+" << length;
        ASSERT_EQ(got.rightMin, want[1].min) << start << "+" << length;
        ASSERT_EQ(got.rightMax, want[1].max) << start << "+" << length;
        // A coarse answer may miss an extreme but must not invent one, hence the one-sided
        // comparisons.
        const ChannelPeaks coarse = reader.Peaks(start, length, false);
        EXPECT_GE(coarse.leftMin, want[0].min);
        EXPECT_LE(coarse.leftMax, want[0].max);
    }
    // With 100 as second argument, 441000 is still precise and 441001 is not; 3000 makes it
    // precise again.
    reader.SetPreciseMode(441000, 100);
    EXPECT_TRUE(reader.IsPrecise());
    reader.SetPreciseMode(441001, 100);
    EXPECT_FALSE(reader.IsPrecise());
    reader.SetPreciseMode(441001, 3000);
    EXPECT_TRUE(reader.IsPrecise());
}

// The coverage of any display height is what counting line by line gives,
// tall displays included.
class CoverageRowsTest : public EditFixture {};

TEST_F(CoverageRowsTest, ColumnsEqualDirectCounting) {
    auto s = Noise(2 * 2500, 5);
    s[10] = -32768;
    s[11] = 32767;
    const int index = store_.OpenByName(Wave("c.wav", s, 2));
    ASSERT_GE(index, 0);
    SourceRef src = store_.SourceAt(index);
    for (int rows = 1; rows <= 1200; rows += rows < 20 ? 1 : 97) {
        ASSERT_TRUE(src->BuildCoverage(rows));
        EXPECT_FALSE(src->BuildCoverage(rows));
        for (int c = 0; c < 2; ++c) {
            std::vector<std::uint32_t> direct(static_cast<std::size_t>(rows), 0);
            for (std::int64_t b = 0; b < src->Coverage().Blocks(); ++b) {
                // What is counted is the step from one frame to the next. 2500 frames make 2499
                // steps, so the bound keeps f + 1 inside s in the last block.
                const std::int64_t end = std::min<std::int64_t>((b + 1) * 1024, 2500 - 1);
                for (std::int64_t f = b * 1024; f < end; ++f) {
                    const int p = RowOf(s[static_cast<std::size_t>(2 * f + c)], rows);
                    const int q = RowOf(s[static_cast<std::size_t>(2 * (f + 1) + c)], rows);
                    // A step counts the row it leaves and not the row it reaches, which the next
                    // step counts: 2 to 5 gives rows 2, 3, 4, and 5 to 2 gives 5, 4, 3. A step
                    // that stays in one row counts that row once.
                    const int lo = p < q ? p : p == q ? p : q + 1;
                    const int hi = p < q ? q - 1 : p;
                    for (int r = lo; r <= hi && r < rows; ++r) ++direct[static_cast<std::size_t>(r)];
                }
                const std::uint32_t* column = src->Coverage().Column(c, b);
                ASSERT_NE(column, nullptr);
                ASSERT_EQ(std::vector<std::uint32_t>(column, column + rows), direct)
                    << "rows " << rows << " channel " << c << " block " << b;
            }
        }
    }
    // The store passes a row count on only when it changes.
    store_.SetCoverageRowsForAll(64);
    // 64 is not among the heights built above, so this is a real change, and it reaches the same
    // source that src holds.
    EXPECT_EQ(src->Coverage().Rows(), 64);
    EXPECT_FALSE(src->BuildCoverage(64));
}

}  // namespace
}  // namespace kv::waveeditor
