// The display-mode switch's result codes over a display that refuses what
// the test says, and the default display that never switches.
#include "tools/DisplayMode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kv::tools {
namespace {

class ScriptedDisplay : public DisplayBackend {
public:
    bool create = true, initialise = true, normal = true, exclusiveA = true, exclusiveB = true;
    std::set<int32_t> depths = {16, 32};  // the depths it takes
    int32_t clientWidth = -1;             // -1: the width set
    std::vector<std::string> calls;
    bool Create() override { return create; }
    bool Initialise() override { return initialise; }
    bool SetNormalLevel() override { return normal; }
    bool SetExclusiveLevel(bool b) override {
        calls.push_back(b ? "B" : "A");
        // The two forms of the exclusive level answer separately, so a test can refuse one and
        // grant the other.
        return b ? exclusiveB : exclusiveA;
    }
    bool SetMode(int32_t w, int32_t h, int32_t bpp) override {
        // Recorded before the depth is checked, so refused attempts appear in calls too.
        calls.push_back(std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bpp));
        if (depths.count(bpp) == 0) return false;
        // Set only for an accepted mode; after a refusal ClientWidth still answers the earlier
        // width.
        lastWidth_ = w;
        return true;
    }
    int32_t ClientWidth() override { return clientWidth < 0 ? lastWidth_ : clientWidth; }
};

TEST(DisplayMode, TheStartCallsAnswerEachFailureWithItsCode) {
    struct Case {
        const char* what;
        bool create, initialise, normal, exclusive;
        std::set<int32_t> depths;
        int32_t mode, mode98;
        bool openAfter;
    };
    // Each case asks for 640x480x16. With depths {32} the result is still 0, because the switch
    // then falls back to 32 bits; with no depth at all it is -4.
    const Case cases[] = {
        {"set", true, true, true, true, {16}, 0, 0, true},
        {"no object", false, true, true, true, {16}, -1, -1, false},
        {"not initialised", true, false, true, true, {16}, -2, -2, false},
        {"no level", true, true, false, false, {16}, -3, -3, false},
        {"only 32 bits", true, true, true, true, {32}, 0, 0, true},
        {"no mode, exclusive", true, true, true, true, {}, -4, -4, false},
        // Without the exclusive level the object stays open.
        {"no mode, no exclusive", true, true, true, false, {}, -4, -4, true},
    };
    for (const Case& c : cases) {
        for (const bool older : {false, true}) {
            // A new display and switch for each run, since both keep state from earlier calls.
            ScriptedDisplay d;
            d.create = c.create;
            d.initialise = c.initialise;
            d.normal = c.normal;
            d.exclusiveA = d.exclusiveB = c.exclusive;
            d.depths = c.depths;
            DisplayModeSwitch s(d);
            const int32_t got = older ? s.ScreenMode98(640, 480, 16) : s.ScreenMode(640, 480, 16);
            EXPECT_EQ(got, older ? c.mode98 : c.mode) << c.what << (older ? " (98)" : "");
            EXPECT_EQ(s.IsOpen(), c.openAfter) << c.what << (older ? " (98)" : "");
        }
    }
}

TEST(DisplayMode, TheOlderStartCountsTheSwitchOnlyWhenTheWidthReadsBack) {
    ScriptedDisplay d;
    // The mode is accepted, but the width reads back as 1024 instead of 640.
    d.clientWidth = 1024;
    DisplayModeSwitch s(d);
    EXPECT_EQ(s.ScreenMode98(640, 480, 16), 0);
    // The first set is not counted because of the width, so level B is taken and the same mode set
    // again. The width still reads 1024 then, yet the result is 0.
    EXPECT_EQ(d.calls, (std::vector<std::string>{"640x480x16", "B", "640x480x16"}));
}

TEST(DisplayMode, ChangeStartsWhenNothingIsOpenAndExitReleases) {
    ScriptedDisplay d;
    DisplayModeSwitch s(d);
    EXPECT_EQ(s.ScreenExit(), 0);
    EXPECT_EQ(s.ScreenChange(800, 600, 16), 1);
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(s.ScreenChange(1024, 768, 16), 0);
    d.depths = {32};
    // 16 bits are refused now; the 32-bit fallback makes this a success.
    EXPECT_EQ(s.ScreenChange(1024, 768, 16), 0);
    d.depths = {};
    EXPECT_EQ(s.ScreenChange(1024, 768, 16), -4);
    d.exclusiveB = false;
    EXPECT_EQ(s.ScreenChange(1024, 768, 16), -4);
    // 1 shows that the object stayed open through both failed changes.
    EXPECT_EQ(s.ScreenExit(), 1);
    EXPECT_EQ(s.ScreenExit(), 0);
}

TEST(DisplayMode, TheDesktopsDisplayTakesTheModesAScreenHas) {
    DisplayBackend desktop;
    DisplayModeSwitch s(desktop);
    EXPECT_EQ(s.ScreenMode(640, 480, 16), 0);
    // The object is still open from the line before, so this answers 0 and not 1.
    EXPECT_EQ(s.ScreenChange(1920, 1080, 16), 0);
    EXPECT_EQ(s.ScreenChange(0, 480, 16), -4);
    // A depth no screen has falls back to 32 bits; a size of 0 has no mode.
    EXPECT_EQ(s.ScreenMode98(640, 480, 12), 0);
    EXPECT_EQ(s.ScreenMode98(640, 0, 16), -4);
}

}  // namespace
}  // namespace kv::tools
