/*
 * Runs the same tests on the two element types that share one surface class, DRUMTRACK and
 * TRACKWINDOW. A press goes through the hit test, sends the record's command to the host and then
 * opens the context menu, if one was found. State and fade calls are ignored. The types differ in
 * their picture: only the track window hands out a handle, and it keeps the picture through
 * UnloadAll.
 */
#include "skin/widgets/ZkTrackSurface.h"

#include <gtest/gtest.h>

#include "skin/elements/ZkContextMenu.h"
#include "skin/widgets/tests/WidgetsFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
struct SurfaceTest : WidgetsFixture, ::testing::WithParamInterface<const char*> {
    int32_t s = 0;
    ZkTrackSurface& Surface() { return Widget<ZkTrackSurface>(s); }
    // The test parameter is the element type. The record must be complete before Build, and the
    // pictures load afterwards because the built widget loads them. Menus have to be added before
    // this call.
    void Make(const std::vector<std::pair<std::string, std::string>>& specials = {}) {
        AddPicture("TRACKS", 0x203040);
        s = AddElement("DM_DRUMTRACK", GetParam(), "MAIN", "", specials);
        GetRecord(s).Passive = "TRACKS";
        GetRecord(s).FunctionName = "DM_TRACK_CLICK";
        GetRecord(s).FunctionValue = "v";
        GetRecord(s).State = "active";
        Build();
        Surface().LoadGraphics(engine->SourceMaster());
    }
    int32_t MenuRecord(const std::string& name) {
        return AddElement(name, "CONTEXTMENU", "MAIN", "", {{"context01", "K_" + name}, {"useContextList", "TRUE"}});
    }
    bool PressAt(int32_t x, int32_t y) {
        int32_t button = 1, shift = 0;
        return Surface().MausDownCheck(x, y, button, shift);
    }
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(BothSurfaces, SurfaceTest, ::testing::Values("DRUMTRACK", "TRACKWINDOW"));

TEST_P(SurfaceTest, APushSendsTheCommandThenOpensTheMenu) {
    MenuRecord("M_FIRST");
    MenuRecord("M_SECOND");
    // Special names match in either case, so both entries name a menu and the later one wins.
    Make({{"CONTEXTMENU", "M_FIRST"}, {"contextmenu", "M_SECOND"}});
    ASSERT_NE(Surface().Menu(), nullptr);
    EXPECT_EQ(Surface().Menu()->BName, "M_SECOND");  // a later menu replaces the first
    EXPECT_FALSE(PressAt(10, 15));                   // the left edge is outside
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Surface().Menu()->OpenList(), nullptr);
    EXPECT_TRUE(PressAt(11, 15));
    // The command carries the record's function name and value, then the element's name and index.
    EXPECT_EQ(host.calls, std::vector<std::string>{"Befehl DM_TRACK_CLICK v DM_DRUMTRACK " + std::to_string(s)});
    EXPECT_NE(Surface().Menu()->OpenList(), nullptr);
    host.calls.clear();
    // With false the push sends no command. The call without an argument sends one.
    Surface().PushMe(false);
    EXPECT_TRUE(host.calls.empty());
    Surface().PushMe();
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_P(SurfaceTest, ASurfaceWithoutAMenuOnlySends) {
    // An unknown menu name leaves Menu() null. The press must still count as a hit and send its
    // command.
    Make({{"CONTEXTMENU", "M_NOT_IN_THE_SKIN"}});
    EXPECT_EQ(Surface().Menu(), nullptr);
    EXPECT_TRUE(PressAt(15, 15));
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_P(SurfaceTest, StateAndDrawingCallsChangeNothing) {
    Make();
    EXPECT_EQ(Surface().BStatus, kActive);
    int32_t passive = kPassive;
    // Make set the state to active, so passive would be a real change if the surface took it.
    Surface().SetElementState(passive);
    Surface().SetElementStateLoud(passive);
    Surface().StartFade();
    EXPECT_FALSE(Surface().DoFadeControl(0, 0));
    Surface().ResetElement();
    Surface().Paint();
    EXPECT_EQ(Surface().BStatus, kActive);
    EXPECT_TRUE(host.calls.empty());
}

TEST_P(SurfaceTest, OnlyTheTrackWindowHandsOutItsPictureAndKeepsItUntilItGoes) {
    Make();
    const bool window = std::string(GetParam()) == "TRACKWINDOW";
    struct Case {
        const char* name;
        bool handle;
    };
    // The picture name is compared without regard to case, and only "passive" has a handle. Other
    // names, the empty one included, give 0, as does every name on a drum track.
    for (const Case& c :
         {Case{"passive", true}, {"PASSIVE", true}, {"Passive", true}, {"active", false}, {"", false}}) {
        SCOPED_TRACE(c.name);
        const int32_t handle = Surface().GetMemDC(c.name);
        EXPECT_EQ(handle != 0, window && c.handle);
        if (handle != 0) {
            // The mask drops the top byte, so only the colour given to AddPicture is compared.
            EXPECT_EQ(engine->SourceMaster()->GetPicture(handle).GetPixel(0, 0) & 0xFFFFFF, 0x203040u);
        }
    }
    std::vector<ZkValue> v{s, std::string("passive")};
    // The universal command takes the element's index and the picture name, and must give the same
    // handle as the direct call. On a drum track both are 0.
    EXPECT_EQ(std::get<int32_t>(engine->UniversalBefehl("UB_GetMemDC", v)), Surface().GetMemDC("passive"));
    Surface().UnloadAll();
    // The engine's shutdown call leaves the track window as it is; the drum
    // track lets its pictures go.
    EXPECT_EQ(Surface().GetMemDC("passive") != 0, window);
    EXPECT_EQ(Surface().PassivePicture() != nullptr, window);
}
