#pragma once
// The Modules dialog: every module by name with "enabled" or "disabled",
// sorted; the check box turns the selected one on or off, "All" and "None"
// every one. It belongs to the console window, which takes no input while
// it is open and has the watch window count its rows again when it closes.
#include <functional>
#include <memory>
#include <vector>

#include "console/Console.h"
#include "platform/forms/Button.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ListBox.h"

namespace kv::console {

class ModulesDialog : public window::WindowHandler {
public:
    ModulesDialog(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts, window::WindowId owner,
                  std::function<void()> closed);
    ~ModulesDialog() override;

    window::WindowId Window() const { return window_; }
    forms::ListBox& List() { return list_; }
    forms::CheckBox& EnabledBox() { return enabled_; }
    forms::Button& AllButton() { return all_; }
    forms::Button& NoneButton() { return none_; }
    forms::Button& CloseButton() { return close_; }
    // Closes the dialog (the closed call runs at the layer's next pass).
    void Close();

    void OnKeyDown(const window::KeyEvent& e) override;
    void OnCloseRequest() override { Close(); }

private:
    // Lists the modules again, selecting this one (the first when it is gone).
    void Fill(ConsoleModule* select);
    ConsoleModule* Selected() const;
    void SelectionChanged();
    void CheckClicked();

    Console& console_;
    window::WindowLayer& layer_;
    std::function<void()> closed_;
    window::WindowId window_ = window::kNoWindow;
    forms::ListBox list_;
    forms::CheckBox enabled_;
    forms::Button all_;
    forms::Button none_;
    forms::Button close_;
    std::vector<ModuleEntry> rows_;  // in the list's order
    bool filling_ = false;
    bool closing_ = false;
};

}  // namespace kv::console
