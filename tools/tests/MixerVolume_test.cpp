/*
 * Checks the scaling between raw mixer values and levels, and how MixerVolume picks and drives a
 * playback line. The tests add lines to a FakeDevice, call MixerVolume with two levels it reads
 * into or writes from, and compare the raw values kept in the lines. In the calls here the last
 * argument 0 or 2 reads the output line and 3 writes it, while 4 reads and 7 writes the CD line.
 */
#include "tools/MixerVolume.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kv::tools;

namespace {
// Keeps whatever is written without holding it to the range, so the scaling under test must do
// that itself.
struct FakeLine : MixerLine {
    MixerRange range;
    std::vector<long> values;
    FakeLine(MixerRange r, int channels, long v) : range(r), values(size_t(channels), v) {}
    MixerRange Range() const override { return range; }
    int Channels() const override { return int(values.size()); }
    bool Get(int c, long& raw) const override { return raw = values.at(size_t(c)), true; }
    bool Set(int c, long raw) override { return values.at(size_t(c)) = raw, true; }
};
struct FakeDevice : MixerDevice {
    std::map<std::string, std::unique_ptr<FakeLine>> lines;
    // The returned reference survives later additions, which lets a test add "PCM" and still look
    // at "Master".
    FakeLine& Add(const std::string& name, MixerRange r, int channels = 2, long v = 0) {
        return *(lines[name] = std::make_unique<FakeLine>(r, channels, v));
    }
    MixerLine* Find(const std::string& name) override {
        auto it = lines.find(name);
        return it == lines.end() ? nullptr : it->second.get();
    }
};
}  // namespace

TEST(MixerLevels, EveryRawValueReadAndWrittenBackIsUnchanged) {
    // No range may hold more than 65536 values: there are only that many levels, so two raw values
    // would share one and could not both come back. The last range uses exactly all of them.
    const MixerRange ranges[] = {{0, 87}, {0, 31}, {0, 255}, {0, 1}, {-10239, 400}, {5, 100}, {0, 65535}};
    for (const MixerRange& r : ranges) {
        SCOPED_TRACE(std::to_string(r.min) + ".." + std::to_string(r.max));
        EXPECT_EQ(ReadLevel(r.min, r), 0);
        EXPECT_EQ(ReadLevel(r.max, r), kLevelMax);
        EXPECT_EQ(WriteRaw(0, r), r.min);
        EXPECT_EQ(WriteRaw(kLevelMax, r), r.max);
        for (long x = r.min; x <= r.max; ++x) {
            const int32_t level = ReadLevel(x, r);
            ASSERT_GE(level, 0);
            ASSERT_LE(level, kLevelMax);
            ASSERT_EQ(WriteRaw(level, r), x) << x;
        }
    }
    // Levels outside the scale are held to it; a range without steps reads 0.
    EXPECT_EQ(WriteRaw(65536, {0, 87}), 87);
    EXPECT_EQ(WriteRaw(-5, {0, 87}), 0);
    EXPECT_EQ(ReadLevel(3, {4, 4}), 0);
    EXPECT_EQ(WriteRaw(1000, {4, 4}), 4);
}

TEST(MixerVolume, ReadsAndWritesTheOutputLine) {
    FakeDevice d;
    FakeLine& master = d.Add("Master", {0, 87}, 2, 50);
    // The two start apart, so their equality after the read shows that both were overwritten.
    int32_t l = 1, r = 2;
    // Without "PCM" the master line answers.
    EXPECT_EQ(MixerVolume(&d, l, r, 2), 0);
    EXPECT_EQ(l, ReadLevel(50, {0, 87}));
    EXPECT_EQ(r, l);
    // Written back as read: the line is unchanged.
    EXPECT_EQ(MixerVolume(&d, l, r, 3), 0);
    EXPECT_EQ(master.values, (std::vector<long>{50, 50}));
    // "PCM" comes first once it is there; left to the first channel, right to the last.
    FakeLine& pcm = d.Add("PCM", {0, 255}, 3, 0);
    l = 0, r = 65535;
    EXPECT_EQ(MixerVolume(&d, l, r, 3), 0);
    EXPECT_EQ(pcm.values, (std::vector<long>{0, 0, 255}));
    // The unchanged master shows that one line is written, not each line that could serve as
    // output.
    EXPECT_EQ(master.values, (std::vector<long>{50, 50}));
    EXPECT_EQ(MixerVolume(&d, l, r, 0), 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 65535);
    // A mono line: read from its one channel, the right value written last.
    FakeLine& cd = d.Add("CD", {0, 31}, 1, 31);
    EXPECT_EQ(MixerVolume(&d, l, r, 4), 0);
    EXPECT_EQ(l, 65535);
    // Both levels go to the same channel in turn. Were the left one written last, the line would
    // end at raw 0 instead of about half of 31.
    l = 0, r = 32768;
    EXPECT_EQ(MixerVolume(&d, l, r, 7), 0);
    EXPECT_EQ(cd.values, std::vector<long>{WriteRaw(32768, {0, 31})});
}

TEST(MixerVolume, NoMixerGivesOneAndNoLineLeavesItAlone) {
    int32_t l = 5, r = 6;
    EXPECT_EQ(MixerVolume(nullptr, l, r, 2), 1);
    // A read without a mixer marks both levels unknown, while the write below leaves the caller's
    // values as they were.
    EXPECT_EQ(l, kLevelUnknown);
    EXPECT_EQ(r, kLevelUnknown);
    l = 5, r = 6;
    EXPECT_EQ(MixerVolume(nullptr, l, r, 3), 1);
    EXPECT_EQ(l, 5);
    FakeDevice empty;
    // The result tells only whether there is a mixer. With a mixer but no line it is 0, and the
    // unknown level is the sign that nothing was read.
    EXPECT_EQ(MixerVolume(&empty, l, r, 0), 0);
    EXPECT_EQ(l, kLevelUnknown);
    // A line of another name must not be taken for the output.
    empty.Add("Capture", {0, 10});
    l = 7;
    EXPECT_EQ(MixerVolume(&empty, l, r, 3), 0);
    EXPECT_EQ(empty.lines["Capture"]->values, (std::vector<long>{0, 0}));
}
