#include "platform/window/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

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

// A click carries the modifier keys held when it came, even when the key is
// let go before the program reads its queue: a quick Shift+click on a busy
// machine is still a Shift+click. Each case runs in a child of its own with
// SDL's offscreen driver; the events are queued as the window system would
// queue them.
TEST(SdlBackend, AClickKeepsTheModifiersHeldWhenItCame) {
    struct Case {
        SDL_Keycode key;  // held around the click, SDLK_UNKNOWN: none
        Uint16 mod;
        int32_t expected;
    };
    const Case cases[] = {{SDLK_UNKNOWN, KMOD_NONE, 0},
                          {SDLK_LSHIFT, KMOD_LSHIFT, kv::window::kModShift},
                          {SDLK_RCTRL, KMOD_RCTRL, kv::window::kModCtrl}};
    for (const Case& c : cases) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            try {
                kv::window::SdlBackend backend;
                backend.CreateTopLevel(1, kv::window::Rect{0, 0, 64, 64}, kv::window::WindowKind::Normal);
                std::vector<kv::window::RawEvent> out;
                backend.Poll(out, false);
                uint32_t sdlWindow = 0;
                for (uint32_t id = 1; id < 64 && sdlWindow == 0; ++id)
                    if (SDL_GetWindowFromID(id) != nullptr) sdlWindow = id;
                if (sdlWindow == 0) ::_exit(5);
                auto key = [&](Uint32 type, Uint16 mod) {
                    SDL_Event k{};
                    k.type = type;
                    k.key.windowID = sdlWindow;
                    k.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                    k.key.keysym.sym = c.key;
                    k.key.keysym.mod = mod;
                    SDL_PushEvent(&k);
                };
                if (c.key != SDLK_UNKNOWN) key(SDL_KEYDOWN, c.mod);
                SDL_Event m{};
                m.type = SDL_MOUSEBUTTONDOWN;
                m.button.windowID = sdlWindow;
                m.button.button = SDL_BUTTON_LEFT;
                m.button.state = SDL_PRESSED;
                m.button.x = m.button.y = 10;
                SDL_PushEvent(&m);
                if (c.key != SDLK_UNKNOWN) key(SDL_KEYUP, KMOD_NONE);
                out.clear();
                backend.Poll(out, false);
                for (const kv::window::RawEvent& e : out)
                    if (e.type == kv::window::RawEvent::Type::MouseDown) ::_exit(e.shift == c.expected ? 0 : 4);
                ::_exit(6);
            } catch (const std::runtime_error&) {
                ::_exit(3);
            }
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.mod;
        // 4: the click came without the modifier held at it.
        EXPECT_EQ(WEXITSTATUS(status), 0) << "modifier " << c.mod;
    }
}

}  // namespace
