/*
 * Polls a condition on the calling thread and turns a timeout into a gtest failure text; a check
 * or step that blocks is not interrupted by the bound.
 */
#include "testing/WaitFor.h"

#include <cstdio>
#include <thread>

namespace kv::test {

bool PollUntil(const std::function<bool()>& done, const WaitOptions& options) {
    const auto deadline = std::chrono::steady_clock::now() + options.bound;
    for (;;) {
        // Read before the check, so time lost in the step or sleep still leaves one more look; a
        // bound of 0 gives exactly one check and no step.
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (done()) return true;
        if (late) return false;
        if (options.step) options.step();
        std::this_thread::sleep_for(options.rest);
    }
}

::testing::AssertionResult WaitFor(std::string_view awaited, const std::function<bool()>& done,
                                   const std::function<std::string()>& seen, const WaitOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    if (PollUntil(done, options)) return ::testing::AssertionSuccess();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "waited " << waited.count() / 1000.0 << " s for " << awaited;
    // Called only after the last check has failed, so it can describe state which that check
    // stored.
    if (seen) failure << "; seen last: " << seen();
    return failure;
}

std::string PixelText(uint32_t pixel) {
    // Eight characters of prefix, eight hex digits and the terminator take 17 of the 24 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "pixel 0x%08x", pixel);
    return text;
}

}  // namespace kv::test
