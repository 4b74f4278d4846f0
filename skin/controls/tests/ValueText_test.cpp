/*
 * Checks control values in both directions, number to text and text to number, with one table of
 * cases each.
 */
#include "skin/controls/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv::skin {
namespace {

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 is held as 0.30000000000000004 and
// must come out as 0.3.
TEST(ControlValueText, FormatsWithPointAndFifteenDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {250, "250"},
        {-20, "-20"},
        {333.3, "333.3"},
        {2.5, "2.5"},
        {1000.0 / 150, "6.66666666666667"},
        {0.1 + 0.2, "0.3"},
        {1e20, "1e+20"},
        {123456789012345.0, "123456789012345"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatControlValue(c.value), c.text) << c.value;
}

TEST(ControlValueText, ReadsPointAndCommaAndRefusesTheRest) {
    const struct {
        const char* text;
        // Empty means the text is refused, which stays distinct from a parsed 0.
        std::optional<double> value;
    } cases[] = {
        {"250", 250},
        {" 2.5 ", 2.5},
        {"2,5", 2.5},
        {"-20", -20},
        {"+7", 7},
        {"", {}},
        {"abc", {}},
        {"12abc", {}},
        {"nan", {}},
        {"inf", {}},
        {"1e999", {}},
        {"  ", {}},
        {"6.66666666666667", 6.66666666666667},
    };
    // The comparison is exact, so the last row expects the fifteen-digit number, not the full
    // 1000.0 / 150.
    for (const auto& c : cases) EXPECT_EQ(ParseControlValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace kv::skin
