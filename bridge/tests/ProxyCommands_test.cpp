// Text commands from the main program, compared without regard to case.
#include <string>

#include "bridge/tests/SoundgateLib.h"

namespace {

TEST_F(BridgeTest, ProxyCommandsInAnyCase) {
    StartBridge();
    // Taken after the start as a baseline, because only the growth of the count is checked.
    const int updates = Arranger().Call<int>("TestArranger_WindowUpdates");
    const struct {
        const char* command;
        double value;
        int result;
    } cases[] = {
        {"UpdateArranger", 0.0, 0}, {"updatearranger", 0.0, 0}, {"UPDATEARRANGER", 0.0, 0}, {"SoftScrollOn", 0.0, 0},
        {"SelectAll", 1.0, 0},      {"Update3D", 0.0, -1},      {"NoSuchCommand", 0.0, 0},  {"", 0.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(sg.Call<int>("SendProxyCommand", c.command, c.value), c.result) << c.command;
    // Of the eight commands, just the three spellings of UpdateArranger raise the count. Update3D
    // answers -1, while an unknown or empty command answers 0, and none of these adds an update.
    EXPECT_EQ(Arranger().Call<int>("TestArranger_WindowUpdates"), updates + 3);
    EXPECT_EQ(Arranger().Call<int>("TestArranger_ModuleInt", &KvId::SoftScrollMode), 1);
    EXPECT_EQ(Arranger().Call<int>("TestArranger_ModuleInt", &KvId::SelectAll), 1);
    // Soft scrolling of the archive view leaves the arranger's alone.
    EXPECT_EQ(sg.Call<int>("SendProxyCommand", "softscrolloff", 1.0), 0);
    EXPECT_EQ(Arranger().Call<int>("TestArranger_ModuleInt", &KvId::SoftScrollMode), 1);
    // The value selects the view: 1.0 above left the arranger's mode at 1, and 0.0 now clears it.
    EXPECT_EQ(sg.Call<int>("SendProxyCommand", "SoftScrollOff", 0.0), 0);
    EXPECT_EQ(Arranger().Call<int>("TestArranger_ModuleInt", &KvId::SoftScrollMode), 0);
    // A null command is refused, unlike the empty one in the table.
    EXPECT_EQ(sg.Call<int>("SendProxyCommand", static_cast<const char*>(nullptr), 0.0), -1);
}

}  // namespace
