/*
 * Tests the progress box, which keeps its caller in ShowModal while an idle callback does the work
 * step by step. Starten resets the box and sets its title, SetProzent moves the bar, and Beenden,
 * the cancel button or the end of the program ends the wait. The rig replaces the message pass and
 * the sleep with counters, so the loop runs without real waiting. The engine's call log shows that
 * the scene and the modal state are put back afterwards.
 */
#include "shell/scenes/ProgressForm.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

struct ProgressRig : SceneRig {
    std::unique_ptr<ProgressForm> form;
    int passes = 0, sleeps = 0;
    bool programEnds = false;

    // The elements the skin lacks must be set before FirstInit, where the form looks up its
    // elements.
    explicit ProgressRig(std::vector<std::string> missing = {}) {
        engine.missing = std::move(missing);
        engine.scenes.push_back("PROGRESSBOX");
        // The scene list is read again, since PROGRESSBOX has only just been added to the engine.
        organizer->GetScenes();
        LoadAll();
        organizer->SceneSwitch(Scene("MAIN"), {});
        form = std::make_unique<ProgressForm>(shell, *organizer);
        form->pass = [this] {
            ++passes;
            // False tells the form that the program is ending.
            return !programEnds;
        };
        form->sleep = [this](uint32_t ms) {
            // Checks the length of each pause but does not wait.
            EXPECT_EQ(ms, ProgressForm::kPassMs);
            ++sleeps;
        };
        form->FirstInit();
        Clear();
    }
    int32_t Cancel() { return form->TakeCommand("PB_CANCEL", "1", "PB_CANCEL", engine.ElementIndex("PB_CANCEL"), 0); }
};

TEST(ProgressForm, ShowsModallyOverTheScenesUntilEndedAndMovesTheBar) {
    ProgressRig rig;
    // A cancel left over from an earlier operation; Starten has to clear it, or the new operation
    // would look cancelled from the start.
    rig.form->CancelClick = true;
    rig.form->Starten("MP3 Decode");
    EXPECT_FALSE(rig.form->CancelClick);
    EXPECT_EQ(rig.engine.Take(),
              "ResetPos PROGRESSBOX\nText PB_TITLEMOVER 'MP3 Decode'\nRefresh PB_TITLEMOVER\nScroller PB_BAR 0\n");
    int idles = 0;
    rig.form->ShowModal([&] {
        EXPECT_TRUE(rig.form->IsShown());
        ++idles;
        rig.form->SetProzent(idles * 0.25);
        // Ends the wait from inside the callback. The loop passes messages, runs the callback and
        // sleeps only if the box is still shown, which gives four passes but three sleeps.
        if (idles == 4) rig.form->Beenden();
    });
    EXPECT_EQ(idles, 4);
    EXPECT_EQ(rig.passes, 4);
    EXPECT_EQ(rig.sleeps, 3);
    EXPECT_FALSE(rig.form->IsShown());
    EXPECT_FALSE(rig.form->CancelClick);
    const int32_t box = rig.Scene("PROGRESSBOX");
    // The order matters: the scene is shown before it becomes modal and takes the focus, and at
    // the end the scene is restored before the modal state is lifted.
    EXPECT_EQ(rig.engine.Take(), "SetScene MAIN: PROGRESSBOX\nSetModal PROGRESSBOX\nUB UB_SetFocus " +
                                     std::to_string(box) +
                                     "\nScroller PB_BAR 250\nScroller PB_BAR 500\nScroller PB_BAR 750\n"
                                     "Scroller PB_BAR 1000\nSetScene MAIN:\nResetModal\nUB UB_UpdateWindow\n");
}

TEST(ProgressForm, CancelEndsTheWaitAndSetsCancelClick) {
    ProgressRig rig;
    rig.form->Starten("MP3 Decode");
    int idles = 0;
    rig.form->ShowModal([&] {
        if (++idles == 2) {
            EXPECT_EQ(rig.Cancel(), 1);
        }
    });
    EXPECT_EQ(idles, 2);
    // Only the first turn sleeps; the second sees the cancel and leaves at once.
    EXPECT_EQ(rig.sleeps, 1);
    EXPECT_TRUE(rig.form->CancelClick);
    EXPECT_FALSE(rig.form->IsShown());
    // The cancel button is set back to passive without raising a command, ready for the next time
    // the box is shown.
    EXPECT_EQ(rig.engine.Only({"Silent", "ResetModal"}),
              (std::vector<std::string>{"Silent PB_CANCEL passive", "ResetModal"}));
}

