#pragma once
// Waiting for a state in the tests that drive a real program or a real
// desktop: a log line, a window property, a pixel, a level in the sound log.
// A wait looks again and again until the state holds; its one bound is long
// enough that only a hang reaches it, so a machine busy with other work makes
// a test slower, never failing. A wait that ran out says what it awaited and
// what it saw last.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kv::test {

// The bound of every wait for a state: three minutes, which no step of a
// test takes on a working program however busy the machine is (the
// sanitizer build of the program took over a minute to show its first
// window beside 16 busy processes and three other builds on 8 cores).
inline constexpr std::chrono::milliseconds kWaitBound = std::chrono::minutes(3);
// How long a wait rests between two looks.
inline constexpr std::chrono::milliseconds kWaitRest{20};

struct WaitOptions {
    // Run between two looks (pump a loop, move the pointer); nothing when empty.
    std::function<void()> step{};
    std::chrono::milliseconds bound = kWaitBound;
    std::chrono::milliseconds rest = kWaitRest;
};

// Calls step and checks done until it holds or the bound passes; true when
// it held. The check runs once more after the bound passed, so a state that
// came while the machine did not run the test still counts.
bool PollUntil(const std::function<bool()>& done, const WaitOptions& options = {});

// Waits until done holds. The failure names what was awaited and, when seen
// is given, what it described at the last look.
::testing::AssertionResult WaitFor(std::string_view awaited, const std::function<bool()>& done,
                                   const std::function<std::string()>& seen = {}, const WaitOptions& options = {});

// A pixel as a wait's failure names it: "pixel 0x00rrggbb".
std::string PixelText(uint32_t pixel);

// Waits until what look returns is accepted by holds; the failure names what
// was awaited and prints the value of the last look.
template <class Look, class Holds>
::testing::AssertionResult WaitForValue(std::string_view awaited, Look look, Holds holds,
                                        const WaitOptions& options = {}) {
    auto last = look();
    if (holds(std::as_const(last))) return ::testing::AssertionSuccess();
    return WaitFor(
        awaited,
        [&] {
            last = look();
            return holds(std::as_const(last));
        },
        [&] { return ::testing::PrintToString(last); }, options);
}

}  // namespace kv::test
