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