TEST(ProgressForm, AProgramThatEndsAbandonsTheOperation) {
    ProgressRig rig;
    rig.form->Starten("MP3 Decode");
    rig.programEnds = true;
    int idles = 0;
    rig.form->ShowModal([&] { ++idles; });
    // The message pass comes before the callback, so a program that is ending does no further
    // work. It counts as a cancel, which tells the caller that the operation was not completed.
    EXPECT_EQ(idles, 0);
    EXPECT_TRUE(rig.form->CancelClick);
    EXPECT_FALSE(rig.form->IsShown());
}

TEST(ProgressForm, BarClampsRoundsHalvesToEvenAndSkipsTheValueShown) {
    ProgressRig rig;
    rig.form->Starten("x");
    // Starten has already put the bar at 0, which is why the first rows expect no call.
    rig.Clear();
    const struct {
        double fraction;
        int32_t shown;
        bool call;
    } cases[] = {
        {-0.5, 0, false},   {0.0004, 0, false}, {0.0005, 0, false}, {0.0015, 2, true}, {0.0015, 2, false},
        {0.0025, 2, false}, {2.0, 1000, true},  {1.0, 1000, false}, {NAN, 0, true},    {0.5, 500, true},
    };
    for (const auto& c : cases) {
        rig.form->SetProzent(c.fraction);
        EXPECT_EQ(rig.form->BarValue(), c.shown) << c.fraction;
        const std::string calls = rig.engine.Take();
        EXPECT_EQ(calls, c.call ? "Scroller PB_BAR " + std::to_string(c.shown) + "\n" : "") << c.fraction;
    }
}

TEST(ProgressForm, ASkinWithoutTheCancelButtonNeverCancels) {
    ProgressRig rig({"PB_CANCEL"});
    rig.form->Starten("x");
    // Every element the skin lacks arrives with index 0.
    EXPECT_EQ(rig.form->TakeCommand("", "", "WE_ScrollPosChanged", 0, 0), 0);
    EXPECT_FALSE(rig.form->CancelClick);
}

// The video export shows as an overlay, which marks a message as shown
// though no box is up: after the progress box no scene is made modal, or
// every click of the program would be refused.
TEST(ProgressForm, AnOverlayWithoutAMessageBoxLeavesNoSceneModal) {
    ProgressRig rig;
    // Sets the mark without opening a box, so the form cannot go by this flag alone when it
    // decides what to make modal again.
    rig.shell.messageShown = true;
    rig.Clear();
    rig.form->Starten("x");
    rig.form->ShowModal([&] { rig.form->Beenden(); });
    EXPECT_EQ(rig.engine.Only({"SetModal", "ResetModal"}),
              (std::vector<std::string>{"SetModal PROGRESSBOX", "ResetModal"}));
}

TEST(ProgressForm, AMessageBoxUpBeforeStaysModalAfterwards) {
    ProgressRig rig;
    rig.message->ShowMessage("T", "text", "OK");
    rig.Clear();
    rig.form->Starten("x");
    rig.form->ShowModal([&] { rig.form->Beenden(); });
    const auto modal = rig.engine.Only({"SetModal", "ResetModal"});
    // Ending the progress box lifts the modal state altogether, so the message box has to be made
    // modal once more.
    EXPECT_EQ(modal, (std::vector<std::string>{"SetModal PROGRESSBOX", "ResetModal", "SetModal DIALOGBOX"}));
    // And a second box does not open inside a shown one.
    int inner = 0;
    rig.form->ShowModal([&] {
        // The inner call must return at once. Its callback only counts and never calls Beenden, so
        // an inner wait that did start would not end.
        rig.form->ShowModal([&] { ++inner; });
        rig.form->Beenden();
    });
    EXPECT_EQ(inner, 0);
}

}  // namespace
}  // namespace kv::shell::test
