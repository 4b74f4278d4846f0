// The wait of the desktop tests: it waits as long as the state takes (up to
// its bound), counts a state that came while the test was not running, and a
// wait that ran out names what it awaited and what it saw last.
#include "testing/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace kv::test {
namespace {
using namespace std::chrono_literals;

TEST(WaitFor, AStateThatComesAfterTwoSecondsIsWaitedFor) {
    std::atomic<bool> there{false};
    std::thread later([&] {
        std::this_thread::sleep_for(2s);
        there = true;
    });
    int steps = 0;
    const auto start = std::chrono::steady_clock::now();
    const ::testing::AssertionResult waited = WaitFor(
        "the flag", [&] { return there.load(); }, {}, WaitOptions{.step = [&] { ++steps; }});
    later.join();
    EXPECT_TRUE(waited) << waited.message();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_GT(steps, 0) << "the step between looks never ran";
}

TEST(WaitFor, AStateThatNeverComesFailsNamingWhatWasAwaitedAndSeenLast) {
    int looks = 0;
    const ::testing::AssertionResult waited = WaitForValue(
        "a negative count", [&] { return ++looks; }, [](int n) { return n < 0; }, WaitOptions{.bound = 200ms});
    ASSERT_FALSE(waited);
    const std::string message = waited.message();
    EXPECT_NE(message.find("for a negative count"), std::string::npos) << message;
    EXPECT_NE(message.find("seen last: " + std::to_string(looks)), std::string::npos) << message;

    const ::testing::AssertionResult described = WaitFor(
        "the log line \"Ready\"", [] { return false; }, [] { return std::string("Starting"); },
        WaitOptions{.bound = 50ms});
    ASSERT_FALSE(described);
    EXPECT_NE(std::string(described.message()).find("for the log line \"Ready\"; seen last: Starting"),
              std::string::npos)
        << described.message();
}

// A pixel in a wait's failure: all eight hex digits, so two colours that
// differ in one channel read apart.
TEST(WaitFor, APixelIsNamedByItsEightHexDigits) {
    const struct {
        uint32_t pixel;
        const char* text;
    } cases[] = {
        {0x00000000u, "pixel 0x00000000"}, {0x00336699u, "pixel 0x00336699"}, {0xffffffffu, "pixel 0xffffffff"}};
    for (const auto& c : cases) EXPECT_EQ(PixelText(c.pixel), c.text);
}

// A machine that did not run the test for longer than the bound: the state
// that came meanwhile still counts at the look after the bound.
TEST(WaitFor, AStateThatCameWhileTheTestStoodStillCounts) {
    int looks = 0;
    EXPECT_TRUE(PollUntil(
        [&] {
            if (++looks == 1) std::this_thread::sleep_for(100ms);
            return looks > 1;
        },
        WaitOptions{.bound = 10ms}));
    EXPECT_EQ(looks, 2);
}

}  // namespace
}  // namespace kv::test
