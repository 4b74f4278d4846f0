#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "shell/core/Host.h"
#include "shell/scenes/SceneOrganizer.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/PlacedEngine.h"

namespace kv::shell::test {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

// Files and links dropped on a scene window, or on an element that takes
// drops, become clips where the pointer let go.
TEST(HostDrops, DroppedFilesAndLinksBecomeClipsFromEitherWay) {
    kv::test::TempFolder dir;
    const std::string wave = dir.File("loop.wav");
    kv::test::WriteWav(wave, std::vector<int16_t>(2000, 1), 2);
    StateRig r;
    r.shell.trackWindowRect = {100, 50, 800, 400};
    r.engine.cursorX = 400;
    r.engine.cursorY = 300;
    r.shell.insertSample = [](const std::string& path) {
        return ShellState::InsertedSample{7, fs::path(path).stem().string(), path, 4, 2};
    };
    Entries downloads;
    r.uni->download = [&](const std::string& url) {
        downloads.push_back(url);
        return wave;
    };
    Host host(*r.uni);
    const std::string clip = "Clip 300,250 4 loop " + wave + " 2";
    skin::ZkDropData data{{wave, dir.File("notes.txt")}, {"http://host/x/drum.wav\r\n"}};

    int32_t effect = 0;
    host.OLEDragDropEvent(data, effect, 1, 0, 5.f, 6.f, "MAIN", 1);
    EXPECT_EQ(r.bridge.transport, (Entries{clip, clip}));
    EXPECT_EQ(downloads, Entries{"http://host/x/drum.wav"});

    r.bridge.transport.clear();
    std::vector<skin::ZkValue> values{&data, int32_t{0}, int32_t{1}, int32_t{0}, 5.0, 6.0};
    host.Universalereignis("OLEDragDrop", values);
    EXPECT_EQ(r.bridge.transport, (Entries{clip, clip}));

    // A drop event without its data takes nothing and goes nowhere else.
    r.bridge.transport.clear();
    std::vector<skin::ZkValue> empty;
    host.Universalereignis("OLEDragDrop", empty);
    std::vector<skin::ZkValue> noData{int32_t{0}};
    host.Universalereignis("oledragdrop", noData);
    EXPECT_TRUE(r.bridge.transport.empty());
}

// While a modal box holds the main loop, the engine's views shown with the
// current scene are drawn on each tick of its timer.
TEST(HostDrops, AModalBoxesTimerKeepsTheEngineViewsDrawn) {
    const struct {
        const char* scene;
        bool pool;
        Entries proxies;
    } cases[] = {
        {"ANIMATOR", false, {"Update3D", "UpdateArranger"}},
        {"MAIN", true, {"UpdateArranger", "UpdateSampleWindow"}},
        {"mixer", false, {"UpdateArranger"}},
        {"BASSGENERATOR", false, {"UpdateArranger"}},
        {"FXBOX", false, {}},
        {"RECORDINGSTUDIO", true, {"UpdateSampleWindow"}},
    };
    for (const auto& c : cases) {
        StateRig r;
        r.scenes->Organizer().actualScene = c.scene;
        r.scenes->Organizer().poolInUse = c.pool;
        Host host(*r.uni);
        host.TimerCallbackEvent();
        EXPECT_EQ(r.bridge.Proxies(), c.proxies) << c.scene;
    }
}

}  // namespace
}  // namespace kv::shell::test
