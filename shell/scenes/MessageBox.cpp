/*
 * Fills a single dialog scene with texts, buttons, a check box or a text field, and turns presses
 * on it into calls on other modules. A Show method sets visibility and texts first and opens the
 * scene last, then returns 0 without waiting. Later TakeCommand gets the element events, keeps the
 * typed text and the check state in members, and on a button press closes the box and passes 1 or
 * 2 to Answer, which picks the receiver by the code in answerTo. The element indices must have
 * been looked up by FirstInit before that. Impressum at the end merely claims events on its own
 * elements.
 */
#include "shell/scenes/MessageBox.h"

#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"

namespace kv::shell {

MessageBox::MessageBox(ShellState& shell, SceneModules modules, SceneOrganizer& organizer)
    : shell_(shell), m_(modules), organizer_(organizer) {}

void MessageBox::FirstInit() {
    // Without a product the indices stay 0, which TakeCommand turns away before comparing.
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    BUTTON1_I = e.ElementIndex("DB_BUTTON1");
    BUTTON2_I = e.ElementIndex("DB_BUTTON2");
    checkBox_ = e.ElementIndex("DB_CHECKBOX");
    background_ = e.ElementIndex("DB_BACKGROUND");
    label1_ = e.ElementIndex("DB_LABEL1");
    label2_ = e.ElementIndex("DB_LABEL2");
    label3_ = e.ElementIndex("DB_LABEL3");
    textEdit_ = e.ElementIndex("DB_TEXTEDIT");
    titleMover_ = e.ElementIndex("DB_TITLEMOVER");
}

// Marking everything as shown makes the first ShowButtons really hide what it doesn't want. With
// false marks, hiding would look already done and be skipped.
void MessageBox::SecondInit() { shownEdit_ = shownLabel1_ = shownButton1_ = shownButton2_ = shownCheck_ = true; }

int32_t MessageBox::DialogIndex() const { return organizer_.GetSceneIndex("DIALOGBOX"); }

void MessageBox::ShowButtons(bool textField, bool label1, bool button2, bool checkBox, bool button1) {
    SkinEngine& e = *shell_.engine;
    // Calls the engine only when the wanted state differs from the remembered one, so visibility
    // changed elsewhere would leave the mark wrong.
    auto group = [&](bool& mark, bool wanted, std::initializer_list<int32_t> elements) {
        if (mark == wanted) return;
        for (int32_t el : elements) e.SetElementVisible(el, wanted);
        mark = wanted;
    };
    group(shownEdit_, textField, {textEdit_});
    group(shownLabel1_, label1, {label1_});
    group(shownButton1_, button1, {BUTTON1_I});
    group(shownButton2_, button2, {BUTTON2_I});
    // The check box and its caption share one mark and so appear and vanish together.
    group(shownCheck_, checkBox, {checkBox_, label3_});
}

void MessageBox::SetText(int32_t element, const std::string& text) {
    shell_.engine->SetText(element, text, "", "");
    shell_.engine->RefreshElement(element);
}

// The switch comes before the last SceneSetModal, so the dialog ends up modal whatever firstModal
// says; the flag only adds an earlier call ahead of the switch.
void MessageBox::OpenModal(bool firstModal) {
    SkinEngine& e = *shell_.engine;
    const int32_t dialog = DialogIndex();
    if (firstModal) e.SceneSetModal(dialog);
    organizer_.SceneSwitch(-1, {}, true);
    e.SceneSetModal(dialog);
    e.UniversalBefehl("UB_SetFocus", {dialog});
    e.UniversalBefehl("UB_MausZeiger");
}

// Empty strings choose the layout: with button2 and checkLabel empty, the second button and the
// check box are hidden and their texts left alone. Button 1 is shown in any case.
int32_t MessageBox::ShowMessage(const std::string& titel, const std::string& label2, const std::string& button1,
                                const std::string& button2, const std::string& label1, const std::string& checkLabel,
                                bool checkStatus) {
    // Taken over at once, so an answer given without touching the check box still carries the
    // caller's initial state.
    checked_ = checkStatus;
    const bool second = !button2.empty();
    const bool check = !checkLabel.empty();
    ShowButtons(false, !label1.empty(), second, check, true);
    SetText(titleMover_, titel);
    SetText(label2_, label2);
    SetText(BUTTON1_I, button1);
    SetText(label1_, label1);
    if (second) SetText(BUTTON2_I, button2);
    if (check) {
        SetText(label3_, checkLabel);
        shell_.engine->SetButtonStateSilent(checkBox_, checkStatus ? "active" : "passive", true);
    }
    OpenModal(true);
    return 0;
}

int32_t MessageBox::ShowEdit(const std::string& titel, const std::string& label2, const std::string& edit,
                             const std::string& button1, const std::string& label1, const std::string& button2) {
    // Without an edit event, the answer hands on this preset text.
    editText_ = edit;
    const bool second = !button2.empty();
    ShowButtons(true, !label1.empty(), second, false, true);
    SetText(titleMover_, titel);
    SetText(label2_, label2);
    if (!edit.empty()) shell_.engine->TextEditSetTextSilent(textEdit_, edit);
    SetText(BUTTON1_I, button1);
    SetText(label1_, label1);
    if (second) SetText(BUTTON2_I, button2);
    OpenModal(false);
    return 0;
}

// With both buttons hidden no press can lead to Answer; CloseBox takes the box down without one.
int32_t MessageBox::ShowEscMessage(const std::string& titel, const std::string& label2) {
    ShowButtons(false, false, false, false, false);
    SetText(titleMover_, titel);
    SetText(label2_, label2);
    escMessage = true;
    OpenModal(false);
    return 0;
}

void MessageBox::CloseBox() {
    organizer_.SceneSwitch(-1, {}, false);
    shell_.engine->SceneResetModal();
    shell_.engine->UniversalBefehl("UB_UpdateWindow");
}

// True for the codes that have a case in Answer: 1 to 9, 11, 15, 16 and 19 to 25. A new case there
// needs its code here too.
bool MessageBox::HasReceiver(int32_t code) {
    return (code >= 1 && code <= 9) || code == 11 || code == 15 || code == 16 || (code >= 19 && code <= kReplaceVoice);
}

// For a receiver not listed here, the second button just closes the box: with code 3, Answer drops
// the 2 and the typed name goes nowhere.
bool MessageBox::TakesAnswer2(int32_t code) {
    return code == 9 || code == 11 || code == 15 || code == 20 || code == 21 || code == kSaveOverwrite ||
           code == kReplaceTake || code == kReplaceVoice;
}

void MessageBox::Answer(int32_t code, int32_t a) {
    if (a == 2 && !TakesAnswer2(code)) return;
    auto named = [&](SampleNamer* m) {
        // A missing module is skipped, so the press then has no effect beyond closing the box.
        if (m) m->DLT001_SampleName_Answer(a, editText_);
    };
    switch (code) {
        case 1:
            named(m_.bassGenerator);
            break;
        case 2:
            named(m_.chordGenerator);
            break;
        case 3:
            named(m_.drumPads);
            break;
        case 4:
            named(m_.hyperGenerator);
            break;
        case 5:
            named(m_.recordingStudio);
            break;
        case 6:
            named(m_.sampleEditor);
            break;
        case 7:
            named(m_.samplePool);
            break;
        case 8:
            named(m_.voiceGenerator);
            break;
        case 9:
            if (m_.arranger) m_.arranger->HelpMe_Answer(a, checked_);
            break;
        case 11:
            if (shell_.endProgramAnswer) shell_.endProgramAnswer(a);
            break;
        case 15:
            if (m_.recordingStudio) m_.recordingStudio->DLS005_DeleteSample_Answer(a);
            break;
        case 16:
            if (m_.samplePool) m_.samplePool->DLS005_DeleteSample_Answer(a);
            break;
        case 19:
            if (m_.cdPlayer) m_.cdPlayer->EjectCDb4Play_Answer(a);
            break;
        case 20:
            if (shell_.killMixOnQuitAnswer) shell_.killMixOnQuitAnswer(a);
            break;
        case 21:
            if (m_.arranger) m_.arranger->MixKiller_Answer_LM(a);
            break;
        case 22:
            if (m_.arranger) m_.arranger->MixKiller_Answer_RA(a);
            break;
        case kSaveOverwrite:
            if (m_.arranger) m_.arranger->SaveOverwrite_Answer(a);
            break;
        case kReplaceTake:
            if (m_.recordingStudio) m_.recordingStudio->ReplaceTake_Answer(a);
            break;
        case kReplaceVoice:
            if (m_.voiceGenerator) m_.voiceGenerator->ReplaceVoice_Answer(a);
            break;
        default:
            break;
    }
}

int32_t MessageBox::TakeCommand(const std::string&, const std::string&, const std::string&, int32_t elementIndex,
                                int32_t) {
    // Must come first: an element that was not found has index 0 and would otherwise match an
    // event with index 0.
    if (elementIndex == 0) return 0;
    SkinEngine& e = *shell_.engine;
    if (elementIndex == BUTTON1_I || elementIndex == BUTTON2_I) {
        // Releases the button silently, so it isn't still pressed when the box is next shown.
        e.SetButtonStateSilent(elementIndex, "passive", true);
        // Closed before the answer, so the receiver may ask again at once.
        CloseBox();
        // The code is passed by value, so a receiver may set answerTo for a follow-up question
        // while this call is still running.
        Answer(answerTo, elementIndex == BUTTON1_I ? 1 : 2);
        return 1;
    }
    if (elementIndex == checkBox_) {
        checked_ = SameName(e.GetButtonState(checkBox_), "active");
        return 1;
    }
    if (elementIndex == textEdit_) {
        editText_ = e.TextEditGetText(textEdit_);
        return 1;
    }
    // The passive parts of the box do nothing, but returning 1 marks the event as handled; foreign
    // elements give 0.
    return elementIndex == background_ || elementIndex == label1_ || elementIndex == label2_ ||
                   elementIndex == label3_ || elementIndex == titleMover_
               ? 1
               : 0;
}

void Impressum::FirstInit() {
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    text_ = e.ElementIndex("IM_TEXT_OBEN");
    backgroundTop_ = e.ElementIndex("IM_BACKGROUND_OBEN");
    backgroundBottom_ = e.ElementIndex("IM_BACKGROUND_UNTEN");
    version_ = e.ElementIndex("IM_VERSION");
}

// Claims events on its four elements without acting on them; index 0 is refused for the same
// reason as in the message box.
int32_t Impressum::TakeCommand(const std::string&, const std::string&, const std::string&, int32_t elementIndex,
                               int32_t) {
    if (elementIndex == 0) return 0;
    return elementIndex == text_ || elementIndex == backgroundTop_ || elementIndex == backgroundBottom_ ||
                   elementIndex == version_
               ? 1
               : 0;
}

}  // namespace kv::shell
