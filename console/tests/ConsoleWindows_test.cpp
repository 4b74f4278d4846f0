// The console's windows on a headless window layer: where the window opens,
// the keys that switch its views and export the log, the Modules dialog,
// the menu's states, and the place kept when it closes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/windows/LayerWindows.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::console {
namespace {

using window::vk::kDigit0;
// The function keys' codes follow one another, so kF1 + 1 is F2, kF1 + 2 is F3 and kF1 + 3 is F4.
constexpr int32_t kF1 = window::vk::kF1;

// Calls the console posts to the layer's thread; the test is that thread.
struct PostedCall {
    uint32_t delayMs;
    void (*call)(void*);
    void* arg;
};
// The host takes a plain function pointer, which can capture nothing, so Post reaches the running
// test's queue through this global. It is set only between SetUp and TearDown. There is no lock:
// everything here runs on one thread.
std::deque<PostedCall>* gPosted = nullptr;
void Post(uint32_t delayMs, void (*call)(void*), void* arg) { gPosted->push_back({delayMs, call, arg}); }

// Puts a real console and its windows on a window layer without a screen. Input enters through the
// backend, and posted calls wait in posted_ until RunPosted runs them, so a test decides when the
// windows catch up with the model.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept as an optional so that TearDown can tell a variable that was unset from one that
        // was empty. Pointing it at a temporary folder keeps the developer's own console settings
        // out of the tests.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
        ::setenv("XDG_CONFIG_HOME", home_.Path().c_str(), 1);
        gPosted = &posted_;
        // The layer takes ownership of the backend; backend_ stays behind as a plain pointer for
        // sending input.
        auto b = std::make_unique<window::HeadlessBackend>(window::Size{1024, 768});
        backend_ = b.get();
        layer_ = std::make_unique<window::WindowLayer>(std::move(b), &clock_);
        host_ = KvConsoleHost{layer_.get(), &fonts_, &Post};
    }
    void TearDown() override {
        // The console goes first, while the layer and the fonts its windows use are alive and
        // gPosted still takes anything they might post on the way out.
        console_.reset();
        gPosted = nullptr;
        if (oldConfig_)
            ::setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // Only prepares the console. The factory runs at the first RegisterModule, so windows_ is null
    // and Window() unusable until then.
    void Make(ConsoleSettings settings = {}) {
        console_ = std::make_unique<Console>(settings);
        console_->SetClock([this] { return nowMs_; });
        console_->SetWindowsFactory([this](Console& c) {
            auto w = std::make_unique<LayerWindows>(c, host_);
            windows_ = w.get();
            return w;
        });
    }
    // Runs what was posted for now; the ticks wait (their delays are kept).
    void RunPosted() {
        // Pumped before the posted calls, so that input is handled and its posts are queued, and
        // again after them, so that the layer handles what they changed.
        layer_->Pump();
        std::deque<PostedCall> later;
        // Runs until the queue is empty, so a call posted without delay by another call still runs
        // in this pass. Delayed calls are put aside: a timer that posts itself again would
        // otherwise keep the loop going for ever.
        while (!posted_.empty()) {
            const PostedCall c = posted_.front();
            // Taken off before it runs, because the call may add to the same queue.
            posted_.pop_front();
            if (c.delayMs == 0)
                c.call(c.arg);
            else
                later.push_back(c);
        }
        posted_ = std::move(later);
        layer_->Pump();
    }
    void Key(int32_t code, int32_t character = 0) {
        backend_->KeyPress(code, character);
        backend_->KeyRelease(code);
        RunPosted();
    }
    void Click(window::WindowId w, int32_t x, int32_t y) {
        // The backend takes screen points, while tests give a place inside a control's own window.
        const gfx2d::Point at = layer_->ClientToScreen(w, {x, y});
        backend_->MouseDown(at, window::kButtonLeft);
        backend_->MouseUp(at, window::kButtonLeft);
        RunPosted();
    }
    // Valid once the first module has been registered.
    ConsoleWindow& Window() { return windows_->Window(); }

    test::TempFolder home_{"kv-console-windows"};
    std::optional<std::string> oldConfig_;
    std::deque<PostedCall> posted_;
    window::ManualClock clock_{1000};
    window::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<window::WindowLayer> layer_;
    window::FontLibrary fonts_;
    KvConsoleHost host_{};
    uint32_t nowMs_ = 100;
    std::unique_ptr<Console> console_;
    LayerWindows* windows_ = nullptr;
};

