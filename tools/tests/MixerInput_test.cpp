/*
 * Checks recording levels and the choice of a recording source against a mixer held in memory. A
 * test fills a CaptureMixer with lines or an input list, passes its address to MixerInput or
 * SelectInput, and then looks at the raw channel values or the selected flags left behind. The
 * last argument of MixerInput picks the action: 0 reads and 1 writes the microphone, 2 reads and 3
 * writes the CD line. Levels run from 0 to 65535 whatever raw range the line has.
 */
#include "tools/MixerInput.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kv::sound;
using kv::tools::MixerInput;
using kv::tools::SelectInput;

namespace {
// Stores one raw value per channel and does not hold it to the range, so a value written outside
// it would show up in a comparison. A channel number past the end throws from at().
struct CaptureLine : MixerLine {
    MixerRange range;
    std::vector<long> values;
    CaptureLine(MixerRange r, int channels, long v) : range(r), values(size_t(channels), v) {}
    MixerRange Range() const override { return range; }
    int Channels() const override { return int(values.size()); }
    // The comma makes the assignment first and then returns true, so reading never fails here.
    bool Get(int c, long& raw) const override { return raw = values.at(size_t(c)), true; }
    bool Set(int c, long raw) override { return values.at(size_t(c)) = raw, true; }
};
struct CaptureMixer : MixerDevice {
    std::map<std::string, std::unique_ptr<CaptureLine>> capture;
    std::optional<MixerInputList> inputs;
    int writes = 0;
    // The reference stays valid while other lines are added, since the map owns the line through a
    // pointer. Adding the same name again destroys the earlier line.
    CaptureLine& Add(const std::string& name, MixerRange r, int channels = 2, long v = 0) {
        return *(capture[name] = std::make_unique<CaptureLine>(r, channels, v));
    }
    // Finds nothing, so levels can only come through FindCapture.
    MixerLine* Find(const std::string&) override { return nullptr; }
    MixerLine* FindCapture(const std::string& name) override {
        auto it = capture.find(name);
        return it == capture.end() ? nullptr : it->second.get();
    }
    std::optional<MixerInputList> ReadInputs() override { return inputs; }
    bool WriteInputs(const MixerInputList& list) override {
        // The count lets a test tell that nothing was written, which the list alone would not
        // show.
        ++writes;
        inputs = list;
        return true;
    }
};
}  // namespace

TEST(MixerInput, ALevelReadAndWrittenBackLeavesTheControlAsItWas) {
    // The ranges cover few steps, one level per raw value, a minimum above zero and one below it.
    const MixerRange ranges[] = {{0, 87}, {0, 65535}, {12, 80}, {-30, 30}};
    for (const MixerRange& r : ranges) {
        SCOPED_TRACE(std::to_string(r.min) + ".." + std::to_string(r.max));
        CaptureMixer mixer;
        CaptureLine& mic = mixer.Add("Mic", r);
        for (long x = r.min; x <= r.max; ++x) {
            // Equal channels keep the averaging of the read out of this check.
            mic.values = {x, x};
            const int32_t level = MixerInput(&mixer, 0, 0);
            ASSERT_EQ(MixerInput(&mixer, level, 1), 0);
            ASSERT_EQ(mic.values, (std::vector<long>{x, x})) << x;
        }
        // The top of the scale writes the top of the range and reads back as it.
        MixerInput(&mixer, 65535, 1);
        EXPECT_EQ(mic.values, (std::vector<long>{r.max, r.max}));
        EXPECT_EQ(MixerInput(&mixer, 0, 0), 65535);
    }
}

TEST(MixerInput, FindsTheLineOfEachInput) {
    CaptureMixer mixer;
    EXPECT_EQ(MixerInput(nullptr, 0, 0), 0);
    EXPECT_EQ(MixerInput(&mixer, 0, 0), 0);  // no line: nothing
    CaptureLine& capture = mixer.Add("Capture", {0, 100}, 1, 50);
    CaptureLine& cd = mixer.Add("CD", {0, 100}, 2, 0);
    // Without "Mic" the microphone is the card's capture control; a mono one
    // takes the level once.
    EXPECT_EQ(MixerInput(&mixer, 0, 0), 32768);
    MixerInput(&mixer, 65535, 1);
    EXPECT_EQ(capture.values, std::vector<long>{100});
    MixerInput(&mixer, 65535, 3);
    EXPECT_EQ(cd.values, (std::vector<long>{100, 100}));
    // Different channels read as their average.
    cd.values = {20, 41};
    // (20 + 41) / 2 is 30.5, and the half is dropped before the scaling, hence the raw value 30.
    EXPECT_EQ(MixerInput(&mixer, 0, 2), kv::sound::ReadLevel(30, {0, 100}));
}

TEST(SelectInput, ChoosesTheSourceByItsName) {
    struct Case {
        const char* name;
        bool exclusive;
        std::vector<std::string> names;
        std::vector<bool> before;
        int source;
        std::vector<bool> after;
    };
    // Source 0 looks for a microphone and 1 for a CD, in either letter case. An exclusive list
    // ends with the match alone selected; otherwise each match is switched on and the rest stay,
    // so source 0 turns on both "Mic Boost" and "micro".
    const Case cases[] = {
        {"exclusive, CD", true, {"Mikrofon", "CD Audio", "Line"}, {true, false, false}, 1, {false, true, false}},
        {"exclusive, microphone",
         true,
         {"Mikrofon", "CD Audio", "Line"},
         {false, true, false},
         0,
         {true, false, false}},
        {"switches keep the others",
         false,
         {"Line", "Mic Boost", "CD", "micro"},
         {true, false, true, false},
         0,
         {true, true, true, true}},
        {"switches, CD", false, {"Line", "Mic", "cd"}, {false, true, false}, 1, {false, true, true}},
        {"names need two letters", false, {"M", "C", "Microphone"}, {false, false, false}, 0, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureMixer mixer;
        mixer.inputs = MixerInputList{c.exclusive, c.names, c.before};
        // The result is 0 without a list or a mixer too, so only the flags show whether the choice
        // was made.
        EXPECT_EQ(SelectInput(&mixer, c.source), 0);
        ASSERT_TRUE(mixer.inputs.has_value());
        EXPECT_EQ(mixer.inputs->selected, c.after);
    }
    CaptureMixer none;
    EXPECT_EQ(SelectInput(&none, 0), 0);
    EXPECT_EQ(none.writes, 0);
    EXPECT_EQ(SelectInput(nullptr, 1), 0);
}
