// The 3D animator's exports over the real animator module: its start, its
// tracks, its colours and window, and its clean-up.
#include <string>

#include "bridge/tests/SoundgateLib.h"

namespace {

class Animator : public BridgeTest {
protected:
    int Start3D(const char* folder = "3DResources", const char* resource = "textures.erf", int tracks = 3) {
        return sg.Call<int>("Do3DInit", folder, resource, 0, 0, 160, 120, static_cast<void*>(nullptr), tracks);
    }
};

TEST_F(Animator, StartsOnceAndAnswersEveryExport) {
    ASSERT_EQ(Init(51), 0);
    ASSERT_EQ(Start3D(), 0);
    EXPECT_EQ(Start3D(), 0);  // running already: nothing more is made
    const struct {
        const char* call;
        int result;
    } plain[] = {{"Update3DWindow", 0}, {"Clear3D", 0}, {"AnimatorExitedFullScreen", 0}};
    for (const auto& c : plain) EXPECT_EQ(sg.Call<int>(c.call), c.result) << c.call;
    EXPECT_EQ(sg.Call<int>("SetAmbientColors", 10, 20, 300), 0);
    EXPECT_EQ(sg.Call<int>("SetDiffuseColors", 0, 128, 255), 0);
    EXPECT_EQ(sg.Call<int>("Move3DWindow", 5, 6, 320, 240), 0);
    EXPECT_EQ(sg.Call<int>("Set3DParent", static_cast<void*>(nullptr), 0), 0);
    EXPECT_EQ(sg.Call<int>("AnimatorFullScreen", 640, 480, static_cast<void*>(nullptr)), 0);
    EXPECT_EQ(sg.Call<int>("SendProxyCommand", "Update3D", 0.0), 0);
    // A new song brings the animator's tracks back.
    EXPECT_EQ(sg.Call<int>("ClearAll"), 0);
    EXPECT_EQ(sg.Call<int>("Clear3D"), 0);
    running_ = false;
    EXPECT_EQ(sg.Call<int>("DoSoundgateCleanUp"), 0);
    // After the clean-up nothing reaches the module that is gone.
    EXPECT_EQ(sg.Call<int>("Update3DWindow"), -1);
    EXPECT_EQ(sg.Call<int>("SetAmbientColors", 1, 2, 3), 0);
}

TEST_F(Animator, NamesMustStayInsideTheModulesFolder) {
    ASSERT_EQ(Init(), 0);
    const struct {
        const char* folder;
        const char* resource;
    } refused[] = {{"3DResources", "missing.erf"},
                   {"..", "textures.erf"},
                   {"3DResources", "../textures.erf"},
                   {"", "textures.erf"},
                   {"3DResources", ""}};
    for (const auto& c : refused) EXPECT_EQ(Start3D(c.folder, c.resource), -1) << c.folder << " " << c.resource;
    EXPECT_EQ(Start3D("3DResources", "textures.erf", -1), -1);
    // A refused start leaves nothing behind: a good one still runs.
    EXPECT_EQ(Start3D(), 0);
    EXPECT_EQ(sg.Call<int>("Update3DWindow"), 0);
}

TEST_F(Animator, WithoutTheModuleTheStartFails) {
    ASSERT_EQ(Init(48, 10, KV_BRIDGE_ENGINE_ONLY), 0);
    EXPECT_EQ(Start3D(), -1);
    EXPECT_EQ(sg.Call<int>("SendProxyCommand", "Update3D", 0.0), -1);
    EXPECT_EQ(sg.Call<int>("SetAmbientColors", 1, 2, 3), 0);
    EXPECT_EQ(sg.Call<int>("Move3DWindow", 1, 2, 3, 4), 0);
}

TEST_F(Animator, BeforeTheBridgeRunsNothingStarts) {
    running_ = false;
    EXPECT_EQ(Start3D(), -1);
    EXPECT_EQ(sg.Call<int>("Clear3D"), 0);
}

}  // namespace
