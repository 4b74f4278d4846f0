// The bridge over the real engine and the real arranger module: it comes
// up, places clips into the arranger and goes down again.
#include <gtest/gtest.h>

#include <string>

#include "testing/LoadedLibrary.h"

namespace {

using Library = kv::test::LoadedLibrary;

TEST(TrackviewInit, BridgeComesUpWithTheRealArranger) {
    Library sg{KV_SOUNDGATE_LIB};
    ASSERT_EQ(sg.Call<int>("DoSoundgateInit", KV_TRACKVIEW_MODULES, "ArrangerConstants_a.txt", "", 10, 20, 640, 480,
                           140.0 / 60.0, 8, 1, 1, 1),
              0);
    // A clip goes through the document into the arranger's track, and back
    // out with the undo.
    EXPECT_EQ(
        sg.Call<int>("ArrangerCreateNewClip", 0, 4.0f, 4.0, "Loop", "/nonexistent/loop.wav", 1, -1, 0, 0, 0, 0, -1), 0);
    EXPECT_EQ(sg.Call<int>("MainCanUndo"), 1);
    EXPECT_EQ(sg.Call<int>("MainUndo"), 0);
    EXPECT_EQ(sg.Call<int>("SetDisplayYPos", 0.5), 0);
    EXPECT_EQ(sg.Call<int>("SeekToBar", 3.0), 0);
    EXPECT_EQ(sg.Call<int>("UpdateDisplayWindows"), 0);
    EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
}

}  // namespace
