/*
 * Supplies what an engine test needs to run without a real screen. SetUp builds the window layer
 * first and then an engine on top of it, connected to a host that turns each event into one line
 * of text. A test may replace that engine through MakeEngine, and calls InitSkin when it needs the
 * skin on disk loaded.
 */
#pragma once
// An engine over the headless window layer, a manual clock and a scratch
// folder for caches, with the host's calls recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/FontLibrary.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "testing/OwnElements.h"
#include "testing/ScratchSkinPlatform.h"
#include "testing/TempFolder.h"

namespace kv::skin::test {

// Resolved against the working directory, so the tests have to start in the folder that holds
// data/engineskin.
inline std::string SkinFolder() { return std::filesystem::absolute("data/engineskin").string(); }

// Scene ids of the test skin: the main scene, its child and the dialog.
inline constexpr int32_t kMain = 1, kChild = 2, kDialog = 4;

// Each event becomes one string, so a test compares a whole sequence at once. Arguments that are
// left unnamed in the overrides below are not recorded.
struct RecordingHost : ZkCommunicationObject {
    std::vector<std::string> calls;
    void Add(const std::string& s) { calls.push_back(s); }
    // Coordinates lose their fraction: 355.9 is written as 355.
    static std::string Xy(float x, float y) { return std::to_string(int(x)) + "," + std::to_string(int(y)); }
    // A command without a scroller value ends after the element index.
    void ZkBefehl(const std::string& name, const std::string& value, const std::string& element, int32_t index,
                  const std::optional<std::string>& scroller) override {
        Add("Befehl " + name + " " + value + " " + element + " " + std::to_string(index) +
            (scroller ? " " + *scroller : std::string()));
    }
    void MatrixEvent(const std::string& element, int32_t index, int32_t x, int32_t y, int32_t status,
                     std::optional<int32_t> shortcut) override {
        Add("Matrix " + element + " " + std::to_string(index) + " " + std::to_string(x) + "," + std::to_string(y) +
            " " + std::to_string(status) + (shortcut ? " " + std::to_string(*shortcut) : std::string()));
    }
    void KeyDownEvent(int32_t k, int32_t s) override { Add("KeyDown " + std::to_string(k) + " " + std::to_string(s)); }
    void KeyUpEvent(int32_t k, int32_t s) override { Add("KeyUp " + std::to_string(k) + " " + std::to_string(s)); }
    void MausDown(int16_t b, int16_t, float x, float y, const std::string& n, int32_t i) override {
        Add("MausDown " + std::to_string(b) + " " + Xy(x, y) + " " + n + " " + std::to_string(i));
    }
    void MausUp(int16_t b, int16_t, float x, float y, const std::string& n, int32_t i) override {
        Add("MausUp " + std::to_string(b) + " " + Xy(x, y) + " " + n + " " + std::to_string(i));
    }
    void MausMove(int16_t, int16_t, float x, float y, const std::string& n, int32_t i) override {
        Add("MausMove " + Xy(x, y) + " " + n + " " + std::to_string(i));
    }
    // Only the first file is logged, or an empty string if there is none. Data and effect go back
    // to the engine unchanged.
    void OLEDragDropEvent(ZkDropData& d, int32_t&, int16_t, int16_t, float x, float y, const std::string& n,
                          int32_t i) override {
        Add("Drop " + (d.files.empty() ? std::string() : d.files[0]) + " " + Xy(x, y) + " " + n + " " +
            std::to_string(i));
    }
    void Universalereignis(const std::string& name, std::vector<ZkValue>& values) override {
        Add("Universal " + name + " " + std::to_string(values.size()));
    }
};

struct EngineFixture : ::testing::Test {
    // Not owned: the layer holds the backend, so this pointer is good only as long as the layer
    // lives.
    window::HeadlessBackend* backend = nullptr;
    window::ManualClock clock{5000};
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    kv::test::TempFolder scratchFolder{"kv-engine"};
    // A reference into scratchFolder, which therefore has to be declared before it.
    const std::filesystem::path& scratch = scratchFolder.Path();
    std::vector<std::string> messages;
    std::vector<std::string> logLines;
    RecordingHost host;
    // Declared last, so it would be destroyed before the layer, fonts and host it works with.
    std::unique_ptr<ZkAppMaster2> engine;

    void SetUp() override {
        auto b = std::make_unique<window::HeadlessBackend>(window::Size{1024, 768});
        // The address has to be taken before the move in the next line empties b.
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b), &clock);
        std::filesystem::create_directories(scratch / "lib");
        engine = MakeEngine();
        engine->SetComObject(&host);
    }
    // Ends the engine while the recorders and, in derived fixtures, their own members still exist.
    void TearDown() override { engine.reset(); }
    // The fixture's layer, fonts, scratch folders and recorders; tests add
    // what they need before making their engine.
    SkinPlatform Platform() {
        SkinPlatform p = kv::test::ScratchSkinPlatform(*layer, scratch, &fonts, KV_REGION_LIBRARY);
        // These callbacks hold the fixture's address, so an engine made from this platform must
        // not outlive the fixture.
        p.messageBox = [this](const std::string& m) { messages.push_back(m); };
        p.debugLog = [this](const std::string& l) { logLines.push_back(l); };
        return p;
    }
    // With a factory of the test's own, the engine is given its elements
    // (testing/OwnElements.h); without, the keyword table's.
    std::unique_ptr<ZkAppMaster2> MakeEngine(kv::test::ElementMakerOfTest factory = {}) {
        SkinPlatform p = Platform();
        if (factory) p.elementFactory = kv::test::OwnElements(std::move(factory));
        return std::make_unique<ZkAppMaster2>(std::move(p));
    }
    int32_t InitSkin(bool onblack = true, const std::string& mainScene = {}) {
        // The hex escape ends before the p, which is no hex digit, so the name holds one byte
        // outside ASCII and takes such a character through init.
        return engine->init("Kuvo_AM.ini", "Engine \xC4pp", SkinFolder(), "", onblack, mainScene, false, 1280);
    }
};

}  // namespace kv::skin::test
