#pragma once
// The uninstaller's message boxes: SDL's message box on a display (Return
// answers with the first button), the terminal without one.
#include <string>

namespace kv::setup {

inline constexpr const char* kUninstallTitle = "Kuvo Deinstallation";

class Questions {
public:
    virtual ~Questions() = default;
    // Yes (true) or No.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Retry (true) or Cancel.
    virtual bool AskRetryCancel(const std::string& text) = 0;
    virtual void Tell(const std::string& text) = 0;
};

// A message box of the given title with one or two buttons, on the display;
// answers the index of the button taken (Return takes the first, Escape
// the last), or -1 when no box can be shown (no display).
int ShowMessageBox(const std::string& title, const std::string& text, bool warning, const char* first,
                   const char* second = nullptr);

// Button labels in the message language (1 German, 2 English, 3 French).
class DesktopQuestions final : public Questions {
public:
    explicit DesktopQuestions(int language) : language_(language) {}
    bool AskYesNo(const std::string& text) override;
    bool AskRetryCancel(const std::string& text) override;
    void Tell(const std::string& text) override;

private:
    int language_;
};

}  // namespace kv::setup