TEST_F(WindowsTest, OpensAtTheStoredPlaceWithTheStoredView) {
    ConsoleSettings s;
    s.x = 120;
    s.y = 80;
    s.width = 500;
    s.height = 350;
    s.view = 1;
    s.latency = 30;
    Make(s);
    console_->RegisterModule("M", 0);
    RunPosted();
    const window::WindowId w = Window().Window();
    ASSERT_NE(w, window::kNoWindow);
    EXPECT_EQ(layer_->GetTitle(w), "Kuvo Console");
    EXPECT_EQ(layer_->GetRect(w), gfx2d::Rect::FromSize(120, 80, 500, 350));
    EXPECT_TRUE(layer_->IsShown(Window().Watch().Window()));
    EXPECT_FALSE(layer_->IsShown(Window().Log().Window()));
    // RunPosted leaves delayed calls unrun, so the refresh timer is the only one left, and its
    // delay is the stored latency of 30 ms.
    ASSERT_EQ(posted_.size(), 1u) << "the refresh timer";
    EXPECT_EQ(posted_.front().delayMs, 30u) << "a latency no menu item names still runs";
    // Brings the check marks and greyed items up to date with the settings; the menu's states are
    // read only after this.
    Window().UpdateMenu();
    for (int32_t id = kCmdLatency1; id < kCmdLatency1 + 6; ++id) EXPECT_FALSE(Window().Menus().FindItem(id)->checked);
}

TEST_F(WindowsTest, KeysOneAndTwoSwitchTheViews) {
    Make();
    ConsoleModule* m = console_->RegisterModule("Mixer", 0x0000FF);
    RunPosted();
    // The clock goes from 100 to 1334, and the line shows the 1234 in between.
    nowMs_ += 1234;
    console_->Message(m, "x");
    RunPosted();
    ASSERT_EQ(Window().Log().Lines().size(), 1u);
    EXPECT_EQ(Window().Log().Lines()[0].text, "1234 Mixer: x");
    // Emptied and written again past its old length: the view holds only the new lines.
    console_->ClearLog();
    // The log had one line and now has two new ones. A view that compared only lengths would keep
    // the old "x" and fetch just the second, so the first line is checked for "a".
    for (const char* text : {"a", "b"}) console_->Message(m, text);
    RunPosted();
    ASSERT_EQ(Window().Log().Lines().size(), 2u);
    EXPECT_EQ(Window().Log().Lines()[0].text, "1234 Mixer: a");
    EXPECT_TRUE(layer_->IsShown(Window().Log().Window()));

    Key(kDigit0 + 2, '2');
    EXPECT_EQ(console_->Settings().view, 1);
    EXPECT_TRUE(layer_->IsShown(Window().Watch().Window()));
    EXPECT_FALSE(layer_->IsShown(Window().Log().Window()));
    Key(kDigit0 + 1, '1');
    EXPECT_EQ(console_->Settings().view, 0);
    EXPECT_TRUE(layer_->IsShown(Window().Log().Window()));
    Window().UpdateMenu();
    EXPECT_TRUE(Window().Menus().FindItem(kCmdMessages)->checked);
    EXPECT_FALSE(Window().Menus().FindItem(kCmdVariables)->checked);
    // The default latency is 100, which belongs to the fourth of the six latency items.
    EXPECT_TRUE(Window().Menus().FindItem(kCmdLatency1 + 3)->checked) << "100 ms";
    EXPECT_FALSE(Window().Menus().FindItem(kCmdFind)->enabled) << "greyed while the log is active";
}

