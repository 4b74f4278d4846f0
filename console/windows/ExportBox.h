#pragma once
// The box that asks where the message log goes: the file name, proposed
// in the export folder, "Save" and "Cancel"; a file that is there already
// is replaced only after "Yes" to the question that follows.
#include <functional>
#include <string>

#include "console/Console.h"
#include "platform/forms/Button.h"
#include "platform/forms/StaticText.h"
#include "platform/forms/TextBox.h"

namespace kv::console {

class ExportBox : public window::WindowHandler {
public:
    ExportBox(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts, window::WindowId owner,
              LogFileKind kind, uint64_t fileTime, std::function<void()> closed);
    ~ExportBox() override;

    window::WindowId Window() const { return window_; }
    forms::TextBox& NameBox() { return name_; }
    forms::StaticText& Prompt() { return prompt_; }
    forms::Button& SaveButton() { return save_; }
    forms::Button& CancelButton() { return cancel_; }
    // Whether the box asks about replacing a file now.
    bool Asking() const { return asking_; }

    // "Save" (or "Yes" while asking) and "Cancel" (or "No").
    void Accept();
    void Cancel();

    void OnKeyDown(const window::KeyEvent& e) override;
    void OnCloseRequest() override { Close(); }

private:
    void Close();
    void Key(const window::KeyEvent& e);

    Console& console_;
    window::WindowLayer& layer_;
    LogFileKind kind_;
    std::function<void()> closed_;
    window::WindowId window_ = window::kNoWindow;
    forms::StaticText prompt_;
    forms::TextBox name_;
    forms::Button save_;
    forms::Button cancel_;
    bool asking_ = false;
    bool closing_ = false;
};

}  // namespace kv::console
