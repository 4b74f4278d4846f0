/*
 * Checks the shared message box by pressing its buttons through TakeCommand and reading two logs:
 * the engine's calls and the answers that reach the modules and the shell. A caller sets answerTo
 * first and then shows the box; the code decides who receives the button number, along with the
 * text or check mark where the answer carries one. The box closes before it answers, so a receiver
 * may open it again at once. The tests also cover the layout of the box, its input elements and a
 * product it does not serve.
 */
#include "shell/scenes/MessageBox.h"

#include <gtest/gtest.h>

#include "shell/scenes/ToolBox.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

struct BoxRig : SceneRig {
    BoxRig() {
        LoadAll();
        // The box is laid over the current scene, so one has to be up; this is the MAIN that
        // appears in the logged SetScene line.
        organizer->SceneSwitch(Scene("MAIN"), {});
        Clear();
    }
    int32_t Press(const char* name) { return message->TakeCommand("", "", name, engine.ElementIndex(name), 0); }
};

TEST(MessageBox, AnswersGoToTheReceiverOfTheCode) {
    // Each row names the log line expected for either button, an empty string meaning that nobody
    // is told. Name questions report button 1 only, while most yes/no questions pass on both.
    // Codes -1 and 10 have no receiver, and pressing a button then merely closes the box.
    const struct {
        int32_t code;
        const char* button1;  // log line of button 1 ("" none)
        const char* button2;
    } cases[] = {
        {1, "BassGenerator.SampleName 1 'name'", ""},
        {2, "ChordGenerator.SampleName 1 'name'", ""},
        {3, "DrumPads.SampleName 1 'name'", ""},
        {4, "HyperGenerator.SampleName 1 'name'", ""},
        {5, "RecordingStudio.SampleName 1 'name'", ""},
        {6, "SampleEditor.SampleName 1 'name'", ""},
        {7, "SamplePool.SampleName 1 'name'", ""},
        {8, "VoiceGenerator.SampleName 1 'name'", ""},
        {9, "Arranger.HelpMe 1 unchecked", "Arranger.HelpMe 2 unchecked"},
        {11, "Shell.EndProgram 1", "Shell.EndProgram 2"},
        {15, "Recording.Delete 1", "Recording.Delete 2"},
        {16, "Pool.Delete 1", ""},
        {19, "Cd.Eject 1", ""},
        {20, "Shell.KillMix 1", "Shell.KillMix 2"},
        {21, "Arranger.MixKillerLM 1", "Arranger.MixKillerLM 2"},
        {22, "Arranger.MixKillerRA 1", ""},
        // A kept song ends the question as a replaced one does.
        {23, "Arranger.SaveOverwrite 1", "Arranger.SaveOverwrite 2"},
        {-1, "", ""},
        {10, "", ""},
    };
    for (const auto& c : cases) {
        for (int button : {1, 2}) {
            // Pressing a button closes the box, so each code and button pair starts with a rig of
            // its own.
            BoxRig rig;
            rig.message->answerTo = c.code;
            rig.message->ShowEdit("T", "text", "name", "OK", "", "Cancel");
            ASSERT_TRUE(rig.message->messageInUse);
            // Drops the calls made by showing the box, so what follows comes from the press alone.
            rig.Clear();
            EXPECT_EQ(rig.Press(button == 1 ? "DB_BUTTON1" : "DB_BUTTON2"), 1);
            // The box closes first, then answers.
            EXPECT_FALSE(rig.message->messageInUse);
            EXPECT_FALSE(rig.shell.messageShown);
            const std::string calls = rig.engine.Take();
            EXPECT_NE(calls.find("ResetModal\nUB UB_UpdateWindow"), std::string::npos) << calls;
            const std::string want = button == 1 ? c.button1 : c.button2;
            std::vector<std::string> answers;
            // Closing the box may also log a reset of the key states, which is no answer and is
            // left out of the comparison.
            for (const auto& l : rig.log)
                if (l != "ResetKeyStates") answers.push_back(l);
            EXPECT_EQ(answers, want.empty() ? std::vector<std::string>{} : std::vector<std::string>{want})
                << "code " << c.code << " button " << button;
        }
    }
}

