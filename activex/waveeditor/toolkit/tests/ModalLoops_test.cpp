/*
 * Checks the two loops that block their caller: a frame's RunModal and the plain RunLoop. Since
 * neither returns until something ends it, each test arranges the ending beforehand, through close
 * requests queued while the dialog is being created or through an idle hook that counts passes.
 * The tests then compare the returned result and make sure that the owner is enabled again and
 * nothing is still marked as running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "activex/waveeditor/toolkit/RunLoop.h"
#include "activex/waveeditor/toolkit/tests/ToolkitFixture.h"

namespace kv::toolkit::test {
namespace {

using ModalLoops = ToolkitFixture;

// A dialog of 100 x 50 that says when it was made and whether its owner
// was enabled when asked to close.
struct Dialog : FrameWindow {
    // Both callbacks are optional. Without them the dialog is created as usual and agrees to
    // close.
    std::function<void(Dialog&)> created;
    std::function<bool()> canClose;
    Point GetContentSize() const override { return Point{100, 50}; }
    int32_t OnCreated() override {
        if (created) created(*this);
        return FrameWindow::OnCreated();
    }
    bool CanClose() override { return canClose ? canClose() : true; }
};

TEST_F(ModalLoops, TheOwnerIsDisabledUntilTheModalWindowCloses) {
    Widget child;
    Add(child, Rect::OfSize(5, 5, 20, 20));
    Dialog dialog;
    std::vector<std::string> seen;
    int refusals = 1;
    // RunModal blocks, so the requests that end it have to be queued from inside, once the window
    // has an id to address them to.
    dialog.created = [&](Dialog& d) {
        // The window system asks twice: the first request is refused.
        for (int i = 0; i < 2; ++i) {
            window::RawEvent close;
            close.type = window::RawEvent::Type::CloseRequest;
            close.topLevel = d.GetWindowId();
            backend->Queue(close);
        }
    };
    dialog.canClose = [&] {
        seen.push_back(std::string(frame.IsEnabled() ? "owner enabled" : "owner disabled") +
                       (dialog.IsModal() ? ", modal" : ""));
        // With refusals at 1 the first request compares 1 <= 0 and is refused; the second compares
        // 0 <= 0 and is granted.
        return refusals-- <= 0;
    };
    EXPECT_EQ(dialog.RunModal(*toolkit, Point{512, 384}, &child, 1), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"owner disabled, modal", "owner disabled, modal"}))
        << "the owner is the child's windowed ancestor, the frame";
    EXPECT_TRUE(frame.IsEnabled());
    EXPECT_FALSE(dialog.IsModal());
    EXPECT_EQ(dialog.GetWindowId(), window::kNoWindow);
    EXPECT_FALSE(toolkit->QuitRequested()) << "the host's frame is still open";
    EXPECT_EQ(toolkit->FindWindow(frame.GetWindowId()), &frame);
}

// A vetoed creation must return at once with 0 and leave the owner enabled, as no window exists
// whose closing could end the loop or enable the owner again.
TEST_F(ModalLoops, AModalFrameThatCannotBeMadeRunsNothing) {
    Dialog refused;
    refused.SetHook([](Widget&, WidgetEvent& e) -> std::optional<int32_t> {
        if (e.kind == EventKind::Create) return 0;
        return std::nullopt;
    });
    EXPECT_EQ(refused.RunModal(*toolkit, Point{512, 384}, &frame, 1), 0);
    EXPECT_TRUE(frame.IsEnabled());
    EXPECT_FALSE(refused.IsModal());
}

TEST_F(ModalLoops, RunLoopAnswersItsStoppedResultOrQuit) {
    struct Case {
        const char* name;
        int stopAfter;  // passes before the idle hook stops the loop
        bool closeAll;  // the idle hook closes the last toolkit window instead
        int32_t result;
        int passes;
    };
    const Case cases[] = {
        {"stopped at once", 1, false, 7, 1},
        {"stopped on the third pass", 3, false, 42, 3},
        // Last: the toolkit's quit flag stays set once its windows are gone.
        {"the last window went", 2, true, RunLoop::kQuit, 2},
    };
    for (const Case& c : cases) {
        RunLoop loop(*toolkit);
        int passes = 0;
        loop.SetIdleHook([&] {
            // The pass is counted before the comparison, so a limit of 1 acts on the very first
            // pass. The pass count checked after Run also shows that no further idle pass follows
            // a stop or the loss of the last window.
            if (++passes < c.stopAfter) return;
            if (c.closeAll)
                frame.Destroy();
            else
                loop.Stop(c.result);
        });
        EXPECT_EQ(loop.Run(), c.result) << c.name;
        EXPECT_EQ(passes, c.passes) << c.name;
        EXPECT_FALSE(loop.IsRunning()) << c.name;
    }
}

}  // namespace
}  // namespace kv::toolkit::test
