#include "platform/window/SdlBackend.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// With no window system to reach, SDL would fall back to a driver that draws
// nowhere, and the program would run with no window anyone sees: the backend
// refuses it unless SDL_VIDEODRIVER names it. Each case runs in a child of
// its own, so that its environment and SDL's state stay there.
TEST(SdlBackend, RefusesADriverThatDrawsNowhereUnlessAskedForByName) {
    struct Case {
        const char* asked;  // SDL_VIDEODRIVER, null: unset
        int exit;           // 0 opened, 3 refused
    };
    const Case cases[] = {{nullptr, 3}, {"offscreen", 0}, {"dummy", 0}};
    for (const Case& c : cases) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            if (c.asked != nullptr)
                ::setenv("SDL_VIDEODRIVER", c.asked, 1);
            else
                ::unsetenv("SDL_VIDEODRIVER");
            try {
                kv::window::SdlBackend backend;
                ::_exit(0);
            } catch (const std::runtime_error&) {
                ::_exit(3);
            }
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << (c.asked ? c.asked : "unset");
        EXPECT_EQ(WEXITSTATUS(status), c.exit) << (c.asked ? c.asked : "unset");
    }
}

}  // namespace