TEST(MessageBox, ShowMessageWithOneButtonHidesTheRest) {
    BoxRig rig;
    rig.message->ShowMessage("Title", "Text", "OK");
    const auto visible = rig.engine.Only({"Visible"});
    // Only elements whose visibility changes are called, so the title, the text and the first
    // button do not appear.
    EXPECT_EQ(visible, (std::vector<std::string>{"Visible DB_TEXTEDIT 0", "Visible DB_LABEL1 0", "Visible DB_BUTTON2 0",
                                                 "Visible DB_CHECKBOX 0", "Visible DB_LABEL3 0"}));
    EXPECT_EQ(rig.engine.Only({"SetModal", "SetScene"}),
              (std::vector<std::string>{"SetModal DIALOGBOX", "SetScene MAIN: 9=DIALOGBOX", "SetModal DIALOGBOX"}));
    EXPECT_TRUE(rig.shell.messageShown);
    // The same layout again calls no visibility change.
    rig.message->CloseBox();
    rig.Clear();
    // The box remembers which elements it has hidden, so the second message with one button has
    // nothing to change.
    rig.message->ShowMessage("Title", "Other", "OK");
    EXPECT_TRUE(rig.engine.Only({"Visible"}).empty());
}

TEST(MessageBox, CheckBoxAndTextFieldFollowTheUser) {
    BoxRig rig;
    rig.message->answerTo = 9;
    rig.message->ShowMessage("T", "Help?", "Yes", "No", "", "Tips", false);
    // The engine switches the state first, and the command then lets the box read it. The box
    // stays open, as only its buttons close it.
    rig.engine.states["DB_CHECKBOX"] = "ACTIVE";
    EXPECT_EQ(rig.Press("DB_CHECKBOX"), 1);
    EXPECT_TRUE(rig.message->messageInUse);
    rig.log.clear();
    rig.Press("DB_BUTTON2");
    EXPECT_EQ(rig.log.back(), "Arranger.HelpMe 2 checked");

    rig.message->answerTo = 4;
    rig.message->ShowEdit("T", "Name?", "", "Save");
    // The box was opened with an empty text. It takes over the typed one when the field's own
    // command arrives, and button 1 then passes that text on.
    rig.engine.editTexts["DB_TEXTEDIT"] = "typed";
    rig.Press("DB_TEXTEDIT");
    rig.log.clear();
    rig.Press("DB_BUTTON1");
    EXPECT_EQ(rig.log.back(), "HyperGenerator.SampleName 1 'typed'");
}

TEST(MessageBox, AnAnswerMayAskAgain) {
    BoxRig rig;
    // The second question is asked while the first is still being answered. If the box closed
    // after answering instead of before, it would close the new question too.
    rig.shell.endProgramAnswer = [&](int32_t) {
        rig.message->answerTo = 20;
        rig.message->ShowMessage("T", "Discard?", "Yes", "No");
    };
    rig.message->answerTo = 11;
    rig.message->ShowMessage("T", "Quit?", "Yes", "No");
    rig.Press("DB_BUTTON1");
    EXPECT_TRUE(rig.message->messageInUse);
    EXPECT_TRUE(rig.shell.messageShown);
    EXPECT_EQ(rig.message->answerTo, 20);
}

TEST(MessageBox, AnotherProductResolvesNoElements) {
    SceneRig rig;
    rig.shell.productValue = "Other";
    MessageBox box(rig.shell, {}, *rig.organizer);
    box.FirstInit();
    EXPECT_EQ(box.BUTTON1_I, 0);
    // With no elements resolved for this product, the box leaves the button's command unhandled
    // and returns 0.
    EXPECT_EQ(box.TakeCommand("", "", "DB_BUTTON1", rig.engine.ElementIndex("DB_BUTTON1"), 0), 0);
}

}  // namespace
}  // namespace kv::shell::test
