#pragma once
// The name box a scene opens to save a sample (Ctrl+S in the generators, the
// sample editor and the voice generator), answered as a user does, for the
// program's desktop tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {

// Ctrl+S, then the box: with a name, the proposal is erased and the name
// typed; without, the proposal is taken; Return. The file is the caller's to
// wait for.
inline ::testing::AssertionResult SaveSampleAs(ProgramDesktop& run, std::string_view proposal,
                                               const std::string& name = "") {
    run.Desk().MoveTo(2, 2);
    run.CtrlKey("s");
    if (!run.WaitSceneShows("DIALOGBOX", "DB_BUTTON1", false))
        return ::testing::AssertionFailure() << "Ctrl+S asked for no name";
    if (!name.empty()) {
        // The field takes the keys once clicked.
        run.Click(run.PlaceOf("DB_TEXTEDIT", "DIALOGBOX"));
        if (!run.WaitTakenIn("the click into the name field"))
            return ::testing::AssertionFailure() << "the name field took no click";
        run.Desk().GetKey("End");
        for (size_t i = 0; i < proposal.size(); ++i) run.Desk().GetKey("BackSpace");
        run.Type(name);
        if (!run.WaitTakenIn("the typed name")) return ::testing::AssertionFailure() << "the name was not taken in";
    }
    run.Desk().GetKey("Return");
    return ::testing::AssertionSuccess();
}

}  // namespace kv::shell::test
