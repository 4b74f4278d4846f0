// The mixer's echo and reverb types in the real program on a private X
// desktop, as a new user clicks them: each click lights the type clicked and
// puts out the one lit before.
#include <gtest/gtest.h>

#include <string>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {

TEST(MixerTypesDesktop, EachTypeClickedLightsAloneInItsRow) {
    ProgramDesktop run({.name = "mixer-types"});
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    run.Click(run.PlaceOf("MA_MIXER"));
    run.Desk().MoveTo(2, 2);
    ASSERT_TRUE(run.WaitSceneShows("MIXEREFFECTS", "MX_ECHO_ON", false)) << "the mixer's effects did not show";
    const char* types[] = {"EINS", "ZWEI", "DREI", "VIER", "FUENF"};
    for (const std::string effect : {"ECHO", "REVERB"}) {
        const std::string row = "MX_" + effect + "_";
        EXPECT_TRUE(run.WaitSceneShows("MIXEREFFECTS", row + "EINS", true)) << effect << ": the first type is not lit";
        // Every other type in turn, then the first again.
        std::string before = "EINS";
        for (const char* type : {"ZWEI", "DREI", "VIER", "FUENF", "EINS"}) {
            SCOPED_TRACE(row + type);
            run.Press("MIXEREFFECTS", row + type);
            EXPECT_TRUE(run.WaitSceneShows("MIXEREFFECTS", row + type, true)) << "the type clicked did not light";
            EXPECT_TRUE(run.WaitSceneShows("MIXEREFFECTS", row + before, false)) << "the type before stayed lit";
            before = type;
        }
        for (const char* type : types)
            if (std::string(type) != "EINS") {
                EXPECT_TRUE(run.SceneShows("MIXEREFFECTS", row + type, false)) << row + type << " lit";
            }
    }
    run.Grab("types");
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
