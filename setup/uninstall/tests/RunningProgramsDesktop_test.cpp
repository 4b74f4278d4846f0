// The close step on a desktop whose other windows come and go while it
// looks for the program's windows.
// GoogleTest first: Xlib defines names (None, Bool) that its headers use.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
// clang-format on
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "setup/uninstall/RunningPrograms.h"
#include "testing/XDesktop.h"

extern char** environ;

namespace kv::setup {
namespace {

// A window gone between the listing and the question about it (the
// uninstaller's own message box closing, another program ending) used to end
// the uninstaller through Xlib's default error handler.
TEST(RunningProgramsDesktop, WindowsThatComeAndGoWhileListedDoNotEndTheCloseStep) {
    kv::test::XDesktop desk(kv::test::XDesktop::Options{320, 240, false});
    ASSERT_TRUE(desk.Running()) << desk.Why();

    std::atomic<bool> stop{false};
    std::thread churn([&] {
        ::Display* x = XOpenDisplay(desk.DisplayName().c_str());
        if (x == nullptr) return;
        while (!stop) {
            Window ws[16];
            for (Window& w : ws) w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 8, 8, 0, 0, 0);
            XFlush(x);
            for (Window w : ws) XDestroyWindow(x, w);
            XSync(x, False);
        }
        XCloseDisplay(x);
    });

    // A process with no window: each request ends in SIGTERM, which the
    // child ignores until the last request is made.
    std::string sh = "/bin/sh", script = "trap '' TERM; read line";
    char* argv[] = {sh.data(), const_cast<char*>("-c"), script.data(), nullptr};
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, sh.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);

    // The uninstaller runs with Xlib's own error handler, not the rig's
    // tolerant one.
    const XErrorHandler rig = XSetErrorHandler(nullptr);
    DesktopCloseRequests requests;
    for (int i = 0; i < 300; ++i) requests.RequestClose(child);
    XSetErrorHandler(rig);
    stop = true;
    churn.join();
    ::close(fds[1]);  // the child's read ends, and with it the child
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    SUCCEED() << "the close step outlived every window that went away";
}

}  // namespace
}  // namespace kv::setup
