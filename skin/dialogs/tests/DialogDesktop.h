#pragma once
// The skin engine on a private X desktop (Xvfb with openbox, SDL2 windows)
// with the real chooser library, for the file dialog element's desktop
// tests: a skin folder copied into a scratch folder and started, a host that
// records the element's commands, and a songs folder to choose in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/SdlBackend.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/library/ElementFactory.h"
#include "testing/TempFolder.h"
#include "testing/WaitFor.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace kv::skin::test {

struct DialogCommands : ZkCommunicationObject {
    std::vector<std::string> lines;
    void ZkBefehl(const std::string& b, const std::string& v, const std::string&, int32_t,
                  const std::optional<std::string>&) override {
        lines.push_back(b + " " + v);
    }
    bool Heard(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // The lines of the list that were heard, in the order heard.
    std::vector<std::string> HeardOf(const std::vector<std::string>& wanted) const {
        std::vector<std::string> seen;
        for (const auto& l : lines)
            if (std::find(wanted.begin(), wanted.end(), l) != wanted.end()) seen.push_back(l);
        return seen;
    }
};

struct DialogDesktop : ::testing::Test {
    std::unique_ptr<kv::test::XDesktop> x;
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    std::unique_ptr<kv::test::TempFolder> scratch, songs;
    DialogCommands host;
    std::unique_ptr<ZkAppMaster2> engine;
    int32_t dialog = 0;

    // Starts the engine on a copy of the skin folder; the test is skipped
    // without a desktop and fails when the engine does not start (see
    // Started()).
    void Start(const std::string& skinFolder, const std::string& appName, const std::string& libraryFolder,
               const std::string& regionLibrary) {
        // The X, input-method and GL libraries that SDL loads keep allocations
        // for the life of the process; the headless suites check our own.
        if (__lsan_disable) __lsan_disable();
        x = std::make_unique<kv::test::XDesktop>();
        if (!x->Running()) GTEST_SKIP() << x->Why();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        scratch = std::make_unique<kv::test::TempFolder>("kv-dialog-desktop");
        songs = std::make_unique<kv::test::TempFolder>("kv-dialog-songs");
        const std::filesystem::path skin = scratch->Path() / "skin";
        std::filesystem::copy(skinFolder, skin, std::filesystem::copy_options::recursive);
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
        SkinPlatform p;
        p.layer = layer.get();
        p.fonts = &fonts;
        p.libraryFolder = libraryFolder;
        p.maskCacheFolder = scratch->Path() / "masks";
        p.persistenceFolder = scratch->Path() / "config";
        p.databaseEnvironment.cacheRoot = scratch->Path() / "raw";
        p.regionLibrary = regionLibrary;
        p.elementFactory = MakeElementByKeyword;
        engine = std::make_unique<ZkAppMaster2>(std::move(p));
        engine->SetComObject(&host);
        ASSERT_EQ(engine->init("Kuvo_AM.ini", appName, skin.string(), "", true, "", false, 1280),
                  ZkAppMaster2::kInitDone);
    }
    bool Started() const { return !IsSkipped() && !HasFatalFailure(); }
    void TearDown() override {
        // A failed test keeps the screen while its windows still show.
        if (x) x->KeepScreenOfFailure();
        engine.reset();
        layer.reset();
        x.reset();
    }
    bool Until(const std::function<bool()>& done) {
        return kv::test::XDesktop::Until(done, [this] { Run(); });
    }
    // The same wait, whose failure names what was awaited and, when seen is
    // given, what it described at the last look.
    ::testing::AssertionResult UntilFor(std::string_view awaited, const std::function<bool()>& done,
                                        const std::function<std::string()>& seen = {}) {
        return kv::test::WaitFor(awaited, done, seen,
                                 {.step = [this] { Run(); }, .rest = std::chrono::milliseconds(5)});
    }
    // Waits until the host heard a line; the failure names the last line heard.
    ::testing::AssertionResult UntilHeard(const std::string& line) {
        return UntilFor(
            "the host to hear \"" + line + "\"", [this, line] { return host.Heard(line); },
            [this] { return host.lines.empty() ? std::string("nothing heard") : "\"" + host.lines.back() + "\""; });
    }
    // The focused window's name, as a wait on the focus saw it.
    std::string FocusSeen() { return "focus on \"" + layer->GetName(layer->Focus()) + "\""; }
    // Lets typed keys and clicks arrive.
    void Settle(int ms) {
        kv::test::XDesktop::Until([] { return false; }, [this] { layer->Pump(); }, std::chrono::milliseconds(ms));
    }
    // One turn of the engine: window events in, its loop once.
    void Run() {
        layer->Pump();
        engine->MainLoop();
    }
    ZkValue Befehl(const std::string& cmd, const std::string& p1 = {}, const std::string& p2 = {}) {
        std::vector<ZkValue> v{dialog, cmd, p1, p2};
        return engine->UniversalBefehl("UB_UNIDialogbefehl", v);
    }
    void Type(const std::string& letters) {
        for (char ch : letters) x->GetKey(std::string(1, ch));
    }
    void Shot(const std::string& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        x->SaveScreen(folder + "/" + name + ".ppm");
    }
};

}  // namespace kv::skin::test
