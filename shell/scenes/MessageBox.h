#pragma once
// The program's skinned question box: the scene "DIALOGBOX" laid as a modal
// child over the scenes on the screen. It never waits: the Show members
// return at once and the answer reaches the module named by answerTo when a
// button is pressed.
#include <cstdint>
#include <string>

#include "shell/scenes/SceneModules.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class SceneOrganizer;

class MessageBox : public SceneModule {
public:
    // Receivers of the answer.
    static constexpr int32_t kNobody = -1;
    static constexpr int32_t kEndProgram = 11;
    static constexpr int32_t kKillMixOnQuit = 20;
    static constexpr int32_t kSaveOverwrite = 23;
    static constexpr int32_t kReplaceTake = 24;
    static constexpr int32_t kReplaceVoice = 25;

    MessageBox(ShellState& shell, SceneModules modules, SceneOrganizer& organizer);

    int32_t answerTo = kNobody;
    bool messageInUse = false;
    bool escMessage = false;
    int32_t BUTTON1_I = 0, BUTTON2_I = 0;

    void FirstInit() override;
    void SecondInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;

    int32_t ShowMessage(const std::string& titel, const std::string& label2, const std::string& button1,
                        const std::string& button2 = {}, const std::string& label1 = {},
                        const std::string& checkLabel = {}, bool checkStatus = false);
    int32_t ShowEdit(const std::string& titel, const std::string& label2, const std::string& edit,
                     const std::string& button1, const std::string& label1 = {}, const std::string& button2 = {});
    int32_t ShowEscMessage(const std::string& titel, const std::string& label2);
    // Takes the box off the screen without an answer.
    void CloseBox();

    // Whether answerTo names a receiver of the answer table.
    static bool HasReceiver(int32_t code);
    // Whether the receiver takes the second button's answer.
    static bool TakesAnswer2(int32_t code);

    const std::string& EditText() const { return editText_; }
    bool CheckState() const { return checked_; }

private:
    void ShowButtons(bool textField, bool label1, bool button2, bool checkBox, bool button1);
    void SetText(int32_t element, const std::string& text);
    void OpenModal(bool firstModal);
    void Answer(int32_t code, int32_t answer);
    int32_t DialogIndex() const;

    ShellState& shell_;
    SceneModules m_;
    SceneOrganizer& organizer_;
    int32_t checkBox_ = 0, background_ = 0, label1_ = 0, label2_ = 0, label3_ = 0, textEdit_ = 0, titleMover_ = 0;
    std::string editText_;
    bool checked_ = false;
    // What the box last made visible: text field, label 1, button 1, button 2, check box.
    bool shownEdit_ = false, shownLabel1_ = false, shownButton1_ = false, shownButton2_ = false, shownCheck_ = false;
};

class Impressum : public SceneModule {
public:
    explicit Impressum(ShellState& shell) : shell_(shell) {}
    void FirstInit() override;
    int32_t TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string& elementName,
                        int32_t elementIndex, int32_t scrollValue) override;

private:
    ShellState& shell_;
    int32_t text_ = 0, backgroundTop_ = 0, backgroundBottom_ = 0, version_ = 0;
};

}  // namespace kv::shell
