// The animator scene over the recording skin engine and bridge: its
// commands, full screen and the receiver's way back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/animator/kv_3DStudio.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

// A key receiver of its own: the test sends it keys as the layer would.
class ReceivingEngine : public RecordingEngine {
public:
    std::function<void(int32_t)> onKey;
    int32_t receiversMade = 0;
    uint64_t KeyReceiverWindow(std::function<void(int32_t)> key) override {
        ++receiversMade;
        onKey = std::move(key);
        return 4242;
    }
};

class AnimatorBridge : public RecordingBridge {
public:
    int32_t Set3DParent(uint64_t parent, int32_t asChild) override {
        calls.push_back("Set3DParent " + std::string(parent == kAnimatorScene ? "scene" : std::to_string(parent)) +
                        " " + std::to_string(asChild));
        return 0;
    }
    int32_t Move3DWindow(int32_t x, int32_t y, int32_t w, int32_t h) override {
        calls.push_back("Move3DWindow " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                        std::to_string(h));
        return 0;
    }
    int32_t AnimatorFullScreen(int32_t w, int32_t h, uint64_t receiver) override {
        calls.push_back("AnimatorFullScreen " + std::to_string(w) + "x" + std::to_string(h) + " " +
                        std::to_string(receiver));
        return 0;
    }
};

class ScrollLog : public Arranger {
public:
    Lines log;
    void ScrollTracksSilent(const std::string& scene, int32_t value, bool, bool, bool) override {
        log.push_back("ScrollTracksSilent " + scene + " " + std::to_string(value));
    }
};

struct AnimatorRig {
    ReceivingEngine engine;
    AnimatorBridge bridge;
    ShellState shell;
    ScrollLog arranger;
    SceneModules modules;
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<kv_3DStudio> studio;

    explicit AnimatorRig(const char* product = "Vimba5") {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = product;
        shell.screenWidth = 1920;
        shell.screenHeight = 1080;
        modules.arranger = &arranger;
        studio = std::make_unique<kv_3DStudio>(shell, organizerRef, modules);
        modules.studio3D = studio.get();
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        organizer->GetScenes();
        organizerRef = organizer.get();
        studio->FirstInit();
        studio->SecondInit();
        engine.calls.clear();
    }
    int32_t Command(const std::string& name, int32_t scroll = 0) {
        return studio->TakeCommand("", "", name, engine.ElementIndex(name), scroll);
    }
};

TEST(Studio3D, FullScreenHandsTheReceiverOverAndEscapeOrABringTheSceneBack) {
    AnimatorRig rig;
    EXPECT_NE(rig.studio->sceneHwnd, 0u);
    for (const int32_t key : {Receiver::kEscape, Receiver::kKeyA}) {
        rig.bridge.calls.clear();
        rig.engine.calls.clear();
        rig.engine.states["AN_FULLSCREEN"] = "active";
        EXPECT_EQ(rig.Command("AN_FULLSCREEN"), 1);
        EXPECT_TRUE(rig.shell.animatorFullScreen);
        EXPECT_EQ(rig.bridge.calls, Lines{"AnimatorFullScreen 1920x1080 4242"});
        // Keys other than Escape and A change nothing.
        rig.bridge.calls.clear();
        for (const int32_t other : {13, 32, 66}) rig.engine.onKey(other);
        EXPECT_TRUE(rig.shell.animatorFullScreen);
        EXPECT_TRUE(rig.bridge.calls.empty());
        // Down and up of the one key: the steps twice, the second changing nothing.
        for (int stroke = 0; stroke < 2; ++stroke) rig.engine.onKey(key);
        EXPECT_FALSE(rig.shell.animatorFullScreen) << key;
        EXPECT_EQ(rig.engine.states["AN_FULLSCREEN"], "passive");
        EXPECT_EQ(rig.engine.Only({"Silent", "State"}),
                  (Lines{"Silent AN_FULLSCREEN passive", "Silent AN_FULLSCREEN passive"}));
        EXPECT_EQ(rig.bridge.calls, (Lines{"Move3DWindow -1,-1,-1,-1", "Set3DParent scene 1",
                                           "Move3DWindow -1,-1,-1,-1", "Set3DParent scene 1"}));
    }
    // One receiver window for the run.
    EXPECT_EQ(rig.engine.receiversMade, 1);
}

TEST(Studio3D, TheScrollerMovesTheSongAndThePlacesTakeTheirCommands) {
    AnimatorRig rig;
    EXPECT_EQ(rig.Command("AN_SCROLL_HOR", 37), 1);
    EXPECT_TRUE(rig.arranger.ichScrolleHorizontal);
    EXPECT_EQ(rig.shell.scrollPosition, 37);
    EXPECT_EQ(rig.arranger.log, Lines{"ScrollTracksSilent ANIMATOR 37"});
    for (const char* place : {"AN_BACKGROUND", "AN_PREVIEWWINDOW", "AN_TAKT_01", "AN_TAKT_03", "AN_TAKT_20"})
        EXPECT_EQ(rig.Command(place), 1) << place;
    EXPECT_EQ(rig.Command("AN_OTHER"), 0);
    EXPECT_TRUE(rig.bridge.calls.empty());
}

// Another product's skin: the scene resolves nothing and answers nothing,
// and an element the skin lacks never matches.
TEST(Studio3D, AnotherProductOrAMissingElementTakesNoCommand) {
    AnimatorRig other("Vimba4");
    EXPECT_EQ(other.Command("AN_FULLSCREEN"), 0);
    EXPECT_EQ(other.Command("AN_SCROLL_HOR", 3), 0);
    EXPECT_TRUE(other.bridge.calls.empty());

    AnimatorRig lacking;
    lacking.engine.missing = {"AN_FULLSCREEN"};
    lacking.studio->FirstInit();
    EXPECT_EQ(lacking.Command("AN_FULLSCREEN"), 0);
    EXPECT_FALSE(lacking.shell.animatorFullScreen);
}

}  // namespace
}  // namespace kv::shell::test
