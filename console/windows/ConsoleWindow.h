#pragma once
// The console window: a top-level window of the host's window layer with
// the menu bar and the two views, one shown at a time; its keys, commands,
// the Modules dialog and the export box. Everything here runs on the
// layer's thread.
#include <cstdint>
#include <functional>
#include <memory>

#include "console/Console.h"
#include "console/windows/ExportBox.h"
#include "console/windows/LogView.h"
#include "console/windows/ModulesDialog.h"
#include "console/windows/NoticeBox.h"
#include "console/windows/WatchView.h"
#include "platform/forms/MenuBar.h"

namespace kv::console {

// The menu's commands.
enum ConsoleCommand : int32_t {
    kCmdSaveLog = 40001,
    kCmdEmptyLog = 40003,
    kCmdMessages = 40004,
    kCmdVariables = 40005,
    kCmdModules = 40006,
    kCmdClose = 40007,
    kCmdResetTabs = 40008,
    kCmdActive = 40009,
    kCmdFind = 40010,
    kCmdEnumerate = 40011,
    kCmdSaveSettings = 40012,
    kCmdRefresh = 40013,
    kCmdTopmost = 40014,
    kCmdLatency1 = 40015,  // to 40020: the latencies of kLatencies
    kCmdTimeInfo = 40021,
};
inline constexpr int32_t kLatencies[] = {1, 10, 25, 100, 500, 1000};

class ConsoleWindow : public window::WindowHandler {
public:
    ConsoleWindow(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts);
    ~ConsoleWindow() override;

    // Makes the window at the stored place with the stored view (nothing
    // when it is there already).
    void Create();
    // Closes it: the place goes into the settings, which are written.
    void Destroy();
    bool Exists() const { return window_ != window::kNoWindow && layer_.Exists(window_); }
    window::WindowId Window() const { return Exists() ? window_ : window::kNoWindow; }

    void UpdateLog();
    // False when there is no window.
    bool RepaintWatch();
    void ApplyView();
    // The refresh period the timer runs at (at least 1 ms).
    uint32_t TimerPeriod() const;

    void Command(int32_t id);
    // Sets the ticks and greyed items as a menu opens.
    void UpdateMenu();

    LogView& Log() { return log_; }
    WatchView& Watch() { return watch_; }
    forms::MenuBar& Menus() { return menu_; }
    ModulesDialog* Modules() { return modules_.get(); }
    ExportBox* Export() { return export_.get(); }
    NoticeBox* Notice() { return notice_.get(); }
    // The file time the export box proposes its name from (tests fix it).
    std::function<uint64_t()> ExportTime = FileTimeNow;

    void OnKeyDown(const window::KeyEvent& e) override;
    void OnCloseRequest() override { Destroy(); }

private:
    void Layout();
    bool DialogOpen() const { return modules_ != nullptr || export_ != nullptr || notice_ != nullptr; }

    Console& console_;
    window::WindowLayer& layer_;
    window::FontLibrary& fonts_;
    window::WindowId window_ = window::kNoWindow;
    forms::MenuBar menu_;
    LogView log_;
    WatchView watch_;
    std::unique_ptr<ModulesDialog> modules_;
    std::unique_ptr<ExportBox> export_;
    std::unique_ptr<NoticeBox> notice_;
};

}  // namespace kv::console
