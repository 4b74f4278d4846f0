#pragma once
// The real engine on a skin on a private X desktop, started as a program
// starts it: an X server with a window manager, the SDL2 backend, the
// engine's folders in a scratch folder of the test's own, and the host's loop
// pass (pump the windows, run the main loop). Each test brings its own skin,
// elements and host.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/FontLibrary.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkCommunicationObject.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/tests/RunTimeFixture.h"
#include "testing/ScratchSkinPlatform.h"
#include "testing/TempFolder.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace kv::skin::test {

// A host that writes what reaches it into a log: "host <command> <value>",
// "host <event> <values>" (numbers and texts; "-" for other values) and
// "host KeyDown <key>" / "host KeyUp <key>".
struct DesktopHost : ZkCommunicationObject {
    std::vector<std::string>* log = nullptr;
    void ZkBefehl(const std::string& name, const std::string& value, const std::string&, int32_t,
                  const std::optional<std::string>&) override {
        log->push_back("host " + name + " " + value);
    }
    void Universalereignis(const std::string& name, std::vector<ZkValue>& values) override {
        std::string s = "host " + name;
        for (const ZkValue& v : values) {
            if (const int32_t* i = std::get_if<int32_t>(&v))
                s += " " + std::to_string(*i);
            else if (const std::string* t = std::get_if<std::string>(&v))
                s += " " + *t;
            else
                s += " -";
        }
        log->push_back(s);
    }
    void KeyDownEvent(int32_t key, int32_t) override { log->push_back("host KeyDown " + std::to_string(key)); }
    void KeyUpEvent(int32_t key, int32_t) override { log->push_back("host KeyUp " + std::to_string(key)); }
};

class DesktopEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The X, input-method and GL libraries that SDL loads keep allocations
        // for the life of the process; the headless suites check our own.
        if (__lsan_disable) __lsan_disable();
        x_ = std::make_unique<kv::test::XDesktop>();
        if (!x_->Running()) GTEST_SKIP() << x_->Why();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        layer_ = std::make_unique<kv::window::WindowLayer>(std::make_unique<kv::window::SdlBackend>());
    }
    void TearDown() override {
        // A failed test keeps the screen while the engine still shows it.
        if (x_) x_->KeepScreenOfFailure();
        // The host is the test's own and may be gone already (a test that
        // stopped early): the engine does not call it while it is taken down.
        if (engine_) {
            engine_->SetComObject(nullptr);
            engine_->InterfaceObject()->SetComObject(nullptr);
        }
        Stop();
        layer_.reset();
        x_.reset();
    }

    // The engine's platform: the window layer and folders below the scratch
    // folder (no fonts unless the test gives it fonts_).
    SkinPlatform Platform() { return kv::test::ScratchSkinPlatform(*layer_, scratch_.Path()); }

    // Makes the engine on platform with flags, starts it on app's section of
    // the skin in skinFolder and gives it host; answers what init answered.
    int32_t Start(SkinPlatform platform, const std::string& flags, const std::string& app,
                  const std::string& skinFolder, ZkCommunicationObject* host) {
        engine_ = std::make_unique<ZkAppMaster2>(std::move(platform));
        engine_->SetFlags(flags);
        const int32_t result = engine_->init("Kuvo_AM.ini", app, skinFolder, "", true, "", false, 1280);
        engine_->SetComObject(host);
        engine_->InterfaceObject()->SetComObject(host);
        return result;
    }

    // Takes the engine down, while the test's host and surroundings are
    // still there.
    void Stop() { engine_.reset(); }

    // One pass of the host's loop.
    void Pass() {
        layer_->Pump();
        engine_->MainLoop();
    }
    // Runs the host's loop until done holds or timeout passes; true when it held.
    bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = kv::test::kWaitBound) {
        return kv::test::XDesktop::Until(
            done, [this] { Pass(); }, timeout);
    }
    // The same wait, whose failure names what was awaited and, when seen is
    // given, what it described at the last look.
    ::testing::AssertionResult UntilFor(std::string_view awaited, const std::function<bool()>& done,
                                        const std::function<std::string()>& seen = {},
                                        std::chrono::milliseconds bound = kv::test::kWaitBound) {
        return kv::test::WaitFor(awaited, done, seen,
                                 {.step = [this] { Pass(); }, .bound = bound, .rest = std::chrono::milliseconds(5)});
    }
    // Sends input (an XTest move, press or click) and runs the host's loop
    // until the layer has read an event after it, and one pass more: what
    // the input does, or does not do, is done by then.
    template <class Send>
    ::testing::AssertionResult TakeIn(std::string_view what, Send send) {
        const uint64_t mark = layer_->EventsDispatched();
        send();
        ::testing::AssertionResult read = UntilFor(
            std::string(what) + " read by the layer", [&] { return layer_->EventsDispatched() > mark; },
            [&] { return std::to_string(layer_->EventsDispatched() - mark) + " events since"; });
        Pass();
        return read;
    }
    // Runs the host's loop until the scene's window shows.
    ::testing::AssertionResult UntilShown(int32_t scene) {
        const kv::window::WindowId id = engine_->SceneWindows[scene]->hwnd();
        return UntilFor("scene " + std::to_string(scene) + " shown", [&] { return layer_->IsShown(id); });
    }

    kv::test::TempFolder scratch_{"kv-desktop"};
    kv::window::FontLibrary fonts_;
    std::unique_ptr<kv::test::XDesktop> x_;
    std::unique_ptr<kv::window::WindowLayer> layer_;
    std::unique_ptr<ZkAppMaster2> engine_;
};

}  // namespace kv::skin::test
