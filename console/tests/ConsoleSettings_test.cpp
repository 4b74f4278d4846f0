/*
 * Checks how stored text becomes console settings and goes back again. A lenient number parser
 * turns each stored text into an int32_t, and SettingsFromValues applies it to a whole key. A key
 * that is absent altogether leaves the defaults, but a value missing from a key that exists reads
 * as zero or as empty text.
 */
#include "console/ConsoleSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace kv::console {
namespace {

TEST(ConsoleSettings, NumbersTakeEveryDigitAndAnyMinus) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Digits are collected and other characters skipped; a minus anywhere negates the result once,
    // so "1-2" gives -12 and "--3" gives -3. Overflow wraps at 32 bits: 4294967297 is 2^32 + 1 and
    // becomes 1.
    const Case cases[] = {
        {"", 0},
        {"0", 0},
        {"25", 25},
        {"1-2", -12},
        {"-20", -20},
        {"2-", -2},
        {"a1b2c", 12},
        {"--3", -3},
        {" 4 0 ", 40},
        {"4294967297", 1},
        {"x", 0},
        {"-", 0},
        {"2147483647", 2147483647},
        {"2147483648", static_cast<int32_t>(0x80000000u)},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseSettingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ConsoleSettings, WithoutAKeyEveryDefaultStays) {
    const ConsoleSettings s = SettingsFromValues(std::nullopt);
    EXPECT_EQ(s, ConsoleSettings{});
    EXPECT_EQ(s.x, 50);
    EXPECT_EQ(s.y, 50);
    EXPECT_EQ(s.width, 400);
    EXPECT_EQ(s.height, 300);
    EXPECT_EQ(s.view, 0);
    EXPECT_EQ(s.timeInfo, 1);
    EXPECT_EQ(s.latency, 100);
}

TEST(ConsoleSettings, MissingValuesReadAsZeroAndTheWindowStaysOnScreen) {
    // Both coordinates parse to negative numbers, -20 and -12, and are raised to 0.
    const ConsoleSettings s =
        SettingsFromValues(settings::SettingsValues{{"x", "-20"}, {"y", "1-2"}, {"latency", "30"}});
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.latency, 30);
    EXPECT_EQ(s.width, 0) << "a key without the value reads it as 0";
    EXPECT_EQ(s.active, 0);
    EXPECT_EQ(s.path, "");
}

TEST(ConsoleSettings, WrittenValuesReadBackTheSame) {
    ConsoleSettings s;
    s.path = "/tmp/logs";
    s.width = 640;
    s.tab2 = 250;
    s.view = 1;
    s.y = 7;
    const settings::SettingsValues values = ValuesOf(s);
    EXPECT_EQ(values.size(), 14u);
    EXPECT_EQ(values.at("enum"), "0");
    EXPECT_EQ(values.at("timeinfo"), "1");
    EXPECT_EQ(values.at("width"), "640");
    EXPECT_EQ(SettingsFromValues(values), s);
}

}  // namespace
}  // namespace kv::console
