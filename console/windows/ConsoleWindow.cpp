/*
 * Builds the console's window from the stored settings and turns menu items and keys into changes
 * of those settings. Menu choices and keys meet in Command, which changes the settings through
 * Console or opens a dialog; the menu's ticks and the visible view are then derived from the
 * settings again. The object outlives its window: Create and Destroy may alternate, and the
 * methods that need the window check Exists first. At most one of the three dialogs is open at a
 * time, and commands are ignored until it is gone.
 */
#include "console/windows/ConsoleWindow.h"

#include <algorithm>

#include "console/windows/ViewLook.h"
#include "platform/window/KeyCodes.h"

namespace kv::console {
namespace {

using forms::Menu;
using forms::MenuItem;

constexpr int32_t kMinSide = 100;  // a window smaller than this is made this size
constexpr int32_t KeyF(int32_t n) { return window::vk::kF1 + n - 1; }

// The text after a tab only names a key; OnKeyDown maps the keys itself, so the two must change
// together.
std::vector<Menu> ConsoleMenus() {
    std::vector<MenuItem> latency;
    // The ids run on from kCmdLatency1, so the six entries take 40015 to 40020. A seventh would
    // collide with kCmdTimeInfo at 40021.
    for (std::size_t i = 0; i < std::size(kLatencies); ++i)
        latency.push_back({kCmdLatency1 + static_cast<int32_t>(i), std::to_string(kLatencies[i]) + " ms"});
    return {
        {"&Console",
         {{kCmdModules, "Select &modules..."},
          {},
          {kCmdSaveLog, "&Save messagelog...\tF2"},
          {kCmdSaveSettings, "S&ave Settings"},
          {},
          {kCmdClose, "&Close\tAlt+F4"}}},
        {"&Messages",
         {{kCmdEmptyLog, "&Empty log"},
          {kCmdFind, "&Find...\tF3"},
          {},
          {kCmdActive, "&Active"},
          {kCmdEnumerate, "E&numerate"},
          {},
          {kCmdTimeInfo, "Show &timeinfo"}}},
        {"&Latency", latency},
        {"&View",
         {{kCmdMessages, "&Messages\t1"},
          {kCmdVariables, "&Variables\t2"},
          {},
          {kCmdTopmost, "&Always on top"},
          {},
          {kCmdResetTabs, "Reset &tabstops"},
          {},
          {kCmdRefresh, "&Refresh\tF5"}}},
    };
}

}  // namespace

// Makes no window yet, only the menu's content and callbacks. The callbacks hold this, so the
// object must stay at its address.
ConsoleWindow::ConsoleWindow(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts)
    : console_(console),
      layer_(layer),
      fonts_(fonts),
      menu_(layer, fonts),
      log_(console, layer, fonts),
      watch_(console, layer, fonts) {
    forms::Look look = menu_.GetLook();
    look.font = ConsoleFont();
    menu_.SetLook(look);
    menu_.SetMenus(ConsoleMenus());
    menu_.OnOpening = [this](int32_t) { UpdateMenu(); };
    menu_.OnCommand = [this](int32_t id) { Command(id); };
}

// Unlike Destroy, this neither stores the window's place nor calls Closed. The dialogs go before
// their parent window, and the handler is taken off so that the layer keeps no pointer to this
// object.
ConsoleWindow::~ConsoleWindow() {
    modules_.reset();
    export_.reset();
    notice_.reset();
    if (Exists()) {
        layer_.SetHandler(window_, nullptr);
        layer_.Destroy(window_);
    }
}

void ConsoleWindow::Create() {
    if (Exists()) return;
    const ConsoleSettings s = console_.Settings();
    // The place is used as stored, but each side is at least kMinSide: a stored width of 0 gives
    // 100.
    window_ = layer_.Create(window::kNoWindow,
                            Rect::FromSize(s.x, s.y, std::max(s.width, kMinSide), std::max(s.height, kMinSide)),
                            "Kuvo Console", LayerColour(kViewBackground));
    layer_.SetTitle(window_, "Kuvo Console");
    layer_.SetHandler(window_, this);
    layer_.SetFocusOnClick(window_, true);
    menu_.Create(window_, {}, "Console.Menu");
    log_.Create(window_, {}, "Console.Log");
    watch_.Create(window_, {}, "Console.Watch");
    watch_.Layout().SetTabs(s.tab1, s.tab2, s.tab3);
    menu_.Show(true);
    // Needs the menu bar to exist, since its height decides where the views begin.
    Layout();
    // UpdateLog does nothing while there is no window, so the new view is brought up to date here.
    log_.Update();
    ApplyView();
    layer_.SetAlwaysOnTop(window_, s.topmost != 0);
    layer_.Show(window_, true);
    layer_.Raise(window_, true);
    layer_.SetFocus(window_);
}

// Both views get the same rectangle below the bar, so switching between them needs no new layout.
// The height stops at 0 when the window is lower than the bar.
void ConsoleWindow::Layout() {
    const Rect all = layer_.GetRect(window_);
    const int32_t bar = menu_.BarHeight();
    menu_.SetRect(Rect::FromSize(0, 0, all.Width(), bar));
    const Rect client = Rect::FromSize(0, bar, all.Width(), std::max(all.Height() - bar, 0));
    log_.SetRect(client);
    watch_.SetRect(client);
}

void ConsoleWindow::Destroy() {
    if (!Exists()) return;
    modules_.reset();
    export_.reset();
    notice_.reset();
    menu_.CloseMenu();
    // Read while the window still exists; the settings then hold the place for the next Create.
    const Rect r = layer_.GetRect(window_);
    console_.ChangeSettings([&r](ConsoleSettings& s) {
        s.x = r.left;
        s.y = r.top;
        s.width = r.Width();
        s.height = r.Height();
    });
    // The views and the menu go with their window; they are made again
    // with it when the console opens again.
    layer_.SetHandler(window_, nullptr);
    layer_.Destroy(window_);
    window_ = window::kNoWindow;
    // Called last, when Exists already answers false and the settings hold the new place.
    console_.Closed();
}

void ConsoleWindow::UpdateLog() {
    if (Exists()) log_.Update();
}

bool ConsoleWindow::RepaintWatch() {
    if (!Exists()) return false;
    watch_.RepaintNow();
    return true;
}

void ConsoleWindow::ApplyView() {
    if (!Exists()) return;
    // Any value other than 1 shows the log, so one view is always visible.
    const bool watch = console_.Settings().view == 1;
    log_.Show(!watch);
    watch_.Show(watch);
    if (watch) watch_.RepaintNow();
}

// The limit is applied before the cast: a latency of -1 gives 1, where the cast alone would give
// 4294967295.
uint32_t ConsoleWindow::TimerPeriod() const { return static_cast<uint32_t>(std::max(console_.Settings().latency, 1)); }

// Works everything out from the settings at each call, so code that changes a setting need not
// touch the menu.
void ConsoleWindow::UpdateMenu() {
    const ConsoleSettings s = console_.Settings();
    const auto set = [this](int32_t id, bool checked, bool enabled = true) {
        if (MenuItem* item = menu_.FindItem(id)) {
            item->checked = checked;
            item->enabled = enabled;
        }
    };
    set(kCmdSaveLog, false, Exists());
    set(kCmdFind, false, s.active != 1);
    set(kCmdActive, s.active == 1);
    set(kCmdEnumerate, s.enumerate != 0);
    set(kCmdTimeInfo, s.timeInfo == 1);
    // A stored latency outside the list, such as 50, leaves all six items without a tick.
    for (std::size_t i = 0; i < std::size(kLatencies); ++i)
        set(kCmdLatency1 + static_cast<int32_t>(i), s.latency == kLatencies[i]);
    set(kCmdMessages, s.view == 0);
    set(kCmdVariables, s.view == 1);
    set(kCmdTopmost, s.topmost != 0);
}

void ConsoleWindow::Command(int32_t id) {
    // An open dialog blocks every command, the close item and Alt+F4 included; this also keeps a
    // second dialog from replacing the first. OnCloseRequest calls Destroy directly and is not
    // held back.
    if (!Exists() || DialogOpen()) return;
    if (id >= kCmdLatency1 && id < kCmdLatency1 + static_cast<int32_t>(std::size(kLatencies))) {
        // Id 40018 gives index 3, which is 100 ms.
        const int32_t latency = kLatencies[id - kCmdLatency1];
        console_.ChangeSettings([latency](ConsoleSettings& s) { s.latency = latency; });
        return;
    }
    // Flips one settings field, chosen by member pointer: 0 becomes 1, and any other value becomes
    // 0.
    const auto toggle = [this](int32_t ConsoleSettings::*field) {
        console_.ChangeSettings([field](ConsoleSettings& s) { s.*field = s.*field ? 0 : 1; });
    };
    switch (id) {
        case kCmdModules:
            modules_ = std::make_unique<ModulesDialog>(console_, layer_, fonts_, window_, [this] {
                modules_.reset();
                // The count comes before the repaint, so that the repaint works with the new
                // number of rows.
                console_.RecountWatchRows();
                RepaintWatch();
                // Without the focus the window would get no more keys for OnKeyDown.
                if (Exists()) layer_.SetFocus(window_);
            });
            break;
        case kCmdSaveLog:
            export_ = std::make_unique<ExportBox>(console_, layer_, fonts_, window_, LogFileKind::RichText,
                                                  ExportTime(), [this] {
                                                      export_.reset();
                                                      if (Exists()) layer_.SetFocus(window_);
                                                  });
            break;
        case kCmdSaveSettings:
            console_.SaveSettings();
            break;
        case kCmdClose:
            Destroy();
            break;
        case kCmdEmptyLog:
            console_.ClearLog();
            break;
        case kCmdFind:
            // Searching the log was never offered; the item answers so.
            notice_ =
                std::make_unique<NoticeBox>(layer_, fonts_, window_, "No", "C'mon. This is too much luxury.", [this] {
                    notice_.reset();
                    if (Exists()) layer_.SetFocus(window_);
                });
            break;
        case kCmdActive:
            toggle(&ConsoleSettings::active);
            break;
        case kCmdEnumerate:
            toggle(&ConsoleSettings::enumerate);
            break;
        case kCmdTimeInfo:
            toggle(&ConsoleSettings::timeInfo);
            break;
        case kCmdMessages:
            console_.ShowView(0);
            break;
        case kCmdVariables:
            console_.ShowView(1);
            break;
        case kCmdTopmost:
            toggle(&ConsoleSettings::topmost);
            // The toggle only changes the stored value; the window itself has to be told.
            layer_.SetAlwaysOnTop(window_, console_.Settings().topmost != 0);
            break;
        case kCmdResetTabs: {
            watch_.Layout().ResetTabs();
            const auto& t = watch_.Layout().Tabs();
            console_.ChangeSettings([&t](ConsoleSettings& s) {
                // The first border, t[0], is not stored; Create hands these same three back to
                // SetTabs.
                s.tab1 = t[1];
                s.tab2 = t[2];
                s.tab3 = t[3];
            });
            RepaintWatch();
            break;
        }
        case kCmdRefresh:
            RepaintWatch();
            break;
        default:
            break;
    }
}

void ConsoleWindow::OnKeyDown(const window::KeyEvent& e) {
    const bool alt = (e.shift & window::kModAlt) != 0;
    if (alt && e.keyCode == KeyF(4)) return Command(kCmdClose);
    // Other Alt combinations stop here, so Alt+1 does not switch the view.
    if (alt) return;
    switch (e.keyCode) {
        case window::vk::kDigit0 + 1:
            Command(kCmdMessages);
            break;
        case window::vk::kDigit0 + 2:
            Command(kCmdVariables);
            break;
        case KeyF(2):
            Command(kCmdSaveLog);
            break;
        case KeyF(3): {
            // The enabled flag is otherwise refreshed only as a menu opens. Without this call F3
            // would go by an old state after the active setting has changed.
            UpdateMenu();
            const forms::MenuItem* find = menu_.FindItem(kCmdFind);
            if (find && find->enabled) Command(kCmdFind);
            break;
        }
        case KeyF(5):
            Command(kCmdRefresh);
            break;
        default:
            break;
    }
}

}  // namespace kv::console
