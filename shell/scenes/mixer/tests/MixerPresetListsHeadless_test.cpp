// The mixer's preset lists on the real skin engine and the default skin, over
// the headless window layer: the shell starts as the program does (a
// recording audio side in place of the bridge), the mixer opens from its
// button, a preset list opens from its start button, and the entry chosen
// there reaches the audio side.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/window/FontLibrary.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowLayer.h"
#include "shell/core/EngineAdapter.h"
#include "shell/core/Host.h"
#include "shell/core/SceneStubs.h"
#include "shell/core/UniMatrix.h"
#include "shell/scenes/mixer/tests/MixerRig.h"
#include "skin/engine/ZkAppMaster2.h"
#include "testing/BmpFile.h"
#include "testing/ScratchSkinPlatform.h"
#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {

namespace fs = std::filesystem;

// Writes the screen's last frame as a picture for a person to look at.
void SavePicture(const gfx2d::Surface& s, const fs::path& file) {
    kv::test::WriteBmp(file, s.Width(), s.Height(),
                       [&s](int32_t x, int32_t y) { return s.View().GetPixel(x, y) & 0xFFFFFF; });
}

class MixerPresetLists : public ::testing::Test {
protected:
    kv::test::TempFolder scratch{"kv-mixer-presets"};
    window::HeadlessBackend* backend = nullptr;
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    std::unique_ptr<skin::ZkAppMaster2> engine;
    std::unique_ptr<EngineAdapter> adapter;
    MixerBridge bridge;
    ShellState state;
    std::unique_ptr<SceneObjects> scenes;
    std::unique_ptr<UniMatrix> uni;
    std::unique_ptr<Host> host;

    void SetUp() override {
        auto owned = std::make_unique<window::HeadlessBackend>(window::Size{1700, 1100});
        backend = owned.get();
        layer = std::make_unique<window::WindowLayer>(std::move(owned));
        engine = std::make_unique<skin::ZkAppMaster2>(
            kv::test::ScratchSkinPlatform(*layer, scratch.Path(), &fonts, fs::path(KV_PROGRAM_DIR) / "libShapewin.so"));
        adapter = std::make_unique<EngineAdapter>(*engine, *layer);
        state.engine = adapter.get();
        state.bridge = &bridge;
        state.programFolder = std::string(KV_PROGRAM_DIR) + "/";
        scenes = std::make_unique<SceneObjects>(state);
        uni = std::make_unique<UniMatrix>(state, *scenes);
        host = std::make_unique<Host>(*uni);
        engine->SetComObject(host.get());
        uni->pump = [this] { return layer->Pump(); };
        ASSERT_EQ(uni->Main(), UniMatrix::kStatusOk);
        uni->Pass();
    }
    void TearDown() override {
        if (uni) uni->Shutdown();
    }

    // The screen point at (x, y) of an element of a scene.
    window::Point At(const std::string& scene, const std::string& element, int32_t x, int32_t y) {
        const gfx2d::Rect place =
            layer->ScreenRect(engine->GetSceneWindowHwnd(scenes->Organizer().GetSceneIndex(scene)));
        const Rect4 r = adapter->ElementRect(adapter->ElementIndex(element));
        return {place.left + r.left + x, place.top + r.top + y};
    }
    void Click(window::Point at) {
        backend->MouseMove(at);
        uni->Pass();
        backend->MouseDown(at, window::kButtonLeft);
        uni->Pass();
        backend->MouseUp(at, window::kButtonLeft);
        uni->Pass();
    }
    kv_Mixer& Mixer() { return *static_cast<kv_Mixer*>(scenes->Modules().mixer); }
    const gfx2d::Surface& Screen() {
        return backend->GetFrame(
            layer->TopLevelOf(engine->GetSceneWindowHwnd(scenes->Organizer().GetSceneIndex("MAIN"))));
    }
    // The light (text) pixels in the text field of a combo box on the screen.
    int32_t CaptionPixels(const std::string& scene, const std::string& combo) {
        const gfx2d::Rect top =
            layer->ScreenRect(layer->TopLevelOf(engine->GetSceneWindowHwnd(scenes->Organizer().GetSceneIndex("MAIN"))));
        const Rect4 r = adapter->ElementRect(adapter->ElementIndex(combo));
        const window::Point at = At(scene, combo, 0, 0);
        const gfx2d::Surface& s = Screen();
        int32_t light = 0;
        for (int32_t y = 2; y < r.height - 2; ++y)
            for (int32_t x = 2; x < r.width - r.height - 2; ++x) {
                const uint32_t p = s.View().GetPixel(at.x - top.left + x, at.y - top.top + y);
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 450) ++light;
            }
        return light;
    }
};

// Each list opens from its start button, shows the presets the mixer filled
// in, and the entry chosen with Enter loads: the echo's third entry sends
// its time, feedback, volume and type.
TEST_F(MixerPresetLists, AListOpensFromItsButtonAndTheChosenPresetReachesTheAudioSide) {
    Click(At("MAIN", "MA_MIXER", 10, 10));
    ASSERT_EQ(scenes->Organizer().actualScene, "MIXER");
    ASSERT_EQ(Mixer().actualSubScene, "MIXEREFFECTS");

    // Every list shows its first entry before it is opened.
    for (const char* combo : {"MX_COMBOBOX_ECHO", "MX_COMBOBOX_CHORUS", "MX_COMBOBOX_REVERB"})
        EXPECT_GT(CaptionPixels("MIXEREFFECTS", combo), 20) << combo << " shows no entry";

    const int32_t echo = adapter->ElementIndex("MX_COMBOBOX_ECHO");
    ASSERT_NE(echo, 0);
    const Rect4 box = adapter->ElementRect(echo);
    // The start button is the square at the box's right end.
    Click(At("MIXEREFFECTS", "MX_COMBOBOX_ECHO", box.width - box.height / 2, box.height / 2));
    EXPECT_EQ(engine->ComboBox2_GetListCount(echo), 15);
    EXPECT_EQ(engine->ComboBox2_GetElement(echo, 2), adapter->Text("T_E_PRESET3"));
    const fs::path artefacts = fs::path(KV_ARTEFACTS_DIR);
    fs::create_directories(artefacts);
    SavePicture(
        backend->GetFrame(layer->TopLevelOf(engine->GetSceneWindowHwnd(scenes->Organizer().GetSceneIndex("MAIN")))),
        artefacts / "mixer-presets-open.bmp");

    bridge.calls.clear();
    backend->KeyPress(window::vk::kDown);
    backend->KeyRelease(window::vk::kDown);
    backend->KeyPress(window::vk::kDown);
    backend->KeyRelease(window::vk::kDown);
    uni->Pass();
    backend->KeyPress(window::vk::kReturn);
    backend->KeyRelease(window::vk::kReturn);
    uni->Pass();
    EXPECT_EQ(Mixer().eListIndex, 2);
    EXPECT_EQ(bridge.Only({"EchoTime", "EchoFeedback", "EchoVolume", "EchoType"}),
              (std::vector<std::string>{"EchoTime 0.214", "EchoFeedback 0.3", "EchoVolume 0.45", "EchoType 1"}));
    EXPECT_EQ(adapter->GetScrollerValue(adapter->ElementIndex("MX_ECHO_TIME")), 214);
    SavePicture(Screen(), artefacts / "mixer-presets-chosen.bmp");
}

}  // namespace
}  // namespace kv::shell::test