TEST_F(WindowsTest, TheWatchViewDrawsTheRowsOfEnabledModules) {
    Make();
    ConsoleModule* m = console_->RegisterModule("Engine", 0);
    const char text[] = "abc";
    console_->RegisterVariable(m, "name", ecString, text);
    // Registered after the variable, yet its row is drawn first: references come ahead of
    // variables.
    ConsoleReference* r = console_->RegisterReference(m, "refs");
    console_->ShowView(1);
    RunPosted();
    console_->ChangeCounter(r, -1);
    RunPosted();
    const auto& drawn = Window().Watch().Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].row.value, "-1");
    EXPECT_EQ(drawn[0].y, 2);
    EXPECT_EQ(drawn[1].row, (WatchRow{"string", "Engine", "name", "abc", 0, kVariableValueColour}));
    // Rows start 2 pixels from the top and follow one line height apart.
    EXPECT_EQ(drawn[1].y, 2 + Window().Watch().Layout().LineHeight());
    EXPECT_EQ(console_->ChangeCounter(r, 1), 1) << "the watch window exists";
}

TEST_F(WindowsTest, TheModulesDialogListsSortedAndTurnsOneOff) {
    Make();
    // Registered in reverse alphabetical order, so that a list in plain registration order would
    // fail the checks below.
    ConsoleModule* zeta = console_->RegisterModule("Zeta", 0);
    ConsoleModule* alpha = console_->RegisterModule("Alpha", 0);
    console_->RegisterReference(zeta, "z");
    console_->RegisterReference(alpha, "a");
    RunPosted();
    Window().Command(kCmdModules);
    ModulesDialog* dialog = Window().Modules();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->List().ListCount(), 2);
    EXPECT_EQ(dialog->List().List(0), "Alpha\tenabled");
    EXPECT_EQ(dialog->List().List(1), "Zeta\tenabled");
    EXPECT_EQ(dialog->List().ListIndex(), 0);
    EXPECT_TRUE(dialog->EnabledBox().Checked());

    Key(window::vk::kDigit0 + 2, '2');
    EXPECT_EQ(console_->Settings().view, 0) << "the console window takes no keys while the dialog is open";

    // The check box acts on the selected row, so Zeta is selected before the click.
    dialog->List().SetListIndex(1);
    Click(dialog->EnabledBox().Window(), 4, 4);
    EXPECT_EQ(dialog->List().List(1), "Zeta\tdisabled");
    // The model keeps the order of registration, so index 0 is Zeta here although the dialog lists
    // it second.
    EXPECT_EQ(console_->Modules()[0].enabled, false);
    EXPECT_EQ(console_->CountedWatchRows(), 2) << "counted again when the dialog closes";
    Click(dialog->CloseButton().Window(), 4, 4);
    EXPECT_EQ(Window().Modules(), nullptr);
    EXPECT_EQ(console_->CountedWatchRows(), 1);

    Window().Command(kCmdModules);
    // Turns off every module at once, including Alpha, which the first visit left enabled.
    Click(Window().Modules()->NoneButton().Window(), 4, 4);
    EXPECT_EQ(Window().Modules()->List().List(0), "Alpha\tdisabled");
    Key(window::vk::kEscape);
    EXPECT_EQ(Window().Modules(), nullptr);
}

