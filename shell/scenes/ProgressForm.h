#pragma once
// The progress box of long operations: the skin's scene "PROGRESSBOX" with a
// title, a bar and a Cancel button, shown modally over the scenes on the
// screen. Unlike the message box it waits: ShowModal runs passes of the
// program's main loop until the box is ended (Beenden) or cancelled, and the
// operation advances in the idle call each pass makes.
#include <cstdint>
#include <functional>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;

// What an operation needs of the progress box; a test puts its own in.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // True once the operation shown was cancelled or failed. The Cancel
    // button sets it; the operations set and read it too.
    bool CancelClick = false;
    // Prepares the box with the title, the bar at 0 and CancelClick false;
    // does not show it.
    virtual void Starten(const std::string& title) = 0;
    // Moves the bar to the fraction, clamped to 0..1.
    virtual void SetProzent(double fraction) = 0;
    // Takes the box off the screen; a ShowModal waiting on it returns.
    virtual void Beenden() = 0;
    // Shows the box and returns once Beenden or Cancel has taken it off
    // again; idle runs once on every pass of the loop in between.
    virtual void ShowModal(const std::function<void()>& idle) = 0;
};

class ProgressForm : public SceneModule, public ProgressWindow {
public:
    // The bar's scroller value at a fraction of 1.
    static constexpr int32_t kBarMax = 1000;
    // Milliseconds between two passes of the box's loop.
    static constexpr uint32_t kPassMs = 10;

    ProgressForm(ShellState& shell, SceneOrganizer& organizer);

    // One pass of the program's main loop; false when the program is to end
    // (the box then counts as cancelled). The program supplies both.
    std::function<bool()> pass = [] { return true; };
    std::function<void(uint32_t ms)> sleep = [](uint32_t) {};

    void FirstInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;

    void Starten(const std::string& title) override;
    void SetProzent(double fraction) override;
    void Beenden() override;
    void ShowModal(const std::function<void()>& idle) override;

    bool IsShown() const { return shown_; }
    // The bar's value now (0..kBarMax).
    int32_t BarValue() const { return bar_; }

private:
    void Open();
    void Close();

    ShellState& shell_;
    SceneOrganizer& organizer_;
    int32_t scene_ = 0, title_ = 0, barElement_ = 0, cancel_ = 0;
    int32_t bar_ = 0;
    bool shown_ = false;
    bool ended_ = false;
    // Whether the message box showed when the box opened: it is the modal
    // scene again once the box closes.
    bool boxWasUp_ = false;
};

}  // namespace kv::shell
