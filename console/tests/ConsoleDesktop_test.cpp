// The console as a developer meets it on a real desktop: a test host loads
// libkvConsole.so by name and logs from two modules; keys 1 and 2 switch the
// views, the Modules dialog turns one module off, F2 exports the log.
// Every step waits for what the screen or the files show.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/ConsoleSettings.h"
#include "platform/window/FontLibrary.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WaitFor.h"
#include "testing/XDesktop.h"

// Last: its macros (None, Bool, Status) would rename what the headers above declare.
#include <X11/Xlib.h>

extern char** environ;

namespace kv::console {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

constexpr uint32_t kLogBack = 0xE0E0E0;   // the log view's ground
constexpr uint32_t kWatchBar = 0xD4D0C8;  // the watch view's scroll bar track
constexpr int kWatchBarWidth = 14;
constexpr uint32_t kDialogBack = 0xECE9D8;
constexpr uint32_t kSelection = 0x316AC5;  // the list's selected row, an open menu's title

// The host program with its output in a file; ended by SIGTERM.
class TestHost {
public:
    explicit TestHost(const std::string& output) {
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char* argv[] = {KV_CONSOLE_HOST, KV_CONSOLE_LIB, nullptr};
        if (posix_spawn(&pid_, KV_CONSOLE_HOST, &files, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&files);
    }
    ~TestHost() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = 0;
};

struct Place {
    unsigned long window = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// The shown window with this title, if there is one.
std::optional<Place> FindWindow(test::XDesktop& x, const std::string& title) {
    for (unsigned long w : x.Stacking()) {
        if (x.GetTitle(w) != title) continue;
        Place p{w};
        if (x.Geometry(w, p.x, p.y, p.width, p.height)) return p;
    }
    return std::nullopt;
}

// A corner of a dialog that no control covers shows the dialog's ground.
::testing::AssertionResult DialogDrawn(test::XDesktop& x, const Place& p) {
    const int px = p.x + 4, py = p.y + p.height - 4;
    return WaitFor(
        "the dialog drawn", [&] { return x.GetPixel(px, py) == kDialogBack; },
        [&] { return test::PixelText(x.GetPixel(px, py)); });
}

// The keys go to the window the window manager made active.
::testing::AssertionResult Active(test::XDesktop& x, const Place& p) {
    return WaitFor(
        "the window active", [&] { return x.ActiveWindow() == p.window; },
        [&] { return std::to_string(x.ActiveWindow()) + " active, not " + std::to_string(p.window); });
}

// The host makes and ends windows while the test looks at them: a window
// that went between the list and the look is a failed look, not the end of
// the test (Xlib's own handler would end the process). Any other error is
// counted. Xlib has one handler for the process.
class IgnoreVanishedWindows {
public:
    IgnoreVanishedWindows() : old_(XSetErrorHandler(&Count)) { others = 0; }
    ~IgnoreVanishedWindows() { XSetErrorHandler(old_); }
    static inline int others = 0;
    IgnoreVanishedWindows(const IgnoreVanishedWindows&) = delete;
    IgnoreVanishedWindows& operator=(const IgnoreVanishedWindows&) = delete;

private:
    static int Count(Display*, XErrorEvent* e) {
        if (e->error_code != BadWindow) ++others;
        return 0;
    }
    XErrorHandler old_;
};

std::vector<std::string> LogFilesIn(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("logfile ", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".rtf")
            out.push_back(it->path().string());
    }
    return out;
}

void Keep(test::XDesktop& x, const std::string& name) {
    std::error_code ec;
    fs::create_directories(KV_ARTEFACTS_DIR, ec);
    x.SaveScreen(std::string(KV_ARTEFACTS_DIR) + "/console-" + name + ".ppm");
}

extern "C" void __lsan_disable() __attribute__((weak));

TEST(ConsoleDesktop, KeysSwitchTheViewsTheModulesDialogTurnsOneOffAndF2Exports) {
    if (__lsan_disable) __lsan_disable();
    IgnoreVanishedWindows vanished;
    test::XDesktop x;
    if (!x.Running()) GTEST_SKIP() << x.Why();
    test::TempFolder config("kv-console-config");
    test::TempFolder logs("kv-console-logs");
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ConsoleSettings stored;
    stored.path = logs.Path().string();
    stored.x = 60;
    stored.y = 60;
    ASSERT_TRUE(settings::WriteSettingsKey(kSettingsKey, ValuesOf(stored)));

    const std::string output = config.File("host.out");
    TestHost host(output);
    ASSERT_GT(host.Pid(), 0);
    std::optional<Place> console;
    ASSERT_TRUE(WaitFor(
        "the console window", [&] { return (console = FindWindow(x, "Kuvo Console")).has_value(); },
        [&] { return x.WindowTree(); }));

    // The bar's and a menu row's height, as the console measures them.
    window::FontLibrary fonts;
    const window::FontSpec font{"MS Sans Serif", 8};
    const int row = fonts.Measure(font, "Ag").height + 4;
    const int bar = row + 2;
    const int barX = console->x + console->width - kWatchBarWidth / 2;
    const int barY = console->y + bar + (console->height - bar) / 2;
    const auto pixelAtBar = [&] { return test::PixelText(x.GetPixel(barX, barY)); };
    ASSERT_TRUE(WaitFor(
        "the message log", [&] { return x.GetPixel(barX, barY) == kLogBack; }, pixelAtBar));
    Keep(x, "log");

    // The keys go to the window a click gave them to.
    x.Click(console->x + console->width / 2, console->y + console->height / 2);
    x.WmRoundTrip();
    x.GetKey("2");
    ASSERT_TRUE(WaitFor(
        "the watch view", [&] { return x.GetPixel(barX, barY) == kWatchBar; }, pixelAtBar));
    Keep(x, "watch");
    x.GetKey("1");
    ASSERT_TRUE(WaitFor(
        "the message log again", [&] { return x.GetPixel(barX, barY) == kLogBack; }, pixelAtBar));

    // "Select modules..." is the first item of the first menu.
    x.Click(console->x + 12, console->y + bar / 2);
    ASSERT_TRUE(WaitFor(
        "the Console menu open", [&] { return x.GetPixel(console->x + 2, console->y + 2) == kSelection; },
        [&] { return test::PixelText(x.GetPixel(console->x + 2, console->y + 2)); }));
    x.Click(console->x + 30, console->y + bar + 2 + row / 2);
    std::optional<Place> modules;
    ASSERT_TRUE(WaitFor(
        "the Modules dialog", [&] { return (modules = FindWindow(x, "Modules")).has_value(); },
        [&] { return x.WindowTree(); }));
    ASSERT_TRUE(DialogDrawn(x, *modules));
    ASSERT_TRUE(Active(x, *modules));
    // Engine is listed first, Mixer second; the list has the keys.
    x.GetKey("Down");
    const int listRow = fonts.Measure(font, "Ay").height;
    const int rowX = modules->x + 7 + 230, rowY = modules->y + 8 + listRow + listRow / 2;
    ASSERT_TRUE(WaitFor(
        "Mixer selected", [&] { return x.GetPixel(rowX, rowY) == kSelection; },
        [&] { return test::PixelText(x.GetPixel(rowX, rowY)); }));
    x.Click(modules->x + 15 + 5, modules->y + 170 + 8);  // the check box
    x.WmRoundTrip();
    // The tick in the check box goes.
    const int tickX = modules->x + 21, tickY = modules->y + 176;
    ASSERT_TRUE(WaitFor(
        "the box unticked", [&] { return x.GetPixel(tickX, tickY) != 0x000000; },
        [&] { return test::PixelText(x.GetPixel(tickX, tickY)); }));
    Keep(x, "modules");
    x.GetKey("Escape");
    ASSERT_TRUE(WaitFor(
        "the dialog closed", [&] { return !FindWindow(x, "Modules").has_value(); }, [&] { return x.WindowTree(); }));

    ::kill(host.Pid(), SIGUSR1);
    ASSERT_TRUE(WaitFor(
        "the host logged after", [&] { return test::ReadFileText(output).find("logged after") != std::string::npos; },
        [&] { return test::ReadFileText(output); }));

    x.Click(console->x + console->width / 2, console->y + console->height / 2);
    x.WmRoundTrip();
    x.GetKey("F2");
    std::optional<Place> exportBox;
    ASSERT_TRUE(WaitFor(
        "the export box", [&] { return (exportBox = FindWindow(x, "Export message log")).has_value(); },
        [&] { return x.WindowTree(); }));
    ASSERT_TRUE(DialogDrawn(x, *exportBox));
    ASSERT_TRUE(Active(x, *exportBox));
    Keep(x, "export");
    x.GetKey("Return");
    ASSERT_TRUE(WaitFor(
        "the exported log", [&] { return LogFilesIn(logs.Path()).size() == 1; },
        [&] { return std::to_string(LogFilesIn(logs.Path()).size()) + " files"; }));
    std::string rtf;
    ASSERT_TRUE(WaitFor(
        "the whole file",
        [&] { return (rtf = test::ReadFileText(LogFilesIn(logs.Path())[0])).find("}\r\n") != std::string::npos; },
        [&] { return rtf; }));
    EXPECT_NE(rtf.find("Mixer: mixer started"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Engine: after"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("Mixer: after"), std::string::npos) << "Mixer was turned off\n" << rtf;
    EXPECT_EQ(IgnoreVanishedWindows::others, 0) << "X errors other than a vanished window";
}

}  // namespace
}  // namespace kv::console