TEST_F(WindowsTest, F2ExportsTheLogAndAsksBeforeReplacing) {
    test::TempFolder out("kv-console-logs");
    ConsoleSettings s;
    s.path = out.Path().string();
    s.timeInfo = 0;
    Make(s);
    ConsoleModule* m = console_->RegisterModule("M", 0x0000FF);
    console_->Message(m, "hello");
    RunPosted();
    // A fixed time makes the proposed name predictable. The two 32-bit halves are written in hex
    // one after the other without leading zeros: 1db52a3 and beef.
    Window().ExportTime = [] { return 0x01DB52A3'0000BEEFull; };
    Key(kF1 + 1);
    ExportBox* box = Window().Export();
    ASSERT_NE(box, nullptr);
    const std::string proposed = out.File("logfile 1db52a3beef.rtf");
    EXPECT_EQ(box->NameBox().Text(), proposed);
    Key(window::vk::kReturn);
    EXPECT_EQ(Window().Export(), nullptr);
    const std::string rtf = test::ReadFileText(proposed);
    // The line carries no time because timeInfo is 0.
    EXPECT_NE(rtf.find("\\cf1 M: hello\\par"), std::string::npos) << rtf;

    // The time stays fixed, so the second export proposes the name of the file just written and
    // the box has to ask.
    console_->Message(m, "more");
    RunPosted();
    Key(kF1 + 1);
    Key(window::vk::kReturn);
    ASSERT_NE(Window().Export(), nullptr);
    EXPECT_TRUE(Window().Export()->Asking());
    Key(window::vk::kEscape);  // "No": back to the name
    EXPECT_FALSE(Window().Export()->Asking());
    EXPECT_EQ(test::ReadFileText(proposed), rtf) << "not replaced";
    // The first Return submits the name again and brings the question back; the second answers it.
    Key(window::vk::kReturn);
    Key(window::vk::kReturn);  // "Yes"
    EXPECT_EQ(Window().Export(), nullptr);
    EXPECT_NE(test::ReadFileText(proposed).find("more"), std::string::npos);

    // Saved into another folder, the next box proposes that folder.
    test::TempFolder other("kv-console-other");
    Key(kF1 + 1);
    Window().Export()->NameBox().SetText(other.File("mine.rtf"));
    Key(window::vk::kReturn);
    // Only the folder of the chosen file is stored, not its name, so the next box joins that
    // folder with a newly made name.
    EXPECT_EQ(console_->Settings().path, other.Path().string());
    Key(kF1 + 1);
    ASSERT_NE(Window().Export(), nullptr);
    EXPECT_EQ(Window().Export()->NameBox().Text(), other.File("logfile 1db52a3beef.rtf"));
    Key(window::vk::kEscape);
    EXPECT_EQ(Window().Export(), nullptr);
}

TEST_F(WindowsTest, ClosingKeepsThePlaceAndTheNextModuleOpensItAgain) {
    Make();
    console_->RegisterModule("M", 0);
    RunPosted();
    // Kept by value, because the window's id is needed after it has closed, to ask whether it
    // still exists.
    const window::WindowId first = Window().Window();
    layer_->SetRect(first, gfx2d::Rect::FromSize(300, 200, 450, 320));
    // Held down around Key, which presses and releases only F4, so that the window receives
    // Alt+F4.
    backend_->KeyPress(window::vk::kMenu);
    Key(kF1 + 3);
    backend_->KeyRelease(window::vk::kMenu);
    RunPosted();
    EXPECT_FALSE(layer_->Exists(first));
    EXPECT_FALSE(console_->IsOpen());
    // Reads from the temporary settings folder set up in SetUp. The values are those of the moved
    // window, not the defaults it opened with.
    const auto stored = settings::ReadSettingsKey(kSettingsKey);
    ASSERT_TRUE(stored.has_value()) << "the settings were written";
    EXPECT_EQ(stored->at("x"), "300");
    EXPECT_EQ(stored->at("height"), "320");

    // The new window takes the place kept at closing but none of the earlier log lines.
    console_->RegisterModule("N", 0);
    RunPosted();
    ASSERT_NE(Window().Window(), window::kNoWindow);
    EXPECT_EQ(layer_->GetRect(Window().Window()), gfx2d::Rect::FromSize(300, 200, 450, 320));
    EXPECT_TRUE(Window().Log().Lines().empty());
}

TEST_F(WindowsTest, FindAnswersOnlyWhileTheLogIsInactive) {
    Make();
    console_->RegisterModule("M", 0);
    RunPosted();
    // F3 does nothing at first, since the log is active by default; after kCmdActive has switched
    // it off, the same key opens the notice.
    Key(kF1 + 2);
    EXPECT_EQ(Window().Notice(), nullptr) << "greyed while the log is active";
    Window().Command(kCmdActive);
    EXPECT_EQ(console_->Settings().active, 0);
    Key(kF1 + 2);
    ASSERT_NE(Window().Notice(), nullptr);
    EXPECT_EQ(layer_->GetTitle(Window().Notice()->Window()), "No");
    EXPECT_EQ(Window().Notice()->Text().Text(), "C'mon. This is too much luxury.");
    Key(window::vk::kReturn);
    EXPECT_EQ(Window().Notice(), nullptr);
}

}  // namespace
}  // namespace kv::console
