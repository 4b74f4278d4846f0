// The second song, step by step: a fresh home, then each part of the program
// in the order a musician meets them (the steps are in SecondSong*.cpp).
#include <gtest/gtest.h>

#include "shell/core/tests/SecondSong.h"

namespace kv::shell::test {
namespace {

TEST_F(SecondSong, AMusicianMakesASecondSong) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_FALSE(fs::exists(run.Data())) << "the home is not empty";
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    EXPECT_TRUE(run.Grab("01-main"));

    // Each step needs what the ones before it made.
    const auto steps = {&SecondSong::MakeAGroove,         &SecondSong::MakeBassHyperAndChords,
                        &SecondSong::EditADrumLoop,       &SecondSong::SpeakAVoice,
                        &SecondSong::RecordATake,         &SecondSong::GrabACdTrack,
                        &SecondSong::ChooseThe3DView,     &SecondSong::ArrangeMixSaveAndReopen,
                        &SecondSong::ExportSoundAndVideo, &SecondSong::UndoRedoAndClose};
    for (auto step : steps) {
        (this->*step)();
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace kv::shell::test
